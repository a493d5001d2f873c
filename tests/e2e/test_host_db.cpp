// The host interface of the loaded library against the throwaway server: OpenDB connects
// through the work folder's qxlocal.ini and qxsyst.ini with the password from PGPASSWORD,
// SetData loads a context, and the exports that read or write the database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HostSupport.h"
#include "support/PgTest.h"

namespace {

using e2e::Buffer;
using e2e::H;
using e2e::Message;
using e2e::Messages;
using e2e::Str;
using Lines = std::vector<std::string>;

class HostDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pg = std::make_unique<PgTestDatabase>();
    work = root.file("work/");
    e2e::MakeFolder(work);
    e2e::MakeFolder(root.file("db"));
    e2e::WriteBytes(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + root.file("db") +
                                              "\r\nHost=127.0.0.1\r\n");
    e2e::WriteBytes(work + "qxsyst.ini", "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" +
                                             std::to_string(pg->port()) + "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
    // The deployment hands libpq the password; the library has none of its own.
    ::setenv("PGPASSWORD", pg->password().c_str(), 1);
  }
  void TearDown() override {
    H().closeDB();
    ::unsetenv("PGPASSWORD");
  }

  void Open() const {
    const Lines msgs = Messages([&] { EXPECT_TRUE(H().openDB(work.c_str())); });
    EXPECT_EQ(msgs, Lines{e2e::WarnungExeIni()});
  }

  void SetContext(int patNr) const {
    const Lines msgs = Messages([&] { EXPECT_TRUE(H().setData(patNr, 0, "abr1", 0, 0, "")); });
    EXPECT_EQ(msgs, Lines{});
  }

  e2e::TempFolder root;
  std::unique_ptr<PgTestDatabase> pg;
  std::string work;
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

}  // namespace
