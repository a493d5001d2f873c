// tplmerge-bench: times the library as a host runs it against a throwaway server with a
// generated practice: OpenDB, SetData and a record-card write (AddKarteiEintrag), each
// beside a bare libpq program that replays exactly the statements the library sent, in
// the same run, prepared once per connection. Prints the medians and their ratios.
//
//   tplmerge-bench --lib LIB --state PGTEST_STATE_DIR [--patients N] [--rounds N]
//
// The statements are taken from the library's own requests: this program replaces the
// libpq functions the library sends with (the library resolves them to the host's), and
// while it records it notes each request before passing it on.
#include <dlfcn.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tplmerge.h"

namespace {

// ---------------------------------------------------------------------------------------
// What the library sent

struct Request {
  enum Kind { Prepare, ExecPrepared, ExecParams, Simple } kind;
  std::string text;  // statement name (ExecPrepared), SQL otherwise
  std::string sql;   // Prepare: the SQL
  std::vector<std::optional<std::string>> params;
};
using Recording = std::vector<Request>;

Recording* g_Recording = nullptr;
std::vector<std::pair<std::string, std::string>> g_ConnectParams;

template <typename F>
F Real(const char* name) {
  void* p = ::dlsym(RTLD_NEXT, name);
  if (p == nullptr) std::abort();
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}

std::vector<std::optional<std::string>> Params(int n, const char* const* values) {
  std::vector<std::optional<std::string>> out;
  for (int i = 0; i < n; ++i) out.push_back(values[i] ? std::optional<std::string>(values[i]) : std::nullopt);
  return out;
}

}  // namespace

extern "C" {

PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expand_dbname) {
  static const auto real = Real<PGconn* (*)(const char* const*, const char* const*, int)>("PQconnectdbParams");
  if (g_Recording) {
    g_ConnectParams.clear();
    for (int i = 0; keywords[i]; ++i) g_ConnectParams.emplace_back(keywords[i], values[i] ? values[i] : "");
  }
  return real(keywords, values, expand_dbname);
}

int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
  static const auto real = Real<int (*)(PGconn*, const char*, const char*, int, const Oid*)>("PQsendPrepare");
  if (g_Recording) g_Recording->push_back({Request::Prepare, stmtName, query, {}});
  return real(conn, stmtName, query, nParams, paramTypes);
}

int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat) {
  static const auto real =
      Real<int (*)(PGconn*, const char*, int, const char* const*, const int*, const int*, int)>("PQsendQueryPrepared");
  if (g_Recording) g_Recording->push_back({Request::ExecPrepared, stmtName, {}, Params(nParams, paramValues)});
  return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat) {
  static const auto real = Real<int (*)(PGconn*, const char*, int, const Oid*, const char* const*, const int*,
                                        const int*, int)>("PQsendQueryParams");
  if (g_Recording) g_Recording->push_back({Request::ExecParams, command, {}, Params(nParams, paramValues)});
  return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

int PQsendQuery(PGconn* conn, const char* query) {
  static const auto real = Real<int (*)(PGconn*, const char*)>("PQsendQuery");
  if (g_Recording) g_Recording->push_back({Request::Simple, query, {}, {}});
  return real(conn, query);
}

}  // extern "C"

namespace {

// Standard error as it was before the library's messages were silenced.
int g_Stderr = 2;

[[noreturn]] void Fail(const std::string& message) {
  const std::string line = "tplmerge-bench: " + message + "\n";
  [[maybe_unused]] const ssize_t n = ::write(g_Stderr, line.data(), line.size());
  std::_Exit(1);
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---------------------------------------------------------------------------------------
// The bare program: the recorded requests over libpq's blocking calls

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;

void Check(PGconn* c, PGresult* r, const std::string& what) {
  const ExecStatusType s = PQresultStatus(r);
  const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  const std::string msg = ok ? "" : PQerrorMessage(c);
  PQclear(r);
  if (!ok) Fail(what + ": " + msg);
}

Conn BareConnect() {
  std::vector<const char*> keys, values;
  for (const auto& [k, v] : g_ConnectParams) {
    keys.push_back(k.c_str());
    values.push_back(v.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  Conn c(PQconnectdbParams(keys.data(), values.data(), 0), &PQfinish);
  if (!c || PQstatus(c.get()) != CONNECTION_OK) Fail(std::string("bare connect: ") + PQerrorMessage(c.get()));
  return c;
}

void Replay(PGconn* c, const Recording& rec) {
  std::vector<const char*> values;
  for (const Request& r : rec) {
    values.clear();
    for (const auto& p : r.params) values.push_back(p ? p->c_str() : nullptr);
    const int n = static_cast<int>(values.size());
    switch (r.kind) {
      case Request::Prepare: Check(c, PQprepare(c, r.text.c_str(), r.sql.c_str(), 0, nullptr), r.sql); break;
      case Request::ExecPrepared:
        Check(c, PQexecPrepared(c, r.text.c_str(), n, values.data(), nullptr, nullptr, 0), r.text);
        break;
      case Request::ExecParams:
        Check(c, PQexecParams(c, r.text.c_str(), n, nullptr, values.data(), nullptr, nullptr, 0), r.text);
        break;
      case Request::Simple: Check(c, PQexec(c, r.text.c_str()), r.text); break;
    }
  }
}

// Every statement a recording prepared, prepared on the bare connection.
void PrepareAll(PGconn* c, const Recording& rec) {
  for (const Request& r : rec)
    if (r.kind == Request::Prepare) Check(c, PQprepare(c, r.text.c_str(), r.sql.c_str(), 0, nullptr), r.sql);
}

// ---------------------------------------------------------------------------------------
// The throwaway server and the generated practice

struct Server {
  std::string socketDir, port, password;
};

Server ReadState(const std::string& dir) {
  std::ifstream in(dir + "/env");
  if (!in) Fail("no test server state in " + dir + "/env (start it with tests/support/pgtest.sh)");
  Server s;
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string v = line.substr(eq + 1);
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
    const std::string k = line.substr(0, eq);
    if (k == "PG_SOCKET_DIR") s.socketDir = v;
    else if (k == "PG_PORT") s.port = v;
    else if (k == "PG_PASSWORD") s.password = v;
  }
  if (s.socketDir.empty() || s.port.empty()) Fail("incomplete test server state in " + dir);
  return s;
}

Conn AdminConnect(const Server& s, const std::string& db) {
  const char* keys[] = {"host", "port", "user", "dbname", nullptr};
  const char* values[] = {s.socketDir.c_str(), s.port.c_str(), "postgres", db.c_str(), nullptr};
  Conn c(PQconnectdbParams(keys, values, 0), &PQfinish);
  if (!c || PQstatus(c.get()) != CONNECTION_OK) Fail(std::string("admin connect: ") + PQerrorMessage(c.get()));
  return c;
}

void Exec(PGconn* c, const std::string& sql) { Check(c, PQexec(c, sql.c_str()), "setup"); }

std::string Practice(int patients) {
  const std::string n = std::to_string(patients);
  return R"sql(
    SET ROLE zantro;
    INSERT INTO anrede VALUES (1, 'Herr', 'Herrn', 'Sehr geehrter Herr'), (2, 'Frau', 'Frau', 'Sehr geehrte Frau');
    INSERT INTO plz_liste SELECT i, lpad(i::text, 5, '0') FROM generate_series(1, )sql" + n + R"sql() i;
    INSERT INTO ort_liste SELECT i, 'Ort ' || i FROM generate_series(1, )sql" + n + R"sql() i;
    INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse, land_code, tel1, tel2, tel3, fax, email)
      SELECT i, i, i, '', 'Strasse ' || i, 'D', '0123-' || i, '', '', '', 'p' || i || '@example.org'
      FROM generate_series(1, )sql" + n + R"sql() i;
    INSERT INTO bank_bez SELECT i, 'Bank ' || i FROM generate_series(1, )sql" + n + R"sql() i;
    INSERT INTO bank_blz SELECT i, lpad(i::text, 8, '1') FROM generate_series(1, )sql" + n + R"sql() i;
    INSERT INTO bank_kto SELECT i, lpad(i::text, 10, '2') FROM generate_series(1, )sql" + n + R"sql() i;
    INSERT INTO id_bank SELECT i, i, i, i, 'DE' || lpad(i::text, 20, '0'), 'BANKDEFFXXX'
      FROM generate_series(1, )sql" + n + R"sql() i;
    INSERT INTO behandler VALUES ('DR1', 'Dr.', 'Erika', 'Muster'), ('DR2', 'Dr.', 'Hans', 'Beispiel');
    INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_namzus, pa_namzus2, pa_geb_datum, pa_geb_ort,
        pa_anrede, pa_sex, pa_behandler, pa_id_adres, pa_id_bank, pa_versicherter_name, pa_rechn_an_name)
      SELECT i, '', 'Name' || i, 'Vorname' || i, '', '', date '1960-01-01' + i, 'Geburtsort', 1 + i % 2,
             (1 + i % 2)::text, 'DR' || (1 + i % 2), i, i, '', '' FROM generate_series(1, )sql" + n + R"sql() i;
    INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_kasnr_karte, vs_kas_bezeichnung, vs_vknr,
        vs_versicherten_nr, vs_mart, vs_ergaen, vs_kvk_gueltig_bis)
      SELECT i, date '2020-01-01' + k * 365, '109500969', '', 'Kasse ' || k, '47', 'A' || i, 1, '1', date '2027-12-31'
      FROM generate_series(1, )sql" + n + R"sql() i, generate_series(0, 2) k;
    CREATE INDEX ON versichertenstatus (vs_pat_nr);
    CREATE INDEX ON behandlung (be_pat_nr);
    INSERT INTO abrechner (ab_abk, ab_anrede, ab_titel, ab_name, ab_vorname, ab_strasse, ab_ort, ab_plz)
      VALUES ('abr1', 'Frau', 'Dr.', 'Praxis', 'Paula', 'Hauptstrasse 1', 'Stadt', '12345');
    INSERT INTO qxsyst VALUES ('SYSTEM', 'KZV_Bezirk', '13'), ('SYSTEM', 'BegruendR', '1');
    RESET ROLE;
    SET client_min_messages = error;
    ANALYZE;
  )sql";
}

struct Lib {
  void* handle;
  decltype(&OpenDB) openDB;
  decltype(&CloseDB) closeDB;
  decltype(&SetData) setData;
  decltype(&AddKarteiEintrag) addKartei;
};

template <typename F>
F Sym(void* lib, const char* name) {
  void* p = ::dlsym(lib, name);
  if (!p) Fail(std::string("no export ") + name);
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  std::string libPath, stateDir;
  int patients = 200, rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&] {
      if (i + 1 >= argc) Fail(a + " needs a value");
      return std::string(argv[++i]);
    };
    if (a == "--lib") libPath = next();
    else if (a == "--state") stateDir = next();
    else if (a == "--patients") patients = std::max(1, std::atoi(next().c_str()));
    else if (a == "--rounds") rounds = std::max(1, std::atoi(next().c_str()));
    else Fail("usage: tplmerge-bench --lib LIB --state PGTEST_STATE_DIR [--patients N] [--rounds N]");
  }
  if (libPath.empty() || stateDir.empty())
    Fail("usage: tplmerge-bench --lib LIB --state PGTEST_STATE_DIR [--patients N] [--rounds N]");

  // The practice database and a work folder pointing at it.
  const Server server = ReadState(stateDir);
  const std::string db = "bench_" + std::to_string(::getpid());
  Conn admin = AdminConnect(server, "postgres");
  Exec(admin.get(), "CREATE DATABASE " + db + " TEMPLATE practice_template OWNER zantro");
  struct Drop {
    PGconn* admin;
    std::string db;
    ~Drop() { PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)").c_str())); }
  } drop{admin.get(), db};
  {
    Conn c = AdminConnect(server, db);
    Exec(c.get(), Practice(patients));
  }
  Conn fixture = AdminConnect(server, db);
  char tmpl[] = "/tmp/tplmerge-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) Fail("mkdtemp failed");
  const std::string work = std::string(tmpl) + "/";
  WriteFile(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + work + "\r\nHost=127.0.0.1\r\n");
  WriteFile(work + "qxsyst.ini", "[DatenBank]\r\nAlias=" + db + "\r\nPort=" + server.port +
                                     "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
  ::setenv("PGPASSWORD", server.password.c_str(), 1);
  // The library's messages (the missing qxlocal.ini beside this program) are no results
  // and cost no time of theirs.
  std::fflush(stderr);
  g_Stderr = ::dup(2);
  const int devNull = ::open("/dev/null", O_WRONLY);
  if (g_Stderr < 0 || devNull < 0 || ::dup2(devNull, 2) < 0) Fail("cannot silence the library's messages");
  ::close(devNull);

  void* handle = ::dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) Fail(std::string("dlopen: ") + ::dlerror());
  const Lib lib{handle, Sym<decltype(&OpenDB)>(handle, "OpenDB"), Sym<decltype(&CloseDB)>(handle, "CloseDB"),
                Sym<decltype(&SetData)>(handle, "SetData"), Sym<decltype(&AddKarteiEintrag)>(handle, "AddKarteiEintrag")};
  const auto clearNotes = [&] { Exec(fixture.get(), "DELETE FROM behandlung; DELETE FROM bemerk_liste"); };
  const auto write = [&] { return lib.addKartei(1, "Kontrolle", "26.12.2026", "09:30", "bn"); };

  // Recording: OpenDB; SetData and a write once to prepare, then once more as recorded.
  Recording recOpen, recWarm;
  std::vector<Recording> recSet(static_cast<std::size_t>(patients));
  Recording recWrite;
  g_Recording = &recOpen;
  if (!lib.openDB(work.c_str())) Fail("OpenDB failed");
  g_Recording = &recWarm;
  for (int p = 1; p <= patients; ++p)
    if (!lib.setData(p, 0, "abr1", 0, 0, "")) Fail("SetData failed");
  if (!write()) Fail("AddKarteiEintrag failed");
  clearNotes();
  for (int p = 1; p <= patients; ++p) {
    g_Recording = &recSet[static_cast<std::size_t>(p - 1)];
    lib.setData(p, 0, "abr1", 0, 0, "");
  }
  g_Recording = &recWrite;
  write();
  g_Recording = nullptr;
  clearNotes();
  lib.closeDB();

  // The library as a host calls it and the bare replay of the same requests, taken in
  // turns, so that both meet the server in the same state.
  std::vector<double> libOpen, libSet, libWrite, bareOpen, bareSet, bareWrite;
  for (int r = 0; r < rounds; ++r) {
    auto t = Clock::now();
    lib.openDB(work.c_str());
    libOpen.push_back(Ms(Clock::now() - t));
    t = Clock::now();
    Conn c = BareConnect();
    Replay(c.get(), recOpen);
    bareOpen.push_back(Ms(Clock::now() - t));

    // Statements that the first SetData and write prepare on a connection, on both.
    PrepareAll(c.get(), recWarm);
    lib.setData(1, 0, "abr1", 0, 0, "");
    write();
    clearNotes();

    for (int p = 1; p <= patients; ++p) {
      t = Clock::now();
      lib.setData(p, 0, "abr1", 0, 0, "");
      libSet.push_back(Ms(Clock::now() - t));
      t = Clock::now();
      Replay(c.get(), recSet[static_cast<std::size_t>(p - 1)]);
      bareSet.push_back(Ms(Clock::now() - t));
    }
    for (int w = 0; w < 20; ++w) {
      t = Clock::now();
      if (!write()) Fail("AddKarteiEintrag failed");
      libWrite.push_back(Ms(Clock::now() - t));
      clearNotes();
      t = Clock::now();
      Replay(c.get(), recWrite);
      bareWrite.push_back(Ms(Clock::now() - t));
      clearNotes();
    }
    lib.closeDB();
  }
  std::string rm = "rm -rf '" + work + "'";
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "tplmerge-bench: could not remove %s\n", work.c_str());

  std::size_t setRequests = 0;
  for (const Recording& rec : recSet) setRequests += rec.size();
  std::printf("tplmerge-bench: %d patients, %d rounds; requests: OpenDB %zu, SetData %.1f, record-card write %zu\n",
              patients, rounds, recOpen.size(), static_cast<double>(setRequests) / patients, recWrite.size());
  std::printf("%-20s %12s %12s %8s\n", "median", "library ms", "bare ms", "ratio");
  const auto line = [](const char* name, const std::vector<double>& a, const std::vector<double>& b) {
    const double ma = Median(a), mb = Median(b);
    std::printf("%-20s %12.3f %12.3f %8.2f\n", name, ma, mb, mb > 0 ? ma / mb : 0.0);
  };
  line("OpenDB", libOpen, bareOpen);
  line("SetData", libSet, bareSet);
  line("record-card write", libWrite, bareWrite);
  return 0;
}
