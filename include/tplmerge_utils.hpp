// The utility exports of tplmerge for C++ hosts built with the same C++ library: INI
// lookup, message texts and commercial rounding, on std::string (CP1252 text) and on a
// money type that is one 64-bit count of ten-thousandths. They use the C calling
// convention and, like every export, never throw.
#ifndef TPLMERGE_UTILS_HPP
#define TPLMERGE_UTILS_HPP

#include <cstdint>
#include <string>

#include "tplmerge.h"

namespace tplmerge {
// Money as the library holds it: the value times 10000.
struct Currency {
  std::int64_t Val;
};
}  // namespace tplmerge

extern "C" {
// The value of `schluessel` in section `abschnitt` ("[...]" allowed) of the INI file
// `datei`, or "F#" after a warning when the file, the section or the key is missing.
TPLMERGE_API std::string _SucheIniEintrag(const std::string& datei, const std::string& abschnitt,
                                          const std::string& schluessel);
// Writes the key into an existing INI file; false after a warning when it does not exist.
TPLMERGE_API bool _SaveIniEintrag(const std::string& datei, const std::string& abschnitt,
                                  const std::string& schluessel, const std::string& wert);
// The text of a message id from sprache.ini / sprache2.ini beside the host's executable.
TPLMERGE_API std::string _getm(const std::string& schluessel);
// Commercial rounding of money to `stellen` decimals; `art` may select truncation.
TPLMERGE_API tplmerge::Currency _RundeC(tplmerge::Currency wert, signed char stellen,
                                        const std::string& art);
// Commercial rounding of a single-precision value to `stellen` decimals.
TPLMERGE_API long double _RundeF(float wert, signed char stellen);
}

#endif
