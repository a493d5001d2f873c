// Helpers of the tests: a recorder for the library's messages, a scripted user for the
// dialogs, the number and date settings kept for one test, exception messages, and
// temporary folders.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/DialogDriver.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

struct RecordedMessage {
  AnsiString text;
  AnsiString caption;
  unsigned flags = 0;
};

// Records every message box while it lives; restores the former sink afterwards.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<RecordedMessage>& messages() const { return messages_; }
  std::size_t size() const { return messages_.size(); }
  void clear() { messages_.clear(); }

 private:
  std::vector<RecordedMessage> messages_;
  MessageSink previous_;
};

// Installs a dialog driver while it lives and puts the former one back.
class ScopedDriver {
 public:
  explicit ScopedDriver(TDialogDriver driver) : previous_(SetDialogDriver(std::move(driver))) {}
  ~ScopedDriver() { SetDialogDriver(std::move(previous_)); }
  ScopedDriver(const ScopedDriver&) = delete;
  ScopedDriver& operator=(const ScopedDriver&) = delete;

 private:
  TDialogDriver previous_;
};

// Puts the number and date settings back as they were when it was made; a test may change
// FormatSettings() freely while it lives.
class KeepFormatSettings {
 public:
  KeepFormatSettings() = default;
  ~KeepFormatSettings() { FormatSettings() = saved_; }
  KeepFormatSettings(const KeepFormatSettings&) = delete;
  KeepFormatSettings& operator=(const KeepFormatSettings&) = delete;

 private:
  TFormatSettings saved_ = FormatSettings();
};

// The message of the exception of kind E that `f` raises, or "<no exception>" when it
// raises none (another kind goes on to the test).
template <typename E = Exception, typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message;
  }
  return "<no exception>";
}

// The count of the Currency that `f` gives, or "! " and the message of the Exception it
// raises: so that a quick path and the routine it stands for compare in one assertion,
// errors included.
template <typename F>
std::string CountOrError(F&& f) {
  try {
    return std::to_string(f().Val);
  } catch (const Exception& e) {
    return "! " + e.Message;
  }
}

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder with a trailing separator.
  const AnsiString& path() const { return path_; }
  AnsiString file(const AnsiString& relative) const { return path_ + relative; }
  // Writes `bytes` to the relative path, creating the folders on the way; answers the path.
  AnsiString write(const AnsiString& relative, const std::string& bytes) const;
  AnsiString mkdir(const AnsiString& relative) const;

 private:
  AnsiString path_;
};

// A path of a test's table written with "/", in the target's separator ("\" on Windows),
// so that one table serves both targets; AbsolutePath also starts it at the root of the
// target's file system ("/", "C:\").
AnsiString NativePath(std::string_view path);
AnsiString AbsolutePath(std::string_view path);

std::string ReadFileBytes(const AnsiString& path);
void WriteFileBytes(const AnsiString& path, const std::string& bytes);
