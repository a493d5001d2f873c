// The placeholder engine object.
#include "engine/Vergleich_func.h"

Vergleich::Vergleich()
    : StrichLang(90, '_'),
      StrichGleich(AnsiString(82, ' ') + AnsiString(8, '=')),
      StrichUnter(AnsiString(82, ' ') + AnsiString(8, '_')),
      Strich80(80, '_'),
      StrichMinus(AnsiString(82, ' ') + AnsiString(8, '-')),
      StrichStern(AnsiString(82, ' ') + AnsiString(8, '*')) {}

// The placeholder lists are not built yet: every name is unknown to the engine.
AnsiString Vergleich::GetVarText(const AnsiString& /*name*/) { return "#@novar#"; }

void Vergleich::GetVarBlock(TStrings* /*out*/, const AnsiString& /*name*/) {}
