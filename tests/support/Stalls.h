// Servers that stop answering, for the tests of the response time-out: a database backend
// stopped with SIGSTOP, the whole test server stopped or restarted, a TCP listener that
// takes connections and never says a word, and record-card writes that take long.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/PgTest.h"

// Treatment rows that take 2.5 seconds on the server: before the insert (user "langsam")
// and at COMMIT (user "spaet").
inline constexpr const char* kSlowRecordCardSql =
    "CREATE FUNCTION langsam() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
    "  PERFORM pg_sleep(2.5);"
    "  RETURN NEW; END $$;"
    "CREATE TRIGGER langsam BEFORE INSERT ON behandlung FOR EACH ROW"
    "  WHEN (NEW.be_benutzer_abk = 'langsam') EXECUTE FUNCTION langsam();"
    "CREATE FUNCTION spaet() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
    "  PERFORM pg_sleep(2.5);"
    "  RETURN NULL; END $$;"
    "CREATE CONSTRAINT TRIGGER spaet AFTER INSERT ON behandlung DEFERRABLE INITIALLY DEFERRED FOR EACH ROW"
    "  WHEN (NEW.be_benutzer_abk = 'spaet') EXECUTE FUNCTION spaet()";

// Stops the process `pid` while it lives and lets it go on afterwards, on every way out:
// a backend left stopped would hold its locks and its database for good.
class StoppedProcess {
 public:
  explicit StoppedProcess(int pid) : pid_(pid) {
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) throw std::runtime_error("cannot stop the backend");
  }
  ~StoppedProcess() { Resume(); }
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;

  void Resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
    pid_ = 0;
  }

 private:
  int pid_;
};

// A listening socket on 127.0.0.1: the kernel completes every connection to it, and
// nothing ever reads from or writes to them.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The whole server stopped while it lives, the postmaster first and then every process it
// started, and let go on every way out. The kernel still takes new connections; nothing
// answers them or any session.
class FrozenServer {
 public:
  explicit FrozenServer(const PgServer& server) {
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
      if (pid <= 0 || ParentOf(pid) != postmaster) continue;
      if (::kill(pid, SIGSTOP) == 0) stopped_.push_back(pid);
    }
    ::closedir(proc);
  }
  ~FrozenServer() { Resume(); }
  FrozenServer(const FrozenServer&) = delete;
  FrozenServer& operator=(const FrozenServer&) = delete;

  void Resume() {
    for (auto it = stopped_.rbegin(); it != stopped_.rend(); ++it) ::kill(*it, SIGCONT);
    stopped_.clear();
  }

 private:
  // The parent of a process from /proc/<pid>/stat: "pid (name) state ppid ...", the name
  // may hold blanks and parentheses.
  static int ParentOf(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << stat.rdbuf();
    const std::string s = text.str();
    const std::size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(s.substr(close + 1));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    return parent;
  }

  std::vector<int> stopped_;
};

// Restarts the server as an administrator does, "fast" (sessions are ended with a message)
// or "immediate" (processes quit at once, the server recovers on start), and waits until
// it takes connections again.
inline void RestartServer(const PgServer& server, const std::string& mode) {
  std::string command = "'" + server.bin + "/pg_ctl' -D '" + server.runDir + "/data' -l '" + server.runDir +
                        "/server.log' -m " + mode + " -w -t 60 restart";
  // The server refuses to run as root; it runs as its owner.
  if (::getuid() == 0) command = "runuser -u '" + server.owner + "' -- " + command;
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("cannot restart the test server: " + command);
}
