// INI lookup with warnings, message texts of the language files and commercial rounding.
#pragma once

#include <string_view>

#include "platform/AnsiString.h"
#include "platform/Currency.h"

// The failure answer of SucheIniEintrag.
inline constexpr const char* IniFehler = "F#";

// The value of `schluessel` in section `abschnitt` of `datei`, or "F#" after a "Warnung"
// message when the file, the section (or a section without keys) or the key is missing.
// A section written "[name]" loses its brackets; an empty section raises ERangeError.
AnsiString SucheIniEintrag(const AnsiString& datei, const AnsiString& abschnitt, const AnsiString& schluessel);
// Writes the key into an existing file; false after a "Warnung" message when it is missing.
bool SaveIniEintrag(const AnsiString& datei, const AnsiString& abschnitt, const AnsiString& schluessel,
                    const AnsiString& wert);
// The text of a message id from sprache.ini (first character below "7") or sprache2.ini
// beside the host's executable; empty when missing. An empty id raises ERangeError.
AnsiString getm(const AnsiString& schluessel);
// `wert` rounded half away from zero to `stellen` decimals on its decimal text, or cut
// toward zero when `art` names a position that is neither "A..."/"Ä..." nor four digits.
Currency RundeC(Currency wert, signed char stellen, std::string_view art);
// The same for the kinds the callers hold as strings or literals ("" for none), without a
// string of their own.
inline Currency RundeC(Currency wert, signed char stellen, const AnsiString& art) {
  return RundeC(wert, stellen, std::string_view(art));
}
inline Currency RundeC(Currency wert, signed char stellen, const char* art) {
  return RundeC(wert, stellen, std::string_view(art));
}
// The single-precision twin of RundeC's rounding mode.
long double RundeF(float wert, signed char stellen);
