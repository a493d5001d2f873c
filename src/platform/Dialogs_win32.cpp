// The message box of Windows: MessageBoxA, modal to the window that the host handed over
// with SetApplicationHandle, or to the library's dialog shown meanwhile. The texts are
// CP1252, the system's ANSI code page.
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FormWindow_win32.h"

// After the library's own headers: windows.h defines macros of their names.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef MessageBox

void SystemMessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
  // A handle that names no window (the host's window already gone) would make the call
  // fail and the message vanish: the box then has no owner.
  // A box shown while a dialog of the library runs belongs to that dialog, in front of it.
  HWND owner = static_cast<HWND>(ModalFormWindow());
  if (owner == nullptr) owner = static_cast<HWND>(Application().Handle);
  if (owner != nullptr && !::IsWindow(owner)) owner = nullptr;
  // A NUL inside a text would end it early; the box shows it as a blank.
  AnsiString t = text, c = caption;
  for (char& ch : t) if (ch == '\0') ch = ' ';
  for (char& ch : c) if (ch == '\0') ch = ' ';
  ::MessageBoxA(owner, t.c_str(), c.c_str(), flags);
}
