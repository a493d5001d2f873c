// The record-card entry and the patient read of the data module against the test server:
// the two rows it writes, its failures (which leave nothing behind) and several
// workstations writing at the same moment.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "support/DataFixture.h"
#include "support/Stalls.h"
#include "support/System.h"
#include "support/Wait.h"

namespace {

const char* const kTreatmentColumns =
    "be_pat_nr, be_datum, be_uhrzeit, be_behandler_abk, be_benutzer_abk, be_zahn, be_leistungsziffer, be_kuerzel, "
    "be_flaeche, be_leistungsart, be_abrechnungs_art, be_anzahl, be_einfachsatz_punkte, be_faktor, "
    "be_faktorbegr_id, be_id_bemerk, be_bemerk, be_id_leist_beschr, be_sitzungs_nr, be_rechnungs_nr, be_notfall, "
    "be_abgerechnet, be_plan_nr, be_material, be_zuschlag, be_fehler_nr, be_kas_gruppe, be_charge, be_abr_abk";

TDateTime Datum() { return EncodeDate(2024, 5, 6); }
TDateTime Zeit() { return TDateTime(EncodeDate(2024, 5, 6).Val + EncodeTime(10, 30, 0, 0).Val); }

class DataModuleKartei : public DataFixture {
 protected:
  bool Save(int patNr, const AnsiString& text) { return dm->SaveKarteiEintrag(patNr, text, Datum(), Zeit(), "MW"); }
  std::string Count(const char* table) { return scalar(std::string("SELECT count(*) FROM ") + table); }
};

TEST_F(DataModuleKartei, NoEntryForPatientNumberZeroOrLess) {
  for (const int nr : {0, -3}) {
    messages->clear();
    EXPECT_FALSE(Save(nr, "Text"));
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->messages()[0].text, "Für den Patienten Nr."_cp + std::to_string(nr) +
                                                " kann kein Eintrag in die Kartei erstellt werden!");
    EXPECT_EQ(messages->messages()[0].caption, "TDatModRText::SaveKarteiEintrag");
    EXPECT_EQ(messages->messages()[0].flags, MB_ICONSTOP);
  }
  EXPECT_EQ(Count("bemerk_liste"), "0");
  EXPECT_EQ(Count("behandlung"), "0");
}

TEST_F(DataModuleKartei, WritesTheNoteAndTheTreatmentRow) {
  dm->AbrAbk = "abr2";
  ASSERT_TRUE(Save(7, "Füllung erneuert"_cp));
  EXPECT_EQ(messages->size(), 0u);
  // The first note of an empty list gets the id 1; the mark stands right before the text.
  EXPECT_EQ(rows("SELECT id_bemerk, bemerk, rechnung, color_nr FROM bemerk_liste"),
            (Rows{{"1", "[@]Füllung erneuert", "f", "0"}}));
  EXPECT_EQ(rows(std::string("SELECT ") + kTreatmentColumns + " FROM behandlung"),
            (Rows{{"7", "2024-05-06", "2024-05-06 10:30:00", "", "MW", "", "", "", "", "0", "1", "0", "0.0000",
                   "0.0000", "0", "1", "", "0", "1", "0", "f", "t", "0", "0", "0.0000", "0", "", "", "2"}}));
  EXPECT_FALSE(dm->DatabaseRT.InTransaction());
}

TEST_F(DataModuleKartei, TakesTheNextIdAndTheBillerCharacter) {
  exec("INSERT INTO bemerk_liste (id_bemerk, bemerk, rechnung, color_nr) VALUES (41, 'alt', true, 3)");
  const struct {
    const char* abrAbk;
    const char* zeichen;
    const char* id;
  } cases[] = {{"abr1", "1", "42"}, {"abrX9", "X", "43"}, {"ab", "", "44"}, {"", "", "45"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.abrAbk);
    dm->AbrAbk = c.abrAbk;
    ASSERT_TRUE(Save(7, c.abrAbk));
    EXPECT_EQ(rows(std::string("SELECT be_abr_abk FROM behandlung WHERE be_id_bemerk = ") + c.id),
              (Rows{{c.zeichen}}));
    EXPECT_EQ(scalar(std::string("SELECT bemerk FROM bemerk_liste WHERE id_bemerk = ") + c.id),
              std::string("[@]") + c.abrAbk);
  }
}

TEST_F(DataModuleKartei, AFailedTreatmentRowLeavesNoNoteBehind) {
  const struct {
    const char* what;
    const char* breakIt;
    const char* repair;
    const char* inMessage;
  } cases[] = {
      {"column missing", "ALTER TABLE behandlung DROP COLUMN be_charge",
       "ALTER TABLE behandlung ADD COLUMN be_charge text", "be_charge"},
      {"constraint violated", "ALTER TABLE behandlung ADD CONSTRAINT nur_negativ CHECK (be_pat_nr < 0)",
       "ALTER TABLE behandlung DROP CONSTRAINT nur_negativ", "nur_negativ"},
  };
  dm->AbrAbk = "abr1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exec(c.breakIt);
    messages->clear();
    EXPECT_FALSE(Save(7, "Eintrag"));
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->messages()[0].caption, "Error: SaveToBehandl");
    EXPECT_EQ(messages->messages()[0].flags, MB_OK);
    EXPECT_NE(messages->messages()[0].text.find(c.inMessage), std::string::npos) << messages->messages()[0].text;
    EXPECT_EQ(Count("bemerk_liste"), "0");
    EXPECT_EQ(Count("behandlung"), "0");
    EXPECT_FALSE(dm->DatabaseRT.InTransaction());

    // The connection is usable again and the failed entry used up no id.
    exec(c.repair);
    messages->clear();
    ASSERT_TRUE(Save(7, "Eintrag"));
    EXPECT_EQ(messages->size(), 0u);
    EXPECT_EQ(rows("SELECT n.id_bemerk FROM bemerk_liste n JOIN behandlung b ON b.be_id_bemerk = n.id_bemerk"),
              (Rows{{"1"}}));
    exec("DELETE FROM behandlung; DELETE FROM bemerk_liste");
  }
}

TEST_F(DataModuleKartei, AFailedNoteWritesNothing) {
  exec("DROP TABLE bemerk_liste");
  EXPECT_FALSE(Save(7, "Eintrag"));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "Error: GetIdBemerk");
  EXPECT_EQ(messages->messages()[0].flags, MB_OK);
  EXPECT_NE(messages->messages()[0].text.find("bemerk_liste"), std::string::npos);
  EXPECT_EQ(Count("behandlung"), "0");
  EXPECT_FALSE(dm->DatabaseRT.InTransaction());
}

TEST_F(DataModuleKartei, NoValidNextIdWritesNothing) {
  for (const char* largest : {"2147483647", "-5"}) {
    SCOPED_TRACE(largest);
    exec(std::string("DELETE FROM bemerk_liste; INSERT INTO bemerk_liste (id_bemerk) VALUES (") + largest + ")");
    messages->clear();
    EXPECT_FALSE(Save(7, "Eintrag"));
    EXPECT_EQ(messages->size(), 0u);
    EXPECT_EQ(Count("bemerk_liste"), "1");
    EXPECT_EQ(Count("behandlung"), "0");
    EXPECT_FALSE(dm->DatabaseRT.InTransaction());
  }
}

// Eight workstations, each with its own module and connection, add 50 entries each at
// the same moment: every entry gets an id of its own and its treatment row. Linux: the
// workstations are processes of the test's own.
TEST_F(DataModuleKartei, SeveralWorkstationsAtOnceLinux) {
  constexpr int kProcesses = 8;
  constexpr int kEntries = 50;
  const int failed = RunInChildProcesses(kProcesses, [&](int p) {
    // The child never touches the parent's module or connection.
    SetMessageSink(nullptr);
    int failures = 0;
    auto* own = new TDatModRText();
    if (!own->NamenZuord(&own->DatabaseRT, pg->name(), workDir(), workDir(), true)) return false;
    own->AbrAbk = "abr1";
    for (int i = 0; i < kEntries; ++i) {
      const AnsiString text = "Eintrag " + std::to_string(p) + "/" + std::to_string(i);
      if (!own->SaveKarteiEintrag(100 + p, text, Datum(), Zeit(), "MW")) ++failures;
    }
    delete own;
    return failures == 0;
  });
  EXPECT_EQ(failed, 0) << "workstations that failed";
  EXPECT_EQ(rows("SELECT count(*), count(DISTINCT id_bemerk), min(id_bemerk), max(id_bemerk), count(DISTINCT bemerk)"
                 " FROM bemerk_liste"),
            (Rows{{"400", "400", "1", "400", "400"}}));
  EXPECT_EQ(rows("SELECT count(*), count(DISTINCT be_id_bemerk) FROM behandlung"), (Rows{{"400", "400"}}));
  // Each treatment row points to the note its own process wrote.
  EXPECT_EQ(scalar("SELECT count(*) FROM behandlung b JOIN bemerk_liste n ON n.id_bemerk = b.be_id_bemerk"
                   " WHERE n.bemerk LIKE '[@]Eintrag ' || (b.be_pat_nr - 100) || '/%'"),
            "400");
}

// Another workstation in the middle of its record-card write: it holds the id lock in
// an open transaction.
class OtherWorkstation {
 public:
  explicit OtherWorkstation(const PgTestDatabase& pg) {
    pg.Fill(db_);
    db_.SetConnected(true);
    db_.StartTransaction();
    db_.Execute("select pg_advisory_xact_lock('bemerk_liste'::regclass::oid::integer, 0)");
  }
  void Execute(const AnsiString& sql) { db_.Execute(sql); }
  void Commit() { db_.Commit(); }

 private:
  TPSQLDatabase db_;
};

class DataModuleKarteiLock : public DataModuleKartei {
 protected:
  DataModuleKarteiLock() : DataModuleKartei() {}
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    // A short wait for the test; the practice waits five seconds.
    writeSystIni("[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" + std::to_string(pg->port()) +
                 "\r\nLockTimeout=1\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
    ASSERT_TRUE(connect());
    ASSERT_EQ(dm->LockTimeoutMs, 1000);
  }
};

TEST_F(DataModuleKarteiLock, AWorkstationHoldingTheIdLockMakesTheWriteFailAfterTheWaitNotHang) {
  OtherWorkstation other(*pg);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Save(7, "wartet"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "Error: GetIdBemerk");
  EXPECT_NE(messages->messages()[0].text.find("lock timeout"), AnsiString::npos) << messages->messages()[0].text;
  EXPECT_FALSE(dm->DatabaseRT.InTransaction());
  other.Execute("INSERT INTO bemerk_liste (id_bemerk, bemerk) VALUES (1, 'andere')");
  other.Commit();
  EXPECT_EQ(Count("bemerk_liste"), "1");
  EXPECT_EQ(Count("behandlung"), "0");

  // Once the other has committed, the next write takes the id after the other's.
  messages->clear();
  ASSERT_TRUE(Save(7, "jetzt"));
  EXPECT_EQ(messages->size(), 0u);
  EXPECT_EQ(scalar("SELECT bemerk FROM bemerk_liste WHERE id_bemerk = 2"), "[@]jetzt");
}

TEST_F(DataModuleKarteiLock, AnOpenTransactionThatWroteANoteDoesNotStopTheWrite) {
  // Another program's write without the id lock, not committed yet.
  TPSQLDatabase other;
  pg->Fill(other);
  other.SetConnected(true);
  other.StartTransaction();
  other.Execute("INSERT INTO bemerk_liste (id_bemerk, bemerk) VALUES (100, 'offen')");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Save(7, "daneben"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(messages->size(), 0u);
  other.Commit();
  EXPECT_EQ(rows("SELECT id_bemerk FROM bemerk_liste ORDER BY 1"), (Rows{{"1"}, {"100"}}));
}

// A workstation whose write meets no answer in time: a treatment row that takes long before
// it is inserted (user "langsam") or at COMMIT (user "spaet"), on a wait limit of one second.
class DataModuleKarteiStall : public DataModuleKartei {
 protected:
  DataModuleKarteiStall() : DataModuleKartei() {}
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(kSlowRecordCardSql);
    writeSystIni(SystIni(1, 3));
    ASSERT_TRUE(connect());
    dm->AbrAbk = "abr1";
  }
  std::string SystIni(int timeout, int lockTimeout) const {
    return "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" + std::to_string(pg->port()) + "\r\nTimeout=" +
           std::to_string(timeout) + "\r\nLockTimeout=" + std::to_string(lockTimeout) +
           "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n";
  }
  // Another workstation, set up as a practice sets it up: it waits for the record-card
  // lock (3 seconds) within its wait limit for the server (5 seconds).
  std::unique_ptr<TDatModRText> SecondWorkstation(const TempDir& folder) const {
    folder.write("qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + folder.path() + "\r\nHost=127.0.0.1\r\nDatenBank=" +
                                    folder.path() + "\r\n");
    folder.write("qxsyst.ini", SystIni(5, 3));
    auto module = std::make_unique<TDatModRText>();
    EXPECT_TRUE(module->NamenZuord(&module->DatabaseRT, pg->name(), folder.path(), folder.path(), true));
    module->AbrAbk = "abr1";
    return module;
  }
  // The backend of a data module's connection.
  static int Backend(TDatModRText& module) {
    TPSQLQuery q(&module.DatabaseRT, "Query1");
    q.SQL.Add("select pg_backend_pid() as pid");
    q.Open();
    return q.FieldByName("pid").AsInteger();
  }
  bool SaveAs(TDatModRText& module, int patNr, const AnsiString& text, const AnsiString& user) {
    return module.SaveKarteiEintrag(patNr, text, Datum(), Zeit(), user);
  }
  void WriteWithoutAnAnswer(bool stop);
};

// The write that meets no answer closes its connection at once, so that its session ends
// and another workstation writes within its lock wait; the workstation itself lives on and
// makes no further call. With `stop`, its backend is stopped while the trigger sleeps (a
// server or network that stops answering) and runs on after the write has given up.
void DataModuleKarteiStall::WriteWithoutAnAnswer(bool stop) {
  // The sessions of this test's database look for their client every tenth of a second
  // while a statement runs, so that a session ends as soon as its client has closed the
  // connection, not only when its trigger is done.
  exec("ALTER DATABASE \"" + pg->name() + "\" SET client_connection_check_interval = 100");
  // Connected anew, so that its session has the setting.
  ASSERT_TRUE(connect());
  dm->AbrAbk = "abr1";
  TDatModRText& a = *dm;
  const int backend = Backend(a);
  messages->clear();

  bool saved = true;
  const auto start = std::chrono::steady_clock::now();
  std::thread writer([&] { saved = SaveAs(a, 7, "A", "langsam"); });
  std::unique_ptr<StoppedProcess> stopped;
  if (stop) {
    // Stopped while its trigger sleeps, that is while it holds the id lock.
    const bool sleeping = WaitUntil(
        [&] {
          return scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(backend) +
                        " AND wait_event = 'PgSleep'") == "1";
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(sleeping) << "the trigger never ran";
    if (sleeping) stopped = std::make_unique<StoppedProcess>(backend);
  }
  writer.join();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(saved);
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_LT(waited, std::chrono::milliseconds(2000)) << "the write waited for the trigger";
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "Error: SaveToBehandl");
  EXPECT_EQ(messages->messages()[0].text, "Query1: The database server did not answer within 1 seconds");
  // The connection was closed at once: the session ends as soon as its backend runs and
  // looks, long before the trigger is done.
  stopped.reset();
  EXPECT_TRUE(pg->SessionEnds(backend, std::chrono::milliseconds(1000)));

  // Another workstation, started right after.
  const TempDir folder;
  const std::unique_ptr<TDatModRText> b = SecondWorkstation(folder);
  messages->clear();
  const auto startB = std::chrono::steady_clock::now();
  EXPECT_TRUE(SaveAs(*b, 8, "B", "MW"));
  EXPECT_LT(std::chrono::steady_clock::now() - startB, std::chrono::seconds(3 + 1));
  EXPECT_EQ(messages->size(), 0u);
  // Nothing of the first write stayed: its note number went to the second.
  EXPECT_EQ(rows("SELECT n.id_bemerk, n.bemerk, b.be_pat_nr FROM bemerk_liste n JOIN behandlung b ON "
                 "b.be_id_bemerk = n.id_bemerk"),
            (Rows{{"1", "[@]B", "8"}}));
}

TEST_F(DataModuleKarteiStall, AWriteWithoutAnAnswerEndsItsSessionAndBlocksNoOtherWorkstation) {
  WriteWithoutAnAnswer(false);
}

// Linux: a backend is stopped with SIGSTOP.
TEST_F(DataModuleKarteiStall, AWriteToAStoppedBackendEndsItsSessionAndBlocksNoOtherWorkstationLinux) {
  WriteWithoutAnAnswer(true);
}

// A COMMIT that got no answer may have saved the entry, and the message says so; a write
// whose time ran out before the COMMIT saved nothing and keeps the plain message.
TEST_F(DataModuleKarteiStall, ACommitWithoutAnAnswerSaysThatItIsUnknownWhetherTheEntryWasSaved) {
  const struct {
    const char* user;
    const char* text;
    std::string message;
    Rows saved;
  } cases[] = {
      {"spaet", "Spät"_cp,
       "Es ist nicht bekannt, ob der Eintrag in die Kartei gespeichert wurde: die Datenbank hat das Speichern "
       "nicht bestätigt. Bitte sehen Sie in der Kartei nach, bevor Sie den Eintrag noch einmal erstellen!\n\n"
       "The database server did not answer within 1 seconds"_cp,
       {{"1", "[@]Spät", "spaet"}}},
      {"langsam", "Langsam", "Query1: The database server did not answer within 1 seconds",
       {{"1", "[@]Spät", "spaet"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    dm->DatabaseRT.ArmReconnect();
    const int backend = Backend(*dm);
    messages->clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SaveAs(*dm, 7, c.text, c.user));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->messages()[0].caption, "Error: SaveToBehandl");
    EXPECT_EQ(messages->messages()[0].flags, MB_OK);
    EXPECT_EQ(messages->messages()[0].text, c.message);
    // Once the server is done with it: the COMMIT went through, the write before it did not.
    ASSERT_TRUE(pg->SessionEnds(backend, std::chrono::seconds(10)));
    EXPECT_EQ(rows("SELECT n.id_bemerk, n.bemerk, b.be_benutzer_abk FROM bemerk_liste n JOIN behandlung b ON "
                   "b.be_id_bemerk = n.id_bemerk"),
              c.saved);
    EXPECT_EQ(Count("bemerk_liste"), "1");
  }
}

// A role with no more rights than the writes need: reading the tables, inserting into the
// two it writes.
class DataModuleKarteiRole : public DataModuleKartei {
 protected:
  DataModuleKarteiRole() : DataModuleKartei() {}
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    role_ = "nur_einfuegen_" + pg->name();
    PgServer::AdminExec("CREATE ROLE \"" + role_ + "\" LOGIN PASSWORD '" + pg->password() + "'");
    exec("GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"" + role_ + "\";" +
         "GRANT INSERT ON bemerk_liste, behandlung TO \"" + role_ + "\";");
    writeSystIni("[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" + std::to_string(pg->port()) + "\r\nUser=" +
                 role_ + "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
    ASSERT_TRUE(connect());
  }
  void TearDown() override {
    DataFixture::TearDown();
    try {
      PgServer::AdminExec("DROP ROLE IF EXISTS \"" + role_ + "\"");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  std::string role_;
};

TEST_F(DataModuleKarteiRole, WritesWithOnlySelectAndInsertRights) {
  ASSERT_EQ(scalar("SELECT count(*) FROM information_schema.table_privileges WHERE grantee = '" + role_ +
                   "' AND privilege_type NOT IN ('SELECT', 'INSERT')"),
            "0");
  dm->AbrAbk = "abr1";
  ASSERT_TRUE(Save(7, "eingeschränkt"_cp));
  EXPECT_EQ(messages->size(), 0u) << messages->messages()[0].text;
  ASSERT_TRUE(Save(7, "zweiter"));
  EXPECT_EQ(rows("SELECT id_bemerk, bemerk FROM bemerk_liste ORDER BY 1"),
            (Rows{{"1", "[@]eingeschränkt"}, {"2", "[@]zweiter"}}));
  EXPECT_EQ(rows("SELECT be_id_bemerk, be_abr_abk FROM behandlung ORDER BY 1"), (Rows{{"1", "1"}, {"2", "1"}}));
}

TEST_F(DataModuleKartei, GetPatient) {
  exec(
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_vorname, pa_geb_datum) VALUES"
      " (7, 'Müller', 'Jürgen', '1980-02-29')");
  AnsiString name = "vorher", vorname = "vorher";
  TDateTime geb(123.0);
  EXPECT_FALSE(dm->GetPatient(8, name, geb, vorname));
  EXPECT_EQ(name, "vorher");
  EXPECT_EQ(vorname, "vorher");
  EXPECT_EQ(geb, TDateTime(123.0));
  EXPECT_FALSE(dm->Query1.Active());

  EXPECT_TRUE(dm->GetPatient(7, name, geb, vorname));
  EXPECT_EQ(name, "Müller"_cp);
  EXPECT_EQ(vorname, "Jürgen"_cp);
  EXPECT_EQ(geb, EncodeDate(1980, 2, 29));
  EXPECT_FALSE(dm->Query1.Active());
  EXPECT_EQ(messages->size(), 0u);

  exec("DROP TABLE patient");
  name = "vorher";
  EXPECT_FALSE(dm->GetPatient(7, name, geb, vorname));
  EXPECT_EQ(name, "vorher");
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "Error: TDatModRText::GetPatient");
  EXPECT_EQ(messages->messages()[0].flags, MB_OK);
}

}  // namespace
