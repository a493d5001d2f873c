// The metals of a laboratory slip and the declaration of conformity.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::ELabBelegMetall() { return {}; }

void Vergleich::ELabKonfErklEU(TStrings* /*out*/, int /*unbenutzt*/) {}
