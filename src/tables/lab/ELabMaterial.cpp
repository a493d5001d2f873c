// The metals of a laboratory slip and the declaration of conformity: what the practice's
// own laboratory used for the slip.
#include <array>
#include <deque>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/Sprintf.h"
#include "tables/Abfragen.h"
#include "tables/DatumText.h"
#include "tables/Rohwerte.h"
#include "tables/lab/LmlSpalten.h"
#include "tables/lab/Nummern.h"

namespace {

constexpr int kEigenlabor = 1;
constexpr int kMaterial = 2;
constexpr int kMetall = 3;

// A template laid out without a patient shows this alloy.
constexpr const char* kBeispielMetall = "Goldgusslegierung Typ 4";

constexpr const auto& kZeile = kTextZeile<"%-20s %-28s %-20s %-10s %8s">;
constexpr std::size_t kChargenTeil = 20;

// The `n` characters of `s` from offset `ab` on, fewer at its end, none beyond it.
std::string_view Teil(std::string_view s, std::size_t ab, std::size_t n) {
  return ab < s.size() ? s.substr(ab, n) : std::string_view();
}

// The columns of a position the two lists read.
using Leser = Zeilenleser<labor::kCharge + 1>;

bool IstEigenlabor(Leser& l) { return l.Ganzzahl(labor::kLabor) == kEigenlabor; }

}  // namespace

AnsiString Vergleich::ELabBelegMetall() {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return kBeispielMetall;

  // Without a slip the slip query stays as the lookup left it.
  if (!d.SucheLmb(d.RechnNr)) return {};
  const AbfragenSchliessen lmb{&d.TableLmb};
  if (!d.SucheLml(d.RechnNr)) return {};
  const AbfragenSchliessen rest{&d.TableLml, &d.TableLabBeschr, &d.TableBel};

  TPSQLQuery& lml = d.TableLml;
  const labor::PositionsSpalten p(lml);
  const labor::Kataloge kat(d);
  Leser leser(p);
  std::deque<AnsiString> halde;
  // The catalogue rows and descriptions of the metals, one request per table. The walk
  // that collects them keeps the numbers of the metals' codes and descriptions for the
  // walk of the list (labor::Nummern: each is asked for, and later looked up, once).
  // The codes are views into the rows, which the query holds until the list is done.
  struct Metall {
    std::size_t code = 0;
    std::size_t beschr = 0;
  };
  std::vector<Metall> metalle;
  labor::Nummern<std::string_view> codes;
  labor::Nummern<int> beschrIds;
  TLookupVorrat vorrat(d);
  for (lml.First(); !lml.Eof(); lml.Next()) {
    leser.Neu();
    if (leser.Ganzzahl(labor::kTyp) != kMetall || !IstEigenlabor(leser)) continue;
    Metall& m = metalle.emplace_back();
    const std::string_view ziffer = leser.Text(labor::kZiffer, halde);
    bool neu = false;
    std::tie(m.code, neu) = codes(ziffer);
    if (neu) vorrat.Text(d.TableBel, ziffer);
    const int id = leser.Ganzzahl(labor::kIdBeschr);
    std::tie(m.beschr, neu) = beschrIds(id);
    if (neu) vorrat.Zahl(d.TableLabBeschr, id);
  }
  vorrat.Hole();
  // The catalogue text of each code and the description of each id, looked up where first named.
  std::vector<std::optional<AnsiString>> kataloge(codes.size());
  std::vector<std::optional<AnsiString>> namen(beschrIds.size());
  AnsiString liste;
  AnsiString ziffer;
  for (const Metall& m : metalle) {
    std::optional<AnsiString>& katalog = kataloge[m.code];
    if (!katalog) {
      ziffer.assign(codes[m.code]);
      katalog.emplace();
      if (d.SucheBel(ziffer)) kat.bel[labor::kText].AsString(*katalog);
    }
    std::optional<AnsiString>& name = namen[m.beschr];
    if (!name) {
      name.emplace();
      if (d.SucheLabBeschr(beschrIds[m.beschr])) kat.beschr[0].AsString(*name);
    }
    // An empty name before the first one adds nothing; after it, it still adds ", ".
    if (!liste.empty()) liste += ", ";
    liste += *name;
    if (!katalog->empty()) {
      liste += " (";
      liste += *katalog;
      liste += ')';
    }
  }
  return liste;
}

void Vergleich::ELabKonfErklEU(TStrings* out, int /*unbenutzt*/) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return;

  if (!d.SucheLmb(d.RechnNr)) return;
  const AbfragenSchliessen lmb{&d.TableLmb};
  if (!d.SucheLml(d.RechnNr)) return;
  const AbfragenSchliessen rest{&d.TableLml, &d.TableLabBeschr, &d.TableBel};

  TStringList ohneAusgabe;
  TStrings& ziel = out != nullptr ? *out : ohneAusgabe;
  ziel.AddF("%-20s %-28s %-20s %-7s %11s", "Material", "Hersteller", "Chargen-/Lotnummer", "CE-K.",
            "Haltbar bis");
  ziel.Add(StrichLang);

  TPSQLQuery& lml = d.TableLml;
  const labor::PositionsSpalten p(lml);
  const labor::Kataloge kat(d);
  Leser leser(p);
  std::deque<AnsiString> halde;
  // The descriptions of the materials, one request. The walk that collects them keeps
  // the rows it declares, and the number of their description (labor::Nummern: each
  // is asked for, and later looked up, once), for the walk of the table over those rows.
  const auto erklaert = [&] {
    const int typ = leser.Ganzzahl(labor::kTyp);
    return (typ == kMaterial || typ == kMetall) && IstEigenlabor(leser) && leser.Text(labor::kZiffer, halde) != "NEM";
  };
  struct Erklaert {
    int zeile;           // its row of the result
    std::size_t beschr;  // the number of its description
  };
  std::vector<Erklaert> erklaerte;
  labor::Nummern<int> beschrIds;
  TLookupVorrat vorrat(d);
  for (lml.First(); !lml.Eof(); lml.Next()) {
    leser.Neu();
    if (!erklaert()) continue;
    const int id = leser.Ganzzahl(labor::kIdBeschr);
    const auto [nummer, neu] = beschrIds(id);
    erklaerte.push_back({leser.Zeile(), nummer});
    if (neu) vorrat.Zahl(d.TableLabBeschr, id);
  }
  vorrat.Hole();
  DatumText haltbarText("dd/mm/yy");
  // The description's text, whose room serves the next one; its two lines once per
  // description; the maker, the CE mark and the batch as views into the rows.
  AnsiString text;
  std::vector<std::optional<std::array<AnsiString, 2>>> materialJeNummer(beschrIds.size());
  const AnsiString ohneDatum;
  // A text column's values by the text the server wrote: a maker's name that needs
  // converting is converted once per declaration (the view stays valid while the query
  // holds its rows).
  labor::Nummern<std::string_view> herstellerRoh;
  std::vector<std::string_view> herstellerNamen;
  const auto herstellerText = [&](std::size_t spalte) {
    std::string_view roh;
    if (!leser.Roh(spalte, roh) || leser.Art(spalte) != pgdb::Kind::Text || AllAscii(roh))
      return leser.Text(spalte, halde);
    const auto [nummer, neu] = herstellerRoh(roh);
    if (neu) herstellerNamen.push_back(leser.Text(spalte, halde));
    return herstellerNamen[nummer];
  };
  for (const auto& [zeile, nummer] : erklaerte) {
    leser.Bei(zeile);

    std::optional<std::array<AnsiString, 2>>& gefunden = materialJeNummer[nummer];
    if (!gefunden) {
      if (d.SucheLabBeschr(beschrIds[nummer]))
        kat.beschr[0].AsString(text);
      else
        text.clear();
      TextUmbruch(text, gefunden.emplace().data(), 2, 20);
    }
    const std::array<AnsiString, 2>& material = *gefunden;
    const std::string_view hersteller = herstellerText(labor::kHersteller);
    const std::string_view ce = leser.Text(labor::kCe, halde);
    // A declaration must not state an expiry the position does not have.
    std::string_view roh;
    const AnsiString& datum =
        leser.Roh(labor::kHaltbarBis, roh) ? haltbarText(leser.Feld(labor::kHaltbarBis).AsDateTime()) : ohneDatum;
    const std::string_view charge = leser.Text(labor::kCharge, halde);
    // The batch in parts of 20 characters, the maker cut to 28.
    std::array<std::string_view, 4> teile;
    for (std::size_t i = 0; i < teile.size(); ++i) teile[i] = Teil(charge, i * kChargenTeil, kChargenTeil);

    ziel.AddF(kZeile, material[0], Teil(hersteller, 0, 28), teile[0], ce, datum);
    if (!material[1].empty() || !teile[1].empty()) ziel.AddF(kZeile, material[1], "", teile[1], "", "");
    for (std::size_t i = 2; i < teile.size(); ++i)
      if (!teile[i].empty()) ziel.AddF(kZeile, "", "", teile[i], "", "");
  }
}
