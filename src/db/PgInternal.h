// Internals of the database components shared by the files of src/db: the owners of the
// libpq handles, the fetched rows of one Open, the SQL parameter rewriter and the text
// forms of the server's values. Only src/db includes this header (it pulls in libpq-fe.h).
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/PSQL.h"
#include "platform/Textablage.h"

namespace pgdb {

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
// The one owner of a PGresult. Made only by the requests of TPSQLDatabase::Impl.
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Type OIDs of the built-in types the fields convert (pg_type.oid, fixed since forever).
namespace oid {
constexpr Oid Bool = 16, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Float4 = 700, Float8 = 701,
              BpChar = 1042, VarChar = 1043, Date = 1082, Time = 1083, Timestamp = 1114,
              TimestampTz = 1184, Numeric = 1700;
}

// How the fields read the values of a column of a type.
constexpr Kind KindOf(Oid type) {
  switch (type) {
    case oid::Bool: return Kind::Bool;
    case oid::Int2: case oid::Int4: return Kind::Int;
    case oid::Int8: return Kind::Int8;
    case oid::Numeric: return Kind::Numeric;
    case oid::Float4: case oid::Float8: return Kind::Float;
    case oid::Date: return Kind::Date;
    case oid::Time: return Kind::Time;
    case oid::Timestamp: case oid::TimestampTz: return Kind::Timestamp;
    default: return Kind::Text;
  }
}

using TextHash = TTextHash;


// Whether two texts are the same; a short one (nearly every key) compared in a few words
// without a call.
inline bool SameBytes(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  const auto word = [](const char* s) {
    std::uint64_t w;
    std::memcpy(&w, s, sizeof w);
    return w;
  };
  const auto half = [](const char* s) {
    std::uint32_t w;
    std::memcpy(&w, s, sizeof w);
    return w;
  };
  if (n >= 8) {
    if (n > 16) return std::memcmp(p, q, n) == 0;
    return ((word(p) ^ word(q)) | (word(p + n - 8) ^ word(q + n - 8))) == 0;
  }
  if (n >= 4) return ((half(p) ^ half(q)) | (half(p + n - 4) ^ half(q + n - 4))) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

// The SQL of a query with ":name" parameters replaced by "$1 ...".
struct RewrittenSql {
  std::string text;                // the SQL as sent, with $n
  std::vector<AnsiString> names;   // parameter names in order of first appearance
};
// Parameters are ':' followed by a letter or '_' and further letters, digits or '_'.
// String literals ('...', E'...'), quoted names ("..."), dollar-quoted text, comments
// and "::" casts are copied unchanged. A name repeated (without regard to case) gets the
// number of its first appearance.
RewrittenSql RewriteParams(std::string_view sql);

// Server text forms (DateStyle ISO) to the class library's values. Each answers false
// when the text is not of the form, so that the caller raises its own error.
bool ParseIsoDate(std::string_view s, TDateTime& out);       // "2024-03-01"
bool ParseIsoTime(std::string_view s, double& dayFraction);  // "10:30:00[.ffffff]"
bool ParseIsoTimestamp(std::string_view s, TDateTime& out);  // date, blank, time[, zone]
// Exact decimal text of a numeric ("-12.3400") as Currency, beyond four decimals rounded
// to the nearest count with ties to even; false for NaN, infinities and values outside
// Currency.
bool DecimalToCurrency(std::string_view s, Currency& out);
// The text of a float or numeric as the nearest double, as from_chars reads it (also
// "NaN" and the infinities); false for anything else.
bool ParseDouble(std::string_view s, double& out);
// ParsePlainDecimal (PSQL.h) reads the server's plain form of a numeric for both values;
// each of the two alone, for a text of the same form: the Currency DecimalToCurrency
// gives (false also beyond Currency), the double ParseDouble gives.
bool PlainToCurrency(std::string_view s, Currency& c);
bool PlainToDouble(std::string_view s, double& f);
// Exact decimal text rounded to a whole number, ties to even; false outside 32 bits.
bool DecimalToInt(std::string_view s, int& out);
// Exact decimal text in the locale's form, without trailing zeros ("12,5", "100").
AnsiString DecimalToText(std::string_view s, char decimalSeparator);

// Waits on the connection's socket (PQsocket) until the server has something to read, an
// error or a hang-up is signalled, or, with `forWrite`, it takes more data; at most `ms`
// milliseconds, without a limit when negative. Answers 1 when there is something to read
// (or an error or a hang-up), 2 when it only takes more data, 0 at the limit or when a
// signal ended the wait early (the caller checks its own limit), and -1 with
// the system's text in `error` when the wait itself failed. One file per target: poll on
// Linux (PgWait_posix.cpp), WSAPoll on Windows (PgWait_win32.cpp).
int WaitSocket(int socket, bool forWrite, int ms, std::string& error);
// Whether the socket has nothing to read and signals no error or hang-up at this moment,
// looked at without waiting. False also when the look itself failed.
bool SocketQuiet(int socket);

}  // namespace pgdb

// The fetched rows of one Open, with the column lookup built once.
struct QueryResult : ResultValues {
  pgdb::Result res;
  AnsiString queryName;            // for error messages
  // The column names in lower case, found by one hash over a table of a power of two, at
  // most half full (the first column of a name wins): a name asked for in lower case, as
  // nearly every read asks, is found without a copy. A name the server gave in lower case
  // and in ASCII is its own key, in the result; the others are converted to CP1252 and
  // lowered into `lowered`.
  std::vector<std::string_view> keys;
  std::vector<AnsiString> lowered;
  std::vector<int> slots;  // -1 free, else a column

  explicit QueryResult(pgdb::Result r, AnsiString name);
  int Find(std::string_view name) const;  // -1 when there is no such column
  int FindLower(std::string_view name) const;  // the same for a name in lower case
  // EDatabaseError "<query>: Field '<name>' not found".
  [[noreturn]] void ThrowNotFound(std::string_view name) const;
  std::string_view Raw(int row, int col) const;
  // The text of a value as the server sent it; false for NULL.
  bool Value(int row, int col, std::string_view& raw) const {
    const pgdb::Cell& c = CellsOf(col)[row];
    if (c.length < 0) return false;
    raw = std::string_view(c.text, static_cast<std::size_t>(c.length));
    return true;
  }

  // The values of a column out of the result (ResultValues::CellsOf, on its first read).
  const pgdb::Cell* Take(int col) const;
  // The same for every column of `cols` not taken yet (a column number outside the result
  // is passed over), in one pass over the rows.
  void TakeColumns(std::span<const int> cols) const;

  // The CP1252 text of the value `raw` of a text column at (row, col), a text that is not
  // ASCII throughout: converted on its first read and kept with the result, so that every
  // later read of the same value (a catalogue row that many positions name) takes the kept
  // text. Valid as long as the result. What is kept is never longer than the values it
  // was converted from (a character takes at most as many bytes in CP1252 as in UTF-8).
  std::string_view Converted(int row, int col, std::string_view raw) const;

 private:
  // The values of the `n` columns `cols` into `out[k]`, row by row.
  void TakeRows(const int* cols, pgdb::Cell* const* out, std::size_t n) const;
  // Per column: null until a value of it is converted, then a view per row (empty: not
  // converted yet; a converted text is never empty).
  mutable std::vector<std::unique_ptr<std::string_view[]>> converted_;
  mutable Textablage<4096> kept_;  // the converted texts, in blocks that never move
  mutable AnsiString scratch_;  // the text being converted
};

// The whole result behind the values a field reads.
inline const QueryResult& FullResult(const ResultValues* values) { return *static_cast<const QueryResult*>(values); }

// Some rows of a result, as a supply or the kept rows serve them to an Open: all of its
// rows, or those of one key of a batch.
struct RowSet {
  std::shared_ptr<const QueryResult> result;
  bool all = true;
  // When not all: `count` rows of the result, listed at `rows` (in the batch the set
  // belongs to, which lives as long as the set).
  const int* rows = nullptr;
  int count = 0;
  // The parameter values of a run the kept rows hold, as the table of runs knows it.
  std::string key;
};

// The row sets of the keys of one batch, one owner for all: the rows of each key are
// listed one key after the other in `rows`.
struct RowBatch {
  std::vector<int> rows;
  std::vector<RowSet> sets;
  // The keys' texts one after the other, as the tables of the sets know them.
  std::string keys;
};

// Row sets by the parameter values they answer: open addressing over a table of a power
// of two, each entry with its hash, so that a lookup hashes the value once and compares
// the texts only of an entry with the same hash.
class RunTable {
 public:
  const std::shared_ptr<const RowSet>* Find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t h = pgdb::TextHash()(key);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.rows) return nullptr;
      if (s.hash == h && pgdb::SameBytes(s.key, key)) return &s.rows;
    }
  }
  // Enters `rows` (not null) for `key`, in place of any before. The text of `key` belongs
  // to `rows` (the set's own key, or the keys of its batch): it lives as long as they do.
  // `hash` is TextHash of the key.
  void Set(std::string_view key, std::size_t hash, std::shared_ptr<const RowSet> rows);
  void Set(std::string_view key, std::shared_ptr<const RowSet> rows) { Set(key, pgdb::TextHash()(key), std::move(rows)); }
  // Room for `more` entries beyond those it holds, made at once.
  void Reserve(std::size_t more);
  template <typename F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.rows) f(std::string_view(s.key), s.rows);
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::string_view key;                // into the rows' own texts
    std::shared_ptr<const RowSet> rows;  // null: free
  };
  void Grow(std::size_t size);
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// The rows kept of one statement: its parameter values (one value as it is sent,
// several each with its length) -> rows.
struct KeptRuns {
  RunTable runs;
};

struct TPSQLDatabase::Impl {
  using Clock = std::chrono::steady_clock;

  std::unique_ptr<PGconn, decltype(&PQfinish)> conn{nullptr, &PQfinish};
  // The rows kept for the context: SQL as sent -> its runs. `keptGeneration` changes
  // whenever they are forgotten, so that a query knows when its statement's runs are gone.
  bool keeping = false;
  std::unordered_map<std::string, KeptRuns> kept;
  std::uint64_t keptGeneration = 0;
  void ForgetKept() {
    kept.clear();
    ++keptGeneration;
  }
  std::uint64_t roundTrips = 0;
  // Bumped on every connect and disconnect, so that a query knows when its prepared
  // statement died with the old connection.
  std::uint64_t epoch = 0;
  // Statements prepared on this connection: SQL as sent -> statement name.
  std::unordered_map<std::string, std::string> statements;
  std::uint64_t statementCounter = 0;
  // The keywords and values of the last connect, for a reconnect.
  std::vector<std::pair<std::string, std::string>> params;
  int responseTimeoutMs = 0;
  // The connection made by SetConnected broke or stopped answering and was closed; it is
  // made anew only by a request that may reconnect.
  bool lost = false;
  // ArmReconnect: the next request may connect anew once.
  bool mayReconnect = false;
  // The last request was handed to the connection (its answer may not have come).
  bool sent = false;
  // The message of the last reconnect that failed and when it failed; empty when none
  // failed since the last connect.
  AnsiString connectFailure;
  Clock::time_point connectFailedAt;
  int connectRetryPauseMs = 0;
  // The SQLSTATE of the last failed request ("" when the server gave none).
  std::string lastSqlState;

  // The open connection. What the server sent since the last answer is read first: a
  // connection it has ended meanwhile (a restart, an ended session) is closed and, as
  // nothing of the request was sent on it, made anew when it held no transaction. A
  // connection lost during a request is made anew only when a reconnect is armed (the
  // arming is consumed either way). EDatabaseError "<who>: Database not connected"
  // otherwise, or libpq's message of the failed reconnect, which a reconnect within the
  // pause after it answers again without a new attempt.
  PGconn* Conn(std::string_view who);
  // Conn, or the connection as it is when the caller has just made sure of it.
  PGconn* Conn(std::string_view who, bool checked) { return checked && Usable() ? conn.get() : Conn(who); }
  bool Usable() const;
  // Connects with `params`; throws EDatabaseError with libpq's message (never the password).
  void Connect();
  // Closes a connection that failed or stopped answering at once, so that the server ends
  // its session and any transaction of it; the connection counts as lost.
  void Drop();

  // One request: `send` queues it on the connection, then every result of it is read,
  // each wait limited by the response time-out. Counts one round trip and checks the
  // status once: a failure raises EDatabaseError "<who>: <server message>". A time-out or
  // a broken connection closes the connection.
  // `checked`: the caller has just made sure of the connection with Conn for this request
  // and sent nothing since; the connection is not looked at again.
  template <typename Send>
  pgdb::Result Request(std::string_view who, const Send& send, bool checked = false) {
    return Request(who, [](PGconn* c, const void* s) { return (*static_cast<const Send*>(s))(c); }, &send, checked);
  }
  pgdb::Result Request(std::string_view who, int (*send)(PGconn*, const void*), const void* sendArg, bool checked);
  // Prepares `sql` as `name` and runs it with `values` in one round trip (a pipeline).
  // The statement counts as prepared when its preparation succeeded, even if the run fails.
  pgdb::Result PrepareAndRun(std::string_view who, const std::string& name, const std::string& sql,
                             const std::vector<const char*>& values, bool& prepared, bool checked);

 private:
  // Whether the server has ended the connection since its last answer.
  bool EndedByServer();
  // Flushes what is queued and waits until a result can be read without blocking.
  void Await(PGconn* c, std::string_view who);
  [[noreturn]] void Fail(std::string_view who, const PGresult* r);
};
// "<who>: <text>", or the text alone when the component has no name.
AnsiString DbMessage(std::string_view who, std::string_view text);
