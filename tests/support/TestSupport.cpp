// Helpers of the tests.
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

MessageRecorder::MessageRecorder() {
  previous_ = SetMessageSink([this](const AnsiString& text, const AnsiString& caption, unsigned flags) {
    messages_.push_back({text, caption, flags});
  });
}

MessageRecorder::~MessageRecorder() { SetMessageSink(previous_); }

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "tplmerge-test-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ + "/";
}

TempDir::~TempDir() {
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
  return p.empty() || p.back() == '/' ? p : p + "/";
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
