// The test server's state and the per-test databases, administered over libpq directly.
#include "support/PgTest.h"

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include "db/PSQL.h"
#include "support/System.h"
#include "support/Wait.h"

namespace {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Res = std::unique_ptr<PGresult, decltype(&PQclear)>;

// One value of the state file: shell words of '...' quotes, "..." quotes and backslash
// escapes, as pgtest.sh writes them.
std::string Unquote(const std::string& v) {
  // Quoted and bare pieces that touch are joined into one value, as a shell does: 'it'\''s' gives
  // it, then the escaped quote, then s, together it's. Between quotes of either kind a backslash
  // is an ordinary character.
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '\'') {
      const std::size_t end = v.find('\'', i + 1);
      if (end == std::string::npos) throw std::runtime_error("pgtest state: unbalanced quote");
      out.append(v, i + 1, end - i - 1);
      // Leaves i on the closing quote; the loop's increment steps past it.
      i = end;
    } else if (c == '"') {
      const std::size_t end = v.find('"', i + 1);
      if (end == std::string::npos) throw std::runtime_error("pgtest state: unbalanced quote");
      out.append(v, i + 1, end - i - 1);
      i = end;
    } else if (c == '\\' && i + 1 < v.size()) {
      // A backslash that ends the value has nothing to escape and is kept by the branch below.
      out.push_back(v[++i]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

PgServer ReadState() {
  // A test under Wine gets the port and the password from its environment; it reaches the
  // server over TCP alone.
  if (const char* port = std::getenv("TPLMERGE_PG_PORT"); port != nullptr && *port != '\0') {
    PgServer s;
    s.port = std::atoi(port);
    if (const char* pw = std::getenv("TPLMERGE_PG_PASSWORD")) s.password = pw;
    // atoi answers 0 for a text that does not begin with a number, so 0 stands for an unusable
    // port.
    if (s.port == 0) throw std::runtime_error("TPLMERGE_PG_PORT is no port");
    return s;
  }
  const char* dir = std::getenv("TPLMERGE_PG_STATE");
  if (!dir || !*dir)
    throw std::runtime_error("TPLMERGE_PG_STATE is not set: run the database tests through ctest (fixture pgserver)");
  const std::string path = std::string(dir) + "/env";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("no test server state in " + path + ": is the pgserver fixture running?");
  PgServer s;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // Only the first equals sign separates, so a value may contain more of them. Keys not listed
    // below are ignored.
    const std::string value = Unquote(line.substr(eq + 1));
    if (key == "PG_SOCKET_DIR") s.socketDir = value;
    else if (key == "PG_PORT") s.port = std::stoi(value);
    else if (key == "PG_PASSWORD") s.password = value;
    else if (key == "PG_BIN") s.bin = value;
    else if (key == "PG_RUN_DIR") s.runDir = value;
    else if (key == "PG_OWNER") s.owner = value;
  }
  // Only the socket folder and the port are required; the other values may stay at their defaults.
  if (s.socketDir.empty() || s.port == 0) throw std::runtime_error("incomplete test server state in " + path);
  return s;
}

Conn Connect(const std::string& user, const std::string& dbname) {
  const PgServer& s = PgServer::Get();
  const std::string port = std::to_string(s.port);
  const std::string host = s.host();
  const std::string password = s.socketPassword();
  const char* keys[] = {"host", "port", "user", "dbname", "client_encoding", "connect_timeout", "password", nullptr};
  const char* values[] = {host.c_str(), port.c_str(), user.c_str(), dbname.c_str(), "UTF8", "15",
                          password.c_str(), nullptr};
  Conn c(PQconnectdbParams(keys, values, 0), &PQfinish);
  if (!c || PQstatus(c.get()) != CONNECTION_OK)
    throw std::runtime_error("test server: cannot connect as " + user + " to " + dbname + ": " +
                             (c ? PQerrorMessage(c.get()) : "out of memory"));
  return c;
}

Res Exec(PGconn* c, const std::string& sql) {
  Res r(PQexec(c, sql.c_str()), &PQclear);
  // PQexec gives a null result when it cannot even build one, for instance without memory; it is
  // treated like a fatal error.
  const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    // The SQLSTATE stands at the very front of the message because the constructor of
    // PgTestDatabase recognises a busy template by it. Changing this format would end its retries.
    throw std::runtime_error(std::string(state ? state : "") + " " + PQerrorMessage(c));
  }
  return r;
}

std::string UniqueName() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  char tail[16];
  // The process id separates test programs running side by side, the counter the databases within
  // one of them, and the random tail guards against a name left by an earlier run with the same
  // id. Process 4711 might get tpl_4711_0_00a3f9 first. The mask keeps the tail to six hex digits,
  // which fit the buffer.
  std::snprintf(tail, sizeof tail, "%06x", rd() & 0xFFFFFFu);
  return "tpl_" + std::to_string(ProcessId()) + "_" + std::to_string(counter++) + "_" + tail;
}

}  // namespace

const PgServer& PgServer::Get() {
  // Read once, at the first call, and shared by all later ones, so later changes of the
  // environment have no effect. If ReadState throws, nothing is stored and the next call tries
  // again.
  static const PgServer server = ReadState();
  return server;
}

void PgServer::AdminExec(const std::string& sql) {
  Conn admin = Connect("postgres", "postgres");
  // Several statements in one string run as one transaction, so a command that refuses to run in a
  // transaction, such as CREATE DATABASE, must be sent alone.
  Exec(admin.get(), sql);
}

PgTestDatabase::PgTestDatabase() : name_(UniqueName()) {
  // The session is on postgres and not on practice_template, since a session there would itself
  // block the copy.
  Conn admin = Connect("postgres", "postgres");
  const std::string sql = "CREATE DATABASE \"" + name_ + "\" TEMPLATE practice_template OWNER zantro";
  // A copy fails while any session is on the template; the schema load may still be
  // leaving it when the first tests start.
  for (int attempt = 0;; ++attempt) {
    try {
      Exec(admin.get(), sql);
      return;
    } catch (const std::runtime_error& e) {
      // Only SQLSTATE 55006, object in use, is retried; any other error leaves at once. With
      // attempts counted from 0 there are at most 51 tries and 50 pauses of 100 ms, so about five
      // seconds of waiting.
      if (attempt >= 50 || std::string(e.what()).rfind("55006", 0) != 0) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

PgTestDatabase::~PgTestDatabase() {
  try {
    Conn admin = Connect("postgres", "postgres");
    // FORCE ends sessions still open on the database, which would otherwise make the drop fail.
    // Errors are only printed, because an exception leaving a destructor would end the whole test
    // program.
    Exec(admin.get(), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "test server: could not drop %s: %s\n", name_.c_str(), e.what());
  }
}

void PgTestDatabase::exec(const std::string& sql) const {
  Conn c = Connect(user(), name_);
  Exec(c.get(), sql);
}

std::string PgTestDatabase::scalar(const std::string& sql) const {
  Conn c = Connect(user(), name_);
  const Res r = Exec(c.get(), sql);
  // No row, no column and NULL all give the empty string, so a caller cannot tell them from an
  // empty text.
  if (PQntuples(r.get()) == 0 || PQnfields(r.get()) == 0 || PQgetisnull(r.get(), 0, 0)) return {};
  return PQgetvalue(r.get(), 0, 0);
}

bool PgTestDatabase::SessionEnds(int pid, std::chrono::milliseconds limit) const {
  const std::string sql = "select count(*) from pg_stat_activity where pid = " + std::to_string(pid);
  // Each poll opens a connection of its own through scalar, and the count arrives as text, hence
  // the comparison with "0".
  return WaitUntil([&] { return scalar(sql) == "0"; }, limit);
}

bool PgTestDatabase::TerminateSession(int pid, std::chrono::milliseconds limit) const {
  // With a timeout above 0 the server function waits up to that many milliseconds for the session
  // to end, so 2 s is sent as 2000. It answers true, written as "t", only if the session was gone
  // in time.
  return scalar("select pg_terminate_backend(" + std::to_string(pid) + ", " + std::to_string(limit.count()) + ")") ==
         "t";
}

void PgTestDatabase::Fill(TPSQLDatabase& db) const {
  db.DatabaseName = name_;
  // The tested database object goes over TCP, while the helpers here use the host that PgServer
  // gives. Fill only sets the properties; connecting is left to the caller.
  db.Host = "127.0.0.1";
  db.Port = port();
  db.UserName = user();
  db.UserPassword = password();
}

PgDatabaseTest::PgDatabaseTest() = default;
PgDatabaseTest::~PgDatabaseTest() = default;

void PgDatabaseTest::SetUp() {
  try {
    pg = std::make_unique<PgTestDatabase>();
    db = std::make_unique<TPSQLDatabase>();
    pg->Fill(*db);
    // Must follow Fill, which supplies the host, port and login for this step.
    db->SetConnected(true);
  } catch (const std::exception& e) {
    FAIL() << "test database: " << e.what();
  }
}

void PgDatabaseTest::TearDown() {
  // Closes the tested connection before the database under it is dropped.
  db.reset();
  pg.reset();
}
