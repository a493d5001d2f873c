// The utility exports for C++ hosts: INI lookup, message texts and commercial rounding on
// std::string and a 64-bit money count. Each catches everything, shows the exception's
// message captioned with its own name and answers "", false or 0, so that nothing is
// thrown across the interface.
#ifndef TPLMERGE_BUILD
#define TPLMERGE_BUILD
#endif

#include <exception>
#include <type_traits>

#include "interface/ExportFehler.h"
#include "interface/Ini_file_func.h"
#include "platform/Currency.h"
#include "platform/Dialogs.h"
#include "platform/Fpu.h"
#include "tplmerge_utils.hpp"

static_assert(sizeof(tplmerge::Currency) == sizeof(::Currency) && alignof(tplmerge::Currency) == alignof(::Currency),
              "the money type of the exports must be laid out as the library's Currency");
static_assert(std::is_standard_layout_v<::Currency> && std::is_trivially_copyable_v<::Currency>);

namespace {

::Currency ToCurrency(tplmerge::Currency c) { return ::Currency::FromCount(c.Val); }
tplmerge::Currency FromCurrency(::Currency c) { return tplmerge::Currency{c.Val}; }

}  // namespace

extern "C" {

TPLMERGE_API std::string _SucheIniEintrag(const std::string& datei, const std::string& abschnitt,
                                          const std::string& schluessel) {
  try {
    return SucheIniEintrag(datei, abschnitt, schluessel);
  } catch (...) {
    MeldeFehler("_SucheIniEintrag");
    return {};
  }
}

TPLMERGE_API bool _SaveIniEintrag(const std::string& datei, const std::string& abschnitt,
                                  const std::string& schluessel, const std::string& wert) {
  try {
    return SaveIniEintrag(datei, abschnitt, schluessel, wert);
  } catch (...) {
    MeldeFehler("_SaveIniEintrag");
    return false;
  }
}

TPLMERGE_API std::string _getm(const std::string& schluessel) {
  try {
    return getm(schluessel);
  } catch (...) {
    MeldeFehler("_getm");
    return {};
  }
}

TPLMERGE_API tplmerge::Currency _RundeC(tplmerge::Currency wert, signed char stellen, const std::string& art) {
  const ExtendedPrecision precision;
  try {
    return FromCurrency(RundeC(ToCurrency(wert), stellen, art));
  } catch (...) {
    MeldeFehler("_RundeC");
    return tplmerge::Currency{0};
  }
}

TPLMERGE_API long double _RundeF(float wert, signed char stellen) {
  const ExtendedPrecision precision;
  try {
    return RundeF(wert, stellen);
  } catch (...) {
    MeldeFehler("_RundeF");
    return 0;
  }
}

}  // extern "C"
