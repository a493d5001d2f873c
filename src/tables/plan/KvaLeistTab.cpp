// The cost-estimate table with its factor-threshold variants, its sample lines, and the
// total of a cost estimate for the simple placeholder.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"
#include "tables/Geldwert.h"
#include "tables/Merktexte.h"
#include "tables/plan/FakultFilter.h"
#include "tables/plan/Planbetrag.h"
#include "tables/plan/Zeilentext.h"

namespace {

// Teeth and description lines of one position.
constexpr int kZeilen = 20;
using Zeilen = std::array<AnsiString, kZeilen>;

// Catalogue groups: from 10 on material, 12 held back for the closing block.
constexpr int kMaterialAb = 10;
constexpr int kZurueckgestellt = 12;

AnsiString Geld(Currency betrag) { return CurrToStrF(betrag, TFloatFormat::ffFixed, 2); }

// Currency::FromDouble of the value; a whole number (a count, mostly) is its own count of
// units, which is what FromDouble gives of it.
Currency AlsGeld(long double wert) {
  const auto d = static_cast<double>(wert);
  if (std::fabs(d) < 1e9) {
    const auto ganz = static_cast<std::int64_t>(d);
    if (static_cast<double>(ganz) == d) return Currency::FromCount(ganz * Currency::Scale);
  }
  return Currency::FromDouble(d);
}

// GOZ amounts are rounded on the single-precision magnitude, counted, and given the sign
// back; so a negative position rounds like its positive twin. The count is the stored one,
// which need not be whole (a half unit is printed "0,5" and priced so).
Currency GozBetrag(float wert, double anzahl) {
  Currency betragGanz;
  if (plan::GerundetMalAnzahl(std::fabs(wert), anzahl, betragGanz)) return wert < 0 ? -betragGanz : betragGanz;
  const long double betrag = RundeF(std::fabs(wert), 2) * static_cast<long double>(anzahl);
  return AlsGeld(wert < 0 ? -betrag : betrag);
}

// Every other catalogue rounds the money value of one unit, then counts it.
Currency GeldBetrag(float wert, double anzahl) { return plan::Mal(RundeCent(GeldAusFloat(wert)), AlsGeld(anzahl)); }

// Four decimals with the trailing zeros blanked from the fourth character on, so that the
// factor keeps its width ("2,3   ", "10,    ").
AnsiString FaktorText(double faktor) {
  AnsiString s = FloatToStrF(faktor, TFloatFormat::ffFixed, 7, 4);
  for (std::size_t i = s.size(); i > 3 && s[i - 1] == '0'; --i) s[i - 1] = ' ';
  return s;
}

// The columns of a position row (zepleist) that the table and the total read, in the
// order of Spalte: their numbers are looked up once per result.
enum Spalte : std::size_t { kFaktBegr, kPnktSatz, kFaktor, kKatalog, kAnzahl, kZahn, kZiffer, kFakult };

class PositionsSpalten : public TSpalten {
 public:
  explicit PositionsSpalten(const TPSQLQuery& q)
      : TSpalten(q, {"fakt_begr", "pnkt_satz", "faktor", "katalog", "anzahl", "zahn", "ziffer", "Fakult"}) {}
};

// The columns of the catalogue rows, in the order of KatalogSpalte.
enum KatalogSpalte : std::size_t { kBeschreibung, kGruppe, kDruckNr };

struct Kataloge {
  explicit Kataloge(TDatModRText& d)
      : goz(d.TableGoz, {"goz_beschr", "goz_gruppe", "goz_dr_zif"}),
        bbz(d.TableBbz, {"bbz_beschr", "bbz_gruppe", "bbz_dr_zif"}),
        bema(d.TableBema, {"ba_beschr", "ba_grup", "ba_dr_zif"}) {}
  TSpalten goz, bbz, bema;
};

struct Katalog {
  bool gefunden = false;
  AnsiString beschreibung;
  signed char gruppe = 0;
  int gruppeZahl = 0;  // the group as the catalogue row holds it (0 without a row)
  AnsiString druckNr;
};

// The catalogue row of a position: "1" GOZ, "2" BBZ, every other value BEMA. Read into
// `k`, whose texts keep their room from position to position.
void SucheKatalog(TDatModRText& d, const Kataloge& kat, std::string_view katalog, const AnsiString& ziffer,
                  Katalog& k) {
  const auto lese = [&](const TSpalten& s) {
    k.gefunden = true;
    s[kBeschreibung].AsString(k.beschreibung);
    k.gruppeZahl = s[kGruppe].AsInteger();
    k.gruppe = static_cast<signed char>(k.gruppeZahl);
    s[kDruckNr].AsString(k.druckNr);
    if (k.druckNr.empty()) k.druckNr = ziffer;
  };
  k.gefunden = false;
  k.beschreibung.clear();
  k.gruppe = 0;
  k.gruppeZahl = 0;
  k.druckNr = ziffer;
  if (katalog == "1") {
    if (d.SucheGoz(ziffer)) lese(kat.goz);
  } else if (katalog == "2") {
    if (d.SucheBbz(ziffer)) lese(kat.bbz);
  } else if (d.SucheBema(ziffer)) {
    lese(kat.bema);
  }
}

// The text columns of the two justification tables, their numbers looked up once per result.
struct BegruendungsSpalten {
  explicit BegruendungsSpalten(TDatModRText& d)
      : liste(d.TableFBegrListe, {"fbegr"}), faktor(d.TableFaktorbegr, {"fbegr_text"}) {}
  TSpalten liste, faktor;
};

// What a table prints of a catalogue row: its print number, its group and its description
// wrapped to the table's width. A plan names the same codes again and again; each is looked
// up and wrapped once per table.
struct KatalogZeilen {
  bool gelesen = false;  // looked up already
  bool gefunden = false;
  signed char gruppe = 0;
  int gruppeZahl = 0;
  AnsiString druckNr;
  plan::Zeilentext<kZeilen> beschreibung;
};

class KatalogMerker {
 public:
  // For `anzahl` catalogue rows, numbered from 0.
  KatalogMerker(Vergleich& v, TDatModRText& d, const Kataloge& kataloge, signed char breite, std::size_t anzahl)
      : v_(v), d_(d), kataloge_(kataloge), breite_(breite), zeilen_(anzahl) {}

  // The row numbered `nr`, of the code `ziffer` of the catalogue `katalog` ("1" GOZ, "2" BBZ,
  // else BEMA).
  const KatalogZeilen& operator()(std::uint32_t nr, std::string_view katalog, std::string_view ziffer) {
    KatalogZeilen& z = zeilen_.at(nr);
    if (z.gelesen) return z;
    zifferText_.assign(ziffer);
    SucheKatalog(d_, kataloge_, katalog, zifferText_, katalog_);
    z.gefunden = katalog_.gefunden;
    z.gruppe = katalog_.gruppe;
    z.gruppeZahl = katalog_.gruppeZahl;
    z.druckNr = katalog_.druckNr;
    if (katalog_.gefunden) {
      v_.TextUmbruch(katalog_.beschreibung, umbruch_.data(), kZeilen, breite_);
      z.beschreibung.Setze(umbruch_, kZeilen, ablage_);
    }
    z.gelesen = true;
    return z;
  }

 private:
  Vergleich& v_;
  TDatModRText& d_;
  const Kataloge& kataloge_;
  signed char breite_;
  AnsiString zifferText_;
  Katalog katalog_;
  Zeilen umbruch_;
  plan::Textablage ablage_;  // the texts of the descriptions' lines
  std::vector<KatalogZeilen> zeilen_;
};

// The justification of a key: "~n" names a row of fbegr_liste (a key that is no number
// names row 0), any other key a row of faktorbegr. Nothing when the row is missing.
std::optional<AnsiString> Begruendung(TDatModRText& d, const BegruendungsSpalten& spalten,
                                      const AnsiString& schluessel) {
  if (schluessel.empty()) return std::nullopt;
  if (schluessel.front() == '~') {
    const int nr = StrToIntDef(SubString(schluessel, 2, static_cast<long long>(schluessel.size())), 0);
    if (!d.SucheFBegrListe(nr)) return std::nullopt;
    return spalten.liste[0].AsString();
  }
  if (!d.SucheFaktorbegr(schluessel)) return std::nullopt;
  return spalten.faktor[0].AsString();
}

// The keys of a position that the lookups read, kept from the walk that collects them for
// the walk of the table, which reads them from here instead of from the rows again. They
// are views into the rows of the position query, which it holds until the table is done,
// or, for a text that had to be converted, into `Schluesselliste::Lies`.
// Each catalogue row and each justification key has its number, in the order it first
// comes, by which the table keeps what it read of it.
struct Schluessel {
  std::string_view katalog, ziffer, begruendung;
  char art = '3';                     // of the catalogue: '1' GOZ, '2' BBZ, '3' BEMA
  std::uint32_t katalogNr = 0;        // of (art, ziffer) in Schluesselliste::kataloge
  std::uint32_t begruendungNr = 0;    // of a justification key in Schluesselliste::begruendungen
};
struct Schluesselliste {
  std::vector<Schluessel> zeilen;
  plan::Ansichten Lies;
  plan::Schluesseltafel kataloge, begruendungen;
};

// The catalogue of a catalogue text: "1" GOZ, "2" BBZ, every other BEMA.
char ArtVon(std::string_view katalog) {
  return katalog.size() == 1 && (katalog[0] == '1' || katalog[0] == '2') ? katalog[0] : '3';
}

// The catalogue rows and justifications that the positions of the open position query
// will look up, to fetch in one request per table: for the table every catalogue row and
// justification, for the total the GOZ rows alone, as their walks look them up. The
// table's keys go into `gelesen`, one entry per position.
void SammleVorrat(TDatModRText& d, const TSpalten& p, TLookupVorrat& vorrat, bool tabelle,
                  Schluesselliste& gelesen) {
  TPSQLQuery& pos = d.TableZePlanLeist;
  if (!pos.Active()) return;
  gelesen.zeilen.reserve(static_cast<std::size_t>(pos.RecordCount()));
  for (pos.First(); !pos.Eof(); pos.Next()) {
    Schluessel& s = gelesen.zeilen.emplace_back();
    s.katalog = gelesen.Lies(p[kKatalog]);
    s.ziffer = gelesen.Lies(p[kZiffer]);
    const std::string_view ziffer = s.ziffer;
    s.art = ArtVon(s.katalog);
    // A key that came before is asked for already.
    const plan::Schluesseltafel::Eintrag katalog = gelesen.kataloge.Eintragen(s.art, ziffer);
    s.katalogNr = katalog.nr;
    if (!tabelle) {
      if (s.art == '1' && katalog.neu) vorrat.Text(d.TableGoz, ziffer);
      continue;
    }
    s.begruendung = gelesen.Lies(p[kFaktBegr]);
    const std::string_view schluessel = s.begruendung;
    if (!schluessel.empty()) {
      const plan::Schluesseltafel::Eintrag begruendung = gelesen.begruendungen.Eintragen(0, schluessel);
      s.begruendungNr = begruendung.nr;
      if (begruendung.neu) {
        if (schluessel.front() == '~')
          vorrat.Zahl(d.TableFBegrListe, StrToIntDef(schluessel.substr(1), 0));
        else
          vorrat.Text(d.TableFaktorbegr, schluessel);
      }
    }
    if (katalog.neu) vorrat.Text(s.art == '1' ? d.TableGoz : s.art == '2' ? d.TableBbz : d.TableBema, ziffer);
  }
}

// What the table read of every position, for the total of the same rows: the rows of the
// positions are kept for the context, so the total's query holds the very result the table
// walked (the same result number), and takes the numbers and GOZ groups from here instead of
// reading and looking them up again. Only a table that walked all rows and read every point
// value and factor in its exact plain form leaves them.
struct GeleseneZeile {
  double pnktSatzF = 0, faktorF = 0, anzahl = 0;
  Currency pnktSatzC, faktorC;
  int gruppe = 0;  // of the catalogue row
  bool goz = false;
};
struct GelesenePositionen {
  std::uint64_t ergebnis = 0;  // the result number of the rows; 0: none
  std::vector<GeleseneZeile> zeilen;
};
GelesenePositionen& FuerDieSumme() {
  static GelesenePositionen gelesen;
  return gelesen;
}

// Every way out of the table leaves its seven queries closed.
class KvaAbschluss {
 public:
  explicit KvaAbschluss(TDatModRText& d) : d_(d) {}
  ~KvaAbschluss() {
    for (TPSQLQuery* q : {&d_.TableZePlan, &d_.TableZePlanLeist, &d_.TableGoz, &d_.TableBbz, &d_.TableBema,
                          &d_.TableFaktorbegr, &d_.TableFBegrListe})
      q->Close();
  }
  KvaAbschluss(const KvaAbschluss&) = delete;
  KvaAbschluss& operator=(const KvaAbschluss&) = delete;

 private:
  TDatModRText& d_;
};

// The lines of one call: the layout decides the formats, the rest is shared.
class KvaZeilen {
 public:
  KvaZeilen(bool tab, bool schwelle) : tab_(tab), schwelle_(schwelle) {}

  // A teeth text, an empty code column and a text that starts under the description.
  void Folge(TStrings& ziel, std::string_view zahn, std::string_view text) const {
    ziel.AddF(tab_ ? kTextZeile<"%s\t%s\t%s"> : kTextZeile<"%-9s %8s %s">, zahn, "", text);
  }
  // The same with a text in two parts (a prefix and a line), written one after the other.
  void Folge(TStrings& ziel, std::string_view zahn, std::string_view vor, std::string_view text) const {
    ziel.AddF(tab_ ? kTextZeile<"%s\t%s\t%s%s"> : kTextZeile<"%-9s %8s %s%s">, zahn, "", vor, text);
  }
  void Summe(TStrings& ziel, const AnsiString& text, Currency betrag) const {
    if (tab_) ziel.AddF("%s\t%s\t%s\t%s\t%s", text + AnsiString(10, ' '), "", "", "", Geld(betrag));
    else ziel.AddF(schwelle_ ? "%-80s %9s" : "%-78s %9s", text, Geld(betrag));
  }
  void Regel(TStrings& ziel, const AnsiString& strich) const {
    if (tab_) ziel.AddF("%s\t%s\t%s\t%s\t%s\t%s\t%s", "", "", "", "", "", "", TrimLeft(strich));
    else ziel.AddF(schwelle_ ? "%-80s %9s" : "%-78s %9s", "", TrimLeft(strich));
  }

 private:
  bool tab_;
  bool schwelle_;
};

}  // namespace

void Vergleich::KvaLeistTab(int planNr, TStrings* out, bool tab, signed char schwelle, bool einfachsatz,
                            bool positionen) {
  TStringList ohneAusgabe;
  TStrings& ziel = out != nullptr ? *out : ohneAusgabe;
  TDatModRText& d = DM();
  if (d.PatNr == 0) {
    GozRechnTabBeispiel(&ziel);
    return;
  }

  const bool mitSchwelle = schwelle != 0;
  const bool formE = schwelle < 0;
  const bool ohneEinfach = positionen && !einfachsatz && !mitSchwelle;
  const auto breite = static_cast<signed char>(ohneEinfach ? (tab ? 52 : 47) : 39);
  // The threshold factor: its money form compares, its single-precision form computes.
  const float t = static_cast<float>(std::abs(static_cast<int>(schwelle)) / 10.0);
  const Currency tGeld = AlsGeld(t);
  const KvaZeilen zeilen(tab, mitSchwelle);

  KvaAbschluss abschluss(d);
  TStringList zurueck;

  // A plan that is missing lists no positions; it never borrows those of plan number 0.
  TPSQLQuery& pos = d.TableZePlanLeist;
  const bool planDa = d.SucheZePlan(planNr);
  std::optional<FakultFilter> filter;
  if (planDa) {
    pos.Close();
    pos.Params(0).SetAsInteger(d.TableZePlan.FieldByName("plan_nr").AsInteger());
    pos.Open();
    if (formE) filter.emplace(pos);
  } else {
    pos.Close();
  }
  // Fetched after the first position, so that what fails in it fails with the table
  // begun; the first position's lookups go to the server as they come.
  const PositionsSpalten p(pos);
  const Kataloge kataloge(d);
  TLookupVorrat vorrat(d);
  Schluesselliste schluessel;
  SammleVorrat(d, p, vorrat, true, schluessel);
  // Filled by a walk of all rows, handed to the total when the walk is done.
  GelesenePositionen& fuerSumme = FuerDieSumme();
  fuerSumme.ergebnis = 0;
  fuerSumme.zeilen.clear();
  fuerSumme.zeilen.reserve(schluessel.zeilen.size());
  bool summeLesbar = !filter;

  if (positionen && !tab) {
    if (mitSchwelle) {
      ziel.Add("Zahn      Leistung Beschreibung /                            Anz Faktor   Betrag Differenz");
      ziel.Add("                   Faktorbegründung                                              zu "_cp +
               CurrToStrF(tGeld, TFloatFormat::ffFixed, 1));
    } else if (ohneEinfach) {
      ziel.Add("Zahn      Leistung Beschreibung / Faktorbegründung                  Anz Faktor    Gesamt  "_cp);
    } else {
      ziel.Add("Zahn      Leistung Beschreibung / Faktorbegründung          Einfach Anz Faktor    Gesamt  "_cp);
    }
    ziel.Add(StrichLang);
  }

  Currency honorar;
  Currency material;
  Currency vollSumme;
  // The teeth and description lines and the catalogue row of a position, filled anew for each.
  // The teeth texts repeat from position to position: each is wrapped once while it recurs.
  plan::Umbruchkreis<kZeilen> zahnZeilen(*this, 9);
  AnsiString zahnPlatz;
  KatalogMerker katalogZeilen(*this, d, kataloge, breite, schluessel.kataloge.Anzahl());
  // The justification of every key wrapped to its lines, looked up and wrapped once per table.
  const BegruendungsSpalten begrSpalten(d);
  plan::Umbruchmerker begruendungen(*this, 66, [&d, &begrSpalten](const AnsiString& wert) {
    return Begruendung(d, begrSpalten, wert).value_or(AnsiString());
  });
  Merktexte<double> faktorTexte;
  // The count is a float column: its text is FloatToStr of its value, made once per value.
  Merktexte<double> anzahlTexte;
  bool anzahlFloat = false;
  AnsiString anzahlPlatz;  // the count's text of another column type
  plan::Einzeltexte einzelTexte;
  bool fakultBool = false;
  AnsiString platz;
  if (pos.Active()) pos.First();
  for (int gelesen = 0; !pos.Eof(); pos.Next(), ++gelesen) {
    if (gelesen == 1) vorrat.Hole();
    const Schluessel& gelesenSchluessel = schluessel.zeilen.at(static_cast<std::size_t>(gelesen));
    const std::vector<AnsiString>& begruendung =
        begruendungen(gelesenSchluessel.begruendungNr, gelesenSchluessel.begruendung);

    const Zahlwert pnktSatzWert = ZahlUndGeld(p[kPnktSatz]);
    const double pnktSatz = pnktSatzWert.f;
    const TFieldRef faktorFeld = p[kFaktor];
    double faktor = 0;
    Currency faktorPlainGeld;
    const bool faktorPlain = faktorFeld.PlainNumber(faktor, faktorPlainGeld);
    if (!faktorPlain) faktor = faktorFeld.AsFloat();
    const bool goz = gelesenSchluessel.art == '1';
    const TFieldRef anzahlFeld = p[kAnzahl];
    const double anzahl = anzahlFeld.AsFloat();
    if (gelesen == 0) anzahlFloat = anzahlFeld.DataType() == TFieldType::ftFloat;
    // AsString of the count: of a float column FloatToStr of the value AsFloat read.
    const auto anzahlText = [&]() -> std::string_view {
      if (!anzahlFloat) {
        anzahlFeld.AsString(anzahlPlatz);
        return anzahlPlatz;
      }
      if (anzahlFeld.IsNull()) return {};
      return anzahlTexte(anzahl, [](double w) { return FloatToStr(w); });
    };

    const plan::Zeilentext<kZeilen>& zahn = zahnZeilen(p[kZahn].AsStringView(zahnPlatz));
    const KatalogZeilen& katalog =
        katalogZeilen(gelesenSchluessel.katalogNr, gelesenSchluessel.katalog, gelesenSchluessel.ziffer);
    const plan::Zeilentext<kZeilen>& beschreibung = katalog.beschreibung;
    // The total reads the point value and the factor in their exact plain forms from here.
    summeLesbar = summeLesbar && pnktSatzWert.genau && faktorPlain;
    if (summeLesbar)
      fuerSumme.zeilen.push_back(
          {pnktSatz, faktor, anzahl, pnktSatzWert.c, faktorPlainGeld, katalog.gruppeZahl, goz});
    const bool istMaterial = katalog.gruppe >= kMaterialAb;
    TStrings& positionsZiel = katalog.gruppe == kZurueckgestellt ? zurueck : ziel;

    bool schreiben = positionen;
    if (!mitSchwelle) {
      const auto u = static_cast<float>(pnktSatz * faktor);
      const Currency betrag = goz ? GozBetrag(u, anzahl) : GeldBetrag(u, anzahl);
      (istMaterial ? material : honorar) += betrag;

      const TFieldRef fakult = p[kFakult];
      if (gelesen == 0) fakultBool = fakult.DataType() == TFieldType::ftBoolean;
      // A boolean's text is empty only for NULL.
      const bool ohneFakult = fakultBool ? fakult.IsNull() : fakult.AsStringView(platz).empty();
      const char kennung = ohneFakult ? ' ' : fakult.AsBoolean() ? '1' : '2';
      const std::string_view einzel = einfachsatz ? einzelTexte(pnktSatzWert) : std::string_view();
      // The mark is a one-character text in the last field.
      const auto& format = tab           ? kTextZeile<"%s\t%s\t%s\t%s\t%s\t%s\t%s %s">
                           : ohneEinfach ? kTextZeile<"%-9s %-8s %-47s%1s %3s %-6s %9s %s">
                                         : kTextZeile<"%-9s %-8s %-39s %8s %3s %-6s %9s %s">;
      if (schreiben)
        positionsZiel.AddF(format, zahn[0], katalog.druckNr, beschreibung[0], einzel, anzahlText(),
                           faktorTexte(faktor, FaktorText), Geld(betrag), std::string_view(&kennung, 1));
    } else {
      const Currency faktorGeld = faktorPlain ? faktorPlainGeld : faktorFeld.AsCurrency();
      const bool gelistet = (goz && faktorGeld > tGeld && schwelle > 0) || formE;
      float differenz = 0;
      float voll = 0;
      if (gelistet) {
        differenz = static_cast<float>(pnktSatz * (faktor - static_cast<double>(t)));
        if (formE && faktorGeld < tGeld) differenz = 0;
        voll = static_cast<float>(pnktSatz * faktor);
      }
      Currency differenzBetrag;
      Currency vollBetrag;
      if (goz) {
        differenzBetrag = GozBetrag(differenz, anzahl);
        vollBetrag = GozBetrag(voll, anzahl);
      } else {
        differenzBetrag = GeldBetrag(differenz, anzahl);
      }
      (istMaterial ? material : honorar) += differenzBetrag;
      if (!istMaterial) vollSumme += vollBetrag;
      schreiben = schreiben && (formE || differenzBetrag != Currency());
      if (schreiben)
        positionsZiel.AddF(tab ? kTextZeile<"%s\t%s\t%s\t%s\t%s\t%s\t%s"> : kTextZeile<"%-9s %-8s %-41s %3s %6s %8s %9s">, zahn[0],
                           katalog.druckNr, beschreibung[0], anzahlText(), faktorTexte(faktor, FaktorText),
                           Geld(vollBetrag), Geld(differenzBetrag));
    }
    if (!schreiben) continue;

    // Description lines carry the teeth lines beside them; the first empty description
    // line beside a teeth line ends them, and the teeth go on below.
    int n = 2;
    const std::size_t beschreibungsZeilen = beschreibung.Anzahl();
    // Past the last line of both nothing is written.
    const std::size_t bis = std::max(beschreibungsZeilen, zahn.Anzahl());
    for (int i = 2; i <= kZeilen && static_cast<std::size_t>(i) - 1 < bis; ++i) {
      const std::size_t k = static_cast<std::size_t>(i) - 1;
      if (k < beschreibungsZeilen && !beschreibung[k].empty()) {
        zeilen.Folge(positionsZiel, zahn[k], beschreibung[k]);
        n = i + 1;
      } else if (!zahn[k].empty()) {
        break;
      }
    }
    // The justification stays where the position stands, also for a held-back one.
    if (!mitSchwelle) {
      for (std::size_t j = 0; j < begruendung.size(); ++j) {
        const std::string_view zahnZeile = n <= kZeilen ? std::string_view(zahn[static_cast<std::size_t>(n++) - 1])
                                                        : std::string_view();
        zeilen.Folge(ziel, zahnZeile, j == 0 ? std::string_view(d.BegruendVZ) : std::string_view(), begruendung[j]);
      }
    }
    for (; n <= kZeilen && !zahn[static_cast<std::size_t>(n) - 1].empty(); ++n)
      zeilen.Folge(positionsZiel, zahn[static_cast<std::size_t>(n) - 1], "");
  }
  filter.reset();
  if (summeLesbar) fuerSumme.ergebnis = pos.ResultId();

  const TPSQLQuery& plan = d.TableZePlan;
  const Currency ust = plan.FieldByName("betr_ust").AsCurrency();
  if (positionen) zeilen.Regel(ziel, StrichMinus);
  if (!mitSchwelle) {
    zeilen.Summe(ziel, GetSprachText("200713a"), honorar);
  } else if (!formE) {
    zeilen.Summe(ziel, GetSprachText("200713"), honorar);
  } else {
    zeilen.Summe(ziel, "", honorar);
    const AnsiString text = GetSprachText("200713b");
    if (tab) {
      ziel.AddF("%s\t%s\t%s\t%s\t%s", text + AnsiString(10, ' '), "", "", Geld(vollSumme), "");
      ziel.AddF("%s\t%s\t%s\t%s\t%s\t%s\t%s", "", "", "", "", "", "========", "");
    } else {
      ziel.AddF("%-71s %8s", text, Geld(vollSumme));
      ziel.Add(AnsiString(72, ' ') + "========");
    }
  }
  if (material != Currency()) {
    if (zurueck.Count() > 0) {
      if (ziel.Count() > 0) ziel.Add(" ");
      ziel.AddStrings(std::move(zurueck));
      ziel.Add(" ");
    }
    zeilen.Summe(ziel, GetSprachText(mitSchwelle ? "200715" : "200715a"), material);
  }
  if (ust != Currency()) zeilen.Summe(ziel, GetSprachText("200717"), ust);
  if (mitSchwelle) return;

  const TField labEig = plan.FieldByName("lab_eig");
  const TField labFremd = plan.FieldByName("lab_fremd");
  if (labEig.AsCurrency() != Currency()) zeilen.Summe(ziel, GetSprachText("200712a"), labEig.AsCurrency());
  if (labFremd.AsCurrency() != Currency()) zeilen.Summe(ziel, GetSprachText("200716a"), labFremd.AsCurrency());
  ziel.Add("");
  const Currency labor = AlsGeld(static_cast<long double>(labEig.AsFloat()) + labFremd.AsFloat());
  zeilen.Summe(ziel, GetSprachText("200710a"), labor + honorar + material + ust);
  zeilen.Regel(ziel, StrichStern);
}

void Vergleich::GozRechnTabBeispiel(TStrings* out) {
  if (out == nullptr) return;
  out->Add("Zahn  Leistung Beschreibung                                  Anz Faktor   Einzel    Gesamt");
  out->Add(StrichLang);
  out->Add("18    19b      Provisorische Krone/Brückenglied                1 2,3    0.000,00 000000.00"_cp);
  out->Add("17    91a      Krone Tangentialpräparation                     2 2,3    0.000,00 000000.00"_cp);
  out->Add("18    20b      Einzelkrone Hohlkehlpräparation                 1 2,3    0.000,00 000000.00"_cp);
  out->Add("17    18       Kronenaufbau mit Schraube oder gegossenem                                  ");
  out->Add("               Stift                                           1 2,3    0.000,00 000000.00");
  out->Add(StrichLang);
  out->Add("Summe Honorar:                                                                   01.560,00");
  out->Add("Labor Gesamt:                                                                        60,00");
  out->Add(StrichLang);
  out->Add("Summe Gesamt:                                                                        60,00");
}

AnsiString Vergleich::GetKvaKostGesamt() {
  TDatModRText& d = DM();
  struct Abschluss {
    TDatModRText& d;
    ~Abschluss() {
      d.TableZePlan.Close();
      d.TableZePlanLeist.Close();
      d.TableGoz.Close();
    }
  } abschluss{d};

  Currency summe;
  const int planNr = d.RechnNr;
  if (!d.SucheZePlan(planNr)) {
    if (planNr != 0) ShowMessage("KVA Nr. " + IntToStr(planNr) + " wurde nicht gefunden!");
    return Geld(summe);
  }
  const TPSQLQuery& plan = d.TableZePlan;
  if (plan.FieldByName("plan_typ").AsString() != "2") {
    ShowMessage("Rohtextvariable für den KVA-Gesamtbetrag kann nicht für HKP angewendet werden!"_cp);
    return Geld(summe);
  }

  TPSQLQuery& pos = d.TableZePlanLeist;
  pos.Close();
  pos.Params(0).SetAsInteger(plan.FieldByName("plan_nr").AsInteger());
  pos.Open();
  const PositionsSpalten p(pos);
  // The rows the table walked: their numbers and groups as it read them.
  const GelesenePositionen& vomTisch = FuerDieSumme();
  if (vomTisch.ergebnis != 0 && vomTisch.ergebnis == pos.ResultId() &&
      vomTisch.zeilen.size() == static_cast<std::size_t>(pos.RecordCount())) {
    for (const GeleseneZeile& z : vomTisch.zeilen) {
      const Currency x = plan::Mal(z.pnktSatzC, z.faktorC);
      const Currency anzahl = AlsGeld(z.anzahl);
      if (z.goz && z.gruppe < kMaterialAb)
        summe += plan::Mal(GozBetrag(static_cast<float>(z.pnktSatzF * z.faktorF), 1), anzahl);
      else
        summe += plan::Mal(RundeCent(x), anzahl);
    }
    summe += plan.FieldByName("lab_eig").AsCurrency() + plan.FieldByName("lab_fremd").AsCurrency();
    return Geld(summe);
  }
  const Kataloge kataloge(d);
  TLookupVorrat vorrat(d);
  // The catalogue and number of every position, read by the walk that collects the lookups.
  Schluesselliste schluessel;
  SammleVorrat(d, p, vorrat, false, schluessel);
  vorrat.Hole();
  std::size_t zeile = 0;
  for (pos.First(); !pos.Eof(); pos.Next(), ++zeile) {
    const Schluessel& gelesen = schluessel.zeilen.at(zeile);
    // A value of the server's plain numeric form is read once for both its Currency and
    // its double; any other is read each way where it always was.
    const TFieldRef pnktSatz = p[kPnktSatz];
    double pnktSatzF = 0;
    Currency pnktSatzC;
    const bool pnktSatzEinmal = pnktSatz.PlainNumber(pnktSatzF, pnktSatzC);
    if (!pnktSatzEinmal) pnktSatzC = pnktSatz.AsCurrency();
    const TFieldRef faktor = p[kFaktor];
    double faktorF = 0;
    Currency faktorC;
    const bool faktorEinmal = faktor.PlainNumber(faktorF, faktorC);
    if (!faktorEinmal) faktorC = faktor.AsCurrency();
    const Currency x = plan::Mal(pnktSatzC, faktorC);
    // The count as stored and as the table prints it, whole or not.
    const Currency anzahl = AlsGeld(p[kAnzahl].AsFloat());
    int gruppe = 0;
    const bool goz = gelesen.art == '1';
    if (goz && d.SucheGoz(AnsiString(gelesen.ziffer))) gruppe = kataloge.goz[kGruppe].AsInteger();
    // Only a GOZ fee position keeps the single-precision rounding of the table.
    if (goz && gruppe < kMaterialAb) {
      if (!pnktSatzEinmal) pnktSatzF = pnktSatz.AsFloat();
      if (!faktorEinmal) faktorF = faktor.AsFloat();
      summe += plan::Mal(GozBetrag(static_cast<float>(pnktSatzF * faktorF), 1), anzahl);
    } else {
      summe += plan::Mal(RundeCent(x), anzahl);
    }
  }
  summe += plan.FieldByName("lab_eig").AsCurrency() + plan.FieldByName("lab_fremd").AsCurrency();
  return Geld(summe);
}
