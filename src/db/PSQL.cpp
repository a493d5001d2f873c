// The connection and the queries over libpq.
#include "db/PSQL.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstring>

#include "db/PgInternal.h"
#include "platform/NumText.h"

AnsiString DbMessage(std::string_view who, std::string_view text) {
  if (who.empty()) return AnsiString(text);
  return AnsiString(who) + ": " + AnsiString(text);
}

namespace {

// The server's own words for a failed request: the primary message, else libpq's text of
// the result or of the connection (a lost connection answers no result at all).
AnsiString ServerMessage(const PGresult* r, PGconn* conn) {
  const char* text = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (!text || !*text) text = r ? PQresultErrorMessage(r) : nullptr;
  if ((!text || !*text) && conn) text = PQerrorMessage(conn);
  AnsiString msg = Trim(Utf8ToCp1252(text ? text : ""));
  return msg.empty() ? AnsiString("Unknown database error") : msg;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Connection

namespace {

using Clock = std::chrono::steady_clock;

AnsiString ConnectionMessage(PGconn* c, const char* fallback) {
  AnsiString msg = c ? Trim(Utf8ToCp1252(PQerrorMessage(c))) : AnsiString();
  return msg.empty() ? AnsiString(fallback) : msg;
}

}  // namespace

bool TPSQLDatabase::Impl::Usable() const { return conn && !lost && PQstatus(conn.get()) == CONNECTION_OK; }

bool TPSQLDatabase::Impl::EndedByServer() {
  // Most often the server sent nothing since its last answer: one look at the socket,
  // without a wait, and nothing is read. A server that ended the session leaves the socket
  // readable (its last words, the close after them) until it is read.
  const int socket = PQsocket(conn.get());
  if (socket >= 0 && pgdb::SocketQuiet(socket)) return PQstatus(conn.get()) != CONNECTION_OK;
  // The first read takes what is waiting (the server's last words before it closed), the
  // second meets the close that follows them. Both answer at once: the socket does not
  // block. What the server said goes to the connection's notice handler.
  for (int i = 0; i < 2; ++i) {
    if (PQconsumeInput(conn.get()) == 0) return true;
    PQisBusy(conn.get());
  }
  return PQstatus(conn.get()) != CONNECTION_OK;
}

void TPSQLDatabase::Impl::Drop() {
  conn.reset();
  statements.clear();
  ++epoch;
  lost = true;
}

PGconn* TPSQLDatabase::Impl::Conn(std::string_view who) {
  const bool armed = mayReconnect;
  mayReconnect = false;
  bool reconnect = armed && lost;
  if (conn) {
    const PGTransactionStatusType before = PQtransactionStatus(conn.get());
    if (!EndedByServer()) return conn.get();
    Drop();
    // Nothing of this request was sent yet; a transaction would be lost with the old
    // connection, and its next statement must not run outside of it.
    reconnect = before == PQTRANS_IDLE;
  }
  if (!reconnect) throw EDatabaseError(DbMessage(who, "Database not connected"));
  if (!connectFailure.empty() &&
      Clock::now() - connectFailedAt < std::chrono::milliseconds(connectRetryPauseMs))
    throw EDatabaseError(connectFailure);
  try {
    Connect();
  } catch (const EDatabaseError& e) {
    connectFailure = e.Message;
    connectFailedAt = Clock::now();
    throw;
  }
  return conn.get();
}

void TPSQLDatabase::Impl::Connect() {
  std::vector<const char*> keys, values;
  for (const auto& e : params) {
    if (e.second.empty()) continue;  // libpq's own default (PGPASSWORD, the password file, ...)
    keys.push_back(e.first.c_str());
    values.push_back(e.second.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);

  // expand_dbname 0: a database name is only ever a name, never a connection string.
  std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdbParams(keys.data(), values.data(), 0), &PQfinish);
  if (!c) throw EDatabaseError("Out of memory while connecting to the database");
  // libpq's text names host, port and user, never the password.
  if (PQstatus(c.get()) != CONNECTION_OK)
    throw EDatabaseError(ConnectionMessage(c.get(), "Connection to the database failed"));
  // Requests are sent and awaited without blocking, so that every wait has its limit.
  if (PQsetnonblocking(c.get(), 1) != 0)
    throw EDatabaseError(ConnectionMessage(c.get(), "Connection to the database failed"));
  // The server's notices have no reader here; the words of a server that ends the session
  // between two requests would otherwise land on standard error.
  PQsetNoticeProcessor(c.get(), [](void*, const char*) {}, nullptr);
  conn = std::move(c);
  statements.clear();
  ++epoch;
  lost = false;
  connectFailure.clear();
}

void TPSQLDatabase::Impl::Fail(std::string_view who, const PGresult* r) {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  lastSqlState = state ? state : "";
  AnsiString message = DbMessage(who, ServerMessage(r, conn.get()));
  if (conn && PQstatus(conn.get()) != CONNECTION_OK) Drop();
  throw EDatabaseError(std::move(message));
}

void TPSQLDatabase::Impl::Await(PGconn* c, std::string_view who) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(responseTimeoutMs);
  for (;;) {
    const int flush = PQflush(c);
    if (flush < 0) Fail(who, nullptr);
    if (flush == 0 && !PQisBusy(c)) return;
    int wait = -1;
    if (responseTimeoutMs > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        // A late answer would belong to this request: the connection cannot be used again.
        // Closed now, the server ends the session and rolls its transaction back as soon
        // as it notices, instead of holding its locks until this caller's next call.
        Drop();
        throw EDatabaseError(DbMessage(who, "The database server did not answer within " +
                                                IntToStr((responseTimeoutMs + 999) / 1000) + " seconds"));
      }
      wait = static_cast<int>(left);
    }
    const int socket = PQsocket(c);
    if (socket < 0) Fail(who, nullptr);
    std::string error;
    const int n = pgdb::WaitSocket(socket, flush == 1, wait, error);
    if (n < 0) {
      Drop();
      throw EDatabaseError(DbMessage(who, error));
    }
    if (n == 1) {
      if (PQconsumeInput(c) == 0) Fail(who, nullptr);
      // The server is answering: the limit counts its silence, not the whole request.
      deadline = Clock::now() + std::chrono::milliseconds(responseTimeoutMs);
    }
  }
}

pgdb::Result TPSQLDatabase::Impl::Request(std::string_view who, int (*send)(PGconn*, const void*), const void* sendArg,
                                          bool checked) {
  sent = false;
  PGconn* c = Conn(who, checked);
  try {
    if (send(c, sendArg) == 0) Fail(who, nullptr);
    sent = true;
    ++roundTrips;
    // All results of the request are read; the last one answers, the first failure wins.
    pgdb::Result last, failed;
    for (;;) {
      Await(c, who);
      pgdb::Result r(PQgetResult(c));
      if (!r) break;
      const ExecStatusType status = PQresultStatus(r.get());
      const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
      if (!ok && !failed) failed = std::move(r);
      else if (ok) last = std::move(r);
      if (PQstatus(c) != CONNECTION_OK) break;
    }
    if (failed || !last) Fail(who, failed.get());
    return last;
  } catch (const EDatabaseError&) {
    throw;
  } catch (...) {
    // Whatever stopped the exchange half way left the protocol in an unknown state.
    Drop();
    throw;
  }
}

pgdb::Result TPSQLDatabase::Impl::PrepareAndRun(std::string_view who, const std::string& name, const std::string& sql,
                                                const std::vector<const char*>& values, bool& prepared, bool checked) {
  sent = false;
  PGconn* c = Conn(who, checked);
  prepared = false;
  try {
    const int n = static_cast<int>(values.size());
    if (PQenterPipelineMode(c) == 0 || PQsendPrepare(c, name.c_str(), sql.c_str(), 0, nullptr) == 0 ||
        PQsendQueryPrepared(c, name.c_str(), n, values.data(), nullptr, nullptr, 0) == 0 || PQpipelineSync(c) == 0)
      Fail(who, nullptr);
    sent = true;
    ++roundTrips;
    // The results of the two commands, each ended by a null result, then the sync point.
    pgdb::Result first[2];
    int command = 0;
    for (;;) {
      Await(c, who);
      pgdb::Result r(PQgetResult(c));
      if (!r) {
        if (PQstatus(c) != CONNECTION_OK || ++command > 2) break;
        continue;
      }
      if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC) break;
      if (command < 2 && !first[command]) first[command] = std::move(r);
    }
    if (PQstatus(c) != CONNECTION_OK || PQexitPipelineMode(c) == 0) Fail(who, first[0] ? first[0].get() : nullptr);
    if (!first[0] || PQresultStatus(first[0].get()) != PGRES_COMMAND_OK) Fail(who, first[0].get());
    prepared = true;
    const ExecStatusType status = first[1] ? PQresultStatus(first[1].get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
      Fail(who, first[1].get());
    return std::move(first[1]);
  } catch (const EDatabaseError&) {
    throw;
  } catch (...) {
    Drop();
    throw;
  }
}

TPSQLDatabase::TPSQLDatabase() : impl_(std::make_unique<Impl>()) {}

TPSQLDatabase::~TPSQLDatabase() = default;

bool TPSQLDatabase::Connected() const { return impl_->Usable(); }

void TPSQLDatabase::ArmReconnect() { impl_->mayReconnect = true; }

void TPSQLDatabase::ClearConnectFailure() { impl_->connectFailure.clear(); }

void TPSQLDatabase::SetConnected(bool on) {
  if (on && Connected()) return;
  if (!on && !impl_->conn) return;
  impl_->conn.reset();
  impl_->statements.clear();
  impl_->lost = false;
  impl_->mayReconnect = false;
  impl_->connectFailure.clear();
  ++impl_->epoch;
  if (!on) return;

  // Keywords and values in UTF-8; a later entry of the same keyword replaces an earlier
  // one, so the properties win over the parameter list.
  std::vector<std::pair<std::string, std::string>> kv;
  auto set = [&kv](std::string key, std::string value) {
    for (auto& e : kv)
      if (SameText(e.first, key)) {
        e.second = std::move(value);
        return;
      }
    kv.emplace_back(std::move(key), std::move(value));
  };
  for (const AnsiString& line : Params.Lines()) {
    const std::size_t eq = line.find('=');
    if (eq == AnsiString::npos) continue;
    AnsiString key = AnsiLowerCase(Trim(std::string_view(line).substr(0, eq)));
    if (key.empty() || key == "client_encoding") continue;
    set(key, Cp1252ToUtf8(Trim(std::string_view(line).substr(eq + 1))));
  }
  if (!Host.empty()) set("host", Cp1252ToUtf8(Host));
  char port[16];
  set("port", std::string(port, std::to_chars(port, port + sizeof port, Port).ptr));
  if (!DatabaseName.empty()) set("dbname", Cp1252ToUtf8(DatabaseName));
  if (!UserName.empty()) set("user", Cp1252ToUtf8(UserName));
  if (!UserPassword.empty()) set("password", Cp1252ToUtf8(UserPassword));
  // Texts always travel as UTF-8 (converted here); dates and times in the ISO form the
  // fields parse, whatever the database's own DateStyle says.
  set("client_encoding", "UTF8");
  std::string options = "-c DateStyle=ISO,YMD";
  for (auto& e : kv)
    if (e.first == "options") options += " " + e.second;
  set("options", options);

  impl_->params = std::move(kv);
  impl_->responseTimeoutMs = ResponseTimeoutMs > 0 ? ResponseTimeoutMs : 0;
  impl_->connectRetryPauseMs = ConnectRetryPauseMs > 0 ? ConnectRetryPauseMs : 0;
  impl_->Connect();
  impl_->roundTrips = 0;
}

// The connection has no component name: its messages are the server's alone.
void TPSQLDatabase::Execute(const AnsiString& sql) {
  impl_->ForgetKept();
  const std::string text = Cp1252ToUtf8(sql);
  impl_->Request({}, [&](PGconn* c) { return PQsendQuery(c, text.c_str()); });
}

void TPSQLDatabase::StartTransaction() {
  if (InTransaction()) throw EDatabaseError("A transaction is already active");
  Execute("BEGIN");
}

void TPSQLDatabase::Commit() {
  impl_->ForgetKept();
  pgdb::Result r;
  try {
    r = impl_->Request({}, [](PGconn* c) { return PQsendQuery(c, "COMMIT"); });
  } catch (const EDatabaseError& e) {
    // Sent, and the connection ended before the answer came (none in time, the session
    // ended): the server may have committed or not.
    if (impl_->sent && !impl_->conn) throw ECommitUnknown(e.Message);
    throw;
  }
  // The server ends a failed transaction with ROLLBACK even when asked to commit: that is
  // no success.
  if (std::string_view(PQcmdStatus(r.get())) == "ROLLBACK")
    throw EDatabaseError("The transaction failed and was rolled back");
}

void TPSQLDatabase::Rollback() { Execute("ROLLBACK"); }

bool TPSQLDatabase::InTransaction() const {
  if (!Connected()) return false;
  const PGTransactionStatusType s = PQtransactionStatus(impl_->conn.get());
  return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

std::uint64_t TPSQLDatabase::RoundTrips() const { return impl_->roundTrips; }

void TPSQLDatabase::KeepRows() {
  impl_->ForgetKept();
  impl_->keeping = true;
}

void TPSQLDatabase::DropKeptRows() {
  impl_->ForgetKept();
  impl_->keeping = false;
}

// ---------------------------------------------------------------------------------------
// Results

QueryResult::QueryResult(pgdb::Result r, AnsiString name) : res(std::move(r)), queryName(std::move(name)) {
  static std::uint64_t lastId = 0;
  id = ++lastId;
  rows = PQntuples(res.get());
  cols = PQnfields(res.get());
  const auto n = static_cast<std::size_t>(cols);
  columns_.resize(n);
  keys.reserve(n);
  // A name the server gave in lower case and in ASCII (nearly every one) is its own key,
  // read in place in the result; the others are converted and lowered into `lowered`.
  std::size_t others = 0;
  for (int c = 0; c < cols; ++c) {
    columns_[static_cast<std::size_t>(c)].kind = pgdb::KindOf(PQftype(res.get(), c));
    const std::string_view own = PQfname(res.get(), c);
    const bool lower = std::none_of(own.begin(), own.end(), [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || static_cast<unsigned char>(ch) >= 0x80;
    });
    keys.push_back(lower ? own : std::string_view());
    if (!lower) ++others;
  }
  // Reserved at once: the keys point into `lowered`, which does not move from here on.
  lowered.reserve(others);
  for (std::size_t c = 0; c < n && others > 0; ++c) {
    if (keys[c].data() != nullptr) continue;
    lowered.push_back(AnsiLowerCase(Utf8ToCp1252(PQfname(res.get(), static_cast<int>(c)))));
    keys[c] = lowered.back();
  }
  std::size_t size = 8;
  while (size < 2 * n) size *= 2;
  slots.assign(size, -1);
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t i = pgdb::TextHash()(keys[c]) & (size - 1);
    for (; slots[i] >= 0; i = (i + 1) & (size - 1))
      if (keys[static_cast<std::size_t>(slots[i])] == keys[c]) break;
    if (slots[i] < 0) slots[i] = static_cast<int>(c);  // the first column of a name wins
  }
}

int QueryResult::FindLower(std::string_view name) const {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = pgdb::TextHash()(name) & mask; slots[i] >= 0; i = (i + 1) & mask)
    if (keys[static_cast<std::size_t>(slots[i])] == name) return slots[i];
  return -1;
}

int QueryResult::Find(std::string_view name) const {
  // The names are held in lower case: a name with a capital letter is looked up only so.
  const bool capital = std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const int c = capital ? -1 : FindLower(name);
  return c >= 0 ? c : FindLower(AnsiLowerCase(name));
}

void QueryResult::ThrowNotFound(std::string_view name) const {
  throw EDatabaseError(DbMessage(queryName, "Field '" + AnsiString(name) + "' not found"));
}

const pgdb::Cell* ResultValues::TakeColumn(int col) const { return FullResult(this).Take(col); }

const pgdb::Cell* QueryResult::Take(int col) const {
  TakeColumns(std::span<const int>(&col, 1));
  return columns_[static_cast<std::size_t>(col)].cells.get();
}

void QueryResult::TakeColumns(std::span<const int> wanted) const {
  constexpr std::size_t kAtOnce = 32;
  // The columns not taken yet, each once.
  std::array<int, kAtOnce> which;
  std::array<pgdb::Cell*, kAtOnce> out;
  std::size_t n = 0;
  for (const int col : wanted) {
    if (col < 0 || col >= this->cols) continue;
    const Column& column = columns_[static_cast<std::size_t>(col)];
    if (column.cells) continue;
    // At least one cell, so that a column once taken is never taken again.
    column.cells.reset(new pgdb::Cell[static_cast<std::size_t>(rows > 0 ? rows : 1)]);
    which[n] = col;
    out[n] = column.cells.get();
    if (++n == kAtOnce) {
      TakeRows(which.data(), out.data(), n);
      n = 0;
    }
  }
  if (n > 0) TakeRows(which.data(), out.data(), n);
}

void QueryResult::TakeRows(const int* which, pgdb::Cell* const* out, std::size_t n) const {
  // Row by row: libpq keeps a row's values together, so one pass over the rows reads the
  // result's memory once, in order. Every value of a result in text form ends with a zero
  // byte and has its length at hand (PQgetlength); a NULL reads as the empty text.
  PGresult* r = res.get();
  for (int row = 0; row < rows; ++row) {
    for (std::size_t k = 0; k < n; ++k) {
      const int col = which[k];
      pgdb::Cell& c = out[k][row];
      const char* value = PQgetvalue(r, row, col);
      c.text = value;
      c.length = *value != '\0' ? static_cast<int>(std::strlen(value)) : PQgetisnull(r, row, col) ? -1 : 0;
    }
  }
}

std::string_view QueryResult::Converted(int row, int col, std::string_view raw) const {
  if (converted_.empty()) converted_.resize(static_cast<std::size_t>(cols));
  std::unique_ptr<std::string_view[]>& views = converted_[static_cast<std::size_t>(col)];
  if (!views) views.reset(new std::string_view[static_cast<std::size_t>(rows)]());
  std::string_view& v = views[static_cast<std::size_t>(row)];
  if (v.empty()) {
    Utf8ToCp1252(raw, scratch_);
    char* p = kept_.Platz(scratch_.size());
    std::memcpy(p, scratch_.data(), scratch_.size());
    v = std::string_view(p, scratch_.size());
  }
  return v;
}

std::string_view QueryResult::Raw(int row, int col) const {
  return {PQgetvalue(res.get(), row, col), static_cast<std::size_t>(PQgetlength(res.get(), row, col))};
}

TField::TField(std::shared_ptr<const QueryResult> result, int column, int row)
    : TFieldRef(result.get(), column, row), owner_(std::move(result)) {}

TField TRecord::FieldByName(std::string_view name) const {
  const int c = result_->Find(name);
  if (c < 0) result_->ThrowNotFound(name);
  return TField(result_, c, row_);
}

// ---------------------------------------------------------------------------------------
// SQL text

void TQuerySQL::Add(const AnsiString& line) {
  lines_.Add(line);
  owner_.SQLChanged();
}

void TQuerySQL::Clear() {
  lines_.Clear();
  owner_.SQLChanged();
}

void TQuerySQL::SetText(const AnsiString& text) {
  lines_.SetText(text);
  owner_.SQLChanged();
}

// ---------------------------------------------------------------------------------------
// Query

// The rows of a batch of keys: the key as on the wire -> its rows in the batch's result.
struct TPSQLQuery::Supply {
  RunTable rows;
};

void RunTable::Grow(std::size_t size) {
  std::vector<Slot> old = std::move(slots_);
  slots_ = std::vector<Slot>(size);
  mask_ = size - 1;
  for (Slot& o : old) {
    if (!o.rows) continue;
    std::size_t i = o.hash & mask_;
    while (slots_[i].rows) i = (i + 1) & mask_;
    slots_[i] = std::move(o);
  }
}

void RunTable::Reserve(std::size_t more) {
  std::size_t size = slots_.empty() ? 16 : slots_.size();
  while ((used_ + more) * 2 > size) size *= 2;
  if (size != slots_.size()) Grow(size);
}

void RunTable::Set(std::string_view key, std::size_t h, std::shared_ptr<const RowSet> rows) {
  // At most half full, so that a probe soon meets a free entry.
  if ((used_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 16 : slots_.size() * 2);
  std::size_t i = h & mask_;
  for (; slots_[i].rows; i = (i + 1) & mask_) {
    if (slots_[i].hash == h && pgdb::SameBytes(slots_[i].key, key)) {
      // The key of the rows entered now, as the rows before may go with it.
      slots_[i].key = key;
      slots_[i].rows = std::move(rows);
      return;
    }
  }
  slots_[i].hash = h;
  slots_[i].key = key;
  slots_[i].rows = std::move(rows);
  ++used_;
}

namespace {

// The parameter values of a run as the kept rows know it: one value as it is sent, else
// each value (NULL apart from every text) with its length, so that no two runs share it.
std::string_view JoinedRunKey(const std::vector<std::unique_ptr<TParam>>& params, std::string& buf) {
  buf.clear();
  for (const auto& p : params) {
    if (p->IsNull()) {
      buf += 'N';
      continue;
    }
    buf += std::to_string(p->Wire().size());
    buf += ':';
    buf += p->Wire();
  }
  return buf;
}

inline std::string_view RunKey(const std::vector<std::unique_ptr<TParam>>& params, std::string& buf) {
  if (params.size() == 1 && !params[0]->IsNull()) return params[0]->Wire();
  return JoinedRunKey(params, buf);
}

}  // namespace

struct TPSQLQuery::State {
  bool parsed = false;
  std::string wireSql;  // UTF-8, parameters as $n
  std::vector<std::unique_ptr<TParam>> params;

  bool wantPrepared = false;
  const TPSQLDatabase* stmtDatabase = nullptr;
  std::uint64_t stmtEpoch = 0;
  std::string stmtName;

  std::shared_ptr<const Supply> supply;
  // The rows the open query holds: the result of its run, or the rows of a result that a
  // supply or the kept rows served it; a filter set later keeps to them. Null when closed.
  std::shared_ptr<const RowSet> rows;
  // The kept runs of this statement, found once per generation of the kept rows.
  KeptRuns* keptRuns = nullptr;
  std::uint64_t keptGeneration = 0;
  std::string keyBuffer;  // the key of several parameter values

  // The rows a filter chose (the cursor's `visible_` then lists them).
  std::vector<int> filtered;
  int rowsAffected = 0;
};

TPSQLQuery::TPSQLQuery(TPSQLDatabase* database, AnsiString name)
    : Database(database), Name(std::move(name)), SQL(*this), st_(std::make_unique<State>()) {}

TPSQLQuery::~TPSQLQuery() = default;

void TPSQLQuery::SQLChanged() {
  Close();
  st_->keptRuns = nullptr;
  st_->parsed = false;
  st_->wantPrepared = false;
  st_->stmtDatabase = nullptr;
  st_->stmtName.clear();
}

inline void TPSQLQuery::EnsureParsed() const {
  if (!st_->parsed) ParseSql();
}

// Parameters that keep their name across a change of the SQL keep their value.
void TPSQLQuery::ParseSql() const {
  State& st = *st_;
  pgdb::RewrittenSql rw = pgdb::RewriteParams(Cp1252ToUtf8(SQL.Text()));
  std::vector<std::unique_ptr<TParam>> params;
  for (const AnsiString& n : rw.names) {
    std::unique_ptr<TParam> p;
    for (auto& old : st.params)
      if (old && SameText(old->Name, n)) {
        p = std::move(old);
        p->Name = n;
        break;
      }
    params.push_back(p ? std::move(p) : std::make_unique<TParam>(n));
  }
  st.params = std::move(params);
  st.wireSql = std::move(rw.text);
  st.parsed = true;
}

int TPSQLQuery::ParamCount() const {
  EnsureParsed();
  return static_cast<int>(st_->params.size());
}

TParam& TPSQLQuery::Params(int index) {
  EnsureParsed();
  if (index < 0 || index >= static_cast<int>(st_->params.size())) throw ERangeError();
  return *st_->params[static_cast<std::size_t>(index)];
}

TParam& TPSQLQuery::ParamByName(std::string_view name) {
  EnsureParsed();
  for (auto& p : st_->params)
    if (SameText(p->Name, name)) return *p;
  throw EDatabaseError(DbMessage(Name, "Parameter '" + AnsiString(name) + "' not found"));
}

void TPSQLQuery::ClearParams() {
  EnsureParsed();
  for (auto& p : st_->params) p->Clear();
}

bool TPSQLQuery::Prepared() const {
  return st_->wantPrepared && Database && st_->stmtDatabase == Database &&
         st_->stmtEpoch == Database->impl().epoch && Database->Connected();
}

namespace {

TPSQLDatabase::Impl& DatabaseOf(TPSQLDatabase* db, const AnsiString& who) {
  if (!db) throw EDatabaseError(DbMessage(who, "No database"));
  return db->impl();
}

}  // namespace

void TPSQLQuery::Prepare() {
  TPSQLDatabase::Impl& db = DatabaseOf(Database, Name);
  // Connected (anew, when a reconnect is armed) before the statements are looked up.
  db.Conn(Name);
  EnsureParsed();
  if (TrimView(st_->wireSql).empty()) throw EDatabaseError(DbMessage(Name, "No SQL statement available"));
  st_->wantPrepared = true;
  if (Prepared()) return;
  auto it = db.statements.find(st_->wireSql);
  if (it == db.statements.end()) {
    std::string stmt = "tplmerge_" + std::to_string(db.statementCounter + 1);
    const std::string& sql = st_->wireSql;
    db.Request(Name, [&](PGconn* c) { return PQsendPrepare(c, stmt.c_str(), sql.c_str(), 0, nullptr); }, true);
    ++db.statementCounter;
    it = db.statements.emplace(sql, std::move(stmt)).first;
  }
  st_->stmtName = it->second;
  st_->stmtDatabase = Database;
  st_->stmtEpoch = db.epoch;
}

void TPSQLQuery::PrepareOnFirstRun() {
  EnsureParsed();
  st_->wantPrepared = true;
}

// One round trip with the current parameter values: on the prepared statement when the
// query runs prepared (prepared in the same round trip when this connection lacks it),
// else as a one-off statement.
std::shared_ptr<const QueryResult> TPSQLQuery::Run() {
  TPSQLDatabase::Impl& db = DatabaseOf(Database, Name);
  EnsureParsed();
  State& st = *st_;
  if (TrimView(st.wireSql).empty()) throw EDatabaseError(DbMessage(Name, "No SQL statement available"));
  std::vector<const char*> values;
  values.reserve(st.params.size());
  for (const auto& p : st.params) values.push_back(p->IsNull() ? nullptr : p->Wire().c_str());
  const int n = static_cast<int>(values.size());
  const std::string& sql = st.wireSql;
  pgdb::Result r;
  if (!st.wantPrepared) {
    r = db.Request(Name, [&](PGconn* c) {
      return PQsendQueryParams(c, sql.c_str(), n, nullptr, values.data(), nullptr, nullptr, 0);
    });
  } else {
    // A reconnect armed for this request happens before the statement is looked up; the
    // first run uses the connection so made sure of, a run again after a refusal looks anew.
    db.Conn(Name);
    bool checked = true;
    const auto runPrepared = [&] {
      if (!Prepared()) {
        const auto it = db.statements.find(sql);
        if (it != db.statements.end()) {
          st.stmtName = it->second;
          st.stmtDatabase = Database;
          st.stmtEpoch = db.epoch;
        }
      }
      if (Prepared()) {
        const std::string& name = st.stmtName;
        return db.Request(
            Name, [&](PGconn* c) { return PQsendQueryPrepared(c, name.c_str(), n, values.data(), nullptr, nullptr, 0); },
            checked);
      }
      std::string name = "tplmerge_" + std::to_string(db.statementCounter + 1);
      bool prepared = false;
      const auto remember = [&] {
        if (!prepared) return;
        ++db.statementCounter;
        db.statements[sql] = name;
        st.stmtName = name;
        st.stmtDatabase = Database;
        st.stmtEpoch = db.epoch;
      };
      try {
        pgdb::Result result = db.PrepareAndRun(Name, name, sql, values, prepared, checked);
        remember();
        return result;
      } catch (...) {
        remember();
        throw;
      }
    };
    try {
      r = runPrepared();
    } catch (const EDatabaseError& e) {
      // A table of the statement changed its columns since it was prepared: the server
      // refused it before running anything, so it is prepared anew and sent once more, as
      // a statement that was never prepared would simply have run.
      if (db.lastSqlState != "0A000" || e.Message.find("cached plan must not change result type") == AnsiString::npos ||
          !db.Usable() || !Prepared())
        throw;
      const auto it = db.statements.find(sql);
      if (it != db.statements.end() && it->second == st.stmtName) db.statements.erase(it);
      st.stmtDatabase = nullptr;
      checked = false;
      r = runPrepared();
    }
  }
  return std::make_shared<const QueryResult>(std::move(r), Name);
}

inline KeptRuns* TPSQLQuery::KeptRunsOf() {
  if (!KeepsRows || Database == nullptr) return nullptr;
  TPSQLDatabase::Impl& db = Database->impl();
  if (!db.keeping) return nullptr;
  State& st = *st_;
  if (st.keptRuns == nullptr || st.keptGeneration != db.keptGeneration) {
    EnsureParsed();
    st.keptRuns = &db.kept[st.wireSql];
    st.keptGeneration = db.keptGeneration;
  }
  return st.keptRuns;
}

inline void TPSQLQuery::SetPos(int pos) {
  pos_ = pos;
  curRow_ = pos < 0 ? -1 : visible_ != nullptr ? visible_[pos] : pos;
}

// Which rows of the result (those it was served with) pass the filter; the cursor goes to
// the first of them. Without a filter the served rows are the visible ones as they are.
inline void TPSQLQuery::ApplyFilter() {
  State& st = *st_;
  if (filtered_ && filter_) {
    FilterRows();
  } else {
    const RowSet& set = *st.rows;
    visible_ = set.all ? nullptr : set.rows;
    count_ = set.all ? set.result->rows : set.count;
  }
  bof_ = true;
  eof_ = count_ == 0;
  SetPos(count_ == 0 ? -1 : 0);
}

void TPSQLQuery::FilterRows() {
  State& st = *st_;
  const RowSet& set = *st.rows;
  const int n = set.all ? set.result->rows : set.count;
  st.filtered.clear();
  for (int k = 0; k < n; ++k) {
    const int row = set.all ? k : set.rows[k];
    if (filter_(TRecord(set.result, row))) st.filtered.push_back(row);
  }
  visible_ = st.filtered.data();
  count_ = static_cast<int>(st.filtered.size());
}

void TPSQLQuery::Open() {
  if (Active()) return;
  State& st = *st_;
  // A key of the supply, else the rows kept for the context, else the server.
  if (const std::shared_ptr<const Supply>& s = st.supply) {
    EnsureParsed();
    if (st.params.size() == 1 && !st.params[0]->IsNull()) {
      if (const auto* set = s->rows.Find(st.params[0]->Wire())) st.rows = *set;
    }
  }
  KeptRuns* kept = st.rows ? nullptr : KeptRunsOf();
  if (kept != nullptr) {
    if (const auto* set = kept->runs.Find(RunKey(st.params, st.keyBuffer))) st.rows = *set;
  }
  if (!st.rows) {
    auto rows = std::make_shared<RowSet>();
    rows->result = Run();
    if (kept != nullptr) {
      rows->key.assign(RunKey(st.params, st.keyBuffer));
      kept->runs.Set(rows->key, rows);
    }
    st.rows = std::move(rows);
  }
  Serve(st.rows);
}

inline void TPSQLQuery::Serve(const std::shared_ptr<const RowSet>& rows) {
  State& st = *st_;
  st.rows = rows;
  curResult_ = st.rows->result.get();
  curId_ = curResult_->id;
  try {
    ApplyFilter();
  } catch (...) {
    Close();
    throw;
  }
}

bool TPSQLQuery::OpenKey(const AnsiString& key) {
  Close();
  Params(0).SetAsString(key);
  return OpenSetKey();
}

bool TPSQLQuery::OpenKey(int key) {
  Close();
  Params(0).SetAsInteger(key);
  return OpenSetKey();
}

bool TPSQLQuery::OpenSetKey() {
  // As Open looks: a key of the supply, else the rows kept for the context; else Open asks
  // the server (and looks once more, at no cost worth a request).
  State& st = *st_;
  if (st.params.size() == 1) {
    const std::string& key = st.params[0]->Wire();
    const std::shared_ptr<const RowSet>* set = st.supply ? st.supply->rows.Find(key) : nullptr;
    if (set == nullptr)
      if (const KeptRuns* kept = KeptRunsOf()) set = kept->runs.Find(key);
    if (set != nullptr) {
      Serve(*set);
      return count_ >= 1;
    }
  }
  Open();
  return RecordCount() >= 1;
}

void TPSQLQuery::Close() {
  State& st = *st_;
  st.rows.reset();
  visible_ = nullptr;
  count_ = 0;
  pos_ = -1;
  eof_ = bof_ = true;
  curResult_ = nullptr;
  curId_ = 0;
  curRow_ = -1;
}

void TPSQLQuery::ExecSQL() {
  Close();
  if (Database != nullptr) Database->impl().ForgetKept();
  const std::shared_ptr<const QueryResult> r = Run();
  const char* n = PQcmdTuples(r->res.get());
  int v = 0;
  std::from_chars(n, n + std::char_traits<char>::length(n), v);
  st_->rowsAffected = v;
}

int TPSQLQuery::RowsAffected() const { return st_->rowsAffected; }

namespace {

[[noreturn]] void ThrowClosed(const AnsiString& who) {
  throw EDatabaseError(DbMessage(who, "Cannot perform this operation on a closed dataset"));
}

}  // namespace

namespace {

// The distinct texts of a list, numbered in the order they first appear and found by one
// hash: open addressing over a table of at least twice their number.
class TextIndex {
 public:
  explicit TextIndex(std::size_t n) {
    std::size_t size = 16;
    while (size < 2 * n) size *= 2;
    slots_.assign(size, -1);
    mask_ = size - 1;
    texts_.reserve(n);
    hashes_.reserve(n);
  }
  void Add(std::string_view t) {
    const std::size_t h = pgdb::TextHash()(t);
    std::size_t i = h & mask_;
    for (; slots_[i] >= 0; i = (i + 1) & mask_)
      if (Is(slots_[i], h, t)) return;
    slots_[i] = static_cast<int>(texts_.size());
    texts_.push_back(t);
    hashes_.push_back(h);
  }
  // The number of `t`, -1 when it is none of the texts.
  int Find(std::string_view t) const {
    const std::size_t h = pgdb::TextHash()(t);
    for (std::size_t i = h & mask_; slots_[i] >= 0; i = (i + 1) & mask_)
      if (Is(slots_[i], h, t)) return slots_[i];
    return -1;
  }
  const std::vector<std::string_view>& Texts() const { return texts_; }
  std::size_t HashOf(std::size_t k) const { return hashes_[k]; }

 private:
  bool Is(int k, std::size_t h, std::string_view t) const {
    return hashes_[static_cast<std::size_t>(k)] == h && pgdb::SameBytes(texts_[static_cast<std::size_t>(k)], t);
  }
  std::vector<int> slots_;
  std::vector<std::string_view> texts_;
  std::vector<std::size_t> hashes_;
  std::size_t mask_ = 0;
};

}  // namespace

void TPSQLQuery::SetSupply(const TPSQLQuery& rows, std::string_view column, const std::vector<TParam>& keys) {
  std::vector<std::string_view> wire;
  wire.reserve(keys.size());
  for (const TParam& k : keys)
    if (!k.IsNull()) wire.push_back(k.Wire());
  SetSupply(rows, column, std::span<const std::string_view>(wire));
}

void TPSQLQuery::SetSupply(const TPSQLQuery& rows, std::string_view column, std::span<const std::string_view> keys) {
  if (!rows.Active()) ThrowClosed(rows.Name);
  const std::shared_ptr<const QueryResult>& result = rows.st_->rows->result;
  const int c = result->Find(column);
  if (c < 0) result->ThrowNotFound(column);
  // Each key once, as on the wire.
  TextIndex index(keys.size());
  for (const std::string_view k : keys) index.Add(k);
  const std::vector<std::string_view>& texts = index.Texts();
  // The key of every row, and how many rows each key has.
  const std::size_t n = texts.size();
  std::vector<int> keyOf(static_cast<std::size_t>(result->rows));
  std::vector<int> start(n + 1, 0);
  for (int row = 0; row < result->rows; ++row) {
    std::string_view raw;
    const int k = result->Value(row, c, raw) ? index.Find(raw) : -1;
    // A row whose key is not written as one of the keys (the server compared it another
    // way) could belong to any of them: then no key is served, each asks the server.
    if (k < 0) {
      st_->supply.reset();
      return;
    }
    keyOf[static_cast<std::size_t>(row)] = k;
    ++start[static_cast<std::size_t>(k) + 1];
  }
  for (std::size_t k = 0; k < n; ++k) start[k + 1] += start[k];
  // The rows of each key in the order of the result, one key after the other.
  auto batch = std::make_shared<RowBatch>();
  batch->rows.resize(static_cast<std::size_t>(result->rows));
  std::vector<int> next(start.begin(), start.end() - 1);
  for (int row = 0; row < result->rows; ++row)
    batch->rows[static_cast<std::size_t>(next[static_cast<std::size_t>(keyOf[static_cast<std::size_t>(row)])]++)] = row;
  batch->sets.resize(n);
  std::size_t length = 0;
  for (const std::string_view t : texts) length += t.size();
  batch->keys.reserve(length);
  std::vector<std::string_view> own(n);
  for (std::size_t k = 0; k < n; ++k) {
    RowSet& set = batch->sets[k];
    set.result = result;
    set.all = false;
    set.rows = batch->rows.data() + start[k];
    set.count = start[k + 1] - start[k];
    // Reserved above: the texts do not move.
    own[k] = std::string_view(batch->keys.data() + batch->keys.size(), texts[k].size());
    batch->keys.append(texts[k]);
  }
  const auto setOf = [&](std::size_t k) { return std::shared_ptr<const RowSet>(batch, &batch->sets[k]); };
  // The rows of the keys are this statement's answers to them: while the connection keeps
  // rows, they are kept for the context and served from there.
  if (KeptRuns* kept = KeptRunsOf()) {
    kept->runs.Reserve(n);
    for (std::size_t k = 0; k < n; ++k) kept->runs.Set(own[k], index.HashOf(k), setOf(k));
    return;
  }
  auto s = std::make_shared<Supply>();
  s->rows.Reserve(n);
  for (std::size_t k = 0; k < n; ++k) s->rows.Set(own[k], index.HashOf(k), setOf(k));
  // The keys of a supply set before are still served.
  if (st_->supply)
    st_->supply->rows.ForEach([&](std::string_view key, const std::shared_ptr<const RowSet>& set) {
      if (s->rows.Find(key) == nullptr) s->rows.Set(key, set);
    });
  st_->supply = std::move(s);
}

void TPSQLQuery::ClearSupply() { st_->supply.reset(); }

bool TPSQLQuery::HasKeptRows(const TParam& key) { return !key.IsNull() && HasKeptRows(std::string_view(key.Wire())); }

bool TPSQLQuery::HasKeptRows(std::string_view key) {
  const KeptRuns* kept = KeptRunsOf();
  return kept != nullptr && ParamCount() == 1 && kept->runs.Find(key) != nullptr;
}

void TPSQLQuery::First() {
  if (!Active()) ThrowClosed(Name);
  SetPos(count_ == 0 ? -1 : 0);
  bof_ = true;
  eof_ = count_ == 0;
}

void TPSQLQuery::NextAtEnd() {
  if (!Active()) ThrowClosed(Name);
  // The last row stays current, as in the class library.
  eof_ = true;
}

void TPSQLQuery::Prior() {
  if (!Active()) ThrowClosed(Name);
  if (pos_ > 0) {
    SetPos(pos_ - 1);
    bof_ = false;
    eof_ = false;
  } else {
    bof_ = true;
  }
}

void TPSQLQuery::Last() {
  if (!Active()) ThrowClosed(Name);
  SetPos(count_ - 1);
  eof_ = true;
  bof_ = count_ == 0;
}


TField TPSQLQuery::FieldByName(std::string_view name) const {
  if (!Active()) ThrowClosed(Name);
  const std::shared_ptr<const QueryResult>& r = st_->rows->result;
  const int c = r->Find(name);
  if (c < 0) r->ThrowNotFound(name);
  return TField(r, c, curRow_);
}

TField TPSQLQuery::Fields(int index) const {
  if (!Active()) ThrowClosed(Name);
  const std::shared_ptr<const QueryResult>& r = st_->rows->result;
  if (index < 0 || index >= r->cols) throw ERangeError();
  return TField(r, index, curRow_);
}

int TPSQLQuery::FieldCount() const { return Active() ? curResult_->cols : 0; }

int TPSQLQuery::FieldIndex(std::string_view name) const {
  if (!Active()) ThrowClosed(Name);
  const QueryResult& r = FullResult(curResult_);
  const int c = r.Find(name);
  if (c < 0) r.ThrowNotFound(name);
  return c;
}

TFieldRef TPSQLQuery::FieldRef(int index) const {
  if (!Active()) ThrowClosed(Name);
  const ResultValues* r = curResult_;
  if (index < 0 || index >= r->cols) throw ERangeError();
  return TFieldRef(r, index, curRow_);
}

std::uint64_t TPSQLQuery::ResultId() const { return curId_; }

TSpalten::TSpalten(const TPSQLQuery& query, std::initializer_list<std::string_view> names)
    : query_(query), names_(names), columns_(names.size(), -1) {}

TFieldRef TSpalten::Resolve(std::size_t i) const {
  const ResultValues* r = query_.curResult_;
  if (r == nullptr) ThrowClosed(query_.Name);
  if (r->id != resultId_) {
    // Another result: the numbers of the list's names are looked up again, those it has
    // taken out of the result together (a walk reads every column of the list, row by
    // row). A name the result lacks stays unresolved and fails only when it is read, so
    // that a column the walk never reads is never missed.
    const QueryResult& full = FullResult(r);
    for (std::size_t k = 0; k < names_.size(); ++k) columns_[k] = full.Find(names_[k]);
    full.TakeColumns(columns_);
    resultId_ = r->id;
  }
  int& c = columns_.at(i);
  if (c < 0) c = query_.FieldIndex(names_[i]);
  return TFieldRef(r, c, query_.curRow_);
}

void TPSQLQuery::SetFilter(AnsiString text, TRowFilter predicate) {
  filterText_ = std::move(text);
  filter_ = std::move(predicate);
  if (Active() && filtered_) ApplyFilter();
}

void TPSQLQuery::SetFiltered(bool on) {
  if (on == filtered_) return;
  filtered_ = on;
  if (Active()) ApplyFilter();
}
