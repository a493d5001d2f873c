// Loading the document context into the data module: the patient with the rows that hang on
// it (salutation, address, bank, insurance status, insured person, invoice recipient) and the
// biller, as print-ready text members; and the per-patient queries the builders open later.
#include "data/DatModRohT.h"

#include <initializer_list>

#include "platform/DateTime.h"

namespace {

// All columns of the patient's rows; the numbers are always parameters.
constexpr const char* kSqlPatient = "select * from patient where pa_pat_nr=:pa_pat_nr";
constexpr const char* kSqlBehandlung =
    "select * from behandlung where be_pat_nr=:be_pat_nr and be_rechnungs_nr=:be_rechnungs_nr "
    "and be_abr_abk=:be_abr_abk order by be_datum, be_uhrzeit";
constexpr const char* kSqlBehandlungP =
    "select * from behandlung where be_pat_nr=:be_pat_nr order by be_datum, be_uhrzeit";
constexpr const char* kSqlVersNachw =
    "select * from kr_schein where ks_pat_nr=:ks_pat_nr order by ks_datum";
constexpr const char* kSqlVersStat =
    "select * from versichertenstatus where vs_pat_nr=:vs_pat_nr order by vs_pat_nr, vs_ab_datum";
constexpr const char* kSqlAnrede = "select * from anrede where num_anrede=:num_anrede";
// Left joins: a bank row keeps its IBAN and BIC when it has no bank name, code or account.
constexpr const char* kSqlBank =
    "select id_bank.*, bank_bez.bez, bank_blz.blz, bank_kto.kto_nr from id_bank "
    "left join bank_bez on bank_bez.id_bank_bez=id_bank.id_bez "
    "left join bank_blz on bank_blz.id_bank_blz=id_bank.id_blz "
    "left join bank_kto on bank_kto.id_bank_kto=id_bank.id_kto_nr "
    "where id_bank.id_bank=:id_bank";

// The day from which the insurance-card status values are filled with "0".
constexpr int kFillYear = 2018, kFillMonth = 7, kFillDay = 1;

void Clear(std::initializer_list<AnsiString*> members) {
  for (AnsiString* m : members) m->clear();
}

// The 34 members of the biller.
void ClearBiller(TDatModRText& d) {
  Clear({&d.AbrAnrede, &d.AbrTitel, &d.AbrName, &d.AbrVorname, &d.AbrStrasse, &d.AbrOrt, &d.AbrPlz, &d.AbrTel1,
         &d.AbrFax, &d.AbrEmail, &d.AbrKtoNr1, &d.AbrKtoNr2, &d.AbrKtoNr3, &d.AbrBlz1, &d.AbrBlz2, &d.AbrBlz3,
         &d.AbrBankbez1, &d.AbrBankbez2, &d.AbrBankbez3, &d.AbrIban1, &d.AbrIban2, &d.AbrIban3, &d.AbrBic1,
         &d.AbrBic2, &d.AbrBic3, &d.KzvBezirk, &d.AbrSteuerNr, &d.AbrStKzvNr, &d.AbrVertragNr, &d.AbrStName,
         &d.AbrStTitel, &d.AbrStStrasse, &d.AbrStOrt, &d.AbrStTel});
}

// A statement of Query1 or of a per-patient query that each load runs again: prepared on
// its first run on the connection, in the same round trip.
void NewLoadStatement(TPSQLQuery& query, const char* sql) {
  NewStatement(query, {sql});
  query.PrepareOnFirstRun();
}

AnsiString Text(const TPSQLQuery& q, std::string_view column) { return q.FieldByName(column).AsString(); }

// A date column as "dd.mm.yyyy"; NULL reads as the zero date and prints as such.
AnsiString DateText(const TPSQLQuery& q, std::string_view column) {
  return FormatDateTime("dd.mm.yyyy", q.FieldByName(column).AsDateTime());
}

// The place line of an address row.
AnsiString PlaceLine(const TPSQLQuery& adres, bool keepD) {
  const AnsiString land = Text(adres, "land_code");
  AnsiString line;
  if (!land.empty() && (keepD || land != "D")) line = land + " ";
  return line + Text(adres, "plz") + " " + Text(adres, "ort");
}

}  // namespace

void TDatModRText::OpenRechnung() { TableRechnung.Open(); }

void TDatModRText::SetPerPatientQueries(int patNr, int rechnNr) {
  // The treatment rows carry the biller by the fourth character of its abbreviation.
  const AnsiString abrChar = SubString(AbrAbk, 4, 1);
  NewLoadStatement(TableBehandlung, kSqlBehandlung);
  TableBehandlung.ParamByName("be_pat_nr").SetAsInteger(patNr);
  TableBehandlung.ParamByName("be_rechnungs_nr").SetAsInteger(rechnNr);
  TableBehandlung.ParamByName("be_abr_abk").SetAsString(abrChar);
  NewLoadStatement(TableBehandlungP, kSqlBehandlungP);
  TableBehandlungP.ParamByName("be_pat_nr").SetAsInteger(patNr);
  NewLoadStatement(TableVersNachw, kSqlVersNachw);
  TableVersNachw.ParamByName("ks_pat_nr").SetAsInteger(patNr);
  NewLoadStatement(TableVersStat, kSqlVersStat);
  TableVersStat.ParamByName("vs_pat_nr").SetAsInteger(patNr);
}

void TDatModRText::LoadPatData(int patNr, int rechnNr) {
  // Nothing of the previous patient or biller may survive a load that stops half way: the
  // members are emptied and the per-patient queries pointed at the new number before
  // anything is read. The biller's are emptied here too, since a failure in the patient's
  // part never reaches the biller's load.
  ClearBiller(*this);
  Clear({&PatAnrede, &PatBriefanrede, &PatAnredeAdresse, &PatTitel, &PatName, &PatVorname,
         &PatTVName, &PatVName, &PatSex, &PatGebDatum, &PatGebOrt, &PatAnschrZus, &PatStrasse,
         &PatOrt, &PatTel1, &PatTel2, &PatHandy, &PatFax, &PatEmail, &PatBeruf, &PatArbGeber,
         &PatBlz, &PatBankBez, &PatKtoNr, &PatBIC, &PatIBAN, &PatKKName, &PatKKNummer,
         &PatKKNummer9, &PatVersichNr, &PatVSMArt, &PatVSRsa, &PatVSErg, &PatVSWOK, &PatVSKVKBis,
         &PatDiagnose, &PatAnamnese, &PatKommentar, &PatStammBeh, &PVersichAnrede, &PVersichTitel,
         &PVersichName, &PVersichVName, &PVersichGebDat, &RechnAnAnrede, &RechnAnBriefanrede,
         &RechnAnAnredeAdresse, &RechnAnTitel, &RechnAnName, &RechnAnVorname, &RechnAnTVName,
         &RechnAnGebDat, &RechnAnAnschrZus, &RechnAnStrasse, &RechnAnOrt});

  // Also for a number without a patient row: the builders then find that number's rows
  // (none), never those of the patient before.
  SetPerPatientQueries(patNr, rechnNr);

  NewLoadStatement(TablePatient, kSqlPatient);
  TablePatient.ParamByName("pa_pat_nr").SetAsInteger(patNr);
  TablePatient.Open();

  if (TablePatient.RecordCount() < 1) {
    PatGebOrt = "-";
    LoadAbrechnerData();
    return;
  }

  const TPSQLQuery& pat = TablePatient;
  // A salutation by its code, through Query1; true when a row was found.
  auto sucheAnrede = [this](int code) {
    NewLoadStatement(Query1, kSqlAnrede);
    Query1.ParamByName("num_anrede").SetAsInteger(code);
    Query1.Open();
    return Query1.RecordCount() >= 1;
  };
  // An address row through QueryAdres; true when a row was found.
  auto sucheAdresse = [this](int idAdres) {
    QueryAdres.Close();
    QueryAdres.ParamByName("id_nr").SetAsInteger(idAdres);
    QueryAdres.Open();
    return QueryAdres.RecordCount() >= 1;
  };

  // Salutation.
  if (sucheAnrede(pat.FieldByName("Pa_anrede").AsInteger())) {
    PatAnrede = Text(Query1, "anrede");
    PatAnredeAdresse = Text(Query1, "anrede_adress");
    PatBriefanrede = Text(Query1, "anrede_brief");
  }

  // Names and personal data.
  const AnsiString titel = Text(pat, "pa_titel");
  const AnsiString vorname = Text(pat, "pa_vorname");
  const AnsiString namZusaetze = TrimLeft(Text(pat, "pa_namzus2") + " " + Text(pat, "pa_namzus"));
  PatTitel = titel;
  PatName = Text(pat, "pa_name");
  PatVorname = Trim(vorname + " " + namZusaetze);
  PatTVName = Trim(titel + " " + vorname + " " + namZusaetze);
  PatVName = vorname;
  PatGebDatum = DateText(pat, "pa_geb_datum");
  PatGebOrt = Text(pat, "pa_geb_ort");
  PatStammBeh = GetBehandlerName(Text(pat, "Pa_behandler"));
  const AnsiString sex = Text(pat, "Pa_sex");
  PatSex = sex == "1" ? "M" : sex == "2" ? "W" : "-";

  // Address.
  const int idAdres = pat.FieldByName("pa_id_adres").AsInteger();
  if (idAdres > 0 && sucheAdresse(idAdres)) {
    PatAnschrZus = Text(QueryAdres, "anschr_zus");
    PatStrasse = Text(QueryAdres, "strasse");
    PatTel1 = Text(QueryAdres, "tel1");
    PatTel2 = Text(QueryAdres, "tel2");
    PatHandy = Text(QueryAdres, "tel3");
    PatFax = Text(QueryAdres, "fax");
    PatEmail = Text(QueryAdres, "email");
    PatOrt = PlaceLine(QueryAdres, false);
  }

  PatBeruf = Text(pat, "pa_beruf");
  PatArbGeber = Text(pat, "pa_arbgeber");
  PatDiagnose = Text(pat, "pa_diagn");
  PatAnamnese = Text(pat, "pa_risiko");
  PatKommentar = Text(pat, "pa_komment");

  // Bank connection.
  const int idBank = pat.FieldByName("pa_id_bank").AsInteger();
  if (idBank > 0) {
    NewLoadStatement(Query1, kSqlBank);
    Query1.ParamByName("id_bank").SetAsInteger(idBank);
    Query1.Open();
    PatIBAN = Text(Query1, "iban");
    PatBIC = Text(Query1, "bic");
    PatBlz = Text(Query1, "blz");
    PatBankBez = Text(Query1, "bez");
    PatKtoNr = Text(Query1, "kto_nr");
  }

  // Insurance status: the latest row; without one every column reads empty.
  const AnsiString f = Date() >= EncodeDate(kFillYear, kFillMonth, kFillDay) ? "0" : " ";
  TableVersStat.Open();
  TableVersStat.Last();
  {
    const TPSQLQuery& vs = TableVersStat;
    const AnsiString kasNr = Text(vs, "vs_kas_nr");
    const AnsiString kasNrKarte = Text(vs, "vs_kasnr_karte");
    const bool chipKarte = kasNr.size() == 12 && SubString(kasNr, 4, 2) == "36";
    PatKKName = Text(vs, "vs_kas_bezeichnung");
    PatKKNummer = kasNr;
    if (!chipKarte && kasNrKarte.empty())
      PatKKNummer9 = "10" + SubString(kasNr, 4, 7);
    else if (!chipKarte && kasNrKarte.size() == 9)
      PatKKNummer9 = kasNrKarte;
    else if (kasNr.size() == 12)
      PatKKNummer9 = SubString(kasNr, 4, 7);
    else
      PatKKNummer9 = kasNr;
    PatVersichNr = Text(vs, "vs_versicherten_nr");
    PatVSMArt = Text(vs, "vs_mart");
    PatVSRsa.clear();
    const AnsiString ergaen = Text(vs, "vs_ergaen");
    if (chipKarte || ergaen == "1" || ergaen == "0") {
      PatVSErg = f + f + f + f;
    } else {
      AnsiString erg = ergaen;
      while (erg.size() < 2) erg = f + erg;
      PatVSErg = erg + f + f;
    }
    const AnsiString vknr = Text(vs, "vs_vknr");
    PatVSWOK = !chipKarte && vknr.size() == 2 ? vknr : AnsiString("  ");
    const TDateTime kvkBis = vs.FieldByName("vs_kvk_gueltig_bis").AsDateTime();
    PatVSKVKBis = kvkBis > TDateTime() ? FormatDateTime("mm/yy", kvkBis) : AnsiString("     ");
  }
  TableVersStat.Close();

  // Main insured person.
  const AnsiString versName = Text(pat, "pa_versicherter_name");
  if (!versName.empty()) {
    if (sucheAnrede(pat.FieldByName("Pa_versicherter_anrede").AsInteger()))
      PVersichAnrede = Text(Query1, "anrede");
    PVersichTitel = Text(pat, "Pa_versicherter_titel");
    PVersichName = versName;
    PVersichVName = Trim(Text(pat, "Pa_versicherter_vorname") + " " + Text(pat, "Pa_versicherter_namzus"));
    PVersichGebDat = DateText(pat, "pa_versicherter_geb_datum");
  } else {
    PVersichAnrede = PatAnrede;
    PVersichTitel = PatTitel;
    PVersichName = PatName;
    PVersichVName = PatVorname;
    PVersichGebDat = PatGebDatum;
  }

  // Invoice recipient.
  const AnsiString rechnAnName = Text(pat, "pa_rechn_an_name");
  if (!rechnAnName.empty()) {
    if (sucheAnrede(pat.FieldByName("Pa_rechn_an_anrede").AsInteger())) {
      RechnAnAnrede = Text(Query1, "anrede");
      RechnAnBriefanrede = Text(Query1, "anrede_brief");
      RechnAnAnredeAdresse = Text(Query1, "anrede_adress");
    }
    const AnsiString raTitel = Text(pat, "pa_rechn_an_titel");
    const AnsiString raVorname = Text(pat, "pa_rechn_an_vorname");
    const AnsiString raNamzus = Text(pat, "pa_rechn_an_namzus");
    RechnAnTitel = raTitel;
    RechnAnName = rechnAnName;
    RechnAnVorname = Trim(raVorname + " " + raNamzus);
    RechnAnTVName = Trim(raTitel + " " + raVorname + " " + raNamzus);
    RechnAnGebDat = DateText(pat, "pa_rechn_an_geb_datum");
    const int raIdAdres = pat.FieldByName("pa_rechn_an_id_adres").AsInteger();
    if (raIdAdres > 0) {
      if (sucheAdresse(raIdAdres)) {
        RechnAnAnschrZus = Text(QueryAdres, "anschr_zus");
        RechnAnStrasse = Text(QueryAdres, "strasse");
        // The recipient's line keeps a "D" in front of the postcode.
        RechnAnOrt = PlaceLine(QueryAdres, true);
      }
    } else {
      RechnAnAnschrZus = PatAnschrZus;
      RechnAnStrasse = PatStrasse;
      RechnAnOrt = PatOrt;
    }
  } else {
    RechnAnAnrede = PatAnrede;
    RechnAnBriefanrede = PatBriefanrede;
    RechnAnAnredeAdresse = PatAnredeAdresse;
    RechnAnTitel = PatTitel;
    RechnAnName = PatName;
    RechnAnVorname = PatVorname;
    RechnAnTVName = PatTVName;
    RechnAnGebDat = PatGebDatum;
    RechnAnAnschrZus = PatAnschrZus;
    RechnAnStrasse = PatStrasse;
    RechnAnOrt = PatOrt;
  }

  LoadAbrechnerData();
}

void TDatModRText::LoadAbrechnerData() {
  // Emptied first, so that a failure leaves no value of the previous biller.
  ClearBiller(*this);

  TableAbrechner.Close();
  TableAbrechner.ParamByName("ab_abk").SetAsString(AbrAbk);
  TableAbrechner.Open();

  if (TableAbrechner.RecordCount() >= 1) {
    const TPSQLQuery& ab = TableAbrechner;
    AbrAnrede = Text(ab, "ab_anrede");
    AbrTitel = Text(ab, "ab_titel");
    AbrName = Text(ab, "ab_name");
    AbrVorname = Text(ab, "ab_vorname");
    AbrStrasse = Text(ab, "ab_strasse");
    AbrOrt = Text(ab, "ab_ort");
    AbrPlz = Text(ab, "ab_plz");
    AbrTel1 = Text(ab, "ab_tel");
    AbrFax = Text(ab, "ab_fax");
    AbrEmail = Text(ab, "ab_email");
    AbrKtoNr1 = Text(ab, "ab_bank_kto_nr1");
    AbrKtoNr2 = Text(ab, "ab_bank_kto_nr2");
    AbrKtoNr3 = Text(ab, "ab_bank_kto_nr3");
    AbrBlz1 = Text(ab, "ab_bank_blz1");
    AbrBlz2 = Text(ab, "ab_bank_blz2");
    AbrBlz3 = Text(ab, "ab_bank_blz3");
    AbrBankbez1 = Text(ab, "ab_bank_name1");
    AbrBankbez2 = Text(ab, "ab_bank_name2");
    AbrBankbez3 = Text(ab, "ab_bank_name3");
    AbrIban1 = Text(ab, "ab_iban1");
    AbrIban2 = Text(ab, "ab_iban2");
    AbrIban3 = Text(ab, "ab_iban3");
    AbrBic1 = Text(ab, "ab_bic1");
    AbrBic2 = Text(ab, "ab_bic2");
    AbrBic3 = Text(ab, "ab_bic3");
    AbrSteuerNr = Text(ab, "Ab_steuer_nr");
    AbrStKzvNr = Text(ab, "ab_stempel_kzv_nr");
    AbrVertragNr = Text(ab, "ab_vertragszahnarzt_nr");
    AbrStName = Text(ab, "ab_stempel_name");
    AbrStTitel = Text(ab, "ab_stempel_titel");
    AbrStStrasse = Text(ab, "ab_stempel_strasse");
    AbrStOrt = Text(ab, "ab_stempel_plz_ort");
    AbrStTel = Text(ab, "ab_stempel_tel");
  } else {
    // Sample texts, so that a template can be laid out without a biller; IBAN, BIC and the
    // tax number stay empty.
    AbrAnrede = "Herr";
    AbrTitel = "Dr.";
    AbrName = "MusterAbrechner";
    AbrVorname = "Otto";
    AbrStrasse = "Musterstrasse 34";
    AbrOrt = "Musterort";
    AbrPlz = "12345";
    AbrTel1 = "0123/99999";
    AbrFax = "0123/99998";
    AbrEmail = "info@musterabrechner.de";
    AbrKtoNr1 = AbrKtoNr2 = AbrKtoNr3 = "1234567890";
    AbrBlz1 = AbrBlz2 = AbrBlz3 = "12345678";
    AbrBankbez1 = AbrBankbez2 = AbrBankbez3 = "Bank???";
    AbrStKzvNr = "123456";
    AbrVertragNr = "123456";
    AbrStName = "Otto MusterAbrechner";
    AbrStTitel = "Dr.";
    AbrStStrasse = "Musterstrasse 34";
    AbrStOrt = "12345 Musterort";
    AbrStTel = "Tel.: 0123/99999";
  }

  // Read anew on every load, so that a changed setting shows at the next context.
  AnsiString bezirk = SucheSystEintrag("SYSTEM", "KZV_Bezirk", "");
  if (bezirk.size() > 2) bezirk = SubString(bezirk, 1, 2);
  while (bezirk.size() < 2) bezirk = "0" + bezirk;
  KzvBezirk = bezirk;
}
