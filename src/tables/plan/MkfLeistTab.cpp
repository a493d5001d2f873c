// The additional-plan table and its total.
#include "engine/Vergleich_func.h"

Currency Vergleich::MkfLeistTab(bool /*rechnLayout*/, int /*planNr*/, TStrings* /*out*/, bool /*tab*/, bool /*kForm*/,
                               bool /*eigeneTabelle*/, signed char /*schwelle*/) {
  return {};
}

AnsiString Vergleich::GetZusKostGesamt() { return {}; }
