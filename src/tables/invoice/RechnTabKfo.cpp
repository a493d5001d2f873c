// The orthodontic reimbursement invoice: the treatment rows of the invoice and the own
// laboratory's positions of its plan's slip, written as a flat-rate or an itemised invoice
// that ends with the insurer's and the insured person's shares.
#include <array>
#include <climits>
#include <cstdint>
#include <map>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Exceptions.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"
#include "tables/Abfragen.h"
#include "tables/invoice/Eigenlabor.h"

namespace {

// Kinds of treatment rows.
constexpr int kFremdlabor = 310;
constexpr int kMaterial = 8;
bool IstPunktArt(int art) { return art == 0 || art == 3 || art == 5; }

constexpr int kBeschrZeilen = 15;
constexpr signed char kBeschrBreite = 53;
// The description prints its first line in the row and lines 2 to 10 below it.
constexpr int kBeschrGedruckt = 10;
constexpr signed char kBemerkBreite = 50;

const char* const kKopfPunkte =
    "Beschreibung                                          EDV-Nr Anz Geb.-Nr. Punkte    Gesamt";
const char* const kKopfSachkosten =
    "Beschreibung                                                 Anz Geb.-Nr Einfach    Gesamt";
const char* const kKopfBel =
    "Beschreibung                                    BEL-Nr. Kateg.  Anz.  Einfach    Gesamt St";
const char* const kKopfMat =
    "Beschreibung                                    MAT-Nr. Kateg.  Anz.  Einfach    Gesamt St";

AnsiString Geld(Currency betrag) { return CurrToStrF(betrag, TFloatFormat::ffFixed, 2); }

// A line of 90 columns: the caption right-aligned in 80, the amount in the last 9.
AnsiString Summe80(const AnsiString& text, Currency betrag) { return Sprintf("%80s %9s", text, Geld(betrag)); }
// The laboratory subtotals end their amount in column 87, under the position amounts.
AnsiString Summe77(const AnsiString& text, Currency betrag) { return Sprintf("%77s %9s", text, Geld(betrag)); }

// The whole part of count x points; point sums stay in the int range or the data is wrong.
int GanzePunkte(Currency produkt) {
  const std::int64_t ganz = produkt.Count() / Currency::Scale;
  if (ganz < INT_MIN || ganz > INT_MAX) throw EConvertError("Integer overflow");
  return static_cast<int>(ganz);
}
void AddPunkte(int& summe, int punkte) {
  if (__builtin_add_overflow(summe, punkte, &summe)) throw EConvertError("Integer overflow");
}

// What the treatment rows and laboratory positions leave for the invoice's layout.
struct Arbeit {
  TStringList ip, nurNummer, kfo, kch, material, eigenLeistung, eigenMaterial;
  int ipPunkte = 0, kchPunkte = 0, kfoPunkte = 0;
  Currency ipWert, kchWert, kfoWert;
  Currency materialSumme, fremdSumme, eigenNetto, eigenMaterialSumme;
  // Whole VAT percent -> net amount of the own laboratory.
  std::map<int, Currency> nettoJeSatz;
};

// Every way out of the invoice leaves the queries it positioned closed; TableRechnung keeps
// the invoice and TableBemerk the last remark for the values read after the table.
class Abschluss {
 public:
  explicit Abschluss(TDatModRText& d) : d_(d) {}
  ~Abschluss() {
    for (TPSQLQuery* q : {&d_.TableKfoPlan, &d_.TableBehandlung, &d_.TableLmb, &d_.TableLml, &d_.TableLabBeschr,
                          &d_.TableBel, &d_.TableBema, &d_.TableIdLeistBeschr})
      q->Close();
  }
  Abschluss(const Abschluss&) = delete;
  Abschluss& operator=(const Abschluss&) = delete;

 private:
  TDatModRText& d_;
};

// A fee number belongs to a list of language text when it stands there between commas.
bool InListe(const AnsiString& liste, const AnsiString& ziffer) { return Pos("," + ziffer + ",", liste) > 0; }

// The lines under a printed row: description lines 2 to 10 up to the first empty one,
// then the remark lines.
void Folgezeilen(TStrings& liste, const std::array<AnsiString, kBeschrZeilen>& beschr, const TStringList& bemerk) {
  for (int i = 1; i < kBeschrGedruckt && !beschr[static_cast<std::size_t>(i)].empty(); ++i)
    liste.AddF("%-53s", beschr[static_cast<std::size_t>(i)]);
  for (const AnsiString& zeile : bemerk.Lines()) liste.AddF(" > %-50s", zeile);
}

void Behandlungen(Vergleich& v, TDatModRText& d, Arbeit& a) {
  const AnsiString listeIp = v.GetSprachText("500510");
  const AnsiString listeNurNummer = v.GetSprachText("500513");
  const AnsiString listeKfo = v.GetSprachText("500514");

  std::array<AnsiString, kBeschrZeilen> beschr;
  TStringList bemerk;
  // Description and remark are read only for the rows that print them.
  auto liesTexte = [&](const TPSQLQuery& be) {
    if (d.SucheLeistBeschr(be.FieldByName("be_id_leist_beschr").AsInteger()))
      v.TextUmbruch(d.TableIdLeistBeschr.FieldByName("leist_beschr").AsString(), beschr.data(), kBeschrZeilen,
                    kBeschrBreite);
    else
      beschr.fill({});
    bemerk.Clear();
    const int idBemerk = be.FieldByName("be_id_bemerk").AsInteger();
    if (idBemerk > 0) {
      TPSQLQuery& q = d.TableBemerk;
      q.Close();
      q.Params(0).SetAsInteger(idBemerk);
      q.Open();
      if (!q.IsEmpty() && q.FieldByName("rechnung").AsBoolean())
        v.TextUmbruchListe(v.TextTrennen(q.FieldByName("bemerk").AsString()), &bemerk, kBemerkBreite);
    }
  };

  TPSQLQuery& be = d.TableBehandlung;
  be.Open();
  for (be.First(); !be.Eof(); be.Next()) {
    const int art = be.FieldByName("be_leistungsart").AsInteger();
    const int anzahl = be.FieldByName("be_anzahl").AsInteger();
    const Currency roh = be.FieldByName("be_einfachsatz_punkte").AsCurrency();
    const Currency wert = roh < Currency() ? -roh : roh;
    if (art == kFremdlabor) {
      a.fremdSumme += Currency(anzahl) * wert;
      continue;
    }
    const bool material = art == kMaterial || roh < Currency();
    if (!material && !IstPunktArt(art)) continue;
    const Currency produkt = Currency(anzahl) * wert;

    AnsiString ziffer = be.FieldByName("be_leistungsziffer").AsString();
    AnsiString edv = " ";
    if (d.SucheBema(ziffer)) {
      edv = d.TableBema.FieldByName("ba_nr").AsString();
      const AnsiString druck = d.TableBema.FieldByName("ba_dr_zif").AsString();
      if (!druck.empty()) ziffer = druck;
    }

    if (material) {
      liesTexte(be);
      a.material.AddF("%-53s %-6s %3d %-8s %6s %9s", beschr[0], "", anzahl, ziffer, Geld(wert), Geld(produkt));
      Folgezeilen(a.material, beschr, bemerk);
      a.materialSumme += produkt;
      continue;
    }

    // The first list that names the fee number takes the row.
    const Currency faktor = be.FieldByName("be_faktor").AsCurrency();
    TStrings* liste = nullptr;
    int* summe = nullptr;
    if (InListe(listeIp, ziffer)) {
      a.ipWert = faktor;
      liste = &a.ip;
      summe = &a.ipPunkte;
    } else if (InListe(listeNurNummer, ziffer)) {
      a.nurNummer.AddF("%65s%-8s", "", ziffer);
      continue;
    } else if (InListe(listeKfo, ziffer)) {
      liste = &a.kfo;
      summe = &a.kfoPunkte;
    } else if (SameText(ziffer, "KFO")) {
      a.kfoWert = faktor;
      continue;
    } else if (ziffer.empty() || SameText(ziffer, "kzvi") || SameText(ziffer, "ident_fb")) {
      continue;
    } else {
      a.kchWert = faktor;
      liste = &a.kch;
      summe = &a.kchPunkte;
    }
    const int ganz = GanzePunkte(produkt);
    AddPunkte(*summe, ganz);
    liesTexte(be);
    liste->AddF("%-53s %-6s %3d %-8s %6s %9d", beschr[0], edv, anzahl, ziffer,
                CurrToStrF(wert, TFloatFormat::ffFixed, 0), ganz);
    Folgezeilen(*liste, beschr, bemerk);
  }
}

void Eigenlabor(TDatModRText& d, int belegNr, TDateTime beginn, TDateTime ende, Arbeit& a) {
  if (!d.SucheLmb(belegNr)) return;
  TPSQLQuery& lml = d.TableLml;
  d.SucheLml(belegNr);
  FilterAus aus(lml);
  FilterBehandlungszeit(lml, beginn, ende);
  for (lml.First(); !lml.Eof(); lml.Next()) {
    const int typ = lml.FieldByName("lml_typ").AsInteger();
    AnsiString nummer = lml.FieldByName("lml_ziffer").AsString();
    // A service written "001 0" is catalogued and printed as "0010".
    if (typ == 1 && nummer.size() == 5 && nummer[3] == ' ') nummer.erase(3, 1);

    AnsiString beschr;
    if (d.SucheLabBeschr(lml.FieldByName("lml_id_beschr").AsInteger()))
      beschr = d.TableLabBeschr.FieldByName("leist_beschr").AsString();
    AnsiString kateg;
    if (d.SucheBel(nummer)) kateg = d.TableBel.FieldByName("Bel_kateg").AsString();

    const TField anzahl = lml.FieldByName("lml_anzahl");
    const Currency einzel = lml.FieldByName("lml_einz_betr").AsCurrency();
    const Currency betrag = RundeC(anzahl.AsCurrency() * einzel, 2, "");
    const Currency satz = lml.FieldByName("Lml_mwst").AsCurrency();
    a.eigenNetto += betrag;
    a.nettoJeSatz[static_cast<int>(satz.Count() / Currency::Scale)] += betrag;

    const AnsiString zeile = Sprintf("%-47s %-8s %-5s %5.2f %8s %9s %2s", beschr, nummer, kateg, anzahl.AsFloat(),
                                     Geld(einzel), Geld(betrag), CurrToStrF(satz, TFloatFormat::ffFixed, 0));
    if (typ == 1) {
      a.eigenLeistung.Add(zeile);
    } else {
      a.eigenMaterial.Add(zeile);
      a.eigenMaterialSumme += betrag;
    }
  }
}

// The insurer's share of the total and the rest for the insured person.
void Anteile(TStrings& out, Currency gesamt, int zuschuss) {
  const Currency kasse = RundeC(gesamt * (Currency(zuschuss) / Currency(100)), 2, "");
  out.AddF("%74s%3d %2s %9s", "Kassenanteil ", zuschuss, "%:", Geld(kasse));
  out.Add(Summe80("Versichertenanteil:", gesamt - kasse));
}

// The point rows of one value with their sum line; answers the amount.
Currency PunkteAbschnitt(TStrings& out, const AnsiString& summenLinie, const TStringList& zeilen, int punkte,
                         Currency wert, const char* text) {
  out.AddStrings(zeilen);
  const Currency betrag = RundeC(Currency(punkte) * wert, 2, "");
  out.Add(summenLinie);
  out.AddF("%50s %4d %17s %6s %9s", "Gesamtsumme Punkte:", punkte, text,
           CurrToStrF(wert, TFloatFormat::ffFixed, 4), Geld(betrag));
  return betrag;
}

struct Rechnung {
  AnsiString diagnose;
  AnsiString kfoKz;
  int pauschale = 0;
  int zuschuss = 0;
};

void Pauschal(const Vergleich& v, TStrings& out, const Rechnung& r, const Arbeit& a) {
  AnsiString titel = "Pauschalberechnung ";
  switch (r.pauschale) {
    case 2: titel += "mittlerer Schwierigkeitsgrad"; break;
    case 3: titel += "hoher Schwierigkeitsgrad"; break;
    case 4: titel += "Erwachsener-Behandlung"; break;
    default: titel += "einfacher Schwierigkeitsgrad"; break;
  }
  // The flat amounts stand in hundredths in two fixed columns of the diagnosis text; a
  // text that ends before them fails the conversion.
  Currency gesamt = StrToCurr(SubString(r.diagnose, 73, 7)) / Currency(100) +
                    StrToCurr(SubString(r.diagnose, 80, 10)) / Currency(100);
  out.AddF("%-80s %9s", titel, Geld(gesamt));

  // The invoice's orthodontic mark decides whether the laboratory costs are billed; the
  // own laboratory counts with its net sum.
  const AnsiString& kz = r.kfoKz;
  const bool labor = !(kz.empty() || kz == "A" || (kz.size() == 2 && kz[1] != 'E'));
  const Currency eigen = labor ? a.eigenNetto : Currency();
  const Currency fremd = labor ? a.fremdSumme : Currency();
  if (eigen > Currency() || fremd > Currency()) out.Add("");
  if (eigen > Currency()) {
    gesamt += eigen;
    out.AddF("%-80s %9s", "Mat.- und Lab.-Kosten Zahnarztlabor", Geld(eigen));
  }
  if (fremd > Currency()) {
    gesamt += fremd;
    out.AddF("%-80s %9s", "Mat.- und Lab.-Kosten Fremdlabor", Geld(fremd));
  }
  out.Add(v.StrichUnter);
  out.Add(Summe80("Gesamtbetrag für Kostenerstattungsleistungen:"_cp, gesamt));
  out.Add("");
  Anteile(out, gesamt, r.zuschuss);
}

void Einzeln(const Vergleich& v, TDatModRText& d, TStrings& out, const Rechnung& r, const Arbeit& a) {
  Currency gesamt;

  // Accompanying services: no share of the insured person.
  if (a.ip.Count() + a.kch.Count() + a.nurNummer.Count() + a.material.Count() > 0) {
    out.Add("BEGLEITLEISTUNGEN OHNE VERSICHERTENANTEIL");
    out.Add("");
    if (a.ip.Count() + a.kch.Count() + a.nurNummer.Count() > 0) {
      out.Add(kKopfPunkte);
      out.Add(v.StrichLang);
    }
    out.AddStrings(a.nurNummer);
    if (a.ip.Count() > 0) gesamt += PunkteAbschnitt(out, v.StrichUnter, a.ip, a.ipPunkte, a.ipWert, " x IP-Punktwert:");
    if (a.kch.Count() > 0)
      gesamt += PunkteAbschnitt(out, v.StrichUnter, a.kch, a.kchPunkte, a.kchWert, " x KCH-Punktwert:");
    out.Add("");
  }
  if (a.material.Count() > 0) {
    out.Add("Sonstige Sachkosten");
    out.Add(kKopfSachkosten);
    out.Add(v.StrichLang);
    out.AddStrings(a.material);
    gesamt += a.materialSumme;
    out.Add(v.StrichUnter);
    out.Add(Summe80("Gesamtsumme sonstige Sachkosten:", a.materialSumme));
  }
  if (gesamt > Currency()) {
    out.Add(v.StrichUnter);
    out.Add(Summe80("Gesamtbetrag für Sachleistungen:"_cp, gesamt));
    out.Add(v.StrichLang);
    out.Add("");
  }
  const Currency begleitung = gesamt;
  gesamt = Currency();

  // Orthodontic services, outside and own laboratory: these carry the shares.
  const bool eigenlabor = a.eigenLeistung.Count() + a.eigenMaterial.Count() > 0;
  if (a.kfo.Count() == 0 && !eigenlabor && a.fremdSumme <= Currency()) return;
  out.Add("KIEFERORTHOPÄDISCHE KOSTENERSTATTUNGSLEISTUNGEN"_cp);
  out.Add("");
  out.Add(kKopfPunkte);
  out.Add(v.StrichLang);
  if (a.kfo.Count() > 0)
    gesamt += PunkteAbschnitt(out, v.StrichUnter, a.kfo, a.kfoPunkte, a.kfoWert, " x KFO-Punktwert:");
  if (a.fremdSumme > Currency()) {
    gesamt += a.fremdSumme;
    out.Add(Summe80("Mat.- und Lab.-Kosten Fremdlabor:", a.fremdSumme));
  }
  if (eigenlabor) {
    out.Add("Mat.- und Lab.-Kosten Zahnarztlabor");
    if (a.eigenLeistung.Count() > 0) {
      out.Add(kKopfBel);
      out.Add(v.StrichLang);
      out.AddStrings(a.eigenLeistung);
      out.Add(v.StrichMinus);
      out.Add(Summe77("Zwischensumme BEL-Leistungen:", a.eigenNetto - a.eigenMaterialSumme));
    }
    if (a.eigenMaterial.Count() > 0) {
      if (a.eigenLeistung.Count() > 0) out.Add("");
      out.Add(kKopfMat);
      out.Add(v.StrichLang);
      out.AddStrings(a.eigenMaterial);
      out.Add(v.StrichMinus);
      out.Add(Summe77("Zwischensumme Materialien:", a.eigenMaterialSumme));
    }
    out.Add(v.StrichUnter);
    out.Add(Summe77("Summe netto Zahnarztlabor:", a.eigenNetto));
    Currency brutto = a.eigenNetto;
    for (const auto& [satz, netto] : a.nettoJeSatz) {
      // Kept to four decimals, the rest cut, before the commercial rounding.
      const Currency ust = RundeC(netto * Currency(satz) / Currency(100), 2, "");
      if (ust != Currency()) out.Add(Summe77(IntToStr(satz) + "% USt. auf netto € "_cp + Geld(netto), ust));
      brutto += ust;
    }
    gesamt += brutto;
  }
  out.Add(v.StrichUnter);
  out.Add(Summe80("Gesamtbetrag für Kostenerstattungsleistungen:"_cp, gesamt));
  Anteile(out, gesamt, r.zuschuss);

  if (Pos(">KE KFO BEMA<", d.TablePatient.FieldByName("pa_sonstiges").AsString()) > 0) {
    out.Add(v.StrichUnter);
    out.Add(Summe80("Gesamtbetrag für Kostenerstattungs- und Begleitleistungen:"_cp, gesamt + begleitung));
    out.Add(v.StrichStern);
  }
}

}  // namespace

void Vergleich::RechnTabKfo(int rechnNr, TStrings* out) {
  TDatModRText& d = DM();
  TStringList verworfen;
  TStrings& ziel = out != nullptr ? *out : verworfen;
  ziel.Clear();
  Abschluss abschluss(d);

  // No sample lines: without a patient, invoice or plan the block stays empty.
  if (d.TablePatient.IsEmpty()) return;
  if (!SucheRechnung(rechnNr)) return;
  const TPSQLQuery& re = d.TableRechnung;
  // An invoice without a plan number has no plan; plan 0 never stands in for it.
  const TField planFeld = re.FieldByName("re_plan_nr");
  if (planFeld.IsNull()) return;
  const int planNr = planFeld.AsInteger();
  const TDateTime beginn = re.FieldByName("re_behandl_beginn").AsDateTime();
  const TDateTime ende = re.FieldByName("re_behandl_ende").AsDateTime();
  Rechnung r;
  r.diagnose = re.FieldByName("re_diagnose").AsString();
  r.kfoKz = re.FieldByName("re_kfo_kz").AsString();

  if (!d.SucheKfoPlan(d.PatNr, planNr)) return;
  const TPSQLQuery& plan = d.TableKfoPlan;
  r.zuschuss = plan.FieldByName("zuschuss").AsInteger();
  r.pauschale = plan.FieldByName("pauschale").AsInteger();
  const TField belegFeld = plan.FieldByName("beleg_nr");
  const bool mitBeleg = !belegFeld.IsNull();
  const int belegNr = belegFeld.AsInteger();

  Arbeit a;
  Behandlungen(*this, d, a);
  // A plan without a slip number has no own-laboratory positions.
  if (mitBeleg) Eigenlabor(d, belegNr, beginn, ende, a);

  if (r.diagnose.size() >= 32 && r.diagnose[31] == 'P')
    Pauschal(*this, ziel, r, a);
  else
    Einzeln(*this, d, ziel, r, a);
}
