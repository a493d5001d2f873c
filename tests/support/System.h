// What the tests need of the operating system beyond the library's own platform layer, in
// one file per target (System_posix.cpp, System_win32.cpp). A facility that a target lacks
// fails the test that asks for it; such tests carry "Linux" in their names, and the
// Windows run leaves them out.
#pragma once

#include <functional>
#include <string>

// The process's environment, as libpq and the library read it.
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

int ProcessId();

// The root of the file system: "/" on Linux, "C:\" on Windows.
std::string FileSystemRoot();

// A TCP port on 127.0.0.1 where nothing listens: bound and released again.
int FreeTcpPort();

// The options of a connected TCP socket that carry the wait limit: SO_KEEPALIVE,
// TCP_USER_TIMEOUT in milliseconds, TCP_KEEPIDLE and TCP_KEEPINTVL in seconds,
// TCP_KEEPCNT; -1 where one cannot be read. Linux only.
struct TcpOptions {
  int keepAlive = -1, userTimeoutMs = -1, keepIdle = -1, keepInterval = -1, keepCount = -1;
};
TcpOptions ReadTcpOptions(int socket);

// Whether the file system drops blanks at the end of a file name, so that "a.txt " names
// "a.txt" (Windows does; Linux keeps every byte).
bool TrailingBlanksAreDropped();

// Makes `link` a symbolic link to `target`; false when the system refuses.
bool MakeSymlink(const std::string& target, const std::string& link);

// Runs `child` in `count` processes of their own, started at the same moment, each with
// its number; answers how many of them did not end with true. Linux only (fork).
int RunInChildProcesses(int count, const std::function<bool(int)>& child);

// While it lives, a file this process writes cannot grow beyond `bytes` (as on a full
// disk): the write fails instead of the process. Linux only (RLIMIT_FSIZE).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  long saved_[2] = {0, 0};
  void (*handler_)(int) = nullptr;
};

// While it lives, the file is held open by someone who lets others read it but neither
// write, delete nor replace it, as a viewer on Windows holds a picture. Windows only.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path);
  ~HeldOpen();
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  void* handle_ = nullptr;
};

// The permission bits of a file (07777), -1 when it cannot be read; and setting them.
int FileMode(const std::string& path);
bool SetFileMode(const std::string& path, int mode);
