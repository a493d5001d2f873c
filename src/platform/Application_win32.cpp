// The message pump of Windows: every message waiting in the calling thread's queue is
// dispatched, as the class library's ProcessMessages does.
#include "platform/Application.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

void TApplication::ProcessMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The host's own loop must still see that it is to end.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}
