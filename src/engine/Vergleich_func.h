// Vergleich: the placeholder engine. Every operation that turns a placeholder name into a
// value or into lines of text is a member; the context comes from the data module.
#pragma once

#include <array>
#include <map>

#include "platform/AnsiString.h"
#include "platform/StringList.h"

class Vergleich {
 public:
  Vergleich();
  ~Vergleich() = default;
  Vergleich(const Vergleich&) = delete;
  Vergleich& operator=(const Vergleich&) = delete;

  // The value of a simple placeholder, "#@tabliza#" for a block placeholder, "#@novar#"
  // for a name the engine does not know.
  AnsiString GetVarText(const AnsiString& name);
  // Appends the lines of a block placeholder to `out`.
  void GetVarBlock(TStrings* out, const AnsiString& name);

  // Insurer-address record: entry 3 name, 4 street, 5 postcode and place; 11 scratch.
  std::array<AnsiString, 16> KasAnschr;
  // Rule lines of the tables, fixed at construction.
  AnsiString StrichLang;    // 90 "_"
  AnsiString StrichGleich;  // 82 blanks, 8 "="
  AnsiString StrichUnter;   // 82 blanks, 8 "_"
  AnsiString Strich80;      // 80 "_"
  AnsiString StrichMinus;   // 82 blanks, 8 "-"
  AnsiString StrichStern;   // 82 blanks, 8 "*"
  AnsiString Puffer1, Puffer2, Puffer3, Puffer4, Puffer5, Puffer6, Puffer7;
  // Factor justifications of the fee-invoice table: number -> text, key -> number.
  std::map<int, AnsiString> FktBegrText;
  std::map<AnsiString, int> FktBegrNr;
  // The "for" text handed to the free-text picker; nothing sets it.
  AnsiString EingTextFuer;
};
