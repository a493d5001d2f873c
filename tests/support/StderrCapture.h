// What the process writes to standard error (file descriptor 2) while a capture lives:
// the library's default message sink writes one line there per message. Header only and
// free of the library's code, so that the end-to-end tests, which reach the library
// through dlopen alone, can use it too.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

class StderrCapture {
 public:
  StderrCapture() {
    ::fflush(stderr);
    file_ = ::tmpfile();
    saved_ = ::dup(2);
    if (file_ == nullptr || saved_ < 0 || ::dup2(::fileno(file_), 2) < 0)
      throw std::runtime_error("cannot capture standard error");
  }
  ~StderrCapture() {
    Restore();
    if (file_ != nullptr) ::fclose(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Everything written since the capture began; ends the capture.
  std::string Text() {
    Restore();
    std::string out;
    ::rewind(file_);
    char buf[4096];
    std::size_t n = 0;
    while ((n = ::fread(buf, 1, sizeof buf, file_)) > 0) out.append(buf, n);
    return out;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    ::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  FILE* file_ = nullptr;
  int saved_ = -1;
};
