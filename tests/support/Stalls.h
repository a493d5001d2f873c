// Servers that stop answering, for the tests of the response time-out: a database backend
// Servers that stop answering, for the tests of the response time-out: a database backend
// stopped with SIGSTOP, the whole test server stopped or restarted (Linux only), a TCP
// listener that takes connections and never says a word, and record-card writes that take
// long. The system calls are in support/System_posix.cpp and System_win32.cpp.
#pragma once

#include <cstdint>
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
  explicit StoppedProcess(int pid);
  ~StoppedProcess() { Resume(); }
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;

  void Resume();

 private:
  int pid_;
};

// A listening socket on 127.0.0.1: the kernel completes every connection to it, and
// nothing ever reads from or writes to them.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }

 private:
  std::intptr_t socket_ = -1;
  int port_ = 0;
};

// The whole server stopped while it lives, the postmaster first and then every process it
// started, and let go on every way out. The kernel still takes new connections; nothing
// answers them or any session. Linux only.
class FrozenServer {
 public:
  explicit FrozenServer(const PgServer& server);
  ~FrozenServer() { Resume(); }
  FrozenServer(const FrozenServer&) = delete;
  FrozenServer& operator=(const FrozenServer&) = delete;

  void Resume();

 private:
  std::vector<int> stopped_;
};

// Restarts the server as an administrator does, "fast" (sessions are ended with a message)
// or "immediate" (processes quit at once, the server recovers on start), and waits until
// it takes connections again. Linux only.
void RestartServer(const PgServer& server, const std::string& mode);
