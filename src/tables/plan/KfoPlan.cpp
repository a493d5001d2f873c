// The orthodontic assessment grid, the plan notes and single plan columns.
#include "engine/Vergleich_func.h"

void Vergleich::KfoPlanMemo(const AnsiString& /*spalte*/, TStrings* /*out*/) {}

void Vergleich::AbschlLeistBEMA(TStrings* /*out*/) {}

AnsiString Vergleich::KfoPlanFeld(const AnsiString& /*spalte*/) { return {}; }
