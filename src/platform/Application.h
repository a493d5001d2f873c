// The application object of the class library: the window handle that owns the library's
// dialogs and the message pump.
#pragma once

class TApplication {
 public:
  void* Handle = nullptr;
  // Dispatches the window messages waiting in the calling thread's queue (Windows); on
  // Linux, where the library has no windows, nothing waits.
  void ProcessMessages();
};

TApplication& Application();
