// The laboratory order lists of a slip (the priced list of all positions, the order list of
// one laboratory) and the slip's note for one laboratory.
#include <array>
#include <string_view>
#include <vector>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"
#include "tables/Abfragen.h"
#include "tables/Merktexte.h"
#include "tables/lab/LmlSpalten.h"

namespace {

// The columns the order lists read of a slip's positions (lab_mat_leistung).
enum AuftragsSpalte : std::size_t { kZiffer, kLabor, kEinzBetr, kIdBeschr, kTyp, kAnzahl, kMwst, kZahn, kErbracht };

class AuftragsSpalten : public TSpalten {
 public:
  explicit AuftragsSpalten(const TPSQLQuery& lml)
      : TSpalten(lml, {"lml_ziffer", "lml_labor", "lml_einz_betr", "lml_id_beschr", "lml_typ", "lml_anzahl",
                       "lml_mwst", "lml_zahn", "lml_erbracht"}) {}
};

// lml_typ of a metal, and of the positions that no order list shows.
constexpr int kMetall = 3;
constexpr int kNieBestellt = 4;

// The line of a position in the priced list; no blank between description and price.
constexpr const auto& kPreisFormat = kTextZeile<"%-5s %-9s %-50s%6s %5s %3s %7s">;
constexpr const auto& kBestellFormat = kTextZeile<"%-5s %-9s %-57s %6s">;

AnsiString Geld(Currency betrag) { return CurrToStrF(betrag, TFloatFormat::ffFixed, 2); }

// The list shown while a template is laid out without a patient, whatever the kind.
void BeispielZeilen(TStrings& out, const AnsiString& linie80) {
  out.Add("Zahn  Leistung Beschreibung                            Anzahl   Einzel    Gesamt");
  out.Add(linie80);
  out.Add("18    001 0    Modell                                  1      0.000,00 000000.00");
  out.Add("17    012 0    Einstellung des ...                     2      0.000,00 000000.00");
  out.Add("18    903      Gold                                    4      0.000,00 000000.00");
  out.Add(linie80);
  out.Add("Summe, EUR                                                             01.560,00");
  out.Add("zzgl. 10% Laboraufschlag, EUR                                              60,00");
  out.Add(linie80);
  out.Add("Summe Gesamt, EUR                                                          60,00");
}

// What the walk that collects the lookups reads of a position, kept for the lists, which
// take it from here instead of reading the rows again.
// The code is a view into the rows, which the query holds until the lists are done.
struct Gelesen {
  enum Abschnitt : signed char { kKeiner, kLeistungen, kMetalle };
  Abschnitt abschnitt = kKeiner;  // the priced list lists every position in kLeistungen
  std::string_view ziffer;
  int idBeschr = 0;
};

// Tooth, printed code and the description in two lines: the cells every list shares, read
// into texts that keep their room from position to position.
struct Zellen {
  std::string_view zahn;
  AnsiString zahnPlatz;
  AnsiString code;
  std::array<AnsiString, 2> beschr;
  AnsiString druck, text;  // the catalogue's printed code and the description, as read
};

void LiesZellen(Vergleich& v, TDatModRText& d, const AuftragsSpalten& p, const labor::Kataloge& kat,
                const Gelesen& g, signed char breite, Zellen& z) {
  z.zahn = p[kZahn].AsStringView(z.zahnPlatz);
  z.code.assign(g.ziffer);
  if (d.SucheBel(z.code)) {
    kat.bel[labor::kDruckNr].AsString(z.druck);
    if (!z.druck.empty()) z.code = z.druck;
  }
  if (d.SucheLabBeschr(g.idBeschr))
    kat.beschr[0].AsString(z.text);
  else
    z.text.clear();
  v.TextUmbruch(z.text, z.beschr.data(), 2, breite);
}

// The lists fetch the cells of their positions after their first lines.
void PreisListe(Vergleich& v, TDatModRText& d, const AuftragsSpalten& p, const std::vector<Gelesen>& gelesen,
                TStrings& out, TLookupVorrat& vorrat) {
  out.Add("Zahn  Leistung Beschreibung                                       Einzel  Anz. USt  Betrag");
  out.Add(v.StrichLang);
  vorrat.Hole();
  TPSQLQuery& lml = d.TableLml;
  const labor::Kataloge kat(d);
  Currency summe;
  Zellen z;
  Merktexte<double> anzahlTexte;
  Merktexte<Currency> satzTexte;
  std::size_t zeile = 0;
  for (lml.First(); !lml.Eof(); lml.Next(), ++zeile) {
    LiesZellen(v, d, p, kat, gelesen.at(zeile), 50, z);
    const double anzahl = p[kAnzahl].AsFloat();
    const Currency einzel = p[kEinzBetr].AsCurrency();
    const Currency satz = p[kMwst].AsCurrency();
    Currency brutto = Currency::FromDouble(anzahl) * einzel;
    // The rate's hundredth is cut at four decimals before it is applied.
    if (satz > Currency()) brutto = brutto * (Currency(1) + satz / Currency(100));
    brutto = RundeC(brutto, 2, "");
    summe += brutto;
    out.AddF(kPreisFormat, z.zahn, z.code, z.beschr[0], Geld(einzel),
             anzahlTexte(anzahl, [](double a) { return FloatToStrF(a, TFloatFormat::ffFixed, 15, 2); }),
             satzTexte(satz, [](Currency c) { return CurrToStrF(c, TFloatFormat::ffFixed, 0); }), Geld(brutto));
    if (!z.beschr[1].empty()) out.AddF(kPreisFormat, "", "", z.beschr[1], "", "", "", "");
  }
  out.Add(v.StrichUnter);
  out.AddF("%-80s %9s", v.GetSprachText("200710a"), Geld(summe));
}

// The sections of the positions the walk that collects the lookups chose.
void BestellListe(Vergleich& v, TDatModRText& d, const AuftragsSpalten& p,
                  const std::vector<Gelesen>& gelesen, TStrings& out, TLookupVorrat& vorrat) {
  static constexpr const char* kKopf =
      "Zahn  Leistung  Beschreibung                                              Anzahl";
  TPSQLQuery& lml = d.TableLml;
  const labor::Kataloge kat(d);

  Zellen z;
  Merktexte<double> anzahlTexte;
  auto abschnitt = [&](Gelesen::Abschnitt welcher) {
    std::size_t zeile = 0;
    for (lml.First(); !lml.Eof(); lml.Next(), ++zeile) {
      const Gelesen& g = gelesen.at(zeile);
      if (g.abschnitt != welcher) continue;
      LiesZellen(v, d, p, kat, g, 57, z);
      out.AddF(kBestellFormat, z.zahn, z.code, z.beschr[0],
               anzahlTexte(p[kAnzahl].AsFloat(), [](double a) { return FloatToStr(a); }));
      if (!z.beschr[1].empty()) out.AddF(kBestellFormat, "", "", z.beschr[1], "");
    }
  };

  out.Add("LEISTUNGEN");
  out.Add(kKopf);
  out.Add(v.Strich80);
  vorrat.Hole();
  abschnitt(Gelesen::kLeistungen);
  out.Add("");
  out.Add("METALL");
  out.Add(kKopf);
  out.Add(v.Strich80);
  abschnitt(Gelesen::kMetalle);
}

}  // namespace

void Vergleich::LabAuftragTab(signed char laborArt, TStrings* out) {
  TDatModRText& d = DM();
  TStringList ohneAusgabe;
  TStrings& ziel = out != nullptr ? *out : ohneAusgabe;

  if (d.PatNr == 0) {
    BeispielZeilen(ziel, Strich80);
    return;
  }

  const bool preise = laborArt == 0;
  // The priced list leaves the catalogue query open; the order lists close it as well.
  const AbfragenSchliessen schliessen{&d.TableLmb, &d.TableLml, &d.TableLabBeschr, preise ? nullptr : &d.TableBel};
  // A missing slip simply has no positions.
  d.SucheLmb(d.RechnNr);
  d.SucheLml(d.RechnNr);
  // The catalogue rows and descriptions of the positions listed, one request per table.
  TLookupVorrat vorrat(d);
  TPSQLQuery& lml = d.TableLml;
  const AuftragsSpalten p(lml);
  std::vector<Gelesen> gelesen;
  gelesen.reserve(static_cast<std::size_t>(lml.RecordCount()));
  labor::Ansichten ansichten;
  for (lml.First(); !lml.Eof(); lml.Next()) {
    Gelesen& g = gelesen.emplace_back();
    if (!preise) {
      // Only the outside and own laboratories have order lists; another kind finds nothing.
      if (laborArt < 1 || laborArt > 4 || p[kLabor].AsInteger() != laborArt) continue;
      const int typ = p[kTyp].AsInteger();
      if (typ != kMetall && (typ == kNieBestellt || p[kErbracht].AsBoolean())) continue;
      g.abschnitt = typ == kMetall ? Gelesen::kMetalle : Gelesen::kLeistungen;
    } else {
      g.abschnitt = Gelesen::kLeistungen;
    }
    g.ziffer = ansichten(p[kZiffer]);
    vorrat.Text(d.TableBel, g.ziffer);
    g.idBeschr = p[kIdBeschr].AsInteger();
    vorrat.Zahl(d.TableLabBeschr, g.idBeschr);
  }
  if (preise)
    PreisListe(*this, d, p, gelesen, ziel, vorrat);
  else
    BestellListe(*this, d, p, gelesen, ziel, vorrat);
}

void Vergleich::LabAuftragNotiz(signed char laborArt, TStrings* out) {
  TDatModRText& d = DM();
  const AbfragenSchliessen schliessen{&d.TableLmb};
  if (!d.SucheLmb(d.RechnNr)) return;
  const char* spalte = laborArt == 1   ? "lmb_eigen_memo"
                       : laborArt == 2 ? "lmb_fremd1_memo"
                       : laborArt == 3 ? "lmb_fremd2_memo"
                                       : "lmb_fremd3_memo";
  // The note goes on as one entry, its own line breaks inside it.
  const AnsiString notiz = d.TableLmb.FieldByName(spalte).AsString();
  if (!notiz.empty() && out != nullptr) out->Add(notiz);
}
