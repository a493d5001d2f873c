// The plan a laboratory slip belongs to.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::BelegPlan(int /*belegNr*/, int /*modus*/) { return {}; }
