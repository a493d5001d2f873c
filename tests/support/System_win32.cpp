// The operating system of the tests on Windows (under Wine).
#include "support/System.h"

#include "support/Dateirechte.h"
#include "support/Stalls.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

// Gives the tests their system calls on Windows and answers for what only Linux offers. In those
// cases the free functions record a test failure and return a value that reads as failure, and the
// classes for file rights and file size record one too, while StoppedProcess, FrozenServer and
// RestartServer throw. FreeTcpPort and SilentListener both go through Winsock before they open a
// socket.
void SetEnv(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }
// An empty value removes the variable from the C library's environment.
void UnsetEnv(const std::string& name) { _putenv_s(name.c_str(), ""); }

std::string FileSystemRoot() { return "C:\\"; }

int ProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

namespace {

// The socket library, started once for the process.
bool Winsock() {
  // The first caller sets the static and its answer is kept, so a failed start is not tried again.
  // No WSACleanup follows; the library stays loaded for the whole process.
  static const bool ok = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ok;
}

}  // namespace

int FreeTcpPort() {
  if (!Winsock()) {
    ADD_FAILURE() << "WSAStartup failed";
    return 0;
  }
  const SOCKET sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  if (sock == INVALID_SOCKET || ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ADD_FAILURE() << "cannot bind a port on 127.0.0.1";
    if (sock != INVALID_SOCKET) ::closesocket(sock);
    return 0;
  }
  ::closesocket(sock);
  // The port comes in network byte order: 5433 is stored as the bytes 0x15 0x39, which a
  // little-endian machine reads as 14613 until ntohs swaps them.
  return ntohs(addr.sin_port);
}

TcpOptions ReadTcpOptions(int) {
  ADD_FAILURE() << "the socket options of the wait limit are read on Linux only";
  return {};
}

bool TrailingBlanksAreDropped() { return true; }

bool MakeSymlink(const std::string& target, const std::string& link) {
  // Windows takes the link first and the target second, the reverse of symlink. Flag 0 makes a
  // link to a file, not to a folder; a user without the right to create links gets false.
  return ::CreateSymbolicLinkA(link.c_str(), target.c_str(), 0) != 0;
}

int RunInChildProcesses(int count, const std::function<bool(int)>&) {
  ADD_FAILURE() << "processes of the test's own run on Linux only";
  // All of them count as failed, so a caller that expects 0 fails as well.
  return count;
}

FileSizeLimit::FileSizeLimit(long) { ADD_FAILURE() << "a file size limit exists on Linux only"; }
FileSizeLimit::~FileSizeLimit() = default;

HeldOpen::HeldOpen(const std::string& path) {
  // Because only reading is shared, later attempts to open the file for writing or deleting fail
  // until this handle is closed.
  const HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE is not null, so it is kept out of handle_ and the destructor closes only
  // a handle that was opened.
  if (h == INVALID_HANDLE_VALUE) ADD_FAILURE() << "cannot open " << path;
  else handle_ = h;
}

HeldOpen::~HeldOpen() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
}

int FileMode(const std::string&) {
  ADD_FAILURE() << "file modes exist on Linux only";
  return -1;
}

bool SetFileMode(const std::string&, int) {
  ADD_FAILURE() << "file modes exist on Linux only";
  return false;
}

// A Windows program cannot stop a process of the Linux server: the tests of a stopped
// backend are Linux tests.
StoppedProcess::StoppedProcess(int) : pid_(0) {
  throw std::runtime_error("a backend can be stopped on Linux only");
}

void StoppedProcess::Resume() { pid_ = 0; }

FrozenServer::FrozenServer(const PgServer&) { throw std::runtime_error("the server can be stopped on Linux only"); }

void FrozenServer::Resume() { stopped_.clear(); }

void RestartServer(const PgServer&, const std::string&) {
  throw std::runtime_error("the server can be restarted on Linux only");
}

SilentListener::SilentListener() {
  if (!Winsock()) throw std::runtime_error("WSAStartup failed");
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  if (s == INVALID_SOCKET || ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(s, 16) != 0 || ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (s != INVALID_SOCKET) ::closesocket(s);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // SOCKET is an unsigned handle as wide as a pointer, which an int could cut short; the
  // destructor casts it back.
  socket_ = static_cast<std::intptr_t>(s);
  port_ = ntohs(addr.sin_port);
}

SilentListener::~SilentListener() { ::closesocket(static_cast<SOCKET>(socket_)); }

// Root under Wine passes every file mode, and a Windows program cannot drop the Linux
// capabilities of its thread: the tests of a folder that refuses writes are Linux tests.
OhneDateirechte::OhneDateirechte() { ADD_FAILURE() << "file capabilities exist on Linux only"; }
OhneDateirechte::~OhneDateirechte() = default;

NurLesen::NurLesen(std::string ordner) : ordner_(std::move(ordner)) {
  ADD_FAILURE() << "a read-only folder stops the tests' user on Linux only";
}

NurLesen::~NurLesen() = default;
