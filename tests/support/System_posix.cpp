// The operating system of the tests on Linux.
#include "support/System.h"

#include "support/Dateirechte.h"
#include "support/Stalls.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

// Carries out on Linux what the tests ask of the system: environment, ports, child processes,
// limits, stopped processes and file rights. Several classes work by scope: the constructor
// changes the state of a process, a thread or a folder and the destructor undoes it, so the object
// has to live as long as the test needs the effect. FrozenServer finds the server's processes
// through ParentOf, and OhneDateirechte makes the folder mode set by NurLesen count even for root.
void SetEnv(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }
void UnsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }

std::string FileSystemRoot() { return "/"; }

int ProcessId() { return static_cast<int>(::getpid()); }

int FreeTcpPort() {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // sin_port is still zero here, so the kernel picks a free port, and getsockname reads back which
  // one it took. A failure is reported to the test and answered with port 0.
  if (sock < 0 || ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ADD_FAILURE() << "cannot bind a port on 127.0.0.1";
    if (sock >= 0) ::close(sock);
    return 0;
  }
  ::close(sock);
  return ntohs(addr.sin_port);
}

TcpOptions ReadTcpOptions(int socket) {
  const auto option = [socket](int level, int name) {
    int v = -1;
    socklen_t len = sizeof v;
    EXPECT_EQ(::getsockopt(socket, level, name, &v, &len), 0);
    return v;
  };
  TcpOptions o;
  o.keepAlive = option(SOL_SOCKET, SO_KEEPALIVE);
  o.userTimeoutMs = option(IPPROTO_TCP, TCP_USER_TIMEOUT);
  o.keepIdle = option(IPPROTO_TCP, TCP_KEEPIDLE);
  o.keepInterval = option(IPPROTO_TCP, TCP_KEEPINTVL);
  o.keepCount = option(IPPROTO_TCP, TCP_KEEPCNT);
  return o;
}

bool TrailingBlanksAreDropped() { return false; }

bool MakeSymlink(const std::string& target, const std::string& link) {
  return ::symlink(target.c_str(), link.c_str()) == 0;
}

int RunInChildProcesses(int count, const std::function<bool(int)>& child) {
  int gate[2];
  if (::pipe(gate) != 0) {
    ADD_FAILURE() << "pipe failed";
    return count;
  }
  // Output still buffered here would be copied into the children by fork and could appear more
  // than once.
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int p = 0; p < count; ++p) {
    const pid_t pid = ::fork();
    if (pid < 0) {
      ADD_FAILURE() << "fork failed";
      break;
    }
    if (pid == 0) {
      // The child waits at the gate until all are there, and leaves by _exit.
      ::close(gate[1]);
      char b;
      // Nothing is ever written to the pipe: read blocks until the last write end is closed and
      // then returns 0. That is why the child first closes its own copy of gate[1]; otherwise it
      // would wait for itself forever.
      while (::read(gate[0], &b, 1) > 0) {
      }
      ::_exit(child(p) ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // all start now
  // Children that were never forked count as failed: with count 8 and a fork that fails after 3
  // children, this starts at 5.
  int failed = count - static_cast<int>(children.size());
  for (const pid_t pid : children) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  return failed;
}

FileSizeLimit::FileSizeLimit(long bytes) {
  struct rlimit saved {};
  if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) ADD_FAILURE() << "getrlimit failed";
  saved_[0] = static_cast<long>(saved.rlim_cur);
  saved_[1] = static_cast<long>(saved.rlim_max);
  // Exceeding the limit raises SIGXFSZ, which by default ends the process; with the signal
  // ignored, the write fails with EFBIG instead.
  handler_ = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  // Only the soft limit is lowered, because an unprivileged process could not raise the hard limit
  // again.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "setrlimit failed";
}

// Lifts the limit before the former signal handler comes back, so that no write meets the low
// limit with the default action in force.
FileSizeLimit::~FileSizeLimit() {
  struct rlimit saved {};
  saved.rlim_cur = static_cast<rlim_t>(saved_[0]);
  saved.rlim_max = static_cast<rlim_t>(saved_[1]);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, handler_);
}

// A Linux file can always be unlinked by whoever may write its folder.
HeldOpen::HeldOpen(const std::string&) { ADD_FAILURE() << "a file held open keeps others out on Windows only"; }
HeldOpen::~HeldOpen() = default;

int FileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

bool SetFileMode(const std::string& path, int mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

StoppedProcess::StoppedProcess(int pid) : pid_(pid) {
  // kill takes 0 and negative numbers for process groups; with 0 it would stop the test program
  // itself.
  if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) throw std::runtime_error("cannot stop the backend");
}

void StoppedProcess::Resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
  pid_ = 0;
}

SilentListener::SilentListener() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  socket_ = fd;
  port_ = ntohs(addr.sin_port);
}

SilentListener::~SilentListener() { ::close(static_cast<int>(socket_)); }

namespace {

// The parent of a process from /proc/<pid>/stat: "pid (name) state ppid ...", the name may
// hold blanks and parentheses.
int ParentOf(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream text;
  text << stat.rdbuf();
  const std::string s = text.str();
  // The last parenthesis ends the name even when the name holds some: "42 (a) b) S 7" leaves " S
  // 7", so the state is S and the parent 7. A process that has gone meanwhile gives an empty text
  // and the answer 0.
  const std::size_t close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(s.substr(close + 1));
  std::string state;
  int parent = 0;
  rest >> state >> parent;
  return parent;
}

}  // namespace

FrozenServer::FrozenServer(const PgServer& server) {
  std::ifstream pidFile(server.runDir + "/data/postmaster.pid");
  int postmaster = 0;
  if (!(pidFile >> postmaster) || postmaster <= 0 || ::kill(postmaster, SIGSTOP) != 0)
    throw std::runtime_error("cannot stop the postmaster");
  stopped_.push_back(postmaster);
  // Stopped, it starts no further process.
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) {
    // No destructor runs for a constructor that throws.
    Resume();
    throw std::runtime_error("cannot read /proc");
  }
  while (const dirent* e = ::readdir(proc)) {
    const int pid = std::atoi(e->d_name);
    // Entries of /proc that do not start with a number give 0 from atoi. A 0 from ParentOf never
    // matches, since postmaster is positive.
    if (pid <= 0 || ParentOf(pid) != postmaster) continue;
    if (::kill(pid, SIGSTOP) == 0) stopped_.push_back(pid);
  }
  ::closedir(proc);
}

void FrozenServer::Resume() {
  for (auto it = stopped_.rbegin(); it != stopped_.rend(); ++it) ::kill(*it, SIGCONT);
  stopped_.clear();
}

void RestartServer(const PgServer& server, const std::string& mode) {
  // With -w pg_ctl returns only when the server is up again, or fails after the 60 seconds of -t.
  std::string command = "'" + server.bin + "/pg_ctl' -D '" + server.runDir + "/data' -l '" + server.runDir +
                        "/server.log' -m " + mode + " -w -t 60 restart";
  // The server refuses to run as root; it runs as its owner.
  if (::getuid() == 0) command = "runuser -u '" + server.owner + "' -- " + command;
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("cannot restart the test server: " + command);
}

namespace {

// Process number 0 means the calling thread, so the object must be made and destroyed on the
// thread whose rights it changes. Version 3 exchanges two data structs.
__user_cap_header_struct CapHeader() { return {_LINUX_CAPABILITY_VERSION_3, 0}; }

}  // namespace

OhneDateirechte::OhneDateirechte() {
  static_assert(sizeof(saved_) == 2 * sizeof(__user_cap_data_struct));
  __user_cap_header_struct header = CapHeader();
  __user_cap_data_struct saved[2]{};
  if (::syscall(SYS_capget, &header, saved) != 0) {
    ADD_FAILURE() << "capget failed";
    return;
  }
  std::memcpy(saved_, saved, sizeof saved_);
  // Only the effective set is cut below. The permitted set stays whole, which is what lets the
  // destructor raise the capabilities again.
  __user_cap_data_struct ohne[2] = {saved[0], saved[1]};
  // One data struct holds 32 capabilities: CAP_FOWNER, number 3, is bit 3 of ohne[0].
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    ohne[cap / 32].effective &= ~(1u << (cap % 32));
  EXPECT_EQ(::syscall(SYS_capset, &header, ohne), 0) << "capset failed";
}

OhneDateirechte::~OhneDateirechte() {
  __user_cap_header_struct header = CapHeader();
  __user_cap_data_struct saved[2]{};
  std::memcpy(saved, saved_, sizeof saved_);
  ::syscall(SYS_capset, &header, saved);
}

// Mode 0555 lets the folder be listed and entered but not written to. The destructor sets 0755
// whatever the mode was before.
NurLesen::NurLesen(std::string ordner) : ordner_(std::move(ordner)) {
  EXPECT_EQ(::chmod(ordner_.c_str(), 0555), 0);
}

NurLesen::~NurLesen() { ::chmod(ordner_.c_str(), 0755); }
