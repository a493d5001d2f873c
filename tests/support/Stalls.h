// Servers that stop answering, for the tests of the response time-out: a database backend
// stopped with SIGSTOP (Linux only), and a TCP listener that takes connections and never
// says a word. The system calls are in support/System_posix.cpp and System_win32.cpp.
#pragma once

#include <cstdint>

// Stops the process `pid` while it lives and lets it go on afterwards, on every way out:
// a backend left stopped would hold its locks and its database for good.
class StoppedProcess {
 public:
  explicit StoppedProcess(int pid);
  ~StoppedProcess() { Resume(); }
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;

  void Resume();

 private:
  int pid_;
};

// A listening socket on 127.0.0.1: the kernel completes every connection to it, and
// nothing ever reads from or writes to them.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }

 private:
  std::intptr_t socket_ = -1;
  int port_ = 0;
};
