// The throwaway PostgreSQL server of the database tests: where it runs (read from the
// state file of tests/support/pgtest.sh) and a fresh database per test, copied from the
// template "practice_template" that holds the practice schema.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

class TPSQLDatabase;

// The server started by the CTest fixture "pgserver" (TPLMERGE_PG_STATE/env).
struct PgServer {
  std::string socketDir;  // superuser "postgres" and role zantro over this socket, no password
  int port = 0;           // TCP on 127.0.0.1: role zantro with the password
  std::string password;   // of zantro (and, over TCP, of postgres)
  std::string bin;        // the server's programs (Linux side)
  std::string runDir;     // the server's folder; its cluster is runDir + "/data" (Linux side)
  std::string owner;      // the user the server runs as (Linux side)

  // Where the tests' own connections go: the socket folder, or 127.0.0.1 where the sockets
  // are out of reach (a Windows test under Wine, which gets no socket folder); and the
  // password they send, needed over TCP only.
  std::string host() const { return socketDir.empty() ? "127.0.0.1" : socketDir; }
  std::string socketPassword() const { return socketDir.empty() ? password : std::string(); }

  // Reads the state file once; throws std::runtime_error when no server was started.
  static const PgServer& Get();
  // Runs SQL as the superuser in the database "postgres" (roles are the cluster's); throws
  // std::runtime_error with the server's message on failure.
  static void AdminExec(const std::string& sql);
};

// A database of its own for one test, created from the template and dropped (with any
// session still on it) when this object goes.
class PgTestDatabase {
 public:
  PgTestDatabase();
  ~PgTestDatabase();
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  const std::string& name() const { return name_; }
  int port() const { return PgServer::Get().port; }
  const std::string& password() const { return PgServer::Get().password; }
  static constexpr const char* user() { return "zantro"; }

  // Runs SQL (UTF-8, several statements allowed) in this database as zantro; throws
  // std::runtime_error with the server's message on failure.
  void exec(const std::string& sql) const;
  // The first column of the first row of a query as text ("" for NULL or no row).
  std::string scalar(const std::string& sql) const;
  // Whether the server's session (backend) `pid` is gone within `limit`.
  bool SessionEnds(int pid, std::chrono::milliseconds limit) const;
  // Ends the session `pid` as an administrator or a restart of the server does; true once
  // its process has exited within `limit`. Only then is its socket closed: the session
  // leaves pg_stat_activity a moment earlier.
  bool TerminateSession(int pid, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

  // Sets name, host 127.0.0.1, port, user and password for connecting as zantro over TCP;
  // does not connect.
  void Fill(TPSQLDatabase& db) const;

 private:
  std::string name_;
};

// A test with its own database and a connection to it (`db`, connected in SetUp).
class PgDatabaseTest : public ::testing::Test {
 protected:
  PgDatabaseTest();
  ~PgDatabaseTest() override;
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<PgTestDatabase> pg;
  std::unique_ptr<TPSQLDatabase> db;
};
