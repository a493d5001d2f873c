// The quarter of an orthodontic invoice and the quality-management values.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::GetQuartalKfo(int /*rechnNr*/) { return {}; }

AnsiString Vergleich::GetQmFreigabeDatum(int /*docNr*/, const AnsiString& /*feld*/, const AnsiString& /*vorgabe*/) { return {}; }

AnsiString Vergleich::GetQmTextZeile(int /*zeile*/) { return {}; }
