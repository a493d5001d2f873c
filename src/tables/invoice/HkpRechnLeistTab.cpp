// The prosthetics invoice after a treatment and cost plan.
#include "engine/Vergleich_func.h"

void Vergleich::HkpRechnLeistTab(int /*rechnNr*/, TStrings* /*out*/, signed char /*modus*/, bool /*tab*/) {}

int Vergleich::GetLeistGruppe(const AnsiString& /*nr*/, int /*katalog*/) { return 0; }
