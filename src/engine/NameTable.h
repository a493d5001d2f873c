// The engine's one table of placeholder names: every value name and every block name with
// what it runs. The simple lookup and the block dispatcher both read it, so a name is
// known to both or to neither.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/AnsiString.h"
#include "platform/StringList.h"

class Vergleich;

namespace namen {

// The builders a block name can run, with their arguments after the engine object.
enum class Bau {
  RechnAnAnschr,         // inline
  PatAnschr,             // inline
  KasAnschr,             // inline
  GetArztAnschrift,      // patient, list, a0 (kind), text (field)
  ZusatzDatei,           // inline: the file named by the additional text
  SeitenDatei,           // inline: text is the file in the work folder
  Memo,                  // inline: text names the patient member
  PatKennzeichen,        // inline
  MkfKvaTab,             // inline: GetZusPlan1, then MkfLeistTab
  RechnBetragGgfAnzahlung, ZahlOderAbbuch,  // number, list
  RechnLeistTab,         // number, list, a0 .. a4
  HkpRechnLeistTab,      // number, list, a0, a1
  RechnLeistTabVergleich, GetRechnDiagnose, RechnTabKfo,  // number, list
  GetRechnRatenTab,      // list
  GetHkpRechnNotiz, GetKvaNotiz, GetZPlNotiz,  // list, number
  KvaLeistTab,           // number, list, a0 .. a3
  MkfLeistTab,           // a0, number, list, a1 .. a4
  ProthPlanung,          // list, a0
  LabListeTab,           // number, list, a0 .. a5
  LabBefund,             // list, a0
  LabAuftragNotiz, LabAuftragTab,  // a0, list
  ELabKonfErklEU,        // list, a0
  AbschlLeistBEMA,       // list
  KfoPlanMemo,           // text (column), list
  KvaKfoTab,             // list, a0, a1
};

using WertFn = AnsiString (*)(Vergleich&);

struct Eintrag {
  std::string_view name;  // CP1252 bytes, "#" marks included
  bool block = false;
  WertFn wert = nullptr;  // value names
  Bau bau{};              // block names
  std::array<signed char, 6> a{};
  const char* text = "";
};

// All entries in compare order: the value names, then the block names.
std::span<const Eintrag> Tabelle();
// The entry of a name (exact bytes), or nullptr.
const Eintrag* Finde(std::string_view name);
// Runs a block entry.
void RufeBlock(Vergleich& v, const Eintrag& e, TStrings* out);
// Runs the builder `bau` with the flags and text of entry `e` (an inline block that calls
// a builder on a number of its own).
void RufeBauer(Bau bau, Vergleich& v, const Eintrag& e, TStrings* out);
// The call a block entry makes, written as "Builder(number, list, 1, 0)" with the names
// "number", "patient", "list", the flags in decimal and texts in double quotes.
AnsiString Aufruf(const Eintrag& e);

}  // namespace namen
