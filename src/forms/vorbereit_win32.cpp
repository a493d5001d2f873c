// The window of the hidden preparation form (Windows): a window of its own that is never
// shown, holding the image the payment code is drawn into. It has no owner.
#include "forms/vorbereit.h"
#include "platform/FormWindow_win32.h"

namespace {

std::unique_ptr<TFormWindow> VorbereitFenster(TForm& form) {
  auto& f = static_cast<TFormVorbereit&>(form);
  return MakeWin32FormWindow(f, "TFormVorbereit", {&f.Image1}, false);
}

}  // namespace

// Named by the link of every program of the library's code, so that this file is always in.
extern "C" const bool tplmerge_fenster_vorbereit =
    (RegisterFormWindow(typeid(TFormVorbereit), &VorbereitFenster), true);
