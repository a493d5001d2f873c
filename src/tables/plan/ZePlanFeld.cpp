// Single values of a treatment and cost plan.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::GetZePlanFeld(int /*planNr*/, const AnsiString& /*spalte*/, int /*art*/) { return {}; }

AnsiString Vergleich::GetZePlanFeldR(int /*rechnNr*/, const AnsiString& /*spalte*/) { return {}; }

AnsiString Vergleich::GetZeRPlanNr(int /*rechnNr*/) { return {}; }
