// The fee-invoice position table.
#include "engine/Vergleich_func.h"

void Vergleich::RechnLeistTab(int /*rechnNr*/, TStrings* /*out*/, signed char /*modus*/, signed char /*kfoArt*/, bool /*tab*/,
                              bool /*summenS*/, bool /*nurLaborM*/) {}
