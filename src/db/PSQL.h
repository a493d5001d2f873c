// The database components over libpq: a connection (TPSQLDatabase) and queries
// (TPSQLQuery) with named parameters, fields read by name and an optional row filter.
// Results are held in memory; text is UTF-8 on the wire and CP1252 here. libpq-fe.h stays
// inside src/db.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/StringList.h"
#include "platform/TextHash.h"

class TPSQLQuery;
struct QueryResult;  // the fetched rows of one Open (src/db only)
struct KeptRuns;     // the rows a statement keeps for the context (src/db only)
struct RowSet;       // rows of a result served to an Open (src/db only)

// A COMMIT was sent and its answer never came (none within the time-out, the connection
// lost): the server may have committed the transaction or not.
class ECommitUnknown : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// The connection. Set the properties, then SetConnected(true); an error of the server or
// of the network raises EDatabaseError with libpq's message (never the password).
class TPSQLDatabase {
 public:
  TPSQLDatabase();
  ~TPSQLDatabase();
  TPSQLDatabase(const TPSQLDatabase&) = delete;
  TPSQLDatabase& operator=(const TPSQLDatabase&) = delete;

  AnsiString DatabaseName;
  AnsiString Host;
  int Port = 5432;
  AnsiString UserName;
  // Empty: libpq takes the password from the deployment (PGPASSWORD, the password file).
  AnsiString UserPassword;
  // "UTF8"; the client encoding is always UTF-8, the texts are converted at this boundary.
  AnsiString CharSet = "UTF8";
  // Further "key=value" connection parameters (time-out, SSL mode ...); none of its own.
  TStringList Params;
  // The longest silence of the server while a request waits for its answer, in
  // milliseconds; 0 waits as long as it takes. When it passes, the request fails and the
  // connection is closed at once (the server then ends the session and rolls back its
  // transaction): a server that stopped answering must not hold the caller.
  int ResponseTimeoutMs = 0;
  // How long after a reconnect failed the requests that may reconnect fail at once with
  // its message instead of trying again, in milliseconds.
  int ConnectRetryPauseMs = 5000;

  void SetConnected(bool on);
  // False also when the connection broke (server restarted, backend ended, no answer).
  bool Connected() const;
  void Close() { SetConnected(false); }

  // Every request first reads what the server sent since its last answer. A connection
  // that the server has ended meanwhile (a restart, an ended session) is made anew before
  // the request is sent, with the parameters of the last connect, unless it held a
  // transaction; nothing was sent on it, so nothing is sent twice.
  // A connection lost during a request (no answer in time, broken half way) stays lost,
  // and that request is never sent again. ArmReconnect lets the next request connect anew
  // once; the next request consumes it whether or not the connection was lost, so a
  // connection lost in the middle of a call stays so until the next call arms this again.
  // Every prepared statement is prepared again on first use on a new connection.
  void ArmReconnect();
  // After a reconnect failed, requests fail with its message without a new attempt for
  // ConnectRetryPauseMs; this lets the next one try at once (a new document).
  void ClearConnectFailure();

  // One transaction on the connection (the record-card write).
  void StartTransaction();
  // ECommitUnknown when the COMMIT was sent and no answer came; EDatabaseError when it
  // failed before it was sent or the server answered that it did not commit.
  void Commit();
  void Rollback();
  bool InTransaction() const;

  // Runs a statement without result rows (LOCK TABLE ..., SET ...).
  void Execute(const AnsiString& sql);

  // Requests sent to the server since the connection was made (prepare, execute, ...).
  std::uint64_t RoundTrips() const;

  // Rows kept for one context: from KeepRows() on, an Open of a query that keeps its rows
  // (TPSQLQuery::KeepsRows) is answered from the rows its statement gave before with the
  // same parameter values, as the server gave them, without a request. KeepRows() again
  // forgets them and starts anew, DropKeptRows() forgets them and stops keeping. A
  // statement run for its effect (ExecSQL, Execute, a transaction) forgets them too, so
  // that no answer after a write of this connection comes from rows read before it.
  void KeepRows();
  void DropKeptRows();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// A hash of a short text, eight bytes at a time: for keys as a lookup is asked for them
// or as they go on the wire, and for column names.
struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return static_cast<std::size_t>(TextHash64(s)); }
};

enum class TFieldType { ftUnknown, ftString, ftSmallint, ftInteger, ftLargeint, ftBoolean, ftFloat,
                        ftBCD, ftDate, ftTime, ftDateTime };

namespace pgdb {

// How the fields read the values of a column, by its type.
enum class Kind : unsigned char { Bool, Int, Int8, Numeric, Float, Date, Time, Timestamp, Text };

// One value of a result as the server sent it.
struct Cell {
  const char* text;
  int length;  // -1: NULL
  // The text of a value that is not NULL.
  std::string_view View() const { return std::string_view(text, static_cast<std::uint32_t>(length)); }
};

// A whole number of at most nine digits, with a minus sign or without, read in place: the
// number from_chars reads. False for any other text (the caller then reads it the long way).
inline bool ParseShortInt(std::string_view s, int& out) {
  const bool negative = !s.empty() && s[0] == '-';
  const std::size_t n = s.size() - (negative ? 1 : 0);
  if (n == 0 || n > 9) return false;
  int v = 0;
  for (std::size_t i = negative ? 1 : 0; i < s.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
    if (d > 9) return false;
    v = v * 10 + static_cast<int>(d);
  }
  out = negative ? -v : v;
  return true;
}

// The server's plain form of a numeric, "-?digits[.digits]" with at most fifteen digits
// and four decimals, read once for both: the double ParseDouble gives and the Currency
// DecimalToCurrency gives. False, with nothing set, for any other text (the caller then
// reads it each way).
bool ParsePlainDecimal(std::string_view s, double& f, Currency& c);

}  // namespace pgdb

// The values of one result by column, as the fields read them; the rest of a result
// (names, types, the rows of libpq) is the database components' own (QueryResult).
class ResultValues {
 public:
  int rows = 0;
  int cols = 0;
  // A number of its own for every result, so that a list of column numbers knows which
  // result it was resolved for.
  std::uint64_t id = 0;

  pgdb::Kind KindOf(int col) const { return columns_[static_cast<std::size_t>(col)].kind; }
  // The values of a column, row by row. They are taken out of the result once, when the
  // column is first read, since a walk reads each column of every row, many of them more
  // than once.
  const pgdb::Cell* CellsOf(int col) const {
    const pgdb::Cell* c = columns_[static_cast<std::size_t>(col)].cells.get();
    return c != nullptr ? c : TakeColumn(col);
  }

 protected:
  ResultValues() = default;
  ~ResultValues() = default;
  ResultValues(const ResultValues&) = delete;
  ResultValues& operator=(const ResultValues&) = delete;

  struct Column {
    mutable std::unique_ptr<pgdb::Cell[]> cells;  // null until first read
    pgdb::Kind kind = pgdb::Kind::Text;
  };
  std::vector<Column> columns_;

 private:
  const pgdb::Cell* TakeColumn(int col) const;
};

// A column of one row of a query's result (or of one row, for a row filter). Reads on a
// NULL value or without a row give "", 0, the zero date or false. A value that does not
// convert raises EConvertError.
// A TFieldRef does not keep the rows alive: it reads them while the query that gave it
// holds them, as a walk over the rows reads each row's columns.
// The usual values (a text of ASCII, a short whole number, a plain numeric) are read
// inline; every other goes the long way in src/db.
class TFieldRef {
 public:
  TFieldRef(const ResultValues* result, int column, int row) : result_(result), column_(column), row_(row) {}

  AnsiString FieldName() const;
  TFieldType DataType() const;
  bool IsNull() const {
    const pgdb::Cell* c = CellOf();
    return c == nullptr || c->length < 0;
  }
  // The class library's text of the value: dates in the short date, booleans "True" or
  // "False", numbers with the locale's decimal separator and no thousands separator.
  AnsiString AsString() const;
  // The same into `out`, whose room is used again: for the long texts a walk reads.
  void AsString(AnsiString& out) const;
  // The same text as a view, for a text that is only printed or compared: into the rows
  // for a text of ASCII alone or a whole number, into the text the rows keep of a text
  // converted from UTF-8 (both valid while the query holds these rows), else into `room`,
  // which receives the converted text (a number, a date ...).
  std::string_view AsStringView(AnsiString& room) const;
  int AsInteger() const {
    const pgdb::Cell* c = CellOf();
    int v;
    if (c != nullptr && result_->KindOf(column_) == pgdb::Kind::Int && c->length > 0 &&
        pgdb::ParseShortInt(c->View(), v))
      return v;
    return ConvertedInteger();
  }
  Currency AsCurrency() const;
  double AsFloat() const;
  // AsFloat and AsCurrency of the same field at once, the text read once: true for NULL
  // and for the server's plain text of a whole number or numeric with at most four
  // decimals. False, with nothing set, for any other value: the caller reads it each way.
  bool PlainNumber(double& f, Currency& c) const {
    const pgdb::Cell* cell = CellOf();
    if (cell == nullptr || cell->length < 0) {
      f = 0.0;
      c = {};
      return true;
    }
    const pgdb::Kind kind = result_->KindOf(column_);
    if (kind != pgdb::Kind::Numeric && kind != pgdb::Kind::Int && kind != pgdb::Kind::Int8) return false;
    return pgdb::ParsePlainDecimal(cell->View(), f, c);
  }
  TDateTime AsDateTime() const;
  bool AsBoolean() const;

 protected:
  // The value's cell; nullptr without a row.
  const pgdb::Cell* CellOf() const {
    return result_ != nullptr && row_ >= 0 ? &result_->CellsOf(column_)[row_] : nullptr;
  }
  // The value as the server wrote it; false for NULL and without a row.
  bool Value(std::string_view& raw) const {
    const pgdb::Cell* c = CellOf();
    if (c == nullptr || c->length < 0) return false;
    raw = c->View();
    return true;
  }

  const ResultValues* result_;
  int column_;
  int row_;  // -1: no row

 private:
  // The reads of every value that is not read inline.
  AnsiString ConvertedString() const;
  int ConvertedInteger() const;
};

// A field that keeps the rows it reads from alive: after its query is closed or opened
// again it still reads the row it was taken from.
class TField : public TFieldRef {
 public:
  TField(std::shared_ptr<const QueryResult> result, int column, int row);

 private:
  std::shared_ptr<const QueryResult> owner_;
};

// One row as a row filter sees it.
class TRecord {
 public:
  TRecord(std::shared_ptr<const QueryResult> result, int row) : result_(std::move(result)), row_(row) {}
  // EDatabaseError "Field '<name>' not found" for an unknown column.
  TField FieldByName(std::string_view name) const;

 private:
  std::shared_ptr<const QueryResult> result_;
  int row_;
};

using TRowFilter = std::function<bool(const TRecord&)>;

class TPSQLQuery;

// The column numbers of a fixed list of names in a query's result, looked up once per
// result (again only when the query holds another one), so that a walk reads the columns
// of every row by number: `s[kArt].AsInteger()` with the names in the order of the
// caller's enum.
class TSpalten {
 public:
  TSpalten(const TPSQLQuery& query, std::initializer_list<std::string_view> names);
  TSpalten(const TSpalten&) = delete;
  TSpalten& operator=(const TSpalten&) = delete;
  // Column `i` of the list in the query's current row; EDatabaseError as FieldByName when
  // the result lacks the name. A column already looked up in the result the query holds
  // is read inline.
  [[gnu::always_inline]] inline TFieldRef operator[](std::size_t i) const;

 private:
  // The first read of a column in a result, and every read on a closed query.
  TFieldRef Resolve(std::size_t i) const;

  const TPSQLQuery& query_;
  std::vector<std::string_view> names_;
  mutable std::vector<int> columns_;
  mutable std::uint64_t resultId_ = 0;
};

// A parameter value, set with one of the typed setters.
class TParam {
 public:
  explicit TParam(AnsiString name) : Name(std::move(name)) {}
  AnsiString Name;

  void Clear();  // NULL
  void SetAsInteger(int v);
  void SetAsSmallInt(int v);
  void SetAsString(const AnsiString& v);
  void SetAsBoolean(bool v);
  void SetAsFloat(double v);
  void SetAsCurrency(Currency v);
  void SetAsDate(TDateTime v);
  void SetAsDateTime(TDateTime v);

  bool IsNull() const { return null_; }
  // The value as sent to the server (UTF-8 text).
  const std::string& Wire() const { return wire_; }

 private:
  bool null_ = true;
  std::string wire_;
};

// The SQL text of a query as a list of lines; every change unprepares the query and
// parses its parameters anew.
class TQuerySQL {
 public:
  explicit TQuerySQL(TPSQLQuery& owner) : owner_(owner) {}
  void Add(const AnsiString& line);
  void Clear();
  void SetText(const AnsiString& text);
  AnsiString Text() const { return lines_.Text(); }
  int Count() const { return lines_.Count(); }
  const TStringList& Lines() const { return lines_; }

 private:
  TPSQLQuery& owner_;
  TStringList lines_;
};

class TPSQLQuery {
 public:
  explicit TPSQLQuery(TPSQLDatabase* database = nullptr, AnsiString name = {});
  ~TPSQLQuery();
  TPSQLQuery(const TPSQLQuery&) = delete;
  TPSQLQuery& operator=(const TPSQLQuery&) = delete;

  TPSQLDatabase* Database;
  AnsiString Name;  // the component name, carried in error messages
  TQuerySQL SQL;
  // The rows of this query may be kept for the context while its database keeps rows.
  bool KeepsRows = false;

  // Parameters written ":name" in the SQL, in order of first appearance (string
  // literals, quoted names and "::" casts are no parameters).
  int ParamCount() const;
  TParam& Params(int index);  // ERangeError outside the list
  TParam& ParamByName(std::string_view name);  // EDatabaseError "Parameter '<name>' not found"
  void ClearParams();  // sets every parameter to NULL

  // Prepares the statement on the server, once per connection and SQL text.
  void Prepare();
  // Runs the statement prepared from now on, without a request of its own: the first Open
  // or ExecSQL on a connection that lacks the statement prepares and runs it in one round
  // trip. Until then Prepared() is false.
  void PrepareOnFirstRun();
  bool Prepared() const;

  // Runs the SQL and holds all its rows; an open query is left as it is.
  void Open();
  // Harmless when closed. The row filter stays.
  void Close();
  // A keyed lookup of a statement with one parameter: Close, the parameter set to `key`
  // (as SetAsString or SetAsInteger set it), Open; answers whether a row was found. A key
  // that the supply or the rows kept for the context hold is served straight from them.
  // ERangeError as Params(0) for a statement without a parameter.
  bool OpenKey(const AnsiString& key);
  bool OpenKey(int key);
  bool Active() const { return curResult_ != nullptr; }
  // Runs a statement without result rows.
  void ExecSQL();
  // Rows touched by the last ExecSQL.
  int RowsAffected() const;

  void First();
  void Next() {
    if (curResult_ != nullptr && pos_ + 1 < count_) {
      ++pos_;
      curRow_ = visible_ != nullptr ? visible_[pos_] : pos_;
      bof_ = false;
      eof_ = false;
    } else {
      NextAtEnd();
    }
  }
  void Prior();
  void Last();
  bool Eof() const { return curResult_ == nullptr || eof_; }
  bool Bof() const { return curResult_ == nullptr || bof_; }
  // Rows that pass the filter; 0 when closed.
  int RecordCount() const { return curResult_ != nullptr ? count_ : 0; }
  bool IsEmpty() const { return RecordCount() == 0; }

  // Column by name without regard to case; EDatabaseError "Field '<name>' not found".
  // On a closed query EDatabaseError "<Name>: Cannot perform this operation on a closed
  // dataset".
  TField FieldByName(std::string_view name) const;
  TField Fields(int index) const;
  int FieldCount() const;
  // The column number of a name in the open result, found as FieldByName finds it (with
  // its errors), and the column of that number in the current row, read in place.
  int FieldIndex(std::string_view name) const;
  TFieldRef FieldRef(int index) const;
  // Which result the query holds: another number after every Open that fetched rows, the
  // same for the rows a supply serves from one batch; 0 when closed.
  std::uint64_t ResultId() const;

  // Row filter: kept across Close and Open until switched off. The text describes it
  // (the class library's filter text); the predicate decides.
  void SetFilter(AnsiString text, TRowFilter predicate);
  const AnsiString& FilterText() const { return filterText_; }
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }

  // Rows of many keys fetched in one request and served by Open: while a supply is set,
  // an Open whose one parameter holds a key of the supply takes that key's rows from it,
  // as the server answers them, without a request. `rows` is an open query over the same
  // table and columns that holds the rows of all the keys; `column` is its column that
  // the parameter equals (a text or integer column, compared as the server writes it).
  // A key without a row answers no row. Close and the filter behave as after any Open.
  // The keys of a supply set before stay served. A query that keeps its rows keeps those
  // of the keys for the context instead, and serves them from there.
  void SetSupply(const TPSQLQuery& rows, std::string_view column, const std::vector<TParam>& keys);
  // The same with the keys' values as they go on the wire (UTF-8).
  void SetSupply(const TPSQLQuery& rows, std::string_view column, std::span<const std::string_view> keys);
  void ClearSupply();
  // Whether an Open with `key` as the one parameter would be answered from rows kept for
  // the context.
  bool HasKeptRows(const TParam& key);
  // The same for a value as it goes on the wire.
  bool HasKeptRows(std::string_view key);

  // For TQuerySQL.
  void SQLChanged();

 private:
  friend class TSpalten;
  // Where the query stands, kept apart from its state so that a column list and a walk
  // over the rows read it inline: the result it holds (nullptr when closed), that result's number (0 when
  // closed) and the current row of the result (-1 without one).
  const ResultValues* curResult_ = nullptr;
  std::uint64_t curId_ = 0;
  int curRow_ = -1;
  // The rows of the result that pass the filter: `count_` of them, listed at `visible_`,
  // or the rows 0 ... count_-1 when it is nullptr (all rows of the result, no filter). The
  // list is the served rows' own, or the filter's choice. The cursor is at `pos_` of them
  // (-1: none).
  const int* visible_ = nullptr;
  int count_ = 0;
  int pos_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  // Next on the last row or on a closed query.
  void NextAtEnd();
  // The cursor at the row `pos` of those that pass the filter (-1: none).
  void SetPos(int pos);
  struct State;
  struct Supply;
  void EnsureParsed() const;
  void ParseSql() const;
  std::shared_ptr<const QueryResult> Run();
  // The end of OpenKey: the query closed, its one parameter set.
  bool OpenSetKey();
  // Holds `rows` as an Open would that was served them.
  void Serve(const std::shared_ptr<const RowSet>& rows);
  void ApplyFilter();
  void FilterRows();
  // The runs its statement keeps, when the query keeps rows and the connection keeps them.
  KeptRuns* KeptRunsOf();

  std::unique_ptr<State> st_;
  AnsiString filterText_;
  TRowFilter filter_;
  bool filtered_ = false;
};

[[gnu::always_inline]] inline TFieldRef TSpalten::operator[](std::size_t i) const {
  if (query_.curId_ == resultId_ && i < columns_.size()) {
    const int c = columns_[i];
    if (c >= 0) return TFieldRef(query_.curResult_, c, query_.curRow_);
  }
  return Resolve(i);
}
