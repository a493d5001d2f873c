// The insurer and doctor address blocks.
#include "engine/Vergleich_func.h"

void Vergleich::ClearKasAnschr() {}

void Vergleich::SetKasAnschr(const AnsiString& /*kasseNr*/) {}

void Vergleich::GetArztAnschrift(int /*patNr*/, TStrings* /*out*/, signed char /*art*/, const AnsiString& /*feld*/) {}
