// Helpers of the end-to-end tests, which use the library only as a host does: loaded with
// dlopen, called through the public headers' types. Nothing here links the library's code.
#pragma once

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/StderrCapture.h"

#ifndef TPLMERGE_LIBRARY_PATH
#error "TPLMERGE_LIBRARY_PATH must name the built libtplmerge.so"
#endif

namespace e2e {

// The library, loaded once per test binary and kept for its whole run, as a host keeps it.
inline void* Library() {
  static void* handle = [] {
    void* h = ::dlopen(TPLMERGE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
    return h;
  }();
  return handle;
}

// The export `name` as a pointer of the type of the declaration `F` in the public header.
template <typename F>
F* Export(const char* name) {
  void* sym = ::dlsym(Library(), name);
  if (sym == nullptr) throw std::runtime_error(std::string("dlsym: ") + name);
  return reinterpret_cast<F*>(sym);
}

// The messages of the library's default sink: one line each on standard error.
using ::StderrCapture;

// A fresh folder with a trailing "/", removed with its contents.
class TempFolder {
 public:
  TempFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "tplmerge-e2e-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ + "/";
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The folder of this test binary, where the library looks for files beside the host.
inline std::string ExecutableFolder() {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace e2e
