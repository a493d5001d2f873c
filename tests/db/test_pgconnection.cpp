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
  void TerminateBackend() {
    const int pid = BackendPid();
    pg->exec("select pg_terminate_backend(" + std::to_string(pid) + ")");
    // The backend is gone once no session of that number is listed any more.
    for (int i = 0; i < 100 && pg->scalar("select count(*) from pg_stat_activity where pid=" + std::to_string(pid)) != "0"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
};

TEST_F(PgConnectionTest, ALostConnectionIsMadeAnewOnceByTheNextArmedRequest) {
  pg->exec("create table merk (n int)");
  auto lookup = Query("TableMerk", "select count(*) as n from merk where n >= :von");
  lookup->Prepare();
  lookup->ParamByName("von").SetAsInteger(0);
  auto insert = Query("Query1", "insert into merk values (:n)");

  TerminateBackend();
  // The request that meets the broken connection fails with the server's words.
  insert->ParamByName("n").SetAsInteger(1);
  const std::string broken = MessageOf<EDatabaseError>([&] { insert->ExecSQL(); });
  EXPECT_EQ(broken.rfind("Query1: ", 0), 0u) << broken;
  EXPECT_NE(broken, "Query1: Database not connected");
  EXPECT_FALSE(db->Connected());
  // Until a call arms the reconnect, it stays broken.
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
  insert->ExecSQL();
  EXPECT_EQ(pg->scalar("select count(*) from merk"), "1");

  // The arming is consumed by the next request, broken connection or not.
  db->ArmReconnect();
  lookup->Close();
  lookup->Open();
  TerminateBackend();
  EXPECT_THROW(insert->ExecSQL(), EDatabaseError);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { insert->ExecSQL(); }), "Query1: Database not connected");
  EXPECT_EQ(pg->scalar("select count(*) from merk"), "1");

  // A deliberate close is no loss: nothing connects it again.
  db->ArmReconnect();
  lookup->Close();
  lookup->Open();
  db->Close();
  db->ArmReconnect();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { insert->ExecSQL(); }), "Query1: Database not connected");
}

TEST_F(PgConnectionTest, AReconnectThatFailsIsTriedAgainByTheNextArmedCallWithTheSameParameters) {
  auto q = Query("Query1", "select current_setting('application_name') as a");
  q->PrepareOnFirstRun();
  db->Params.Add("application_name=spaeter");  // a reconnect keeps the parameters it had
  TerminateBackend();
  EXPECT_THROW(q->Open(), EDatabaseError);

  // While the database takes no connections, each armed call tries once and fails. Its
  // owner says so from another database.
  TPSQLDatabase owner;
  pg->Fill(owner);
  owner.DatabaseName = "postgres";
  owner.SetConnected(true);
  owner.Execute("alter database \"" + pg->name() + "\" allow_connections false");
  for (int call = 0; call < 2; ++call) {
    db->ArmReconnect();
    const std::string msg = MessageOf<EDatabaseError>([&] { q->Open(); });
    EXPECT_NE(msg.find("not currently accepting connections"), std::string::npos) << msg;
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { q->Open(); }), "Query1: Database not connected");
  }
  owner.Execute("alter database \"" + pg->name() + "\" allow_connections true");
  db->ArmReconnect();
  q->Open();
  EXPECT_EQ(q->FieldByName("a").AsString(), "");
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
  // No late answer can be taken for the next request's: the connection is given up.
  EXPECT_FALSE(other.Connected());
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.Open(); }), "TablePatient: Database not connected");
  stopped.Resume();

  other.ArmReconnect();
  q.Open();
  EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
  EXPECT_TRUE(q.Prepared());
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
