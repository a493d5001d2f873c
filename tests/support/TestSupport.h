// Helpers of the tests: a recorder for the library's messages and temporary folders.
#pragma once

#include <string>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/Dialogs.h"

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

std::string ReadFileBytes(const AnsiString& path);
void WriteFileBytes(const AnsiString& path, const std::string& bytes);
