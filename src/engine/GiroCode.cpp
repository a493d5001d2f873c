// The payment QR code of an invoice and the biller fields it reads.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::MakeGiroCode(int /*rechnNr*/) { return {}; }

AnsiString Vergleich::GetAbrechnerFeld(const AnsiString& /*abrAbk*/, const AnsiString& /*feld*/) { return {}; }
