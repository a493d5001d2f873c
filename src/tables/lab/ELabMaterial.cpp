// The metals of a laboratory slip and the declaration of conformity: what the practice's
// own laboratory used for the slip.
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/Sprintf.h"
#include "tables/Abfragen.h"
#include "tables/DatumText.h"
#include "tables/lab/LmlSpalten.h"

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

bool IstEigenlabor(const labor::PositionsSpalten& p) { return p[labor::kLabor].AsInteger() == kEigenlabor; }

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
  // The catalogue rows and descriptions of the metals, one request per table. The walk
  // that collects them keeps the keys of the metals it reads for the walk of the list.
  // The code is a view into the rows, which the query holds until the list is done.
  struct Metall {
    std::string_view ziffer;
    int idBeschr = 0;
  };
  std::vector<Metall> metalle;
  labor::Ansichten ansichten;
  TLookupVorrat vorrat(d);
  for (lml.First(); !lml.Eof(); lml.Next()) {
    if (p[labor::kTyp].AsInteger() != kMetall || !IstEigenlabor(p)) continue;
    Metall& m = metalle.emplace_back();
    m.ziffer = ansichten(p[labor::kZiffer]);
    vorrat.Text(d.TableBel, m.ziffer);
    m.idBeschr = p[labor::kIdBeschr].AsInteger();
    vorrat.Zahl(d.TableLabBeschr, m.idBeschr);
  }
  vorrat.Hole();
  AnsiString liste;
  AnsiString ziffer;
  for (const Metall& m : metalle) {
    AnsiString katalog;
    ziffer.assign(m.ziffer);
    if (d.SucheBel(ziffer)) katalog = kat.bel[labor::kText].AsString();
    AnsiString name;
    if (d.SucheLabBeschr(m.idBeschr)) name = kat.beschr[0].AsString();
    if (!katalog.empty()) name += " (" + katalog + ")";
    // An empty name before the first one adds nothing; after it, it still adds ", ".
    if (liste.empty())
      liste = name;
    else
      liste += ", " + name;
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
  // The descriptions of the materials, one request. The walk that collects them keeps
  // which rows it declares, and their description, for the walk of the table.
  AnsiString platz;
  const auto erklaert = [&] {
    const int typ = p[labor::kTyp].AsInteger();
    return (typ == kMaterial || typ == kMetall) && IstEigenlabor(p) && p[labor::kZiffer].AsStringView(platz) != "NEM";
  };
  std::vector<std::optional<int>> beschrId;  // per row: the description of a declared one
  beschrId.reserve(static_cast<std::size_t>(lml.RecordCount()));
  TLookupVorrat vorrat(d);
  for (lml.First(); !lml.Eof(); lml.Next()) {
    std::optional<int>& id = beschrId.emplace_back();
    if (erklaert()) vorrat.Zahl(d.TableLabBeschr, *(id = p[labor::kIdBeschr].AsInteger()));
  }
  vorrat.Hole();
  DatumText haltbarText("dd/mm/yy");
  // The description's text, whose room serves the next one; its two lines once per
  // description; the maker, the CE mark and the batch as views into the rows.
  AnsiString text, herstellerPlatz, cePlatz, chargePlatz;
  std::unordered_map<int, std::array<AnsiString, 2>> materialJeId;
  const AnsiString ohneDatum;
  std::size_t zeile = 0;
  for (lml.First(); !lml.Eof(); lml.Next(), ++zeile) {
    const std::optional<int>& id = beschrId.at(zeile);
    if (!id) continue;

    auto gefunden = materialJeId.find(*id);
    if (gefunden == materialJeId.end()) {
      if (d.SucheLabBeschr(*id))
        kat.beschr[0].AsString(text);
      else
        text.clear();
      std::array<AnsiString, 2> zeilen;
      TextUmbruch(text, zeilen.data(), 2, 20);
      gefunden = materialJeId.emplace(*id, std::move(zeilen)).first;
    }
    const std::array<AnsiString, 2>& material = gefunden->second;
    const std::string_view hersteller = p[labor::kHersteller].AsStringView(herstellerPlatz);
    const std::string_view ce = p[labor::kCe].AsStringView(cePlatz);
    // A declaration must not state an expiry the position does not have.
    const TFieldRef haltbar = p[labor::kHaltbarBis];
    const AnsiString& datum = haltbar.IsNull() ? ohneDatum : haltbarText(haltbar.AsDateTime());
    const std::string_view charge = p[labor::kCharge].AsStringView(chargePlatz);
    // The batch in parts of 20 characters, the maker cut to 28.
    std::array<std::string_view, 4> teile;
    for (std::size_t i = 0; i < teile.size(); ++i) teile[i] = Teil(charge, i * kChargenTeil, kChargenTeil);

    ziel.AddF(kZeile, material[0], Teil(hersteller, 0, 28), teile[0], ce, datum);
    if (!material[1].empty() || !teile[1].empty()) ziel.AddF(kZeile, material[1], "", teile[1], "", "");
    for (std::size_t i = 2; i < teile.size(); ++i)
      if (!teile[i].empty()) ziel.AddF(kZeile, "", "", teile[i], "", "");
  }
}
