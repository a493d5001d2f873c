// The connection when the server goes away or stops answering, against the test server:
// a terminated backend, a stopped backend, a listener that never answers; statements run
// prepared from their first use; fields that outlive their query's rows.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "db/PSQL.h"
#include "support/PgTest.h"
#include "support/Stalls.h"
#include "support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

class PgConnectionTest : public PgDatabaseTest {
 protected:
  std::unique_ptr<TPSQLQuery> Query(const AnsiString& name, const char* sql) {
    auto q = std::make_unique<TPSQLQuery>(db.get(), name);
    q->SQL.Add(sql);
    return q;
  }
  int BackendPid() {
    auto q = Query("Query1", "select pg_backend_pid() as pid");
    q->Open();
    return q->FieldByName("pid").AsInteger();
  }
  // Ends the test connection's backend from another session, as a restart of the server
  // or an administrator does.
  void TerminateBackend() { ASSERT_TRUE(pg->TerminateSession(BackendPid())); }
};

TEST_F(PgConnectionTest, ASessionTheServerEndedIsReplacedBeforeTheNextRequestIsSent) {
  pg->exec("create table merk (n int)");
  auto lookup = Query("TableMerk", "select count(*) as n from merk where n >= :von");
  lookup->Prepare();
  lookup->ParamByName("von").SetAsInteger(0);
  auto insert = Query("Query1", "insert into merk values (:n)");

  // As after a restart of the server: the session ended while the connection was idle.
  // Nothing of the next request was sent on it, so it goes to a new connection, once,
  // without a call arming anything.
  TerminateBackend();
  const auto trips = db->RoundTrips();
  insert->ParamByName("n").SetAsInteger(1);
  insert->ExecSQL();
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(db->RoundTrips() - trips, 1u);
  EXPECT_EQ(pg->scalar("select count(*) from merk"), "1");
  // The prepared query is prepared again on the new session, in the round trip of its run.
  lookup->Open();
  EXPECT_TRUE(lookup->Prepared());
  EXPECT_EQ(db->RoundTrips() - trips, 2u);
  EXPECT_EQ(lookup->FieldByName("n").AsInteger(), 1);

  // Inside a transaction the next statement belongs to the transaction that ended with the
  // session: it runs nowhere else, and what the transaction wrote is gone.
  db->StartTransaction();
  insert->ParamByName("n").SetAsInteger(2);
  insert->ExecSQL();
  TerminateBackend();
  insert->ParamByName("n").SetAsInteger(3);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { insert->ExecSQL(); }), "Query1: Database not connected");
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { db->Commit(); }), "Database not connected");
  EXPECT_EQ(pg->scalar("select string_agg(n::text, ',') from merk"), "1");
  // Lost so, it stays lost until a call arms the reconnect.
  lookup->Close();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { lookup->Open(); }), "TableMerk: Database not connected");
  db->ArmReconnect();
  lookup->Open();
  EXPECT_EQ(lookup->FieldByName("n").AsInteger(), 1);
}

TEST_F(PgConnectionTest, ARequestThatMeetsTheEndOfItsSessionIsNeverSentAgain) {
  pg->exec("create table merk (n int)");
  auto lookup = Query("TableMerk", "select count(*) as n from merk where n >= :von");
  lookup->Prepare();
  lookup->ParamByName("von").SetAsInteger(0);
  // The session ends while the statement runs, before it has written its row.
  auto insert = Query("Query1",
                      "insert into merk select :n from (select pg_terminate_backend(pg_backend_pid()), "
                      "pg_sleep(10)) as ende");
  insert->ParamByName("n").SetAsInteger(1);

  // The request fails with the server's words.
  const std::string broken = MessageOf<EDatabaseError>([&] { insert->ExecSQL(); });
  EXPECT_EQ(broken.rfind("Query1: ", 0), 0u) << broken;
  EXPECT_NE(broken.find("terminating connection"), std::string::npos) << broken;
  EXPECT_FALSE(db->Connected());
  // Until a call arms the reconnect, the connection stays lost.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { lookup->Open(); }), "TableMerk: Database not connected");

  // One reconnect: the prepared query is prepared again on the new session and runs.
  db->ArmReconnect();
  const auto trips = db->RoundTrips();
  lookup->Close();
  lookup->Open();
  EXPECT_TRUE(db->Connected());
  EXPECT_TRUE(lookup->Prepared());
  EXPECT_EQ(db->RoundTrips() - trips, 1u);
  // The insert that failed was never sent again.
  EXPECT_EQ(lookup->FieldByName("n").AsInteger(), 0);
  EXPECT_EQ(pg->scalar("select count(*) from merk"), "0");

  // The arming is consumed by the next request, lost connection or not.
  db->ArmReconnect();
  lookup->Close();
  lookup->Open();
  EXPECT_THROW(insert->ExecSQL(), EDatabaseError);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { insert->ExecSQL(); }), "Query1: Database not connected");
  EXPECT_EQ(pg->scalar("select count(*) from merk"), "0");

  // A deliberate close is no loss: nothing connects it again.
  db->ArmReconnect();
  lookup->Close();
  lookup->Open();
  db->Close();
  db->ArmReconnect();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { insert->ExecSQL(); }), "Query1: Database not connected");
}

// While the database takes no connections, the reconnect fails once; the requests after it
// answer its message at once, without a new attempt, until the pause has passed or a new
// document lets them try again. A reconnect keeps the parameters of the last connect.
TEST_F(PgConnectionTest, AFailedReconnectAnswersItsMessageUntilThePauseOrANewDocument) {
  db->ConnectRetryPauseMs = 1000;
  db->SetConnected(false);
  db->SetConnected(true);
  auto q = Query("Query1", "select current_setting('application_name') as a");
  q->PrepareOnFirstRun();
  db->Params.Add("application_name=spaeter");  // not part of the last connect

  // The owner of the database refuses and allows connections from another database.
  TPSQLDatabase owner;
  pg->Fill(owner);
  owner.DatabaseName = "postgres";
  owner.SetConnected(true);
  const auto allow = [&](bool on) {
    owner.Execute("alter database \"" + pg->name() + "\" allow_connections " + (on ? "true" : "false"));
  };
  for (const bool newDocument : {true, false}) {
    SCOPED_TRACE(newDocument ? "new document" : "pause");
    TerminateBackend();
    allow(false);
    const std::string refused = MessageOf<EDatabaseError>([&] { q->Open(); });
    EXPECT_NE(refused.find("not currently accepting connections"), std::string::npos) << refused;
    const auto failedAt = Clock::now();
    // The database takes connections again, but no request tries: each answers the
    // message of the failed attempt, or finds the connection lost when nothing armed it.
    allow(true);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { q->Open(); }), "Query1: Database not connected");
    db->ArmReconnect();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { q->Open(); }), refused);
    if (newDocument) {
      db->ClearConnectFailure();
    } else {
      std::this_thread::sleep_until(failedAt + std::chrono::milliseconds(1100));
    }
    db->ArmReconnect();
    q->Open();
    EXPECT_EQ(q->FieldByName("a").AsString(), "");
    q->Close();
  }
}

// Linux: a Windows program cannot stop a process of the server.
TEST_F(PgConnectionTest, AStoppedBackendEndsTheRequestAfterTheTimeOutLinux) {
  TPSQLDatabase other;
  pg->Fill(other);
  other.ResponseTimeoutMs = 700;
  other.SetConnected(true);
  TPSQLQuery pid(&other, "Query1");
  pid.SQL.Add("select pg_backend_pid() as pid");
  pid.Open();
  TPSQLQuery q(&other, "TablePatient");
  q.SQL.Add("select count(*) as n from patient");
  q.Prepare();

  StoppedProcess stopped(pid.FieldByName("pid").AsInteger());
  const auto start = Clock::now();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.Open(); }),
            "TablePatient: The database server did not answer within 1 seconds");
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(650));
  EXPECT_LT(waited, std::chrono::seconds(5));
  // No late answer can be taken for the next request's: the connection is given up, and
  // closed at once, so that the server ends the session as soon as the backend runs again,
  // while `other` still lives and makes no call.
  EXPECT_FALSE(other.Connected());
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.Open(); }), "TablePatient: Database not connected");
  stopped.Resume();
  EXPECT_TRUE(pg->SessionEnds(pid.FieldByName("pid").AsInteger(), std::chrono::seconds(5)));

  other.ArmReconnect();
  q.Open();
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
  EXPECT_TRUE(q.Prepared());
}

// A COMMIT that was sent and got no answer may have committed: it says so by its kind.
// A COMMIT the server refused, or one that could not be sent, failed plainly.
TEST_F(PgConnectionTest, ACommitWithoutAnAnswerIsOfUnknownOutcome) {
  // Checked at COMMIT: n = 2 takes longer than the time-out, n = 3 is refused.
  pg->exec(
      "create table merk (n int);"
      "create function pruefe() returns trigger language plpgsql as $$ begin"
      "  if new.n = 2 then perform pg_sleep(2.5); elsif new.n = 3 then raise exception 'abgelehnt'; end if;"
      "  return null; end $$;"
      "create constraint trigger pruefe after insert on merk deferrable initially deferred"
      "  for each row execute function pruefe()");
  TPSQLDatabase other;
  pg->Fill(other);
  other.ResponseTimeoutMs = 1000;
  other.SetConnected(true);
  TPSQLQuery pid(&other, "Query1");
  pid.SQL.Add("select pg_backend_pid() as pid");
  const auto write = [&](int n) {
    other.ArmReconnect();
    pid.Close();
    pid.Open();
    other.StartTransaction();
    other.Execute("insert into merk values (" + std::to_string(n) + ")");
    return pid.FieldByName("pid").AsInteger();
  };

  const int slow = write(2);
  const auto start = Clock::now();
  EXPECT_EQ(MessageOf<ECommitUnknown>([&] { other.Commit(); }), "The database server did not answer within 1 seconds");
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2300));
  EXPECT_FALSE(other.Connected());
  // The server went on and committed.
  ASSERT_TRUE(pg->SessionEnds(slow, std::chrono::seconds(10)));
  EXPECT_EQ(pg->scalar("select string_agg(n::text, ',') from merk"), "2");

  write(3);
  const std::string refused = MessageOf<EDatabaseError>([&] {
    try {
      other.Commit();
    } catch (const ECommitUnknown&) {
      ADD_FAILURE() << "a refused commit is no unknown one";
    }
  });
  EXPECT_NE(refused.find("abgelehnt"), std::string::npos) << refused;
  EXPECT_TRUE(other.Connected());

  const int ended = write(1);
  ASSERT_TRUE(pg->TerminateSession(ended));
  EXPECT_EQ(MessageOf<EDatabaseError>([&] {
              try {
                other.Commit();
              } catch (const ECommitUnknown&) {
                ADD_FAILURE() << "a commit that was never sent is no unknown one";
              }
            }),
            "Database not connected");
  EXPECT_EQ(pg->scalar("select string_agg(n::text, ',') from merk"), "2");
}

TEST_F(PgConnectionTest, AListenerThatNeverAnswersEndsTheConnectAtItsTimeOut) {
  SilentListener silent;
  TPSQLDatabase other;
  pg->Fill(other);
  other.Port = silent.port();
  other.Params.Add("connect_timeout=2");
  other.ResponseTimeoutMs = 1000;
  const auto start = Clock::now();
  const std::string msg = MessageOf<EDatabaseError>([&] { other.SetConnected(true); });
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
  EXPECT_NE(msg.find("timeout"), std::string::npos) << msg;
  EXPECT_FALSE(other.Connected());
}

TEST_F(PgConnectionTest, AQueryPreparedOnFirstRunCostsOneRoundTripAndIsPreparedOnce) {
  pg->exec("insert into patient (pa_pat_nr, pa_name) values (1, 'Eins'), (2, 'Zwei')");
  const char* sql = "select pa_name from patient where pa_pat_nr=:nr";
  auto q = Query("TablePatient", sql);
  q->PrepareOnFirstRun();
  EXPECT_FALSE(q->Prepared());
  EXPECT_EQ(db->RoundTrips(), 0u);
  for (int nr : {1, 2, 1}) {
    const auto trips = db->RoundTrips();
    q->Close();
    q->ParamByName("nr").SetAsInteger(nr);
    q->Open();
    EXPECT_EQ(db->RoundTrips() - trips, 1u) << nr;
    EXPECT_TRUE(q->Prepared());
    EXPECT_EQ(q->FieldByName("pa_name").AsString(), nr == 1 ? "Eins" : "Zwei");
  }
  // Another query of the same text uses the statement the server has.
  auto again = Query("Query1", sql);
  again->PrepareOnFirstRun();
  again->ParamByName("nr").SetAsInteger(2);
  const auto trips = db->RoundTrips();
  again->Open();
  EXPECT_EQ(db->RoundTrips() - trips, 1u);
  auto count = Query("Query1", "select count(*) as n from pg_prepared_statements");
  count->Open();
  EXPECT_EQ(count->FieldByName("n").AsInteger(), 1);

  // A statement the server refuses is not taken for prepared, and says why.
  auto bad = Query("TableGhost", "select * from no_such_table where id=:id");
  bad->PrepareOnFirstRun();
  const std::string msg = MessageOf<EDatabaseError>([&] { bad->Open(); });
  EXPECT_NE(msg.find("no_such_table"), std::string::npos) << msg;
  EXPECT_FALSE(bad->Prepared());
  // Prepared, but the run fails: the statement stays prepared for the next run.
  auto div = Query("Query1", "select 1/:d as v");
  div->PrepareOnFirstRun();
  div->ParamByName("d").SetAsInteger(0);
  EXPECT_THROW(div->Open(), EDatabaseError);
  EXPECT_TRUE(div->Prepared());
  div->ParamByName("d").SetAsInteger(1);
  div->Open();
  EXPECT_EQ(div->FieldByName("v").AsInteger(), 1);
  EXPECT_TRUE(db->Connected());
}

// A prepared "select *" whose table changes its columns (an update of the practice
// program) reads the table as it is now, as an unprepared one does, and is not broken for
// the rest of the connection.
TEST_F(PgConnectionTest, APreparedQueryFollowsAChangeOfItsTablesColumns) {
  pg->exec("insert into patient (pa_pat_nr, pa_name) values (1, 'Eins')");
  auto eager = Query("TablePatient", "select * from patient where pa_pat_nr=:nr");
  eager->Prepare();
  auto later = Query("Query1", "select * from patient where pa_pat_nr=:nr");
  later->PrepareOnFirstRun();
  for (TPSQLQuery* q : {eager.get(), later.get()}) {
    q->ParamByName("nr").SetAsInteger(1);
    q->Open();
    q->Close();
  }
  pg->exec("alter table patient add column pa_neu text default 'neu'");
  for (TPSQLQuery* q : {eager.get(), later.get(), eager.get()}) {
    SCOPED_TRACE(q->Name);
    q->Close();
    q->Open();
    EXPECT_EQ(q->FieldByName("pa_neu").AsString(), "neu");
    EXPECT_EQ(q->FieldByName("pa_name").AsString(), "Eins");
    EXPECT_TRUE(q->Prepared());
  }
  pg->exec("alter table patient rename column pa_name to pa_nachname");
  later->Close();
  later->Open();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { later->FieldByName("pa_name"); }), "Query1: Field 'pa_name' not found");
  EXPECT_EQ(later->FieldByName("pa_nachname").AsString(), "Eins");
}

TEST_F(PgConnectionTest, AFieldReadsItsRowAfterTheQueryIsClosedAndOpenedAgain) {
  pg->exec("insert into patient (pa_pat_nr, pa_name) values (1, 'Eins'), (2, 'Zwei')");
  auto q = Query("TablePatient", "select pa_name from patient where pa_pat_nr=:nr");
  q->ParamByName("nr").SetAsInteger(1);
  q->Open();
  const TField eins = q->FieldByName("pa_name");
  const TField erste = q->Fields(0);
  q->Close();
  q->ParamByName("nr").SetAsInteger(2);
  q->Open();
  EXPECT_EQ(eins.AsString(), "Eins");
  EXPECT_EQ(erste.AsString(), "Eins");
  EXPECT_EQ(q->FieldByName("pa_name").AsString(), "Zwei");
  q->SQL.Clear();  // the query's rows are gone; the field's stay
  EXPECT_EQ(eins.FieldName(), "pa_name");
  EXPECT_EQ(eins.AsString(), "Eins");
}

}  // namespace
