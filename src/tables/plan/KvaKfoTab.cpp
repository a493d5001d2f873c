// The orthodontic cost estimate.
#include "engine/Vergleich_func.h"

void Vergleich::KvaKfoTab(TStrings* /*out*/, bool /*einfachsatz*/, bool /*tab*/) {}
