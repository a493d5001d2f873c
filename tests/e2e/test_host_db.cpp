// The host interface of the loaded library against the throwaway server: OpenDB connects
// through the work folder's qxlocal.ini and qxsyst.ini with the password from PGPASSWORD,
// SetData loads a context, and the exports that read or write the database.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HostDbFixture.h"
#include "support/Stalls.h"
#include "support/Wait.h"

namespace {

using e2e::Buffer;
using e2e::H;
using e2e::Message;
using e2e::Messages;
using e2e::Str;
using Lines = std::vector<std::string>;

class HostDbTest : public e2e::HostDbFixture {
 protected:
  // The context of a patient alone.
  static void SetContext(int patNr) { HostDbFixture::SetContext(patNr, 0); }
};

TEST_F(HostDbTest, OpenDBConnectsAndSetDataLoadsAContext) {
  pg->exec("INSERT INTO patient (pa_pat_nr, pa_name, pa_vorname) VALUES (5, 'Muster', 'Anna')");
  Open();
  SetContext(0);
  SetContext(5);
  SetContext(99);  // no such patient: an empty context, no failure
  // The special placeholders answer as before.
  std::vector<char> buf = Buffer();
  int typ = -1;
  EXPECT_TRUE(H().getText("#DUPLIKAT#", buf.data(), &typ));
  EXPECT_EQ(typ, 6);
  // Closed and opened again, the library connects anew.
  H().closeDB();
  Open();
  SetContext(5);
}

TEST_F(HostDbTest, WithoutThePasswordTheConnectionFails) {
  ::unsetenv("PGPASSWORD");
  // libpq would look for a password file in the home folder.
  const std::string home = root.file("home");
  e2e::MakeFolder(home);
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", home.c_str(), 1);
  const Lines msgs = Messages([&] { EXPECT_FALSE(H().openDB(work.c_str())); });
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  ASSERT_EQ(msgs.size(), 2u);
  const std::string caption = "tplmerge: tplmerge.dll - TDatModRText::NamenZuord (4): ";
  EXPECT_EQ(msgs[1].substr(0, caption.size()), caption);
  EXPECT_EQ(msgs[1].find(pg->password()), std::string::npos);
}

TEST_F(HostDbTest, GetPatientWritesNamesAndTheBirthDate) {
  pg->exec(
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_vorname, pa_geb_datum) VALUES "
      "(5, U&'M\\00FCller', 'Anna', '1980-02-29'), (6, 'Ohne', 'Datum', NULL)");
  Open();
  const struct {
    int patNr;
    bool ok;
    std::string name, vorname, geb;
  } cases[] = {
      {5, true, "M\xFCller", "Anna", "29.02.1980"},
      {6, true, "Ohne", "Datum", "30.12.1899"},
      // No row: empty names and the date text of the date value 0.
      {7, false, "", "", "30.12.1899"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patNr);
    auto name = Buffer(), vorname = Buffer(), geb = Buffer();
    bool ok = !c.ok;
    const Lines msgs = Messages([&] { ok = H().getPatient(c.patNr, name.data(), vorname.data(), geb.data()); });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(Str(name), c.name);
    EXPECT_EQ(Str(vorname), c.vorname);
    EXPECT_EQ(Str(geb), c.geb);
  }
  int patNr = 5;
  auto name = Buffer();
  EXPECT_FALSE(H().patSuchen(&patNr, name.data(), name.data(), name.data()));
  EXPECT_EQ(Str(name), e2e::kUnberuehrt);
}

TEST_F(HostDbTest, GetEmailAddresseReadsThePatientsAddressRow) {
  pg->exec(
      "INSERT INTO id_adres (id_adres, email) VALUES (10, 'anna.mueller@example.org'), (11, NULL);"
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_id_adres) VALUES (5, U&'M\\00FCller', 10), (6, 'Ohne', 99),"
      " (7, 'Leer', 11), (8, 'Keine', NULL)");
  Open();
  const struct {
    int patNr;
    std::string email;
  } cases[] = {{5, "anna.mueller@example.org"}, {6, ""}, {7, ""}, {8, ""}, {9, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patNr);
    auto buf = Buffer();
    const Lines msgs = Messages([&] { H().getEmailAddresse(c.patNr, buf.data()); });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_EQ(Str(buf), c.email);
  }
}

TEST_F(HostDbTest, AddKarteiEintragWritesTheNoteAndTheTreatmentRow) {
  pg->exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster')");
  Open();
  SetContext(5);
  const Lines msgs = Messages([&] {
    EXPECT_TRUE(H().addKarteiEintrag(5, "Zahnschmerzen \xE4rger", "26.12.2026", "09:30:05", "ab"));
    // A date text may carry a time; a time text may stand alone.
    EXPECT_TRUE(H().addKarteiEintrag(5, "Zweiter", "27.12.2026 10:15", "10:15", "cd"));
  });
  EXPECT_EQ(msgs, Lines{});
  EXPECT_EQ(pg->scalar("SELECT string_agg(id_bemerk || ':' || bemerk, ',' ORDER BY id_bemerk) FROM bemerk_liste"),
            "1:[@]Zahnschmerzen \xC3\xA4rger,2:[@]Zweiter");  // UTF-8 in the database
  EXPECT_EQ(pg->scalar("SELECT string_agg(be_pat_nr || ' ' || be_datum || ' ' || be_uhrzeit::time || ' ' || "
                       "be_benutzer_abk || ' ' || be_id_bemerk || ' ' || be_abr_abk, ',' ORDER BY be_id_bemerk) "
                       "FROM behandlung"),
            "5 2026-12-26 09:30:05 ab 1 1,5 2026-12-27 10:15:00 cd 2 1");
}

TEST_F(HostDbTest, AddKarteiEintragFailuresWriteNothing) {
  Open();
  SetContext(5);
  const Lines nullPat = Messages([&] { EXPECT_FALSE(H().addKarteiEintrag(0, "Notiz", "26.12.2026", "09:30", "ab")); });
  EXPECT_EQ(nullPat, (Lines{Message("TDatModRText::SaveKarteiEintrag",
                                    "F\xFCr den Patienten Nr.0 kann kein Eintrag in die Kartei erstellt werden!")}));
  const Lines keinDatum = Messages([&] { EXPECT_FALSE(H().addKarteiEintrag(5, "Notiz", "gestern", "09:30", "ab")); });
  EXPECT_EQ(keinDatum, (Lines{Message("tplmerge.dll|AddKarteiEintrag",
                                      "'gestern' is not a valid date and time\n5\nNotiz\ngestern\n09:30\nab")}));
  EXPECT_EQ(pg->scalar("SELECT count(*) FROM bemerk_liste"), "0");
  EXPECT_EQ(pg->scalar("SELECT count(*) FROM behandlung"), "0");
}

// ---------------------------------------------------------------------------------------
// A connection that breaks or stops answering

// The backends of the library's connection to the test database.
std::vector<int> LibraryBackends(const PgTestDatabase& pg) {
  std::vector<int> pids;
  const std::string list = pg.scalar(
      "SELECT string_agg(pid::text, ',') FROM pg_stat_activity WHERE datname = current_database() "
      "AND pid <> pg_backend_pid()");
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find(',', start);
    pids.push_back(std::stoi(list.substr(start, end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return pids;
}

// As a restart of the server or an administrator ends the library's session.
void TerminateLibraryBackends(const PgTestDatabase& pg) {
  for (const int pid : LibraryBackends(pg)) EXPECT_TRUE(pg.TerminateSession(pid)) << pid;
}

// As after a restart of the server: the session ended between two calls. Nothing was sent
// on it since, so the next call connects anew before it sends and answers as always.
TEST_F(HostDbTest, ASessionEndedBetweenTwoCallsCostsNoCall) {
  pg->exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster')");
  // A note "Ende" ends the session while it is written.
  pg->exec(
      "CREATE FUNCTION ende() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
      "  PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); RETURN NEW; END $$;"
      "CREATE TRIGGER ende BEFORE INSERT ON bemerk_liste FOR EACH ROW WHEN (NEW.bemerk = '[@]Ende')"
      "  EXECUTE FUNCTION ende()");
  Open();
  SetContext(5);
  ASSERT_EQ(LibraryBackends(*pg).size(), 1u);

  TerminateLibraryBackends(*pg);
  SetContext(5);
  EXPECT_EQ(Get("#PatName#").text, "Muster\r\n");
  TerminateLibraryBackends(*pg);
  auto email = Buffer();
  EXPECT_EQ(Messages([&] { H().getEmailAddresse(5, email.data()); }), Lines{});
  TerminateLibraryBackends(*pg);
  EXPECT_EQ(Messages([&] { EXPECT_TRUE(H().addKarteiEintrag(5, "Eins", "26.12.2026", "09:30", "ab")); }), Lines{});

  // A record-card entry whose session ends while it is written is not written, and never
  // twice; the next call writes its own.
  const Lines write = Messages([&] { EXPECT_FALSE(H().addKarteiEintrag(5, "Ende", "26.12.2026", "09:31", "ab")); });
  ASSERT_EQ(write.size(), 1u);
  EXPECT_EQ(write[0].rfind("tplmerge: Error: GetIdBemerk: Query1: ", 0), 0u) << write[0];
  EXPECT_NE(write[0].find("terminating connection"), std::string::npos) << write[0];
  EXPECT_EQ(Messages([&] { EXPECT_TRUE(H().addKarteiEintrag(5, "Zwei", "26.12.2026", "09:32", "ab")); }), Lines{});
  EXPECT_EQ(pg->scalar("SELECT string_agg(id_bemerk || ':' || bemerk, ',' ORDER BY id_bemerk) FROM bemerk_liste"),
            "1:[@]Eins,2:[@]Zwei");
  EXPECT_EQ(pg->scalar("SELECT count(*) FROM behandlung"), "2");
  EXPECT_EQ(LibraryBackends(*pg).size(), 1u);
}

TEST_F(HostDbTest, AStoppedBackendEndsTheCallWithAMessageAfterTheWaitLimit) {
  pg->exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster')");
  // A short limit for the test; the practice waits 30 seconds.
  e2e::WriteBytes(work + "qxsyst.ini", e2e::SystIni(*pg, "Timeout=1\r\n"));
  Open();
  SetContext(5);
  const std::vector<int> backends = LibraryBackends(*pg);
  ASSERT_EQ(backends.size(), 1u);
  Lines msgs;
  {
    StoppedProcess stopped(backends[0]);
    const auto start = std::chrono::steady_clock::now();
    msgs = Messages([&] { EXPECT_FALSE(H().setData(5, 0, "abr1", 0, 0, "")); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  EXPECT_EQ(msgs, (Lines{Message("TRohtextReplace::Update",
                                 "TablePatient: The database server did not answer within 1 seconds")}));
  // Let go again, the server answers the next call on a new connection.
  SetContext(5);
}

// A work folder of its own whose qxsyst.ini adds `datenBank` to the test database's section.
std::string WorkFolder(const e2e::TempFolder& root, const std::string& name, const PgTestDatabase& pg,
                       const std::string& datenBank) {
  const std::string folder = root.file(name + "/");
  e2e::MakeFolder(folder);
  e2e::WriteBytes(folder + "qxlocal.ini", e2e::LocalIni(folder, folder));
  e2e::WriteBytes(folder + "qxsyst.ini", e2e::SystIni(pg, datenBank));
  return folder;
}

// Workstation A, a process of its own with its own library and connection and a wait limit
// of one second, writes an entry whose trigger takes longer; workstation B, this process,
// writes right after it gave up, while A lives on and makes no further call. Also with
// A's backend stopped while A waits.
TEST_F(HostDbTest, AWriteWithoutAnAnswerEndsItsSessionAndBlocksNoOtherWorkstation) {
  pg->exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Eins'), (8, 'Acht')");
  pg->exec(kSlowRecordCardSql);
  // The sessions of this database look for their client every tenth of a second while a
  // statement runs: a session ends as soon as its client has closed the connection.
  pg->exec("ALTER DATABASE \"" + pg->name() + "\" SET client_connection_check_interval = 100");
  const std::string workA = WorkFolder(root, "a", *pg, "Timeout=1\r\n");
  // B waits for the record-card lock (3 seconds) within its wait limit, as a practice does.
  const std::string workB = WorkFolder(root, "b", *pg, "Timeout=5\r\nLockTimeout=3\r\n");

  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "backend stopped" : "slow trigger");
    pg->exec("DELETE FROM behandlung; DELETE FROM bemerk_liste");
    int report[2], idle[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(idle), 0);
    std::fflush(nullptr);
    const pid_t a = ::fork();
    ASSERT_GE(a, 0);
    if (a == 0) {
      // Workstation A: the answer, the time it took and its messages go to the test; then
      // it waits, idle, until the test lets it go.
      ::close(report[0]);
      ::close(idle[1]);
      std::string answer = "x";
      bool ready = false;
      {
        e2e::StderrCapture quiet;
        ready = H().openDB(workA.c_str()) && H().setData(5, 0, "abr1", 0, 0, "");
      }
      if (ready) {
        e2e::StderrCapture capture;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = H().addKarteiEintrag(5, "A", "26.12.2026", "09:30", "langsam");
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        answer = std::string(ok ? "1 " : "0 ") + std::to_string(ms.count()) + " " + capture.Text();
      }
      if (::write(report[1], answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) ::_exit(2);
      ::close(report[1]);
      char b;
      while (::read(idle[0], &b, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(report[1]);
    ::close(idle[0]);
    std::unique_ptr<StoppedProcess> stopped;
    if (stop) {
      // Stopped while its trigger sleeps, that is while it holds the record-card lock.
      std::string backend;
      const bool sleeping = WaitUntil(
          [&] {
            backend = pg->scalar("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
                                 "wait_event = 'PgSleep'");
            return !backend.empty();
          },
          std::chrono::seconds(10));
      EXPECT_TRUE(sleeping) << "A's trigger never ran";
      if (sleeping) stopped = std::make_unique<StoppedProcess>(std::stoi(backend));
    }
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    ::close(report[0]);
    stopped.reset();
    std::istringstream in(answer);
    int ok = -1, ms = -1;
    in >> ok >> ms;
    std::string messages;
    std::getline(in >> std::ws, messages, '\0');
    EXPECT_EQ(ok, 0) << answer;
    EXPECT_GE(ms, 900) << answer;
    EXPECT_LT(ms, 2000) << "A waited for the trigger: " << answer;
    EXPECT_EQ(messages, Message("Error: SaveToBehandl", "Query1: The database server did not answer within 1 seconds") +
                            "\n");

    // A is closed, so its session ends as soon as it runs and looks; B writes at once.
    EXPECT_TRUE(WaitUntil([&] { return LibraryBackends(*pg).empty(); }, std::chrono::milliseconds(1000)));
    EXPECT_EQ(Messages([&] { EXPECT_TRUE(H().openDB(workB.c_str())); }), Lines{e2e::WarnungExeIni()});
    SetContext(8);
    const auto startB = std::chrono::steady_clock::now();
    EXPECT_EQ(Messages([&] { EXPECT_TRUE(H().addKarteiEintrag(8, "B", "26.12.2026", "09:31", "MW")); }), Lines{});
    EXPECT_LT(std::chrono::steady_clock::now() - startB, std::chrono::seconds(3 + 1));
    EXPECT_EQ(pg->scalar("SELECT string_agg(n.id_bemerk || ':' || n.bemerk || ':' || b.be_pat_nr, ',') FROM "
                         "bemerk_liste n JOIN behandlung b ON b.be_id_bemerk = n.id_bemerk"),
              "1:[@]B:8");
    H().closeDB();

    ::close(idle[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(a, &status, 0), a);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// A COMMIT that got no answer may have saved the entry, and the message says so; a time-out
// before the COMMIT saved nothing and keeps the plain message.
TEST_F(HostDbTest, ACommitWithoutAnAnswerSaysThatItIsUnknownWhetherTheEntryWasSaved) {
  pg->exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster')");
  pg->exec(kSlowRecordCardSql);
  e2e::WriteBytes(work + "qxsyst.ini", e2e::SystIni(*pg, "Timeout=1\r\n"));
  Open();
  SetContext(5);
  const struct {
    const char* user;
    const char* text;
    std::string message;
  } cases[] = {
      {"spaet", "Sp\xE4t",
       "Es ist nicht bekannt, ob der Eintrag in die Kartei gespeichert wurde: die Datenbank hat das Speichern nicht "
       "best\xE4tigt. Bitte sehen Sie in der Kartei nach, bevor Sie den Eintrag noch einmal erstellen!\n\n"
       "The database server did not answer within 1 seconds"},
      {"langsam", "Langsam", "Query1: The database server did not answer within 1 seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Messages([&] { EXPECT_FALSE(H().addKarteiEintrag(5, c.text, "26.12.2026", "09:30", c.user)); }),
              Lines{Message("Error: SaveToBehandl", c.message)});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    // Once the server is done: the COMMIT went through, the write before it did not.
    EXPECT_TRUE(WaitUntil([&] { return LibraryBackends(*pg).empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(pg->scalar("SELECT string_agg(n.bemerk || ':' || b.be_benutzer_abk, ',') FROM bemerk_liste n "
                         "JOIN behandlung b ON b.be_id_bemerk = n.id_bemerk"),
              "[@]Sp\xC3\xA4t:spaet");
  }
}

}  // namespace
