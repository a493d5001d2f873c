// The data module's dialogs. The forms that show them lie a layer above; they register how
// they are shown, and the data module calls what is registered.
#include "data/DatModRohT.h"

namespace {

struct Dialoge {
  TUnterschriftDialog unterschrift = nullptr;
  TEingTextDialog eingText = nullptr;
};

Dialoge& Registriert() {
  static Dialoge dialoge;
  return dialoge;
}

}  // namespace

void SetUnterschriftDialog(TUnterschriftDialog dialog) { Registriert().unterschrift = dialog; }
void SetEingTextDialog(TEingTextDialog dialog) { Registriert().eingText = dialog; }

AnsiString TDatModRText::GetUnterschrift() {
  // Without the form the pad counts as closed at once: no new signature.
  if (const TUnterschriftDialog dialog = Registriert().unterschrift) return dialog(*this);
  return {};
}

AnsiString TDatModRText::GetEingText(const AnsiString& fuer) {
  if (const TEingTextDialog dialog = Registriert().eingText) return dialog(*this, fuer);
  return {};
}
