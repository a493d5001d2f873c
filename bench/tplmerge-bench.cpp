// tplmerge-bench: times the library as a host runs it against a throwaway server, beside a
// bare libpq program that replays exactly the statements the library sent, in the same
// run, prepared once per connection. Two parts:
//
// - documents: for a generated practice whose documents have P positions, the whole
//   request of a fee invoice, a cost estimate and a laboratory slip as a host makes it
//   (SetData, then one GetTextBlock of every placeholder of the document's sample
//   template; also the prosthetics invoice, the additional plan and the laboratory order),
//   per P: library and bare medians, their ratio, round trips, time per
//   position, and the CPU time per position of the library's request and of the bare
//   replay (the thread's CPU clock, which other work on the machine does not inflate);
//   then the resident size over many requests in one process;
// - basics: OpenDB, SetData and a record-card write (AddKarteiEintrag).
//
//   tplmerge-bench --lib LIB --state PGTEST_STATE_DIR --demo DEMO_DIR [--positions 50,500,2000]
//                  [--single-lookups-lib LIB] [--documents NAME,...] [--documents-patients N] [--rounds N]
//                  [--memory-requests N] [--memory-positions N] [--patients N]
//                  [--only documents|basics]
//
// --single-lookups-lib names the library built with TPLMERGE_SINGLE_LOOKUPS (every
// catalogue lookup one position at a time): the documents are then also timed with it and
// beside the bare replay of its statements, the per-position replay. --documents keeps the
// documents named (as the table prints them, separated by commas).
//
// The statements are taken from the library's own requests: this program replaces the
// libpq functions the library sends with (the library resolves them to the host's), and
// while it records it notes each request before passing it on.
#include <dlfcn.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Praxis.h"
#include "tplmerge.h"

namespace {

// ---------------------------------------------------------------------------------------
// What the library sent

struct Request {
  enum Kind { Prepare, ExecPrepared, ExecParams, Simple } kind;
  std::string text;  // statement name (ExecPrepared), SQL otherwise
  std::string sql;   // Prepare: the SQL
  std::vector<std::optional<std::string>> params;
  // A prepare sent in one pipeline with the statement's first run: no round trip of its own.
  bool pipelined = false;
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

std::size_t RoundTrips(const Recording& rec) {
  return static_cast<std::size_t>(
      std::count_if(rec.begin(), rec.end(), [](const Request& r) { return !r.pipelined; }));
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
  if (g_Recording)
    g_Recording->push_back({Request::Prepare, stmtName, query, {}, PQpipelineStatus(conn) != PQ_PIPELINE_OFF});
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

// Standard error as it was before the library's messages were diverted.
int g_Stderr = 2;

[[noreturn]] void Fail(const std::string& message) {
  const std::string line = "tplmerge-bench: " + message + "\n";
  [[maybe_unused]] const ssize_t n = ::write(g_Stderr, line.data(), line.size());
  std::_Exit(1);
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling thread in milliseconds: what this process itself spent, whatever
// else the machine runs (the server's work and the waits for it are not in it).
double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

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

// The statements themselves run as recorded; what they prepared, PrepareAll prepared
// before, as the library had prepared it before the timed requests.
void Replay(PGconn* c, const Recording& rec, bool withPrepares = true) {
  std::vector<const char*> values;
  for (const Request& r : rec) {
    if (r.kind == Request::Prepare && !withPrepares) continue;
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

// Every statement the recordings prepared, prepared once on the bare connection; `done`
// holds the names the connection has.
void PrepareAll(PGconn* c, const std::vector<const Recording*>& recs, std::set<std::string>& done) {
  for (const Recording* rec : recs)
    for (const Request& r : *rec)
      if (r.kind == Request::Prepare && done.insert(r.text).second)
        Check(c, PQprepare(c, r.text.c_str(), r.sql.c_str(), 0, nullptr), r.sql);
}

// ---------------------------------------------------------------------------------------
// The throwaway server, the databases and the work folders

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

// A database made from the practice schema, dropped when this goes.
class Database {
 public:
  Database(const Server& s, PGconn* admin, std::string name) : server_(s), admin_(admin), name_(std::move(name)) {
    Exec(admin_, "CREATE DATABASE " + name_ + " TEMPLATE practice_template OWNER zantro");
  }
  ~Database() { PQclear(PQexec(admin_, ("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").c_str())); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  const std::string& name() const { return name_; }
  Conn connect() const { return AdminConnect(server_, name_); }

 private:
  const Server& server_;
  PGconn* admin_;
  std::string name_;
};

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) Fail("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A work folder for the database: the configuration, the language file of the demo, and
// the header and footer documents of the templates.
std::string WorkFolder(const Server& s, const std::string& db, const std::string& demo) {
  char tmpl[] = "/tmp/tplmerge-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) Fail("mkdtemp failed");
  const std::string work = std::string(tmpl) + "/";
  for (const char* sub : {"rohtexte", "rohtexte/KOPF", "rohtexte/FUSS"})
    if (::mkdir((work + sub).c_str(), 0700) != 0) Fail("cannot create " + work + sub);
  WriteFile(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + work + "\r\nRohtexte=" + work +
                                      "rohtexte\r\nHost=127.0.0.1\r\n");
  WriteFile(work + "qxsyst.ini", "[DatenBank]\r\nAlias=" + db + "\r\nPort=" + s.port +
                                     "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
  WriteFile(work + "sprache.ini", ReadFile(demo + "/sprache.ini"));
  WriteFile(work + "rohtexte/KOPF/Briefkopf.rtf", "{\\rtf1 Praxis}\r\n");
  WriteFile(work + "rohtexte/FUSS/Fusszeile.txt", "Praxis\r\n");
  return work;
}

void RemoveFolder(const std::string& path) {
  const std::string rm = "rm -rf '" + path + "'";
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "tplmerge-bench: could not remove %s\n", path.c_str());
}

// The placeholders of a template as the example host finds them, each once, joined as
// GetTextBlock takes them: "#", letters (ASCII and CP1252), digits, "_", "<", ">", "#";
// the header, footer and picture markers with the rest of their line.
std::string Placeholders(const std::string& text, std::size_t& count) {
  const auto nameChar = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '<' ||
           c == '>' || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  };
  std::set<std::string> seen;
  std::string list;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '#') continue;
    std::size_t j = i + 1;
    while (j < text.size() && nameChar(static_cast<unsigned char>(text[j]))) ++j;
    if (j == i + 1 || j >= text.size() || text[j] != '#') continue;
    std::size_t end = j + 1;
    const std::string name = text.substr(i, end - i);
    if (name == "#KOPF#" || name == "#KOPF2#" || name == "#FUSS#" || name == "#KOPF_BILD#" || name == "#BILD#")
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string full = text.substr(i, end - i);
    if (seen.insert(full).second) list += full + "\r\n";
    i = end - 1;
  }
  count = seen.size();
  return list;
}

// Resident size of this process in KiB.
long ResidentKiB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Lib {
  void* handle;
  decltype(&OpenDB) openDB;
  decltype(&CloseDB) closeDB;
  decltype(&SetData) setData;
  decltype(&GetTextBlock) getTextBlock;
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

// ---------------------------------------------------------------------------------------
// Documents

struct Document {
  const char* name;
  const char* tmpl;
  int (*number)(int pat);
  int form;
};

const Document kDocuments[] = {
    {"fee invoice", "rechnung.txt", &praxis::Rechnung, 11},
    {"prosthetics inv.", "hkp_rechnung.txt", &praxis::HkpRechnung, 6},
    {"cost estimate", "kva.txt", &praxis::Kostenplan, 0},
    {"additional plan", "mkf.txt", &praxis::Zusatzplan, 0},
    {"laboratory slip", "laborbeleg.txt", &praxis::Laborbeleg, 0},
    {"laboratory order", "laborauftrag.txt", &praxis::Laborbeleg, 0},
};

struct Row {
  std::string document;
  int positions;
  double lib, bare;
  double roundTrips;
  std::size_t placeholders;
  // Medians of the thread's CPU time of one request: the library's and the bare replay's.
  double libCpu = 0, bareCpu = 0;
  // The same with the library whose catalogue lookups go one position at a time.
  double singleLib = 0, singleBare = 0, singleRoundTrips = 0;
};

// A library and what it sent for the requests of one document.
struct Recorded {
  const Lib* lib;
  Recording open;
  std::vector<Recording> requests;
  Conn bare{nullptr, &PQfinish};
  std::set<std::string> prepared;
};

// The answer buffer of GetTextBlock: large enough for every table of the run. Left
// uninitialised, so that only the part the answers use becomes resident.
constexpr std::size_t kAnswerSize = 256u << 20;
std::unique_ptr<char[]> g_Answer(new char[kAnswerSize]);

void Request1(const Lib& lib, const Document& d, int pat, const std::string& names) {
  if (!lib.setData(pat, d.number(pat), "abr1", 0, d.form, "")) Fail(std::string("SetData failed: ") + d.name);
  g_Answer[0] = '\0';
  if (!lib.getTextBlock(names.c_str(), g_Answer.get())) Fail(std::string("GetTextBlock failed: ") + d.name);
}

// OpenDB on the work folder, as recorded, and a bare connection of the same kind.
void Open(Recorded& r, const std::string& work) {
  r.open.clear();
  g_Recording = &r.open;
  if (!r.lib->openDB(work.c_str())) Fail("OpenDB failed");
  g_Recording = nullptr;
  r.bare = BareConnect();
  r.prepared.clear();
  PrepareAll(r.bare.get(), {&r.open}, r.prepared);
}

// The requests of a document once to prepare what they need, then once more as recorded;
// the bare connection prepares what the library prepared.
void Record(Recorded& r, const Document& d, int patients, const std::string& names) {
  Recording warm;
  g_Recording = &warm;
  for (int pat = 1; pat <= patients; ++pat) Request1(*r.lib, d, pat, names);
  r.requests.assign(static_cast<std::size_t>(patients), Recording());
  for (int pat = 1; pat <= patients; ++pat) {
    g_Recording = &r.requests[static_cast<std::size_t>(pat - 1)];
    Request1(*r.lib, d, pat, names);
  }
  g_Recording = nullptr;
  PrepareAll(r.bare.get(), {&warm}, r.prepared);
  for (const Recording& one : r.requests) PrepareAll(r.bare.get(), {&one}, r.prepared);
}

double MeanRoundTrips(const Recorded& r) {
  std::size_t trips = 0;
  for (const Recording& one : r.requests) trips += RoundTrips(one);
  return static_cast<double>(trips) / static_cast<double>(r.requests.size());
}

// The documents of the run: all, or those whose names --documents lists.
std::vector<const Document*> g_Documents;

std::vector<Row> BenchDocuments(const Lib& lib, const Lib* single, const Server& server, PGconn* admin,
                                const std::string& demo, const std::vector<int>& positions, int patients,
                                int rounds) {
  std::vector<Row> rows;
  std::map<std::string, std::string> names;
  std::map<std::string, std::size_t> counts;
  for (const Document& d : kDocuments) names[d.name] = Placeholders(ReadFile(demo + "/templates/" + d.tmpl), counts[d.name]);

  for (const int p : positions) {
    Database db(server, admin, "bench_" + std::to_string(::getpid()) + "_" + std::to_string(p));
    {
      const praxis::Praxis practice = praxis::Erzeuge({patients, p, 1});
      Conn c = db.connect();
      Exec(c.get(), "SET ROLE zantro");
      for (const std::string& sql : practice.sql) Exec(c.get(), sql);
      Exec(c.get(), "RESET ROLE; SET client_min_messages = error; ANALYZE");
    }
    const std::string work = WorkFolder(server, db.name(), demo);
    // One bare connection per library and practice, as each library keeps one.
    Recorded main{&lib, {}, {}, Conn(nullptr, &PQfinish), {}};
    Open(main, work);
    std::optional<Recorded> base;
    if (single) {
      base.emplace(Recorded{single, {}, {}, Conn(nullptr, &PQfinish), {}});
      Open(*base, work);
    }

    for (const Document* doc : g_Documents) {
      const Document& d = *doc;
      const std::string& list = names[d.name];
      Record(main, d, patients, list);
      if (base) Record(*base, d, patients, list);
      std::vector<double> tLib, tBare, tSingleLib, tSingleBare, cLib, cBare;
      for (int r = 0; r < rounds; ++r) {
        for (int pat = 1; pat <= patients; ++pat) {
          const std::size_t i = static_cast<std::size_t>(pat - 1);
          double c = ThreadCpuMs();
          auto t = Clock::now();
          Request1(lib, d, pat, list);
          tLib.push_back(Ms(Clock::now() - t));
          cLib.push_back(ThreadCpuMs() - c);
          c = ThreadCpuMs();
          t = Clock::now();
          Replay(main.bare.get(), main.requests[i], false);
          tBare.push_back(Ms(Clock::now() - t));
          cBare.push_back(ThreadCpuMs() - c);
          if (!base) continue;
          t = Clock::now();
          Request1(*single, d, pat, list);
          tSingleLib.push_back(Ms(Clock::now() - t));
          t = Clock::now();
          Replay(base->bare.get(), base->requests[i], false);
          tSingleBare.push_back(Ms(Clock::now() - t));
        }
      }
      Row row{d.name, p, Median(tLib), Median(tBare), MeanRoundTrips(main), counts[d.name], Median(cLib),
              Median(cBare)};
      if (base) {
        row.singleLib = Median(tSingleLib);
        row.singleBare = Median(tSingleBare);
        row.singleRoundTrips = MeanRoundTrips(*base);
      }
      rows.push_back(row);
    }
    lib.closeDB();
    if (single) single->closeDB();
    RemoveFolder(work);
  }
  return rows;
}

// The resident size over many requests in one process: the documents in turn, for
// the patients of a practice whose documents have `positions` positions.
std::string BenchMemory(const Lib& lib, const Server& server, PGconn* admin, const std::string& demo, int positions,
                        int patients, long requests) {
  std::map<std::string, std::string> names;
  for (const Document& d : kDocuments) {
    std::size_t count = 0;
    names[d.name] = Placeholders(ReadFile(demo + "/templates/" + d.tmpl), count);
  }
  Database db(server, admin, "bench_" + std::to_string(::getpid()) + "_memory");
  {
    const praxis::Praxis practice = praxis::Erzeuge({patients, positions, 2});
    Conn c = db.connect();
    Exec(c.get(), "SET ROLE zantro");
    for (const std::string& sql : practice.sql) Exec(c.get(), sql);
    Exec(c.get(), "RESET ROLE; SET client_min_messages = error; ANALYZE");
  }
  const std::string work = WorkFolder(server, db.name(), demo);
  if (!lib.openDB(work.c_str())) Fail("OpenDB failed");
  const long first = std::min(1000L, requests);
  long afterFirst = 0;
  const auto start = Clock::now();
  for (long i = 0; i < requests; ++i) {
    const std::size_t n = g_Documents.size();
    const Document& d = *g_Documents[static_cast<std::size_t>(i) % n];
    Request1(lib, d, static_cast<int>(static_cast<std::size_t>(i) / n % static_cast<std::size_t>(patients)) + 1,
             names[d.name]);
    if (i + 1 == first) afterFirst = ResidentKiB();
  }
  const double seconds = Ms(Clock::now() - start) / 1000;
  const long end = ResidentKiB();
  lib.closeDB();
  RemoveFolder(work);
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "memory: %ld requests in one process (the documents in turn, P = %d, %.0f s): resident "
                "%ld KiB after %ld requests, %ld KiB after %ld, growth %ld KiB",
                requests, positions, seconds, afterFirst, first, end, requests, end - afterFirst);
  return buf;
}

void PrintDocuments(const std::vector<Row>& rows, int patients, int rounds) {
  std::printf("documents: %d patients per practice, %d rounds; medians of one request "
              "(SetData and one GetTextBlock of every placeholder of the template)\n",
              patients, rounds);
  std::printf("%-16s %5s %6s %12s %10s %7s %12s %12s %12s %12s\n", "document", "P", "names", "library ms",
              "bare ms", "ratio", "round trips", "ms/position", "lib CPU us/P", "bare CPU us/P");
  for (const Row& r : rows)
    std::printf("%-16s %5d %6zu %12.3f %10.3f %7.2f %12.1f %12.4f %12.3f %12.3f\n", r.document.c_str(),
                r.positions, r.placeholders, r.lib, r.bare, r.bare > 0 ? r.lib / r.bare : 0.0, r.roundTrips,
                r.lib / r.positions, r.libCpu * 1000 / r.positions, r.bareCpu * 1000 / r.positions);
  if (!rows.empty() && rows.front().singleBare > 0) {
    std::printf("\nthe same requests with the catalogue lookups one position at a time (the library built with "
                "TPLMERGE_SINGLE_LOOKUPS)\n");
    std::printf("%-16s %5s %12s %10s %7s %12s %18s\n", "document", "P", "library ms", "bare ms", "ratio",
                "round trips", "library / this bare");
    for (const Row& r : rows)
      std::printf("%-16s %5d %12.3f %10.3f %7.2f %12.1f %18.2f\n", r.document.c_str(), r.positions, r.singleLib,
                  r.singleBare, r.singleLib / r.singleBare, r.singleRoundTrips, r.lib / r.singleBare);
    std::printf("\n");
  }
  // Linear cost: time per position at the largest P against the one before it.
  std::map<std::string, std::vector<const Row*>> byDoc;
  for (const Row& r : rows) byDoc[r.document].push_back(&r);
  for (const auto& [doc, list] : byDoc) {
    if (list.size() < 2) continue;
    const Row& a = *list[list.size() - 2];
    const Row& b = *list.back();
    std::printf("%-16s time per position at P = %d against P = %d: %.2f\n", doc.c_str(), b.positions, a.positions,
                (b.lib / b.positions) / (a.lib / a.positions));
  }
}

// ---------------------------------------------------------------------------------------
// Basics: OpenDB, SetData, a record-card write

std::string BasicPractice(int patients) {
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

void BenchBasics(const Lib& lib, const Server& server, PGconn* admin, int patients, int rounds) {
  Database db(server, admin, "bench_" + std::to_string(::getpid()) + "_basics");
  {
    Conn c = db.connect();
    Exec(c.get(), BasicPractice(patients));
  }
  Conn fixture = db.connect();
  char tmpl[] = "/tmp/tplmerge-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) Fail("mkdtemp failed");
  const std::string work = std::string(tmpl) + "/";
  WriteFile(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + work + "\r\nHost=127.0.0.1\r\n");
  WriteFile(work + "qxsyst.ini", "[DatenBank]\r\nAlias=" + db.name() + "\r\nPort=" + server.port +
                                     "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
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
    std::set<std::string> prepared;
    PrepareAll(c.get(), {&recWarm}, prepared);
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
  RemoveFolder(work);

  std::size_t setRequests = 0;
  for (const Recording& rec : recSet) setRequests += rec.size();
  std::printf("basics: %d patients, %d rounds; requests: OpenDB %zu, SetData %.1f, record-card write %zu\n", patients,
              rounds, recOpen.size(), static_cast<double>(setRequests) / patients, recWrite.size());
  std::printf("%-20s %12s %12s %8s\n", "median", "library ms", "bare ms", "ratio");
  const auto line = [](const char* name, const std::vector<double>& a, const std::vector<double>& b) {
    const double ma = Median(a), mb = Median(b);
    std::printf("%-20s %12.3f %12.3f %8.2f\n", name, ma, mb, mb > 0 ? ma / mb : 0.0);
  };
  line("OpenDB", libOpen, bareOpen);
  line("SetData", libSet, bareSet);
  line("record-card write", libWrite, bareWrite);
}

std::vector<int> IntList(const std::string& text) {
  std::vector<int> out;
  std::stringstream s(text);
  std::string item;
  while (std::getline(s, item, ',')) {
    const int v = std::atoi(item.c_str());
    if (v <= 0) Fail("--positions needs positive whole numbers separated by commas");
    out.push_back(v);
  }
  if (out.empty()) Fail("--positions needs at least one number");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const usage =
      "usage: tplmerge-bench --lib LIB --state PGTEST_STATE_DIR --demo DEMO_DIR [--positions 50,500,2000]\n"
      "         [--single-lookups-lib LIB] [--documents NAME,...] [--documents-patients N] [--rounds N]\n"
      "         [--memory-requests N] [--memory-positions N] [--patients N] [--only documents|basics]";
  std::string libPath, stateDir, demo, only, singleLibPath, documents;
  int patients = 200, rounds = 20, docPatients = 4;
  long memoryRequests = 100000;
  int memoryPositions = 10;
  std::vector<int> positions{50, 500, 2000};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&] {
      if (i + 1 >= argc) Fail(a + " needs a value");
      return std::string(argv[++i]);
    };
    if (a == "--lib") libPath = next();
    else if (a == "--state") stateDir = next();
    else if (a == "--demo") demo = next();
    else if (a == "--single-lookups-lib") singleLibPath = next();
    else if (a == "--positions") positions = IntList(next());
    else if (a == "--patients") patients = std::max(1, std::atoi(next().c_str()));
    else if (a == "--documents-patients") docPatients = std::max(1, std::atoi(next().c_str()));
    else if (a == "--rounds") rounds = std::max(1, std::atoi(next().c_str()));
    else if (a == "--memory-requests") memoryRequests = std::max(0L, std::atol(next().c_str()));
    else if (a == "--memory-positions") memoryPositions = std::max(1, std::atoi(next().c_str()));
    else if (a == "--only") only = next();
    else if (a == "--documents") documents = next();
    else Fail(usage);
  }
  if (libPath.empty() || stateDir.empty() || (demo.empty() && only != "basics") ||
      (!only.empty() && only != "documents" && only != "basics"))
    Fail(usage);

  const std::string wanted = "," + documents + ",";
  for (const Document& d : kDocuments) {
    std::string key = ",";
    key += d.name;
    key += ',';
    if (documents.empty() || wanted.find(key) != std::string::npos) g_Documents.push_back(&d);
  }
  if (g_Documents.empty()) Fail("--documents names none of the documents");

  const Server server = ReadState(stateDir);
  Conn admin = AdminConnect(server, "postgres");
  ::setenv("PGPASSWORD", server.password.c_str(), 1);
  // The library's messages are no results and cost no time of theirs; they are kept in a
  // file and shown at the end, since a table that disagrees with its invoice says so there.
  std::fflush(stderr);
  g_Stderr = ::dup(2);
  char messagesPath[] = "/tmp/tplmerge-bench-messages-XXXXXX";
  const int messages = ::mkstemp(messagesPath);
  if (g_Stderr < 0 || messages < 0 || ::dup2(messages, 2) < 0) Fail("cannot divert the library's messages");
  ::close(messages);

  void* handle = ::dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) Fail(std::string("dlopen: ") + ::dlerror());
  const Lib lib{handle,
                Sym<decltype(&OpenDB)>(handle, "OpenDB"),
                Sym<decltype(&CloseDB)>(handle, "CloseDB"),
                Sym<decltype(&SetData)>(handle, "SetData"),
                Sym<decltype(&GetTextBlock)>(handle, "GetTextBlock"),
                Sym<decltype(&AddKarteiEintrag)>(handle, "AddKarteiEintrag")};

  if (only != "basics") {
    std::optional<Lib> single;
    if (!singleLibPath.empty()) {
      void* h = ::dlopen(singleLibPath.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!h) Fail(std::string("dlopen: ") + ::dlerror());
      single = Lib{h,
                   Sym<decltype(&OpenDB)>(h, "OpenDB"),
                   Sym<decltype(&CloseDB)>(h, "CloseDB"),
                   Sym<decltype(&SetData)>(h, "SetData"),
                   Sym<decltype(&GetTextBlock)>(h, "GetTextBlock"),
                   Sym<decltype(&AddKarteiEintrag)>(h, "AddKarteiEintrag")};
    }
    const std::vector<Row> rows = BenchDocuments(lib, single ? &*single : nullptr, server, admin.get(), demo,
                                                 positions, docPatients, rounds);
    PrintDocuments(rows, docPatients, rounds);
    std::fflush(stdout);
    if (memoryRequests > 0) {
      std::printf("%s\n",
                  BenchMemory(lib, server, admin.get(), demo, memoryPositions, 10, memoryRequests).c_str());
      std::fflush(stdout);
    }
  }
  if (only != "documents") BenchBasics(lib, server, admin.get(), patients, rounds);

  // The payment code picture that the invoice wrote beside this program.
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string dir(self, static_cast<std::size_t>(n));
    dir = dir.substr(0, dir.rfind('/') + 1);
    std::remove((dir + "GiroCode.bmp").c_str());
  }

  // Distinct lines of the library's messages.
  std::fflush(stderr);
  std::ifstream in(messagesPath);
  std::map<std::string, int> lines;
  for (std::string line; std::getline(in, line);) ++lines[line];
  std::remove(messagesPath);
  if (!lines.empty()) {
    std::printf("library messages during the run:\n");
    for (const auto& [line, count] : lines) std::printf("  %6d x %s\n", count, line.c_str());
  }
  return 0;
}
