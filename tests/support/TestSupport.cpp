// Helpers of the tests.
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/Files.h"
#include "support/System.h"

// Implements the message recorder, the temporary folders and the path and file helpers. A
// MessageRecorder gives the message sink a function that holds its own address, so it must stay in
// place while installed, and nested recorders must go in reverse order. The methods of TempDir
// append to path_, which ends in a separator. ReadFileBytes and WriteFileBytes throw when the file
// does not open.
MessageRecorder::MessageRecorder() {
  previous_ = SetMessageSink([this](const AnsiString& text, const AnsiString& caption, unsigned flags) {
    messages_.push_back({text, caption, flags});
  });
}

MessageRecorder::~MessageRecorder() { SetMessageSink(previous_); }

TempDir::TempDir() {
  // A name that no other folder has: the create fails for one that exists already.
  std::random_device rd;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "tplmerge-test-%08x%04x", rd(), rd() & 0xFFFFu);
    std::error_code ec;
    // create_directory answers false for a folder that exists, so a name already taken leads to
    // the next attempt, as does an error put into ec.
    if (std::filesystem::create_directory(base / name, ec)) {
      path_ = IncludeTrailingPathDelimiter(AnsiString((base / name).string()));
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TempDir::~TempDir() {
  // Given an error code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

AnsiString TempDir::write(const AnsiString& relative, const std::string& bytes) const {
  const AnsiString p = path_ + relative;
  std::filesystem::create_directories(std::filesystem::path(p).parent_path());
  WriteFileBytes(p, bytes);
  return p;
}

AnsiString TempDir::mkdir(const AnsiString& relative) const {
  const AnsiString p = path_ + relative;
  std::filesystem::create_directories(p);
  return IncludeTrailingPathDelimiter(p);
}

AnsiString NativePath(std::string_view path) {
  AnsiString out(path);
  for (char& c : out)
    if (c == '/') c = PathDelim;
  return out;
}

AnsiString AbsolutePath(std::string_view path) {
  if (path.empty() || path.front() != '/') return NativePath(path);
  // The leading "/" is cut because the root brings its own separator: on Windows "/a/b" becomes
  // "C:\" followed by "a\b".
  return FileSystemRoot() + NativePath(path.substr(1));
}

std::string ReadFileBytes(const AnsiString& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const AnsiString& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << bytes;
}
