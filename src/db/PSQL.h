// The database components over libpq: a connection (TPSQLDatabase) and queries
// (TPSQLQuery) with named parameters, fields read by name and an optional row filter.
// Results are held in memory; text is UTF-8 on the wire and CP1252 here. libpq-fe.h stays
// inside src/db.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/StringList.h"

class TPSQLQuery;
struct QueryResult;  // the fetched rows of one Open (src/db only)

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

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

enum class TFieldType { ftUnknown, ftString, ftSmallint, ftInteger, ftLargeint, ftBoolean, ftFloat,
                        ftBCD, ftDate, ftTime, ftDateTime };

// A column of the current row of a query (or of one row, for a row filter). Reads on a
// NULL value or on a query without a current row give "", 0, the zero date or false.
// A value that does not convert raises EConvertError.
// The field keeps the rows it reads from alive: after its query is closed or opened again
// it still reads the row it was taken from.
class TField {
 public:
  TField(std::shared_ptr<const QueryResult> result, int column, int row)
      : result_(std::move(result)), column_(column), row_(row) {}

  AnsiString FieldName() const;
  TFieldType DataType() const;
  bool IsNull() const;
  // The class library's text of the value: dates in the short date, booleans "True" or
  // "False", numbers with the locale's decimal separator and no thousands separator.
  AnsiString AsString() const;
  int AsInteger() const;
  Currency AsCurrency() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;

 private:
  std::shared_ptr<const QueryResult> result_;
  int column_;
  int row_;  // -1: no row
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
  bool Active() const;
  // Runs a statement without result rows.
  void ExecSQL();
  // Rows touched by the last ExecSQL.
  int RowsAffected() const;

  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const;
  bool Bof() const;
  // Rows that pass the filter; 0 when closed.
  int RecordCount() const;
  bool IsEmpty() const { return RecordCount() == 0; }

  // Column by name without regard to case; EDatabaseError "Field '<name>' not found".
  // On a closed query EDatabaseError "<Name>: Cannot perform this operation on a closed
  // dataset".
  TField FieldByName(std::string_view name) const;
  TField Fields(int index) const;
  int FieldCount() const;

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
  void SetSupply(const TPSQLQuery& rows, std::string_view column, const std::vector<TParam>& keys);
  void ClearSupply();

  // For TQuerySQL.
  void SQLChanged();

 private:
  struct State;
  struct Supply;
  void EnsureParsed() const;
  std::shared_ptr<const QueryResult> Run();
  void ApplyFilter(const std::vector<int>* rows = nullptr);

  std::unique_ptr<State> st_;
  AnsiString filterText_;
  TRowFilter filter_;
  bool filtered_ = false;
};
