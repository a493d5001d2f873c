// The window of the free-text picker (Windows): the picker's controls as system windows,
// its logic in the form. Registered for TFormEingText when the library is loaded.
#include "forms/form_textwahl.h"
#include "platform/FormWindow_win32.h"

namespace {

std::unique_ptr<TFormWindow> EingTextFenster(TForm& form) {
  auto& p = static_cast<TFormEingText&>(form);
  return MakeWin32FormWindow(p, "TFormEingText",
                             {&p.StrGrid1, &p.RadioGroup1, &p.Label1, &p.LabelTextFor, &p.Memo1, &p.BitBtn2,
                              &p.BitBtn1},
                             true);
}

}  // namespace

// Named by the link of every program of the library's code, so that this file is always in.
extern "C" const bool tplmerge_fenster_eingtext =
    (RegisterFormWindow(typeid(TFormEingText), &EingTextFenster), true);
