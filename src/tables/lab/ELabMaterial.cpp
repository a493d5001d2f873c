// The metals of a laboratory slip and the declaration of conformity: what the practice's
// own laboratory used for the slip.
#include <array>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/Sprintf.h"
#include "tables/Abfragen.h"
#include "tables/lab/LmlSpalten.h"

namespace {

constexpr int kEigenlabor = 1;
constexpr int kMaterial = 2;
constexpr int kMetall = 3;

// A template laid out without a patient shows this alloy.
constexpr const char* kBeispielMetall = "Goldgusslegierung Typ 4";

constexpr const char* kZeilenFormat = "%-20s %-28s %-20s %-10s %8s";
constexpr int kChargenTeil = 20;

bool IstEigenlabor(const labor::PositionsSpalten& p) { return p[labor::kLabor].AsInteger() == kEigenlabor; }

AnsiString Beschreibung(TDatModRText& d, const labor::PositionsSpalten& p, const labor::Kataloge& kat) {
  if (!d.SucheLabBeschr(p[labor::kIdBeschr].AsInteger())) return {};
  return kat.beschr[0].AsString();
}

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
  // The catalogue rows and descriptions of the metals, one request per table.
  TLookupVorrat vorrat(d);
  for (lml.First(); !lml.Eof(); lml.Next()) {
    if (p[labor::kTyp].AsInteger() != kMetall || !IstEigenlabor(p)) continue;
    vorrat.Text(d.TableBel, p[labor::kZiffer].AsString());
    vorrat.Zahl(d.TableLabBeschr, p[labor::kIdBeschr].AsInteger());
  }
  vorrat.Hole();
  AnsiString liste;
  for (lml.First(); !lml.Eof(); lml.Next()) {
    if (p[labor::kTyp].AsInteger() != kMetall || !IstEigenlabor(p)) continue;
    AnsiString katalog;
    if (d.SucheBel(p[labor::kZiffer].AsString())) katalog = kat.bel[labor::kText].AsString();
    AnsiString name = Beschreibung(d, p, kat);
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
  ziel.Add(Sprintf("%-20s %-28s %-20s %-7s %11s", "Material", "Hersteller", "Chargen-/Lotnummer", "CE-K.",
                   "Haltbar bis"));
  ziel.Add(StrichLang);

  TPSQLQuery& lml = d.TableLml;
  const labor::PositionsSpalten p(lml);
  const labor::Kataloge kat(d);
  // The descriptions of the materials, one request.
  const auto erklaert = [&] {
    const int typ = p[labor::kTyp].AsInteger();
    return (typ == kMaterial || typ == kMetall) && IstEigenlabor(p) && p[labor::kZiffer].AsString() != "NEM";
  };
  TLookupVorrat vorrat(d);
  for (lml.First(); !lml.Eof(); lml.Next())
    if (erklaert()) vorrat.Zahl(d.TableLabBeschr, p[labor::kIdBeschr].AsInteger());
  vorrat.Hole();
  for (lml.First(); !lml.Eof(); lml.Next()) {
    if (!erklaert()) continue;

    std::array<AnsiString, 2> material;
    TextUmbruch(Beschreibung(d, p, kat), material.data(), 2, 20);
    const AnsiString hersteller = SubString(p[labor::kHersteller].AsString(), 1, 28);
    const AnsiString ce = p[labor::kCe].AsString();
    // A declaration must not state an expiry the position does not have.
    const TFieldRef haltbar = p[labor::kHaltbarBis];
    const AnsiString datum = haltbar.IsNull() ? AnsiString() : FormatDateTime("dd/mm/yy", haltbar.AsDateTime());
    const AnsiString charge = p[labor::kCharge].AsString();
    std::array<AnsiString, 4> teile;
    for (std::size_t i = 0; i < teile.size(); ++i)
      teile[i] = SubString(charge, 1 + static_cast<long long>(i) * kChargenTeil, kChargenTeil);

    ziel.Add(Sprintf(kZeilenFormat, material[0], hersteller, teile[0], ce, datum));
    if (!material[1].empty() || !teile[1].empty()) ziel.Add(Sprintf(kZeilenFormat, material[1], "", teile[1], "", ""));
    for (std::size_t i = 2; i < teile.size(); ++i)
      if (!teile[i].empty()) ziel.Add(Sprintf(kZeilenFormat, "", "", teile[i], "", ""));
  }
}
