// The host interface of the loaded library against the throwaway server: OpenDB connects
// through the work folder's qxlocal.ini and qxsyst.ini with the password from PGPASSWORD,
// SetData loads a context, and the exports that read or write the database.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostDbFixture.h"
#include "support/Stalls.h"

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
  for (const int pid : LibraryBackends(pg)) {
    pg.exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    while (pg.scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pid)) != "0")
      ::usleep(10000);
  }
}

TEST_F(HostDbTest, AfterALostConnectionTheCallAfterTheFailingOneSucceeds) {
  pg->exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster')");
  Open();
  SetContext(5);
  ASSERT_EQ(LibraryBackends(*pg).size(), 1u);

  // The call that meets the broken connection fails with its message; the next one
  // connects anew and loads.
  TerminateLibraryBackends(*pg);
  const Lines failed = Messages([&] { EXPECT_FALSE(H().setData(5, 0, "abr1", 0, 0, "")); });
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].rfind("tplmerge: TRohtextReplace::Update: TablePatient: ", 0), 0u) << failed[0];
  SetContext(5);
  SetContext(5);
  auto email = Buffer();
  EXPECT_EQ(Messages([&] { H().getEmailAddresse(5, email.data()); }), Lines{});

  // A record-card entry that meets the broken connection is not written, and never twice.
  TerminateLibraryBackends(*pg);
  const Lines write = Messages([&] { EXPECT_FALSE(H().addKarteiEintrag(5, "Eins", "26.12.2026", "09:30", "ab")); });
  ASSERT_EQ(write.size(), 1u);
  EXPECT_EQ(write[0].rfind("tplmerge: Error: GetIdBemerk: ", 0), 0u) << write[0];
  EXPECT_EQ(Messages([&] { EXPECT_TRUE(H().addKarteiEintrag(5, "Zwei", "26.12.2026", "09:31", "ab")); }), Lines{});
  EXPECT_EQ(pg->scalar("SELECT string_agg(id_bemerk || ':' || bemerk, ',') FROM bemerk_liste"), "1:[@]Zwei");
  EXPECT_EQ(pg->scalar("SELECT count(*) FROM behandlung"), "1");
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

}  // namespace
