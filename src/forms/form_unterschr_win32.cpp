// The window of the signature pad (Windows): the pad's controls as system windows, its
// logic in the form. Registered for TFormUnterschrift when the library is loaded.
#include "forms/form_unterschr.h"
#include "platform/FormWindow_win32.h"

namespace {

std::unique_ptr<TFormWindow> UnterschriftFenster(TForm& form) {
  auto& pad = static_cast<TFormUnterschrift&>(form);
  // ButOK first in tab order.
  return MakeWin32FormWindow(pad, "TFormUnterschrift", {&pad.ButOK, &pad.ButClear, &pad.Panel1, &pad.Image1},
                             true);
}

}  // namespace

// Named by the link of every program of the library's code, so that this file is always in.
extern "C" const bool tplmerge_fenster_unterschrift =
    (RegisterFormWindow(typeid(TFormUnterschrift), &UnterschriftFenster), true);
