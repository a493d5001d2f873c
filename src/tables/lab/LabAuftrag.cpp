// The laboratory order lists and notes of a slip.
#include "engine/Vergleich_func.h"

void Vergleich::LabAuftragTab(signed char /*laborArt*/, TStrings* /*out*/) {}

void Vergleich::LabAuftragNotiz(signed char /*laborArt*/, TStrings* /*out*/) {}
