// IBAN groups, the quarter of today and the date of the last examination.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::FormatIban(const AnsiString& /*iban*/) { return {}; }

AnsiString Vergleich::GetQuartalNr() { return {}; }

AnsiString Vergleich::GetQuartalJahr() { return {}; }

AnsiString Vergleich::LetzteUnters() { return {}; }
