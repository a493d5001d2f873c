// The application object of the class library: the window handle that owns the library's
// dialogs and the message pump.
#pragma once

class TApplication {
 public:
  void* Handle = nullptr;
  // Lets the dialog driver process waiting events; nothing to do without one.
  void ProcessMessages();
};

TApplication& Application();
