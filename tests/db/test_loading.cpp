// Loading the document context against the test server: the patient's text members with
// salutation, address, bank, insurance status, insured person and invoice recipient, the
// per-patient queries, the biller with its sample texts and the district code, and that a
// load never mixes two patients or two billers.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "interface/RohtextReplace.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "support/DataFixture.h"

namespace {

// Pairs a text member of the data module with its name. The pointer lets a loop read the member as
// (*dm).*ptr, and the name keys the snapshot and labels a failed check.
struct Member {
  const char* name;
  AnsiString TDatModRText::*ptr;
};
// Builds name and pointer from one spelling, so the two cannot drift apart; it is undefined again
// below the second list.
#define MEMBER(x) Member{#x, &TDatModRText::x}

// The text members a load fills from the patient's side. The checks for leftovers loop over this
// list, so a member that is not in it could carry a value from one patient to the next unnoticed.
// A new member belongs here and in the count below.
const Member kPatientMembers[] = {
    MEMBER(PatAnrede), MEMBER(PatBriefanrede), MEMBER(PatAnredeAdresse), MEMBER(PatTitel),
    MEMBER(PatName), MEMBER(PatVorname), MEMBER(PatTVName), MEMBER(PatVName), MEMBER(PatSex),
    MEMBER(PatGebDatum), MEMBER(PatGebOrt), MEMBER(PatAnschrZus), MEMBER(PatStrasse),
    MEMBER(PatOrt), MEMBER(PatTel1), MEMBER(PatTel2), MEMBER(PatHandy), MEMBER(PatFax),
    MEMBER(PatEmail), MEMBER(PatBeruf), MEMBER(PatArbGeber), MEMBER(PatBlz), MEMBER(PatBankBez),
    MEMBER(PatKtoNr), MEMBER(PatBIC), MEMBER(PatIBAN), MEMBER(PatKKName), MEMBER(PatKKNummer),
    MEMBER(PatKKNummer9), MEMBER(PatVersichNr), MEMBER(PatVSMArt), MEMBER(PatVSRsa),
    MEMBER(PatVSErg), MEMBER(PatVSWOK), MEMBER(PatVSKVKBis), MEMBER(PatDiagnose),
    MEMBER(PatAnamnese), MEMBER(PatKommentar), MEMBER(PatStammBeh), MEMBER(PVersichAnrede),
    MEMBER(PVersichTitel), MEMBER(PVersichName), MEMBER(PVersichVName), MEMBER(PVersichGebDat),
    MEMBER(RechnAnAnrede), MEMBER(RechnAnBriefanrede), MEMBER(RechnAnAnredeAdresse),
    MEMBER(RechnAnTitel), MEMBER(RechnAnName), MEMBER(RechnAnVorname), MEMBER(RechnAnTVName),
    MEMBER(RechnAnGebDat), MEMBER(RechnAnAnschrZus), MEMBER(RechnAnStrasse), MEMBER(RechnAnOrt),
};
// Pins the length, so an entry cannot get lost without a compile error.
static_assert(std::size(kPatientMembers) == 55);

// The 33 members filled from columns of abrechner plus KzvBezirk, which comes from qxsyst and is
// therefore absent from kBillerColumns.
const Member kBillerMembers[] = {
    MEMBER(AbrAnrede), MEMBER(AbrTitel), MEMBER(AbrName), MEMBER(AbrVorname), MEMBER(AbrStrasse),
    MEMBER(AbrOrt), MEMBER(AbrPlz), MEMBER(AbrTel1), MEMBER(AbrFax), MEMBER(AbrEmail),
    MEMBER(AbrKtoNr1), MEMBER(AbrKtoNr2), MEMBER(AbrKtoNr3), MEMBER(AbrBlz1), MEMBER(AbrBlz2),
    MEMBER(AbrBlz3), MEMBER(AbrBankbez1), MEMBER(AbrBankbez2), MEMBER(AbrBankbez3),
    MEMBER(AbrIban1), MEMBER(AbrIban2), MEMBER(AbrIban3), MEMBER(AbrBic1), MEMBER(AbrBic2),
    MEMBER(AbrBic3), MEMBER(KzvBezirk), MEMBER(AbrSteuerNr), MEMBER(AbrStKzvNr),
    MEMBER(AbrVertragNr), MEMBER(AbrStName), MEMBER(AbrStTitel), MEMBER(AbrStStrasse),
    MEMBER(AbrStOrt), MEMBER(AbrStTel),
};
static_assert(std::size(kBillerMembers) == 34);
#undef MEMBER

using Snapshot = std::map<std::string, AnsiString>;

// A biller row whose every text carries its marker, and the member each column fills.
const struct {
  // Serves twice, as the column in the INSERT and as part of the value stored in it, so a member
  // filled from the wrong column shows which one it was.
  const char* column;
  AnsiString TDatModRText::*member;
} kBillerColumns[] = {
    {"ab_anrede", &TDatModRText::AbrAnrede},
    {"ab_titel", &TDatModRText::AbrTitel},
    {"ab_name", &TDatModRText::AbrName},
    {"ab_vorname", &TDatModRText::AbrVorname},
    {"ab_strasse", &TDatModRText::AbrStrasse},
    {"ab_ort", &TDatModRText::AbrOrt},
    {"ab_plz", &TDatModRText::AbrPlz},
    {"ab_tel", &TDatModRText::AbrTel1},
    {"ab_fax", &TDatModRText::AbrFax},
    {"ab_email", &TDatModRText::AbrEmail},
    {"ab_bank_kto_nr1", &TDatModRText::AbrKtoNr1},
    {"ab_bank_kto_nr2", &TDatModRText::AbrKtoNr2},
    {"ab_bank_kto_nr3", &TDatModRText::AbrKtoNr3},
    {"ab_bank_blz1", &TDatModRText::AbrBlz1},
    {"ab_bank_blz2", &TDatModRText::AbrBlz2},
    {"ab_bank_blz3", &TDatModRText::AbrBlz3},
    {"ab_bank_name1", &TDatModRText::AbrBankbez1},
    {"ab_bank_name2", &TDatModRText::AbrBankbez2},
    {"ab_bank_name3", &TDatModRText::AbrBankbez3},
    {"ab_iban1", &TDatModRText::AbrIban1},
    {"ab_iban2", &TDatModRText::AbrIban2},
    {"ab_iban3", &TDatModRText::AbrIban3},
    {"ab_bic1", &TDatModRText::AbrBic1},
    {"ab_bic2", &TDatModRText::AbrBic2},
    {"ab_bic3", &TDatModRText::AbrBic3},
    {"ab_steuer_nr", &TDatModRText::AbrSteuerNr},
    {"ab_stempel_kzv_nr", &TDatModRText::AbrStKzvNr},
    {"ab_vertragszahnarzt_nr", &TDatModRText::AbrVertragNr},
    {"ab_stempel_name", &TDatModRText::AbrStName},
    {"ab_stempel_titel", &TDatModRText::AbrStTitel},
    {"ab_stempel_strasse", &TDatModRText::AbrStStrasse},
    {"ab_stempel_plz_ort", &TDatModRText::AbrStOrt},
    {"ab_stempel_tel", &TDatModRText::AbrStTel},
};

// Builds one INSERT in which each text names its biller and column: marker B1 puts 'B1-ab_name'
// into ab_name. The closing semicolon lets callers join several of them in one exec. The parts are
// put between quotes as they are, so neither argument may contain a single quote.
std::string BillerInsert(const std::string& abk, const std::string& marker) {
  std::string cols = "ab_abk";
  std::string vals = "'" + abk + "'";
  for (const auto& c : kBillerColumns) {
    cols += std::string(", ") + c.column;
    vals += ", '" + marker + "-" + c.column + "'";
  }
  return "INSERT INTO abrechner (" + cols + ") VALUES (" + vals + ");";
}

// Loads patients and billers on a fixed date and offers the two views the tests compare: the text
// members, as snapshots, and the rows the per-patient queries select.
class LoadTest : public DataFixture {
 protected:
  // The date matters because PatVSErg is filled with zeros from 1 July 2018 and with blanks before
  // it; the expected "0000" and "0600" below rely on the later form.
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    // A fixed working day after the change of the status filler.
    SetClock([] { return EncodeDate(2025, 1, 15); });
  }
  void TearDown() override {
    // Drops the fixed date again. The clock is set by a free function and not held by the fixture,
    // so it would carry over into the next test of the process.
    SetClock({});
    DataFixture::TearDown();
  }

  // As the engine object does: the context into the module, then the load.
  void load(int patNr, int rechnNr = 0, const AnsiString& abr = "abr1") {
    // LoadPatData gets the two numbers as arguments but not the biller, so AbrAbk has to be set
    // before the call. Calling load twice in a row with different contexts is how the tests look
    // for leftovers.
    dm->PatNr = patNr;
    dm->RechnNr = rechnNr;
    dm->AbrAbk = abr;
    dm->LoadPatData(patNr, rechnNr);
  }

  // The values are copied, so a snapshot keeps its state when a later load changes the members.
  Snapshot patientMembers() const {
    Snapshot s;
    for (const Member& m : kPatientMembers) s[m.name] = (*dm).*m.ptr;
    return s;
  }
  Snapshot billerMembers() const {
    Snapshot s;
    for (const Member& m : kBillerMembers) s[m.name] = (*dm).*m.ptr;
    return s;
  }

  // One column of every row of a per-patient query, opened as a builder opens it.
  std::vector<std::string> column(TPSQLQuery& q, const char* name) {
    // Opens and closes the query on each call, so the rows are selected anew with the parameters
    // the last load bound, and the query is closed again afterwards.
    std::vector<std::string> out;
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName(name).AsString());
    q.Close();
    return out;
  }

  // Rows of patients 1 and 2 in every per-patient table, marked with the patient.
  void perPatientRows() {
    // The texts tell patient, invoice and biller character, as in p1-r7-c1-first. Rows go in out
    // of date order, and two of them share a day with different times, so the expected order
    // cannot come from the insertion.
    exec(R"sql(
      INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsziffer) VALUES
        (1, 7, '1', '2024-03-02', '2024-03-02 09:00', 'p1-r7-c1-third'),
        (1, 7, '1', '2024-03-01', '2024-03-01 10:00', 'p1-r7-c1-second'),
        (1, 7, '1', '2024-03-01', '2024-03-01 08:00', 'p1-r7-c1-first'),
        (1, 7, '2', '2024-02-01', '2024-02-01 08:00', 'p1-r7-c2'),
        (1, 8, '1', '2024-01-01', '2024-01-01 08:00', 'p1-r8-c1'),
        (1, 7, '',  '2024-04-01', '2024-04-01 08:00', 'p1-r7-empty'),
        (2, 7, '1', '2024-03-01', '2024-03-01 08:00', 'p2-r7-c1');
      INSERT INTO kr_schein (ks_pat_nr, ks_datum) VALUES
        (1, '2024-05-01'), (1, '2023-05-01'), (2, '2024-01-01');
      INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_bezeichnung) VALUES
        (1, '2024-01-01', 'p1-new'), (1, '2020-01-01', 'p1-old'), (2, '2025-01-01', 'p2');
    )sql");
  }
};

// ---------------------------------------------------------------------------------------
// The per-patient queries

TEST_F(LoadTest, PerPatientQueriesSelectThePatientsRowsInOrder) {
  perPatientRows();
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei');");
  // The fourth character of "abr1" is '1', which is matched against be_abr_abk.
  load(1, 7, "abr1");
  // Set for the builders, not opened.
  EXPECT_FALSE(dm->TableBehandlung.Active());
  EXPECT_FALSE(dm->TableBehandlungP.Active());
  EXPECT_FALSE(dm->TableVersNachw.Active());
  EXPECT_FALSE(dm->TableVersStat.Active());
  // Filtered by patient, invoice 7 and biller character '1', then sorted by date and time: 1 March
  // 08:00, 1 March 10:00, 2 March.
  EXPECT_EQ(column(dm->TableBehandlung, "be_leistungsziffer"),
            (std::vector<std::string>{"p1-r7-c1-first", "p1-r7-c1-second", "p1-r7-c1-third"}));
  // This query filters by patient alone, so invoice 8, biller '2' and the row with an empty biller
  // are included: six of the seven rows, oldest first.
  EXPECT_EQ(column(dm->TableBehandlungP, "be_leistungsziffer"),
            (std::vector<std::string>{"p1-r8-c1", "p1-r7-c2", "p1-r7-c1-first", "p1-r7-c1-second",
                                      "p1-r7-c1-third", "p1-r7-empty"}));
  // Oldest first here as well, although 2024 was inserted before 2023.
  EXPECT_EQ(column(dm->TableVersNachw, "ks_datum"), (std::vector<std::string>{"01.05.2023", "01.05.2024"}));
  EXPECT_EQ(column(dm->TableVersStat, "vs_kas_bezeichnung"), (std::vector<std::string>{"p1-old", "p1-new"}));

  // The biller character is the fourth character of the abbreviation, empty when it is
  // shorter.
  const struct {
    // "abr12" still means '1', as what follows the fourth character is ignored. With three
    // characters or none the value is empty, which selects the row with an empty be_abr_abk rather
    // than no row or all rows.
    const char* abk;
    std::vector<std::string> rows;
  } cases[] = {
      {"abr2", {"p1-r7-c2"}},
      {"abr12", {"p1-r7-c1-first", "p1-r7-c1-second", "p1-r7-c1-third"}},
      {"abr", {"p1-r7-empty"}},
      {"", {"p1-r7-empty"}},
  };
  for (const auto& c : cases) {
    load(1, 7, c.abk);
    EXPECT_EQ(column(dm->TableBehandlung, "be_leistungsziffer"), c.rows) << c.abk;
  }
}

TEST_F(LoadTest, BeforeTheFirstLoadThePerPatientQueriesSelectNoOnesRows) {
  // Rows have to exist, otherwise an empty result would say nothing about the initial parameters.
  perPatientRows();
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei');");
  // Right after the connection step, as a builder would open them.
  EXPECT_TRUE(column(dm->TableBehandlung, "be_pat_nr").empty());
  EXPECT_TRUE(column(dm->TableBehandlungP, "be_pat_nr").empty());
  EXPECT_TRUE(column(dm->TableVersNachw, "ks_pat_nr").empty());
  EXPECT_TRUE(column(dm->TableVersStat, "vs_pat_nr").empty());
}

TEST_F(LoadTest, UnknownPatientGivesEmptyMembersAndNoRowsOfAnyPatient) {
  perPatientRows();
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei');" +
       BillerInsert("abr1", "B1"));
  // Neither number has a row in patient; 0 must not act as a wildcard.
  for (const int nr : {999, 0}) {
    load(nr, 7, "abr1");
    for (const Member& m : kPatientMembers) {
      // PatGebOrt is the one member with a filler when there is no patient. Derived members are
      // empty too: PatSex gets no "-" and PatKKNummer9 no "10", unlike for a patient who exists
      // but lacks those data.
      if (std::string(m.name) == "PatGebOrt") continue;
      EXPECT_EQ((*dm).*m.ptr, "") << nr << " " << m.name;
    }
    EXPECT_EQ(dm->PatGebOrt, "-");
    // The biller does not depend on the patient and is loaded all the same.
    EXPECT_EQ(dm->AbrName, "B1-ab_name");
    EXPECT_EQ(dm->TablePatient.RecordCount(), 0);
    EXPECT_TRUE(column(dm->TableBehandlung, "be_pat_nr").empty()) << nr;
    EXPECT_TRUE(column(dm->TableBehandlungP, "be_pat_nr").empty()) << nr;
    EXPECT_TRUE(column(dm->TableVersNachw, "ks_pat_nr").empty()) << nr;
    EXPECT_TRUE(column(dm->TableVersStat, "vs_pat_nr").empty()) << nr;
  }
}

TEST_F(LoadTest, PatientThenNumberWithoutRowKeepsNothingOfTheFirst) {
  perPatientRows();
  // Gives patient 1 an address, a bank, a practitioner and separate insured and recipient names,
  // so that leftovers from many sources would show after the second load.
  exec(R"sql(
    INSERT INTO anrede VALUES (1, 'Herr', 'Herrn', 'Sehr geehrter Herr');
    INSERT INTO plz_liste VALUES (10, '12345');
    INSERT INTO ort_liste VALUES (20, 'Alphadorf');
    INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse, land_code, tel1, tel2, tel3, fax, email)
      VALUES (5, 10, 20, 'c/o Alpha', 'Alphaweg 1', 'D', '01', '02', '03', '04', 'a@alpha.de');
    INSERT INTO bank_bez VALUES (1, 'Alphabank');
    INSERT INTO bank_blz VALUES (1, '11111111');
    INSERT INTO bank_kto VALUES (1, '999');
    INSERT INTO id_bank VALUES (3, 1, 1, 1, 'DE00ALPHA', 'ALPHADEFF');
    INSERT INTO behandler VALUES ('ZA', 'Dr.', 'Alpha', 'Zahn');
    INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_namzus, pa_geb_datum, pa_geb_ort,
        pa_beruf, pa_arbgeber, pa_anrede, pa_sex, pa_behandler, pa_diagn, pa_risiko, pa_komment,
        pa_id_adres, pa_id_bank, pa_versicherter_name, pa_rechn_an_name)
      VALUES (1, 'Prof.', 'Alpha', 'Alf', 'jun.', '1970-01-02', 'Alphastadt', 'Koch', 'Alpha AG', 1, '1',
        'ZA', 'd', 'r', 'k', 5, 3, 'AlphaVers', 'AlphaRechn');
  )sql");
  load(1, 7);
  // Without these checks, the empty members after the second load could simply mean that the first
  // one read nothing.
  ASSERT_EQ(dm->PatName, "Alpha");
  ASSERT_EQ(dm->PatOrt, "12345 Alphadorf");
  ASSERT_EQ(dm->PatIBAN, "DE00ALPHA");
  ASSERT_EQ(dm->PatKKName, "p1-new");
  ASSERT_FALSE(column(dm->TableBehandlung, "be_pat_nr").empty());
  // As a builder may leave them: open on the first patient's rows.
  for (TPSQLQuery* q : {&dm->TableBehandlung, &dm->TableBehandlungP, &dm->TableVersNachw, &dm->TableVersStat}) {
    q->Open();
    ASSERT_GT(q->RecordCount(), 0) << q->Name;
  }

  load(999, 7);
  // The load has to close queries that were left open, because an open result would go on showing
  // patient 1 after the parameters changed.
  for (TPSQLQuery* q : {&dm->TableBehandlung, &dm->TableBehandlungP, &dm->TableVersNachw, &dm->TableVersStat})
    EXPECT_FALSE(q->Active()) << q->Name;
  for (const Member& m : kPatientMembers) {
    if (std::string(m.name) == "PatGebOrt") continue;
    EXPECT_EQ((*dm).*m.ptr, "") << m.name;
  }
  EXPECT_EQ(dm->PatGebOrt, "-");
  EXPECT_TRUE(column(dm->TableBehandlung, "be_pat_nr").empty());
  EXPECT_TRUE(column(dm->TableBehandlungP, "be_pat_nr").empty());
  EXPECT_TRUE(column(dm->TableVersNachw, "ks_pat_nr").empty());
  EXPECT_TRUE(column(dm->TableVersStat, "vs_pat_nr").empty());
  EXPECT_EQ(dm->TablePatient.RecordCount(), 0);
}

// ---------------------------------------------------------------------------------------
// Names and personal data

TEST_F(LoadTest, NamesAreJoinedWithoutStrayBlanks) {
  // PatVorname joins first name, pa_namzus2 and pa_namzus in this order, so 'Anna', 'von' and
  // 'jun.' give "Anna von jun."; PatTVName puts the title in front. Blanks are cut at the ends
  // only: with a title and 'von' but no first name, PatVorname is "von", yet PatTVName keeps both
  // joining blanks inside.
  const struct {
    const char* titel;
    const char* vorname;
    const char* namzus;
    const char* namzus2;
    const char* vornameOut;
    const char* tvNameOut;
  } cases[] = {
      {"Dr.", "Anna", "", "von", "Anna von", "Dr. Anna von"},
      {"", "Anna", "jun.", "", "Anna jun.", "Anna jun."},
      {"Dr.", "Anna", "jun.", "von", "Anna von jun.", "Dr. Anna von jun."},
      {"", "Anna", "", "", "Anna", "Anna"},
      {"Dr.", "", "", "", "", "Dr."},
      // Blanks between the parts stay as joined.
      {"Dr.", "", "", "von", "von", "Dr.  von"},
  };
  int nr = 1;
  for (const auto& c : cases) {
    exec("INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_namzus, pa_namzus2) VALUES (" +
         std::to_string(nr) + ", '" + c.titel + "', 'Muster', '" + c.vorname + "', '" + c.namzus + "', '" +
         c.namzus2 + "');");
    load(nr++);
    EXPECT_EQ(dm->PatTitel, c.titel);
    EXPECT_EQ(dm->PatName, "Muster");
    EXPECT_EQ(dm->PatVorname, c.vornameOut) << c.vorname << "|" << c.namzus << "|" << c.namzus2;
    EXPECT_EQ(dm->PatTVName, c.tvNameOut) << c.titel << "|" << c.vorname << "|" << c.namzus2;
    // PatVName stays the bare column, without the name additions.
    EXPECT_EQ(dm->PatVName, c.vorname);
  }
}

TEST_F(LoadTest, PersonalData) {
  // Patient 2 has salutation code 7, which has no row, and patient 3 a practitioner without one.
  // Patients 3 to 5 have '3', empty and NULL as sex.
  exec(R"sql(
    INSERT INTO anrede VALUES (2, 'Frau', 'Frau', 'Sehr geehrte Frau');
    INSERT INTO behandler VALUES ('ZA', 'Frau Dr.', 'Eva', 'Zahn'), ('OA', '', 'Otto', 'Ohne');
    INSERT INTO patient (pa_pat_nr, pa_name, pa_anrede, pa_sex, pa_geb_datum, pa_geb_ort, pa_beruf,
        pa_arbgeber, pa_behandler, pa_diagn, pa_risiko, pa_komment)
      VALUES (1, 'Müller', 2, '2', '1980-03-05', 'Köln', 'Lehrerin', 'Schule', 'ZA',
        E'Karies\r\nParodontitis', E'Allergie:\r\nPenicillin', E'Zeile 1\r\nZeile 2');
    INSERT INTO patient (pa_pat_nr, pa_name, pa_anrede, pa_sex, pa_behandler) VALUES (2, 'Zwei', 7, '1', 'OA');
    INSERT INTO patient (pa_pat_nr, pa_name, pa_sex, pa_behandler) VALUES (3, 'Drei', '3', 'XX');
    INSERT INTO patient (pa_pat_nr, pa_name, pa_sex) VALUES (4, 'Vier', '');
    INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Fuenf');
  )sql");
  load(1);
  EXPECT_EQ(dm->PatName, "Müller"_cp);
  EXPECT_EQ(dm->PatAnrede, "Frau");
  EXPECT_EQ(dm->PatAnredeAdresse, "Frau");
  EXPECT_EQ(dm->PatBriefanrede, "Sehr geehrte Frau");
  // '2' becomes W and '1' becomes M; the values tested further down, '3', empty and NULL, become
  // "-".
  EXPECT_EQ(dm->PatSex, "W");
  EXPECT_EQ(dm->PatGebDatum, "05.03.1980");
  EXPECT_EQ(dm->PatGebOrt, "Köln"_cp);
  EXPECT_EQ(dm->PatBeruf, "Lehrerin");
  EXPECT_EQ(dm->PatArbGeber, "Schule");
  EXPECT_EQ(dm->PatStammBeh, "Frau Dr. Eva Zahn");
  EXPECT_EQ(dm->PatDiagnose, "Karies\r\nParodontitis");
  // This text comes from pa_risiko, and its CR LF is kept like that of the other two long texts.
  EXPECT_EQ(dm->PatAnamnese, "Allergie:\r\nPenicillin");
  EXPECT_EQ(dm->PatKommentar, "Zeile 1\r\nZeile 2");

  // Salutation code without a row; practitioner without salutation.
  load(2);
  // Empty also means that the "Frau" of patient 1 is gone.
  EXPECT_EQ(dm->PatAnrede, "");
  EXPECT_EQ(dm->PatAnredeAdresse, "");
  EXPECT_EQ(dm->PatBriefanrede, "");
  EXPECT_EQ(dm->PatSex, "M");
  EXPECT_EQ(dm->PatStammBeh, "Otto Ohne");
  // A birth date without a value is the zero date.
  EXPECT_EQ(dm->PatGebDatum, "30.12.1899");
  // The row exists with a NULL birth place, which gives the empty text; the "-" stands for a
  // patient number without a row.
  EXPECT_EQ(dm->PatGebOrt, "");

  const struct {
    int nr;
    const char* sex;
  } sexes[] = {{3, "-"}, {4, "-"}, {5, "-"}};
  for (const auto& c : sexes) {
    load(c.nr);
    EXPECT_EQ(dm->PatSex, c.sex) << c.nr;
  }
  load(3);
  EXPECT_EQ(dm->PatStammBeh, "");
}

// ---------------------------------------------------------------------------------------
// Address and bank

TEST_F(LoadTest, AddressAndPlaceLineByLandCode) {
  // The keys differ between the tables (10 for the postcode, 20 for the place), so a mixed-up key
  // finds nothing. Patient 5 has address key 0, patient 6 NULL and patient 7 a key with no row.
  exec(R"sql(
    INSERT INTO plz_liste VALUES (10, '12345'), (11, '54321');
    INSERT INTO ort_liste VALUES (20, 'Musterstadt'), (21, 'Wien');
    INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse, land_code, tel1, tel2, tel3, fax, email) VALUES
      (1, 10, 20, 'Hinterhaus', 'Hauptstr. 1', '', '0221/1', '0221/2', '0170/3', '0221/4', 'p@example.de'),
      (2, 10, 20, '', 'Hauptstr. 2', 'D', '', '', '', '', ''),
      (3, 11, 21, '', 'Ring 3', 'A', '', '', '', '', ''),
      (4, 10, 20, '', 'Hauptstr. 4', NULL, '', '', '', '', '');
    INSERT INTO patient (pa_pat_nr, pa_name, pa_id_adres) VALUES
      (1, 'Eins', 1), (2, 'Zwei', 2), (3, 'Drei', 3), (4, 'Vier', 4), (5, 'Fuenf', 0), (6, 'Sechs', NULL),
      (7, 'Sieben', 77);
  )sql");
  load(1);
  EXPECT_EQ(dm->PatAnschrZus, "Hinterhaus");
  EXPECT_EQ(dm->PatStrasse, "Hauptstr. 1");
  EXPECT_EQ(dm->PatOrt, "12345 Musterstadt");
  EXPECT_EQ(dm->PatTel1, "0221/1");
  EXPECT_EQ(dm->PatTel2, "0221/2");
  EXPECT_EQ(dm->PatHandy, "0170/3");
  EXPECT_EQ(dm->PatFax, "0221/4");
  EXPECT_EQ(dm->PatEmail, "p@example.de");
  // Without a recipient of its own the invoice goes to the patient's address.
  EXPECT_EQ(dm->RechnAnAnschrZus, "Hinterhaus");
  EXPECT_EQ(dm->RechnAnStrasse, "Hauptstr. 1");
  EXPECT_EQ(dm->RechnAnOrt, "12345 Musterstadt");

  // An empty code, 'D' and NULL put nothing in front of the postcode; 'A' is put there, as in "A
  // 54321 Wien".
  const struct {
    int nr;
    const char* ort;
  } lands[] = {{2, "12345 Musterstadt"}, {3, "A 54321 Wien"}, {4, "12345 Musterstadt"}};
  for (const auto& c : lands) {
    load(c.nr);
    EXPECT_EQ(dm->PatOrt, c.ort) << c.nr;
    EXPECT_EQ(dm->RechnAnOrt, c.ort) << c.nr;
  }

  // No address (0, NULL, or a key without a row), each right after a patient who had one.
  for (const int nr : {5, 6, 7}) {
    // Patient 1 is loaded again each time, so that a member the next load does not clear would
    // show his address.
    load(1);
    ASSERT_EQ(dm->PatStrasse, "Hauptstr. 1");
    load(nr);
    for (const AnsiString* m : {&dm->PatAnschrZus, &dm->PatStrasse, &dm->PatOrt, &dm->PatTel1, &dm->PatTel2,
                                &dm->PatHandy, &dm->PatFax, &dm->PatEmail, &dm->RechnAnAnschrZus,
                                &dm->RechnAnStrasse, &dm->RechnAnOrt})
      EXPECT_EQ(*m, "") << nr;
  }
}

TEST_F(LoadTest, BankConnection) {
  // Name, bank code and account have the keys 1, 2 and 3, so reading one table with another's key
  // would find no row. Connection 8 has 0 for all three and holds just IBAN and BIC.
  exec(R"sql(
    INSERT INTO bank_bez VALUES (1, 'Sparkasse Musterstadt');
    INSERT INTO bank_blz VALUES (2, '37050198');
    INSERT INTO bank_kto VALUES (3, '1234567');
    INSERT INTO id_bank VALUES (9, 1, 2, 3, 'DE89370400440532013000', 'COLSDE33');
    INSERT INTO id_bank VALUES (8, 0, 0, 0, 'DE02120300000000202051', 'BYLADEM1001');
    INSERT INTO patient (pa_pat_nr, pa_name, pa_id_bank) VALUES
      (1, 'Eins', 9), (2, 'Zwei', 0), (3, 'Drei', NULL), (4, 'Vier', 55), (5, 'Fuenf', 8);
  )sql");
  load(1);
  EXPECT_EQ(dm->PatBankBez, "Sparkasse Musterstadt");
  EXPECT_EQ(dm->PatBlz, "37050198");
  EXPECT_EQ(dm->PatKtoNr, "1234567");
  EXPECT_EQ(dm->PatIBAN, "DE89370400440532013000");
  EXPECT_EQ(dm->PatBIC, "COLSDE33");

  // Bank key 0, NULL and a key with no row, each right after a patient who had a bank.
  for (const int nr : {2, 3, 4}) {
    load(1);
    ASSERT_EQ(dm->PatIBAN, "DE89370400440532013000");
    load(nr);
    for (const AnsiString* m : {&dm->PatBankBez, &dm->PatBlz, &dm->PatKtoNr, &dm->PatIBAN, &dm->PatBIC})
      EXPECT_EQ(*m, "") << nr;
  }

  // A connection held by IBAN and BIC alone keeps them.
  load(5);
  // The row must survive although none of its three keys finds a partner.
  EXPECT_EQ(dm->PatIBAN, "DE02120300000000202051");
  EXPECT_EQ(dm->PatBIC, "BYLADEM1001");
  EXPECT_EQ(dm->PatBankBez, "");
  EXPECT_EQ(dm->PatBlz, "");
  EXPECT_EQ(dm->PatKtoNr, "");
}

// ---------------------------------------------------------------------------------------
// Insured person and invoice recipient

TEST_F(LoadTest, SeparateInsuredPerson) {
  // Patient 2 has the other insured-person columns filled but an empty name, patient 3 a name with
  // an unknown salutation code, patient 4 a NULL code. The name alone decides whether a separate
  // insured person is used.
  exec(R"sql(
    INSERT INTO anrede VALUES (1, 'Herr', 'Herrn', 'Sehr geehrter Herr'), (2, 'Frau', 'Frau', 'Sehr geehrte Frau');
    INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_namzus, pa_anrede, pa_geb_datum,
        pa_versicherter_name, pa_versicherter_titel, pa_versicherter_vorname, pa_versicherter_namzus,
        pa_versicherter_anrede, pa_versicherter_geb_datum)
      VALUES (1, '', 'Kind', 'Karl', '', 1, '2015-06-07', 'Vater', 'Dr.', 'Hans', 'sen.', 1, '1975-08-09'),
             (2, 'Dr.', 'Selbst', 'Sina', 'jun.', 2, '1990-01-31', '', 'Prof.', 'Otto', 'x', 1, '1960-01-01'),
             (3, '', 'Kind', 'Kai', '', 1, '2016-01-01', 'Mutter', '', '', '', 9, NULL),
             (4, '', 'Kind', 'Kim', '', 1, '2017-01-01', 'Oma', '', 'Erna', '', NULL, '1950-02-03');
  )sql");
  load(1);
  EXPECT_EQ(dm->PVersichAnrede, "Herr");
  EXPECT_EQ(dm->PVersichTitel, "Dr.");
  EXPECT_EQ(dm->PVersichName, "Vater");
  // First name and name addition are joined as for the patient himself.
  EXPECT_EQ(dm->PVersichVName, "Hans sen.");
  EXPECT_EQ(dm->PVersichGebDat, "09.08.1975");

  // No insured-person name: the patient's values, the other columns unread.
  load(2);
  // Code 1 in pa_versicherter_anrede would give "Herr"; the "Frau" comes from the patient's own
  // code 2.
  EXPECT_EQ(dm->PVersichAnrede, "Frau");
  EXPECT_EQ(dm->PVersichTitel, "Dr.");
  EXPECT_EQ(dm->PVersichName, "Selbst");
  EXPECT_EQ(dm->PVersichVName, "Sina jun.");
  EXPECT_EQ(dm->PVersichGebDat, "31.01.1990");

  // A salutation code without a row, no first name, no birth date.
  load(3);
  EXPECT_EQ(dm->PVersichAnrede, "");
  EXPECT_EQ(dm->PVersichName, "Mutter");
  EXPECT_EQ(dm->PVersichVName, "");
  // The zero date and not the patient's 01.01.2016: once a name is given, gaps are not filled from
  // the patient.
  EXPECT_EQ(dm->PVersichGebDat, "30.12.1899");

  load(4);
  EXPECT_EQ(dm->PVersichAnrede, "");
  EXPECT_EQ(dm->PVersichVName, "Erna");
  EXPECT_EQ(dm->PVersichGebDat, "03.02.1950");
}

TEST_F(LoadTest, SeparateInvoiceRecipient) {
  // Patient 1 has a recipient with an address of its own, patient 2 a recipient with address key
  // 0, and patient 3 an empty recipient name beside a full set of other recipient data.
  exec(R"sql(
    INSERT INTO anrede VALUES (1, 'Herr', 'Herrn', 'Sehr geehrter Herr'), (2, 'Frau', 'Frau', 'Sehr geehrte Frau');
    INSERT INTO plz_liste VALUES (10, '12345'), (11, '99999');
    INSERT INTO ort_liste VALUES (20, 'Musterstadt'), (21, 'Zahlort');
    INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse, land_code) VALUES
      (1, 10, 20, 'Patientenzusatz', 'Patientenweg 1', 'D'),
      (2, 11, 21, 'Firma', 'Zahlerweg 2', 'D');
    INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_anrede, pa_geb_datum, pa_id_adres,
        pa_rechn_an_name, pa_rechn_an_titel, pa_rechn_an_vorname, pa_rechn_an_namzus, pa_rechn_an_anrede,
        pa_rechn_an_geb_datum, pa_rechn_an_id_adres)
      VALUES (1, '', 'Kind', 'Karl', 1, '2015-06-07', 1, 'Zahler', 'Dr.', 'Zora', 'geb. X', 2, '1970-12-24', 2),
             (2, '', 'Kind', 'Karl', 1, '2015-06-07', 1, 'Zahler', '', '', '', 5, NULL, 0),
             (3, 'Dr.', 'Selbst', 'Sina', 2, '1990-01-31', 1, '', 'Prof.', 'Otto', 'x', 1, '1960-01-01', 2);
  )sql");
  // With an address of its own: the "D" stays in front of the postcode.
  load(1);
  EXPECT_EQ(dm->RechnAnAnrede, "Frau");
  EXPECT_EQ(dm->RechnAnBriefanrede, "Sehr geehrte Frau");
  EXPECT_EQ(dm->RechnAnAnredeAdresse, "Frau");
  EXPECT_EQ(dm->RechnAnTitel, "Dr.");
  EXPECT_EQ(dm->RechnAnName, "Zahler");
  EXPECT_EQ(dm->RechnAnVorname, "Zora geb. X");
  EXPECT_EQ(dm->RechnAnTVName, "Dr. Zora geb. X");
  EXPECT_EQ(dm->RechnAnGebDat, "24.12.1970");
  EXPECT_EQ(dm->RechnAnAnschrZus, "Firma");
  EXPECT_EQ(dm->RechnAnStrasse, "Zahlerweg 2");
  EXPECT_EQ(dm->RechnAnOrt, "D 99999 Zahlort");
  // Both addresses have land code 'D': the patient's place line drops it, the recipient's own
  // keeps it.
  EXPECT_EQ(dm->PatOrt, "12345 Musterstadt");

  // Without an address of its own: the patient's, with the patient's place line.
  load(2);
  // The personal data stay empty, or at the zero date, instead of being taken from the patient;
  // the address alone falls back.
  EXPECT_EQ(dm->RechnAnAnrede, "");
  EXPECT_EQ(dm->RechnAnBriefanrede, "");
  EXPECT_EQ(dm->RechnAnAnredeAdresse, "");
  EXPECT_EQ(dm->RechnAnTitel, "");
  EXPECT_EQ(dm->RechnAnName, "Zahler");
  EXPECT_EQ(dm->RechnAnVorname, "");
  EXPECT_EQ(dm->RechnAnTVName, "");
  EXPECT_EQ(dm->RechnAnGebDat, "30.12.1899");
  EXPECT_EQ(dm->RechnAnAnschrZus, "Patientenzusatz");
  EXPECT_EQ(dm->RechnAnStrasse, "Patientenweg 1");
  EXPECT_EQ(dm->RechnAnOrt, "12345 Musterstadt");

  // No recipient of its own: all eleven are the patient's.
  load(3);
  EXPECT_EQ(dm->RechnAnAnrede, "Frau");
  EXPECT_EQ(dm->RechnAnBriefanrede, "Sehr geehrte Frau");
  EXPECT_EQ(dm->RechnAnAnredeAdresse, "Frau");
  EXPECT_EQ(dm->RechnAnTitel, "Dr.");
  EXPECT_EQ(dm->RechnAnName, "Selbst");
  EXPECT_EQ(dm->RechnAnVorname, "Sina");
  EXPECT_EQ(dm->RechnAnTVName, "Dr. Sina");
  EXPECT_EQ(dm->RechnAnGebDat, "31.01.1990");
  // pa_rechn_an_id_adres is 2, which would give "Firma", but without a recipient name it is not
  // used.
  EXPECT_EQ(dm->RechnAnAnschrZus, "Patientenzusatz");
  EXPECT_EQ(dm->RechnAnStrasse, "Patientenweg 1");
  EXPECT_EQ(dm->RechnAnOrt, "12345 Musterstadt");
}

// ---------------------------------------------------------------------------------------
// Insurance status

TEST_F(LoadTest, NoStatusRow) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins');");
  load(1);
  EXPECT_EQ(dm->PatKKName, "");
  EXPECT_EQ(dm->PatKKNummer, "");
  EXPECT_EQ(dm->PatVersichNr, "");
  EXPECT_EQ(dm->PatVSMArt, "");
  EXPECT_EQ(dm->PatVSRsa, "");
  // An existing patient without a status row still gets the formatted values, built from nothing:
  // the prefix "10" with no digits behind it, four fill zeros, two blanks for PatVSWOK and five
  // for the validity, the width of "12.25".
  EXPECT_EQ(dm->PatKKNummer9, "10");
  EXPECT_EQ(dm->PatVSErg, "0000");
  EXPECT_EQ(dm->PatVSWOK, "  ");
  EXPECT_EQ(dm->PatVSKVKBis, "     ");
  EXPECT_FALSE(dm->TableVersStat.Active());
}

TEST_F(LoadTest, LatestStatusRowWins) {
  // The newest row of patient 1 is inserted between older ones, so taking the first or the last
  // row would fail, and patient 2 has a newer one still.
  exec(R"sql(
    INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins');
    INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_bezeichnung, vs_kas_nr, vs_versicherten_nr, vs_mart, vs_vknr) VALUES
      (1, '2023-01-01', 'Mitte', '1111111', 'M1', 1, '11'),
      (1, '2024-06-01', 'Neu AOK', '2222222', 'A123456789', 3, '47'),
      (1, '2022-01-01', 'Alt', '3333333', 'X1', 5, '33'),
      (2, '2025-01-01', 'Anderer Patient', '4444444', 'Z1', 1, '99');
  )sql");
  load(1);
  EXPECT_EQ(dm->PatKKName, "Neu AOK");
  EXPECT_EQ(dm->PatKKNummer, "2222222");
  EXPECT_EQ(dm->PatVersichNr, "A123456789");
  // vs_mart is inserted as a number and handed on as text.
  EXPECT_EQ(dm->PatVSMArt, "3");
  EXPECT_EQ(dm->PatVSWOK, "47");
  EXPECT_EQ(dm->PatVSRsa, "");
  // The row has been read by the load, and the query is closed again for the builders.
  EXPECT_FALSE(dm->TableVersStat.Active());
}

TEST_F(LoadTest, InsurerNumberForms) {
  const struct {
    const char* kasNr;
    const char* karte;
    const char* vknr;
    const char* ergaen;
    // With no card number it is "10" plus up to seven characters of the insurer number from
    // position 4: 1234567 gives 10 and 4567, 101234567890 gives 10 and 2345678, and 12 leaves the
    // bare "10". A card number of nine digits is taken whole. A shorter one is not used but drops
    // the "10": 1234567 stays whole, 101234567890 gives 2345678. The "36" form gives 3612345 with
    // or without a card number.
    const char* nummer9;
    // "47" comes through beside the seven-character number and becomes two blanks beside the "36"
    // form. The cases with one or three characters in vs_vknr end in two blanks as well.
    const char* wok;
    // The supplement is dropped for the "36" form: 6 and 12 both give "0000", while 6 gives "0600"
    // beside the seven-character number.
    const char* erg;
  } cases[] = {
      // Chip-card form: 12 characters with "36" at 4 and 5.
      {"108361234567", "", "47", "6", "3612345", "  ", "0000"},
      {"108361234567", "987654321", "47", "12", "3612345", "  ", "0000"},
      // The 7-character form.
      {"1234567", "", "47", "6", "104567", "47", "0600"},
      {"1234567", "987654321", "47", "", "987654321", "47", "0000"},
      {"1234567", "12345", "4", "1", "1234567", "  ", "0000"},
      // 12 characters without "36".
      {"101234567890", "", "471", "0", "102345678", "  ", "0000"},
      {"101234567890", "12345678", "", "", "2345678", "  ", "0000"},
      // Shorter than the cut.
      {"12", "", "", "", "10", "  ", "0000"},
      {"", "55", "", "", "", "  ", "0000"},
  };
  int nr = 1;
  for (const auto& c : cases) {
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (" + std::to_string(nr) +
         ", 'P'); INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_kasnr_karte, vs_vknr, "
         "vs_ergaen) VALUES (" +
         std::to_string(nr) + ", '2024-01-01', '" + c.kasNr + "', '" + c.karte + "', '" + c.vknr + "', '" +
         c.ergaen + "');");
    // Each case has a patient of its own, so a load meets exactly one status row.
    load(nr++);
    EXPECT_EQ(dm->PatKKNummer, c.kasNr);
    EXPECT_EQ(dm->PatKKNummer9, c.nummer9) << c.kasNr << " / " << c.karte;
    EXPECT_EQ(dm->PatVSWOK, c.wok) << c.kasNr << " / " << c.vknr;
    EXPECT_EQ(dm->PatVSErg, c.erg) << c.kasNr << " / " << c.ergaen;
  }
}

TEST_F(LoadTest, StatusSupplementAndFillCharacter) {
  const struct {
    const char* ergaen;
    // The 6 gets one fill character in front and two behind, so it becomes "0600"; two or three
    // characters get two behind, so 123 takes five places instead of four. 0 and 1 count as no
    // supplement and give four fill characters.
    const char* from2018;   // on or after 1 July 2018
    // The fill is a blank in the same places, so 6 sits between one blank and two.
    const char* before;     // before it
  } cases[] = {
      {"", "0000", "    "},     {"0", "0000", "    "},    {"1", "0000", "    "},
      {"6", "0600", " 6  "},     {"12", "1200", "12  "},   {"123", "12300", "123  "},
  };
  int nr = 1;
  for (const auto& c : cases) {
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (" + std::to_string(nr) +
         ", 'P'); INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_ergaen) VALUES (" +
         std::to_string(nr) + ", '2017-01-01', '1234567', '" + c.ergaen + "');");
    SetClock([] { return EncodeDate(2018, 7, 1); });
    load(nr);
    EXPECT_EQ(dm->PatVSErg, c.from2018) << "'" << c.ergaen << "' on 1.7.2018";
    // 0.99 of a day is about 23:45, so this is the last evening before the change, and the time of
    // day must not round it up to 1 July. The status row is from 2017 in both loads, so the
    // current date decides and not the row's.
    SetClock([] { return TDateTime(EncodeDate(2018, 7, 1).Val - 1 + 0.99); });
    load(nr);
    EXPECT_EQ(dm->PatVSErg, c.before) << "'" << c.ergaen << "' on 30.6.2018";
    ++nr;
  }
}

TEST_F(LoadTest, CardValidity) {
  exec(R"sql(
    INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei'), (3, 'Drei');
    INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kvk_gueltig_bis) VALUES
      (1, '2024-01-01', '2025-12-31'), (2, '2024-01-01', NULL), (3, '2024-01-01', '2009-03-01');
  )sql");
  const struct {
    int nr;
    // Month and two-digit year. NULL gives five blanks, the same width, and the card that ran out
    // in 2009 is shown like one that is still valid.
    const char* bis;
  } cases[] = {{1, "12.25"}, {2, "     "}, {3, "03.09"}};
  for (const auto& c : cases) {
    load(c.nr);
    EXPECT_EQ(dm->PatVSKVKBis, c.bis) << c.nr;
  }
}

// ---------------------------------------------------------------------------------------
// The biller

TEST_F(LoadTest, BillerPresentAbsentAndAbsentAfterPresent) {
  // The second biller has the empty abbreviation and is used at the end of the test.
  exec(BillerInsert("abr1", "B1") + BillerInsert("", "LEER"));
  load(999, 0, "abr1");
  for (const auto& c : kBillerColumns)
    EXPECT_EQ((*dm).*c.member, std::string("B1-") + c.column) << c.column;
  EXPECT_EQ(dm->TableAbrechner.RecordCount(), 1);

  // The texts used when the abbreviation has no biller. All 34 members are listed, since the map
  // is compared as a whole. The entries for IBAN, BIC and tax number are empty and so reveal a
  // value kept from the biller before.
  const Snapshot samples = {
      {"AbrAnrede", "Herr"},
      {"AbrTitel", "Dr."},
      {"AbrName", "MusterAbrechner"},
      {"AbrVorname", "Otto"},
      {"AbrStrasse", "Musterstrasse 34"},
      {"AbrOrt", "Musterort"},
      {"AbrPlz", "12345"},
      {"AbrTel1", "0123/99999"},
      {"AbrFax", "0123/99998"},
      {"AbrEmail", "info@musterabrechner.de"},
      {"AbrKtoNr1", "1234567890"},
      {"AbrKtoNr2", "1234567890"},
      {"AbrKtoNr3", "1234567890"},
      {"AbrBlz1", "12345678"},
      {"AbrBlz2", "12345678"},
      {"AbrBlz3", "12345678"},
      {"AbrBankbez1", "Bank???"},
      {"AbrBankbez2", "Bank???"},
      {"AbrBankbez3", "Bank???"},
      {"AbrIban1", ""},
      {"AbrIban2", ""},
      {"AbrIban3", ""},
      {"AbrBic1", ""},
      {"AbrBic2", ""},
      {"AbrBic3", ""},
      {"KzvBezirk", "00"},
      {"AbrSteuerNr", ""},
      {"AbrStKzvNr", "123456"},
      {"AbrVertragNr", "123456"},
      {"AbrStName", "Otto MusterAbrechner"},
      {"AbrStTitel", "Dr."},
      {"AbrStStrasse", "Musterstrasse 34"},
      {"AbrStOrt", "12345 Musterort"},
      {"AbrStTel", "Tel.: 0123/99999"},
  };
  // Right after a biller with values, for an existing patient and for a number without row.
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins');");
  for (const int nr : {1, 999}) {
    load(nr, 0, "abr1");
    // Makes sure there are values to replace before the biller without a row is loaded.
    ASSERT_EQ(dm->AbrIban1, "B1-ab_iban1");
    load(nr, 0, "abr9");
    EXPECT_EQ(billerMembers(), samples) << nr;
    EXPECT_EQ(dm->TableAbrechner.RecordCount(), 0);
  }

  // The empty abbreviation is looked up like any other.
  load(999, 0, "");
  EXPECT_EQ(dm->AbrName, "LEER-ab_name");
  // With its row gone, the empty abbreviation falls back to the sample texts just as "abr9" does.
  exec("DELETE FROM abrechner WHERE ab_abk = '';");
  load(999, 0, "");
  EXPECT_EQ(billerMembers(), samples);
}

TEST_F(LoadTest, DistrictCodeHasTwoCharactersAndIsReadOnEveryLoad) {
  exec(BillerInsert("abr1", "B1"));
  load(999, 0, "abr1");
  EXPECT_EQ(dm->KzvBezirk, "00");
  const struct {
    const char* value;  // nullptr: no row
    // Padded with a zero on the left and cut to two characters: 3 gives 03 and 130 gives 13, while
    // an empty value or no row gives 00.
    const char* bezirk;
  } cases[] = {{"", "00"}, {"3", "03"}, {"13", "13"}, {"130", "13"}, {nullptr, "00"}};
  for (const auto& c : cases) {
    // Removed before each case, so one row at most exists and the nullptr case has none.
    exec("DELETE FROM qxsyst WHERE section = 'SYSTEM' AND key = 'KZV_Bezirk';");
    if (c.value) exec(std::string("INSERT INTO qxsyst VALUES ('SYSTEM', 'KZV_Bezirk', '") + c.value + "');");
    // Same context as in the case before with another row in qxsyst, so a code remembered from an
    // earlier load would fail here.
    load(999, 0, "abr1");
    EXPECT_EQ(dm->KzvBezirk, c.bezirk) << (c.value ? c.value : "<no row>");
    // The code comes through even when the biller has no row, so the "00" among the sample texts
    // is the answer to an absent district and not a fixed sample.
    load(999, 0, "abr9");
    EXPECT_EQ(dm->KzvBezirk, c.bezirk) << (c.value ? c.value : "<no row>") << " without biller";
  }
}

// ---------------------------------------------------------------------------------------
// The engine object's Update on a connected data module

TEST_F(LoadTest, UpdateGoesOnAfterAFailedInvoiceQueryAndFailsWithTheLoad) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster');" + BillerInsert("abr2", "B2"));
  // The preparation form finds its qxlocal.ini in the work folder.
  SetExeFolder(workDir());
  TRohtextReplace engine;
  // The folder is needed while the constructor runs and is reset right after it, so that it does
  // not reach into other tests.
  SetExeFolder("");
  ASSERT_NE(engine.DatMod, nullptr);
  // The rest of the test builds on this connection; if it failed, Update would fail for reasons
  // that have nothing to do with the dropped tables.
  ASSERT_TRUE(engine.DatMod->NamenZuord(&engine.DatMod->DatabaseRT, pg->name(), workDir(), workDir(), true));
  ASSERT_EQ(messages->size(), 0u);
  engine.ArbVerz = workDir();
  // The setters hand the context to the engine; the checks after Update show that it arrives in
  // the module, the form kind under the name Nr2.
  engine.SetPatNr(5);
  engine.SetRechnNr(7);
  engine.SetAbrAbk("abr2");
  engine.SetFormArt(11);
  engine.SetZusatzText("Zusatz");

  // The invoice query, closed as a builder may leave it, meets a missing table: shown, and
  // the context is loaded all the same.
  engine.DatMod->TableRechnung.Close();
  exec("DROP TABLE rechnung");
  EXPECT_TRUE(engine.Update());
  // One message means that the failed invoice query was caught and shown, and the true above that
  // the load after it succeeded.
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Update");
  EXPECT_EQ(messages->messages()[0].flags, MB_ICONSTOP);
  EXPECT_NE(messages->messages()[0].text.find("rechnung"), AnsiString::npos) << messages->messages()[0].text;
  EXPECT_EQ(engine.DatMod->PatNr, 5);
  EXPECT_EQ(engine.DatMod->RechnNr, 7);
  EXPECT_EQ(engine.DatMod->Nr2, 11);
  EXPECT_EQ(engine.DatMod->ZusatzText, "Zusatz");
  EXPECT_EQ(engine.DatMod->PatName, "Muster");
  EXPECT_EQ(engine.DatMod->AbrName, "B2-ab_name");

  // A failing load answers false after its own message.
  messages->clear();
  exec("DROP TABLE patient");
  EXPECT_FALSE(engine.Update());
  // The table rechnung is still gone, so this run reports twice: first the invoice query, then the
  // load. That is why the check for "patient" below looks at index 1.
  ASSERT_EQ(messages->size(), 2u);
  for (const RecordedMessage& m : messages->messages()) {
    EXPECT_EQ(m.caption, "TRohtextReplace::Update");
    EXPECT_EQ(m.flags, MB_ICONSTOP);
  }
  EXPECT_NE(messages->messages()[1].text.find("patient"), AnsiString::npos) << messages->messages()[1].text;
}

// ---------------------------------------------------------------------------------------
// A database error in the middle of a load

// Patient 1 ("Alpha" in every text) and patient 2 ("Beta") with a row in every table a
// load reads.
class LoadFailureTest : public LoadTest {
 protected:
  void fullPatients() {
    // "Alpha" stands in nearly all texts of patient 1 and nowhere in those of patient 2, so a
    // search for it finds a leftover. Dates, sex, supplement and similar values cannot carry it
    // and need the comparison with a full snapshot of patient 2. Patient 2 has no rows in
    // behandlung and kr_schein, so those queries must come back empty for him.
    exec(R"sql(
      INSERT INTO anrede VALUES (1, 'AlphaAnrede', 'AlphaAdress', 'AlphaBrief'), (2, 'Frau', 'Frau', 'Liebe');
      INSERT INTO plz_liste VALUES (10, 'Alpha1'), (11, '22222');
      INSERT INTO ort_liste VALUES (20, 'Alphaort'), (21, 'Betaort');
      INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse, land_code, tel1, tel2, tel3, fax, email) VALUES
        (1, 10, 20, 'AlphaZus', 'AlphaStr', 'Alpha', 'AlphaT1', 'AlphaT2', 'AlphaT3', 'AlphaFax', 'alpha@x'),
        (2, 11, 21, 'BetaZus', 'BetaStr', 'D', 'BetaT1', 'BetaT2', 'BetaT3', 'BetaFax', 'beta@x'),
        (3, 10, 20, 'AlphaRZus', 'AlphaRStr', 'D', '', '', '', '', '');
      INSERT INTO bank_bez VALUES (1, 'AlphaBank');
      INSERT INTO bank_blz VALUES (1, 'AlphaBlz');
      INSERT INTO bank_kto VALUES (1, 'AlphaKto');
      INSERT INTO id_bank VALUES (1, 1, 1, 1, 'AlphaIBAN', 'AlphaBIC');
      INSERT INTO behandler VALUES ('AL', 'AlphaDr', 'Alpha', 'Behandler'), ('BE', '', 'Beta', 'Behandler');
      INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_namzus, pa_namzus2, pa_geb_datum,
          pa_geb_ort, pa_beruf, pa_arbgeber, pa_anrede, pa_sex, pa_behandler, pa_diagn, pa_risiko, pa_komment,
          pa_sonstiges, pa_id_adres, pa_id_bank, pa_bankeinzug, num_hausarzt, num_ueberweiser,
          pa_versicherter_name, pa_versicherter_titel, pa_versicherter_vorname, pa_versicherter_namzus,
          pa_versicherter_anrede, pa_versicherter_geb_datum, pa_rechn_an_name, pa_rechn_an_titel,
          pa_rechn_an_vorname, pa_rechn_an_namzus, pa_rechn_an_anrede, pa_rechn_an_geb_datum,
          pa_rechn_an_id_adres) VALUES
        (1, 'AlphaTitel', 'Alpha', 'AlphaVorname', 'AlphaZus1', 'AlphaZus2', '1961-01-01', 'AlphaGebOrt',
         'AlphaBeruf', 'AlphaArbGeber', 1, '1', 'AL', 'AlphaDiag', 'AlphaRisiko', 'AlphaKomment', NULL, 1, 1,
         NULL, NULL, NULL, 'AlphaVers', 'AlphaVTitel', 'AlphaVVorname', 'AlphaVZus', 1, '1931-01-01',
         'AlphaRechn', 'AlphaRTitel', 'AlphaRVorname', 'AlphaRZus', 1, '1941-01-01', 3),
        (2, 'BetaTitel', 'Beta', 'BetaVorname', '', '', '1992-02-02', 'BetaGebOrt',
         'BetaBeruf', 'BetaArbGeber', 2, '2', 'BE', 'BetaDiag', 'BetaRisiko', 'BetaKomment', NULL, 2, 0,
         NULL, NULL, NULL, 'BetaVers', '', 'BetaVVorname', '', 2, '1932-02-02',
         'BetaRechn', '', 'BetaRVorname', '', 2, '1942-02-02', 0);
      INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_kasnr_karte, vs_kas_bezeichnung, vs_vknr,
          vs_versicherten_nr, vs_mart, vs_ergaen, vs_kvk_gueltig_bis) VALUES
        (1, '2020-01-01', 'Alpha12', 'AlphaKarte', 'AlphaKasse', '47', 'AlphaVNr', 1, '6', '2021-01-31'),
        (2, '2020-01-01', '7654321', '', 'BetaKasse', '11', 'BetaVNr', 3, '12', '2026-02-28');
      INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit) VALUES
        (1, 7, '1', '2024-01-01', '2024-01-01 08:00');
      INSERT INTO kr_schein (ks_pat_nr, ks_datum) VALUES (1, '2024-01-01');
    )sql");
  }
};

// A statement that breaks one part of a load. what becomes part of the test's name, so it has to
// consist of letters and digits and be unique within its suite.
struct FailureCase {
  const char* what;
  const char* breakSql;
};

// GoogleTest finds this function by its name and argument type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class LoadMidFailureTest : public LoadFailureTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadMidFailureTest, MixesNoTwoPatients) {
  fullPatients();
  exec(BillerInsert("abr1", "Biller"));

  // Patient 2 is loaded once undisturbed to record the right values, then patient 1, so that the
  // members hold his values when the broken load starts.
  load(2, 7);
  const Snapshot beta = patientMembers();
  ASSERT_EQ(beta.at("PatName"), "Beta");
  ASSERT_EQ(beta.at("PatKKName"), "BetaKasse");
  load(1, 7);
  const Snapshot alpha = patientMembers();
  // The land code of this address is itself 'Alpha', so it appears in front of the postcode and
  // marks the place line as well.
  ASSERT_EQ(alpha.at("PatOrt"), "Alpha Alpha1 Alphaort");
  ASSERT_EQ(alpha.at("PatIBAN"), "AlphaIBAN");
  ASSERT_EQ(alpha.at("RechnAnOrt"), "D Alpha1 Alphaort");

  // Broken only now, since both loads above need the complete schema.
  exec(GetParam().breakSql);
  EXPECT_THROW(load(2, 7), EDatabaseError);
  for (const auto& [name, value] : patientMembers()) {
    // Empty is allowed for what the load did not reach; anything else must be the value of patient
    // 2.
    EXPECT_TRUE(value.empty() || value == beta.at(name)) << name << " = '" << value << "'";
    EXPECT_EQ(value.find("Alpha"), std::string::npos) << name << " = '" << value << "'";
  }
  // What was read before the failure is the new patient's.
  EXPECT_EQ(dm->PatName, "Beta");
  // Wiping all members after an error would pass the loop above but not these two checks.
  EXPECT_EQ(dm->PatGebDatum, "02.02.1992");
  // The per-patient queries point at the new patient.
  EXPECT_EQ(dm->TableBehandlung.ParamByName("be_pat_nr").Wire(), "2");
  // The bound values must be those of patient 2 whichever statement failed; otherwise a builder
  // that opened a query after the error would get rows of patient 1.
  EXPECT_EQ(dm->TableBehandlungP.ParamByName("be_pat_nr").Wire(), "2");
  EXPECT_EQ(dm->TableVersNachw.ParamByName("ks_pat_nr").Wire(), "2");
  EXPECT_EQ(dm->TableVersStat.ParamByName("vs_pat_nr").Wire(), "2");
  EXPECT_TRUE(column(dm->TableBehandlung, "be_pat_nr").empty());
  EXPECT_TRUE(column(dm->TableBehandlungP, "be_pat_nr").empty());
  // TableVersStat is not opened here, because one of the cases has dropped its table.
  EXPECT_TRUE(column(dm->TableVersNachw, "ks_pat_nr").empty());
}

// Two cases fail in the insurance status and one in the address, so the load is stopped in
// different parts.
INSTANTIATE_TEST_SUITE_P(
    Breaks, LoadMidFailureTest,
    ::testing::Values(
        FailureCase{"RenamedStatusColumn", "ALTER TABLE versichertenstatus RENAME COLUMN vs_ergaen TO vs_ergaen_alt;"},
        FailureCase{"DroppedStatusTable", "DROP TABLE versichertenstatus;"},
        FailureCase{"RenamedAddressColumn", "ALTER TABLE id_adres RENAME COLUMN strasse TO strasse_alt;"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

// A load that fails in any of its parts leaves no member of the previous biller while
// AbrAbk already names the new one: the patient's part (salutation, address, bank), the
// per-patient status query, the biller itself.
class LoadMidFailureBillerTest : public LoadFailureTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadMidFailureBillerTest, MixesNoTwoBillers) {
  fullPatients();
  exec(BillerInsert("abr1", "Alpha") + BillerInsert("abr2", "Beta"));
  // The same pattern as for the patients: record the right values of the new biller, put the old
  // biller into the members, then break the schema.
  load(2, 7, "abr2");
  const Snapshot beta = billerMembers();
  load(1, 7, "abr1");
  ASSERT_EQ(dm->AbrName, "Alpha-ab_name");

  exec(GetParam().breakSql);
  EXPECT_THROW(load(2, 7, "abr2"), EDatabaseError);
  // load sets AbrAbk before the call that fails, so the module already names the new biller;
  // members of the old one beside it would mix two people in a document.
  EXPECT_EQ(dm->AbrAbk, "abr2");
  for (const auto& [name, value] : billerMembers()) {
    EXPECT_TRUE(value.empty() || value == beta.at(name)) << name << " = '" << value << "'";
    EXPECT_EQ(value.find("Alpha"), std::string::npos) << name << " = '" << value << "'";
  }
  // Patient and biller change together here, so patient 1 must leave nothing behind either.
  for (const auto& [name, value] : patientMembers())
    EXPECT_EQ(value.find("Alpha"), std::string::npos) << name << " = '" << value << "'";
}

// Four of the five breaks hit tables other than the biller's own. There the old biller would stay
// in place if his members were cleared only when the new one is read.
INSTANTIATE_TEST_SUITE_P(
    Breaks, LoadMidFailureBillerTest,
    ::testing::Values(
        FailureCase{"PatientSalutation", "ALTER TABLE anrede RENAME COLUMN anrede_brief TO anrede_brief_alt;"},
        FailureCase{"PatientAddress", "ALTER TABLE id_adres RENAME COLUMN strasse TO strasse_alt;"},
        FailureCase{"PatientPractitioner", "DROP TABLE behandler;"},
        FailureCase{"PerPatientStatus", "DROP TABLE versichertenstatus;"},
        FailureCase{"Biller", "ALTER TABLE abrechner RENAME COLUMN ab_stempel_tel TO ab_stempel_tel_alt;"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

TEST_F(LoadFailureTest, ErrorInTheBillerLoadKeepsNothingOfThePreviousBiller) {
  exec(BillerInsert("abr1", "Alpha") + BillerInsert("abr2", "Beta"));
  // Patient 999 has no row and the schema change below concerns abrechner alone, so the failure
  // can only come from the biller's part.
  load(999, 0, "abr2");
  const Snapshot beta = billerMembers();
  load(999, 0, "abr1");
  ASSERT_EQ(dm->AbrStTel, "Alpha-ab_stempel_tel");

  // This column lies inside the list and not at its end, so members on both sides of it are
  // checked for leftovers.
  exec("ALTER TABLE abrechner RENAME COLUMN ab_stempel_kzv_nr TO ab_stempel_kzv_alt;");
  EXPECT_THROW(load(999, 0, "abr2"), EDatabaseError);
  for (const auto& [name, value] : billerMembers()) {
    EXPECT_TRUE(value.empty() || value == beta.at(name)) << name << " = '" << value << "'";
    EXPECT_EQ(value.find("Alpha"), std::string::npos) << name << " = '" << value << "'";
  }
}

}  // namespace
