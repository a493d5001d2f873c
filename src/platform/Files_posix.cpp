// Files and folders on the POSIX file system.
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Exceptions.h"

namespace {

// A NUL inside a path would silently name a shorter path at the system call.
bool Usable(const AnsiString& path) { return !path.empty() && path.find('\0') == AnsiString::npos; }

bool StatMode(const AnsiString& path, mode_t& mode) {
  struct stat st {};
  if (!Usable(path) || ::stat(path.c_str(), &st) != 0) return false;
  mode = st.st_mode;
  return true;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A file that need not reach the disk takes the old one's place by exchanging the two
// names; the old content then goes with the temporary name. Renamed over an existing
// file, ext4 writes the new file's blocks out at once (its guard for programs that do not
// sync before they replace a file), about a millisecond for a picture; the exchange is as
// atomic for every reader and leaves the writing to the system. False, with nothing
// changed, where the file system cannot exchange names.
bool SwapIn(const AnsiString& temp, const AnsiString& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) return false;
  ::unlink(temp.c_str());
  return true;
}

// Whether the regular file `st` describes holds exactly `bytes`. Only short files are read
// for it; a longer one counts as different.
constexpr std::size_t kVergleichBis = 64 * 1024;
bool HaeltSchon(const AnsiString& path, const struct stat& st, std::string_view bytes) {
  if (!S_ISREG(st.st_mode) || bytes.size() > kVergleichBis || static_cast<std::uintmax_t>(st.st_size) != bytes.size())
    return false;
  if (bytes.empty()) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One byte more than expected, so that a file that grew meanwhile does not compare equal.
  std::string gelesen(bytes.size() + 1, '\0');
  std::size_t n = 0;
  while (n < gelesen.size()) {
    const ssize_t r = ::read(fd, gelesen.data() + n, gelesen.size() - n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    n += static_cast<std::size_t>(r);
  }
  ::close(fd);
  return n == bytes.size() && std::string_view(gelesen.data(), n) == bytes;
}

}  // namespace

AnsiString SystemExeFolder() {
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return ExtractFilePath(AnsiString(buf.data(), static_cast<std::size_t>(n)));
}

bool IsRootedPath(std::string_view path) { return !path.empty() && path.front() == PathDelim; }

bool FileExists(const AnsiString& path) {
  mode_t mode = 0;
  return StatMode(path, mode) && S_ISREG(mode);
}

bool GetFileStamp(const AnsiString& path, FileStamp& stamp) {
  struct stat st {};
  if (!Usable(path) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
  stamp.device = static_cast<unsigned long long>(st.st_dev);
  stamp.inode = static_cast<unsigned long long>(st.st_ino);
  stamp.size = static_cast<unsigned long long>(st.st_size);
  stamp.modified = ns(st.st_mtim);
  stamp.changed = ns(st.st_ctim);
  return true;
}

bool FileStampIsRecent(const FileStamp& stamp) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long jetzt = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  constexpr long long kSekunde = 1000000000LL;
  return jetzt - stamp.modified < kSekunde || jetzt - stamp.changed < kSekunde;
}

bool DirectoryExists(const AnsiString& path) {
  mode_t mode = 0;
  return StatMode(path, mode) && S_ISDIR(mode);
}

bool DeleteFile(const AnsiString& path) { return Usable(path) && ::unlink(path.c_str()) == 0; }

bool ForceDirectories(const AnsiString& path) {
  if (path.empty()) throw EInOutError("Unable to create directory");
  const auto fail = [&](int err) {
    throw EInOutError("Unable to create directory \"" + path + "\". " + std::strerror(err));
  };
  if (path.find('\0') != AnsiString::npos) fail(ENOENT);
  AnsiString dir = path;
  while (dir.size() > 1 && dir.back() == PathDelim) dir.pop_back();
  if (DirectoryExists(dir)) return true;
  // Each folder on the way from the top down, so that no depth of path can exhaust the stack.
  std::size_t end = 0;
  while (end != AnsiString::npos) {
    end = dir.find(PathDelim, end + 1);
    const AnsiString step = dir.substr(0, end);
    if (step.empty() || step.back() == PathDelim || DirectoryExists(step)) continue;
    if (::mkdir(step.c_str(), 0777) != 0) {
      const int err = errno;
      // Someone else may have made it in the meantime.
      if (!(err == EEXIST && DirectoryExists(step))) fail(err);
    }
  }
  return true;
}

bool ReadFileContent(const AnsiString& path, std::string& bytes, int& err) {
  bytes.clear();
  if (!Usable(path)) {
    err = ENOENT;
    return false;
  }
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    err = errno;
    return false;
  }
  errno = 0;
  char buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
    bytes.append(buf, n);
    if (n < sizeof buf) break;
  }
  // A folder opens on Linux; the read then fails with EISDIR.
  if (std::ferror(f.get())) {
    err = errno != 0 ? errno : EIO;
    bytes.clear();
    return false;
  }
  return true;
}

void WriteFileContent(const AnsiString& path, std::string_view bytes) {
  const auto fail = [&](int err) {
    throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(err));
  };
  if (!Usable(path)) fail(ENOENT);
  FilePtr f(std::fopen(path.c_str(), "wb"));
  if (!f) fail(errno);
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) fail(errno != 0 ? errno : EIO);
  // The data may only reach the disk at the close; its failure is a failed write.
  if (std::fclose(f.release()) != 0) fail(errno != 0 ? errno : EIO);
}

void ReplaceFileContent(const AnsiString& path, std::string_view bytes, Dauer dauer) {
  const auto fail = [&](int err) {
    throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(err));
  };
  if (!Usable(path)) fail(ENOENT);
  // The file a link names is replaced, not the link. A path that is no link names the file
  // itself: its new content goes into the folder the path names (through any links on the
  // way, the same folder).
  AnsiString target = path;
  struct stat st {};
  bool exists = ::lstat(path.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) fail(EISDIR);
    if (exists) {
      std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
      if (!real) fail(errno);
      target = real.get();
    }
  } else if (exists && !S_ISREG(st.st_mode)) {
    fail(EISDIR);
  }
  // A file made anew for every request often comes out as it was (the empty side files of a
  // plain invoice): where it already holds these bytes, it stays as it is. Every reader finds
  // the same content; a durable write still writes, as the bytes may not be on the disk yet.
  if (dauer == Dauer::Fluechtig && exists && HaeltSchon(target, st, bytes)) return;
  const AnsiString folder = ExtractFilePath(target);

  static unsigned counter = 0;
  const AnsiString temp = target + ".tmp" + IntToStr(::getpid()) + "_" + IntToStr(++counter);
  // The mode of a new file follows the umask, as for any file this process creates. The
  // new content of an existing file gets that file's permissions: asked for at once, and
  // set when the umask took some of them away.
  const mode_t modus = exists ? (st.st_mode & 07777) : 0666;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus);
  if (fd < 0) fail(errno);
  const auto discard = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    fail(err);
  };
  if (exists) {
    struct stat neu {};
    if (::fstat(fd, &neu) != 0) discard(errno);
    if ((neu.st_mode & 07777) != modus && ::fchmod(fd, modus) != 0) discard(errno);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      discard(errno);
    }
    if (n == 0) discard(EIO);
    done += static_cast<std::size_t>(n);
  }
  if (dauer == Dauer::Bestaendig && ::fsync(fd) != 0) discard(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    fail(err);
  }
  if (dauer == Dauer::Fluechtig && exists && SwapIn(temp, target)) return;
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    fail(err);
  }
  if (dauer == Dauer::Fluechtig) return;
  // The new name reaches the disk with the folder; the content is already there.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool CreateNewFile(const AnsiString& path) {
  const auto fail = [&](int err) {
    throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(err));
  };
  if (!Usable(path)) fail(ENOENT);
  // O_EXCL also refuses a dangling link, which a plain create would follow.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    fail(errno);
  }
  ::close(fd);
  return true;
}
