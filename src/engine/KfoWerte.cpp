// Values of the orthodontic forms that the lookup composes: the status value, the card imprint lines and the parts of the additional text.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::GetVersStatus(bool /*kfoPlan*/) { return {}; }

AnsiString Vergleich::GetKvkKopfZeile(int /*zeile*/) { return {}; }

AnsiString Vergleich::GetZusatzTeil(int /*von*/, int /*anzahl*/) { return {}; }

AnsiString Vergleich::GetKfoRechnLfdNr() { return {}; }
