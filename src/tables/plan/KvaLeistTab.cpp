// The cost-estimate table, its sample lines and its total.
#include "engine/Vergleich_func.h"

void Vergleich::KvaLeistTab(int /*planNr*/, TStrings* /*out*/, bool /*tab*/, signed char /*schwelle*/, bool /*einfachsatz*/,
                            bool /*positionen*/) {}

void Vergleich::GozRechnTabBeispiel(TStrings* /*out*/) {}

AnsiString Vergleich::GetKvaKostGesamt() { return {}; }
