// Files and folders through the Win32 calls of the ANSI code page. Failures are told by the
// error numbers of the C library (ENOENT, EACCES ...), as on the other target, so that a
// message names them in the same words.
#include "platform/Exceptions.h"
#include "platform/Files.h"

// After the library's own headers: windows.h defines macros of their names.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef DeleteFile

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A NUL inside a path would silently name a shorter path at the system call.
bool Usable(const AnsiString& path) { return !path.empty() && path.find('\0') == AnsiString::npos; }

int Errno(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

int LastErrno() { return Errno(::GetLastError()); }

bool Attributes(const AnsiString& path, DWORD& attr) {
  if (!Usable(path)) return false;
  attr = ::GetFileAttributesA(path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES;
}

// Closes the handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  // Closes now; false when the close failed (the data may only reach the disk there).
  bool close() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

bool WriteAll(HANDLE h, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

[[noreturn]] void CannotCreate(const AnsiString& path, int err) {
  throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(err));
}

}  // namespace

bool FileExists(const AnsiString& path) {
  DWORD attr = 0;
  return Attributes(path, attr) && (attr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// A file time (tenths of microseconds since 1601) as nanoseconds since 1970.
long long Nanoseconds(const FILETIME& t) {
  constexpr long long kBis1970 = 116444736000000000LL;
  const auto ticks = static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  return (ticks - kBis1970) * 100;
}

}  // namespace

bool GetFileStamp(const AnsiString& path, FileStamp& stamp) {
  if (!Usable(path)) return false;
  // Only the attributes are asked for, so a file that another program holds open is
  // looked at all the same; a folder does not open without the backup flag.
  Handle f(::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(f.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  stamp.device = info.dwVolumeSerialNumber;
  stamp.inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.modified = Nanoseconds(info.ftLastWriteTime);
  // A file renamed over the old one has its own index and creation time.
  stamp.changed = Nanoseconds(info.ftCreationTime);
  return true;
}

bool FileStampIsRecent(const FileStamp& stamp) {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const long long jetzt = Nanoseconds(now);
  // A FAT disk keeps the time of a write in steps of two seconds.
  constexpr long long kSchritt = 2000000000LL;
  return jetzt - stamp.modified < kSchritt || jetzt - stamp.changed < kSchritt;
}

bool DirectoryExists(const AnsiString& path) {
  DWORD attr = 0;
  return Attributes(path, attr) && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DeleteFile(const AnsiString& path) { return Usable(path) && ::DeleteFileA(path.c_str()) != 0; }

bool ForceDirectories(const AnsiString& path) {
  if (path.empty()) throw EInOutError("Unable to create directory");
  const auto fail = [&](int err) {
    throw EInOutError("Unable to create directory \"" + path + "\". " + std::strerror(err));
  };
  if (path.find('\0') != AnsiString::npos) fail(ENOENT);
  AnsiString dir = path;
  while (dir.size() > 1 && dir.back() == PathDelim) dir.pop_back();
  if (DirectoryExists(dir)) return true;
  // Each folder on the way from the top down; the drive ("C:") and the share of a network
  // path ("\\server\share") are no folders to make.
  std::size_t end = 0;
  if (dir.size() >= 2 && dir[1] == ':') end = 2;
  if (dir.rfind("\\\\", 0) == 0) {
    const auto server = dir.find(PathDelim, 2);
    end = server == AnsiString::npos ? dir.size() : dir.find(PathDelim, server + 1);
    if (end == AnsiString::npos) end = dir.size();
  }
  while (end != AnsiString::npos && end < dir.size()) {
    end = dir.find(PathDelim, end + 1);
    const AnsiString step = dir.substr(0, end);
    if (step.empty() || step.back() == PathDelim || DirectoryExists(step)) continue;
    if (!::CreateDirectoryA(step.c_str(), nullptr)) {
      const DWORD error = ::GetLastError();
      // Someone else may have made it in the meantime.
      if (!(error == ERROR_ALREADY_EXISTS && DirectoryExists(step))) fail(Errno(error));
    }
  }
  if (!DirectoryExists(dir)) fail(ENOENT);
  return true;
}

bool ReadFileContent(const AnsiString& path, std::string& bytes, int& err) {
  bytes.clear();
  DWORD attr = 0;
  if (!Attributes(path, attr)) {
    err = Usable(path) ? LastErrno() : ENOENT;
    return false;
  }
  if ((attr & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    err = EISDIR;
    return false;
  }
  Handle f(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) {
    err = LastErrno();
    return false;
  }
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(f.get(), buf, sizeof buf, &n, nullptr)) {
      err = LastErrno();
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, n);
  }
  return true;
}

void WriteFileContent(const AnsiString& path, std::string_view bytes) {
  if (!Usable(path)) CannotCreate(path, ENOENT);
  if (DirectoryExists(path)) CannotCreate(path, EISDIR);
  Handle f(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
  if (!f.valid()) CannotCreate(path, LastErrno());
  if (!WriteAll(f.get(), bytes)) CannotCreate(path, LastErrno());
  if (!f.close()) CannotCreate(path, LastErrno());
}

void ReplaceFileContent(const AnsiString& path, std::string_view bytes, Dauer dauer) {
  if (!Usable(path)) CannotCreate(path, ENOENT);
  if (DirectoryExists(path)) CannotCreate(path, EISDIR);
  // A short file made anew for every request that already holds these bytes stays as it is
  // (the empty side files of a plain invoice); a durable write still writes.
  constexpr std::size_t kVergleichBis = 64 * 1024;
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (dauer == Dauer::Fluechtig && bytes.size() <= kVergleichBis &&
      ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info) != 0 &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && info.nFileSizeHigh == 0 &&
      info.nFileSizeLow == bytes.size()) {
    std::string alt;
    int err = 0;
    if (bytes.empty() || (ReadFileContent(path, alt, err) && alt == bytes)) return;
  }

  static unsigned counter = 0;
  const AnsiString temp = path + ".tmp" + IntToStr(static_cast<long long>(::GetCurrentProcessId())) + "_" +
                          IntToStr(static_cast<long long>(++counter));
  // A name of its own: the create fails rather than open a file that is there already.
  Handle f(::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) CannotCreate(path, LastErrno());
  const auto discard = [&](int err) {
    if (f.valid()) f.close();
    ::DeleteFileA(temp.c_str());
    CannotCreate(path, err);
  };
  const bool bestaendig = dauer == Dauer::Bestaendig;
  if (!WriteAll(f.get(), bytes) || (bestaendig && !::FlushFileBuffers(f.get()))) discard(LastErrno());
  if (!f.close()) discard(LastErrno());
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | (bestaendig ? MOVEFILE_WRITE_THROUGH : 0);
  if (!::MoveFileExA(temp.c_str(), path.c_str(), flags)) discard(LastErrno());
}

bool CreateNewFile(const AnsiString& path) {
  if (!Usable(path)) CannotCreate(path, ENOENT);
  // CREATE_NEW is the exclusive create: of two processes asking at once, one gets it.
  Handle f(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
  if (!f.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    // A folder of that name may be refused as access denied rather than as existing.
    DWORD attr = 0;
    if (error == ERROR_ACCESS_DENIED && Attributes(path, attr)) return false;
    CannotCreate(path, Errno(error));
  }
  if (!f.close()) CannotCreate(path, LastErrno());
  return true;
}

AnsiString SystemExeFolder() {
  std::vector<char> buf(MAX_PATH + 1);
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return ExtractFilePath(AnsiString(buf.data(), n));
    if (buf.size() > 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

bool IsRootedPath(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && path[2] == PathDelim) return true;
  return path.size() >= 2 && path[0] == PathDelim && path[1] == PathDelim;
}
