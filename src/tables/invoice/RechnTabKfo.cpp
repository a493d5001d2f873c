// The orthodontic reimbursement invoice.
#include "engine/Vergleich_func.h"

void Vergleich::RechnTabKfo(int /*rechnNr*/, TStrings* /*out*/) {}
