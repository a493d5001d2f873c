// The comparison of private fee positions with their statutory equivalents.
#include "engine/Vergleich_func.h"

void Vergleich::RechnLeistTabVergleich(int /*rechnNr*/, TStrings* /*out*/) {}
