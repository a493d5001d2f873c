// Fields of the insurance-status row valid at a date.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::GetVersFeldAm(TDateTime /*datum*/, const AnsiString& /*feld*/) { return {}; }

AnsiString Vergleich::GetVersFeldRechn(int /*rechnNr*/, const AnsiString& /*feld*/) { return {}; }

AnsiString Vergleich::GetVersFeldKfoPlan(int /*planNr*/, const AnsiString& /*feld*/) { return {}; }
