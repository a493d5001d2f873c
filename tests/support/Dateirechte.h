// Folders the library cannot write to, also when the tests run as root: a folder made
// read-only, and the thread without the capabilities that let root pass the file modes.
// Linux only (file modes and capabilities); the system calls are in support/System_posix.cpp.
#pragma once

#include <string>

// While it lives the thread works without the capabilities that let root write or delete
// where the file modes forbid, so that a read-only folder stops root as it stops any user.
class OhneDateirechte {
 public:
  OhneDateirechte();
  ~OhneDateirechte();
  OhneDateirechte(const OhneDateirechte&) = delete;
  OhneDateirechte& operator=(const OhneDateirechte&) = delete;

 private:
  unsigned saved_[6] = {};  // the two capability sets as capget gave them
};

// A folder read-only while it lives.
class NurLesen {
 public:
  explicit NurLesen(std::string ordner);
  ~NurLesen();
  NurLesen(const NurLesen&) = delete;
  NurLesen& operator=(const NurLesen&) = delete;

 private:
  std::string ordner_;
};
