// The data module's construction and its connection step against the test server: the
// configuration files it reads, the statements it sets up and prepares, its messages, the
// slip order, the RechnSave flag and the practice settings, and that no secret leaves it.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "db/PgInternal.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "support/DataFixture.h"
#include "support/StderrCapture.h"
#include "support/System.h"

namespace {

// The number in brackets tells the failed steps apart: 1 for no path to qxsyst.ini, 2 for a path
// where the file is not there, 4 for a connection that fails, 6 for a table missing from the
// database.
const char* const kCaption1 = "tplmerge.dll - TDatModRText::NamenZuord (1)";
const char* const kCaption2 = "tplmerge.dll - TDatModRText::NamenZuord (2)";
const char* const kCaption4 = "tplmerge.dll - TDatModRText::NamenZuord (4)";
const char* const kCaption6 = "tplmerge.dll - TDatModRText::NamenZuord (6)";

// The two statements for TableLml differ in their order alone. The tests compare the whole text,
// so a change to the module's statement must be made here too.
const char* const kLmlByDate =
    "select * from lab_mat_leistung where lml_lfd_nr=:lml_lfd_nr order by lml_datum, lml_labor, lml_ziffer";
const char* const kLmlByCounter = "select * from lab_mat_leistung where lml_lfd_nr=:lml_lfd_nr order by zaehler";

// An empty needle is found in any string, so a part to be looked for, or a password that must not
// turn up, has to be non-empty for the check to mean something.
bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// ---------------------------------------------------------------------------------------
// Construction

TEST(DataModuleLifecycle, ConstructionAndDestruction) {
  {
    // The module lives in a block of its own, so that its destructor has run by the time the
    // global pointer is read below.
    TDatModRText dm;
    EXPECT_EQ(DatModRText, &dm);
    EXPECT_TRUE(dm.SetDataFlag);
    EXPECT_FALSE(dm.BegruendR);
    EXPECT_FALSE(dm.RechnSaveFlag);
    EXPECT_FALSE(dm.PrnFuelFlaeche);
    EXPECT_EQ(dm.PatNr, 0);
    EXPECT_EQ(dm.RechnNr, 0);
    EXPECT_EQ(dm.Nr2, 0);
    for (const AnsiString* s : {&dm.ZusatzText, &dm.ArbVerz, &dm.AbrAbk, &dm.BegruendVZ, &dm.BemerkVZ,
                                &dm.QmLeitungDatei, &dm.RechnSaveDatei, &dm.PatName, &dm.AbrStTel, &dm.RechnAnOrt})
      EXPECT_EQ(*s, "");
    // The form's fixed connection parameters.
    EXPECT_EQ(dm.DatabaseRT.CharSet, "UTF8");
    // IndexOf gives -1 for an entry that is not in the list. 0 is the first entry and counts as
    // found, which is why the checks compare with -1.
    EXPECT_NE(dm.DatabaseRT.Params.IndexOf("connect_timeout=15"), -1);
    EXPECT_NE(dm.DatabaseRT.Params.IndexOf("sslmode=prefer"), -1);
    EXPECT_EQ(dm.DatabaseRT.UserPassword, "");
    EXPECT_FALSE(dm.DatabaseRT.Connected());
    // Closing queries that never opened does nothing.
    EXPECT_NO_THROW(dm.DataModuleDestroy());
  }
  EXPECT_EQ(DatModRText, nullptr);
}

// The global points to the module built last. A destructor may clear it only while it still points
// to the module going away; otherwise the end of the older one would leave the newer one without
// its global.
TEST(DataModuleLifecycle, DestroyingAnOlderModuleKeepsTheNewerGlobal) {
  // Held by pointer so that it can go before the newer module; two plain locals would be destroyed
  // in the reverse order.
  auto first = std::make_unique<TDatModRText>();
  TDatModRText second;
  first.reset();
  EXPECT_EQ(DatModRText, &second);
}

// Blanks around the path are cut and a separator is added where none ends it. An empty or blank
// path stays empty: with a separator added it would turn into the root folder.
TEST(DataModuleLifecycle, AddBackslash) {
  const struct {
    const char* in;
    AnsiString out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"/praxis/daten", AnsiString("/praxis/daten") + PathDelim},
      {"  /praxis/daten  ", AnsiString("/praxis/daten") + PathDelim},
      {"/praxis/daten/", "/praxis/daten/"},
  };
  // The cases are written with forward slashes, so both the input and the expected path go through
  // NativePath before they are compared.
  for (const auto& c : cases)
    EXPECT_EQ(TDatModRText::AddBackslash(NativePath(c.in)), NativePath(c.out)) << "'" << c.in << "'";
}

// ---------------------------------------------------------------------------------------
// A successful connection

class DataModuleConnected : public DataFixture {};

// The fixture has made the connection step before the body starts, so the test looks at its
// results alone.
TEST_F(DataModuleConnected, ConnectsToTheDatabaseTheFilesName) {
  EXPECT_TRUE(dm->DatabaseRT.Connected());
  EXPECT_EQ(dm->DatabaseRT.DatabaseName, pg->name());
  EXPECT_EQ(dm->DatabaseRT.Host, "127.0.0.1");
  EXPECT_EQ(dm->DatabaseRT.Port, pg->port());
  EXPECT_EQ(dm->DatabaseRT.UserName, "zantro");
  EXPECT_EQ(dm->DatabaseRT.UserPassword, "");
  // The fields above tell what the module was given; this query asks the server where the session
  // really is. inet_server_port() is null over a Unix socket, so a matching port number also
  // proves the TCP connection.
  dm->Query1.SQL.Add("select current_database(), current_user, inet_server_port()");
  dm->Query1.Open();
  EXPECT_EQ(dm->Query1.Fields(0).AsString(), pg->name());
  EXPECT_EQ(dm->Query1.Fields(1).AsString(), "zantro");
  EXPECT_EQ(dm->Query1.Fields(2).AsInteger(), pg->port());  // over TCP, not the socket

  EXPECT_EQ(dm->ArbVerz, workDir());
  // workDir() ends in a separator, so "Extra" follows it directly.
  EXPECT_EQ(dm->QmLeitungDatei, workDir() + "Extra" + PathDelim + "qmleitung.txt");
  EXPECT_EQ(dm->RechnSaveDatei, workDir() + "RechnSave.txt");
  // The flag is set because the work folder holds no RechnSave.txt; RechnSaveFileClearsTheFlag
  // shows the other case.
  EXPECT_TRUE(dm->RechnSaveFlag);
  // The invoice query is left open although it found nothing: active with no rows, not closed.
  EXPECT_TRUE(dm->TableRechnung.Active());
  EXPECT_EQ(dm->TableRechnung.RecordCount(), 0);
}

TEST_F(DataModuleConnected, ASecondConnectionStepGivesEveryQueryItsStatementOnce) {
  // The step runs again on the same module. If it added its statements without emptying the
  // queries first, the line counts below would double.
  ASSERT_TRUE(dm->NamenZuord(&dm->DatabaseRT, pg->name(), work->path(), work->path(), true));
  for (const TPSQLQuery* q : {&dm->QueryQxSyst, &dm->TableRechnung, &dm->TableLml, &dm->TableBema})
    EXPECT_EQ(q->SQL.Count(), 1) << q->Name;
  // This statement is entered as two lines, so 2 is its count after one set-up; 4 would mean it
  // was added twice.
  EXPECT_EQ(dm->QueryAdres.SQL.Count(), 2);
  // The third argument is the value given back when no row matches, so the look-up still runs with
  // its parameters after the second step.
  EXPECT_EQ(dm->SucheSystEintrag("SYSTEM", "BegruendR", "x"), "x");
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(DataModuleConnected, SetsUpEveryStatementAndPreparesTheKeyedOnes) {
  const struct {
    // A reference, so that the checks look at the module's own queries and not at copies.
    TPSQLQuery& query;
    std::vector<AnsiString> sql;
    bool prepared;
    // Here the named parameters have become $1, $2 and so on. The text may be a part of the
    // statement, as for QueryAdres, where the second line is enough. It is null for the two
    // queries that are not prepared.
    const char* onServer;  // the statement as the server holds it
  } cases[] = {
      {dm->QueryQxSyst, {"select value from qxsyst where section=:section and key=:key"}, true,
       "select value from qxsyst where section=$1 and key=$2"},
      {dm->TableVersNachw, {"select * from kr_schein where ks_pat_nr=:ks_pat_nr order by ks_datum"}, false, nullptr},
      {dm->TableVersStat,
       {"select * from versichertenstatus where vs_pat_nr=:vs_pat_nr order by vs_pat_nr, vs_ab_datum"}, false, nullptr},
      {dm->TableBemerk, {"select * from bemerk_liste where id_bemerk=:id_bemerk"}, true,
       "select * from bemerk_liste where id_bemerk=$1"},
      {dm->QueryAdres,
       {"select anschr_zus,strasse,land_code,plz,ort,tel1,tel2,tel3,fax,email from id_adres,plz_liste,ort_liste ",
        "where id_adres.id_adres=:id_nr and plz_liste.id_plz=id_adres.id_plz and ort_liste.id_ort=id_adres.id_ort"},
       true, "where id_adres.id_adres=$1 and plz_liste.id_plz=id_adres.id_plz"},
      {dm->TableZePlanLeist, {"select * from zepleist where plan_nr=:nr order by zaehler"}, true,
       "select * from zepleist where plan_nr=$1 order by zaehler"},
      {dm->TablefLeist, {"select * from f_pleist where plan_nr=:nr order by zaehler"}, true,
       "select * from f_pleist where plan_nr=$1 order by zaehler"},
      {dm->TableRechnung, {"select * from rechnung where re_rechn_nr=:r_nr and re_abrechner_abk=:abr_abk"}, true,
       "select * from rechnung where re_rechn_nr=$1 and re_abrechner_abk=$2"},
      {dm->TableAnrede, {"select * from anrede where anrede=:anrede"}, true, "select * from anrede where anrede=$1"},
      {dm->TableAbrechner, {"select * from abrechner where ab_abk=:ab_abk"}, true,
       "select * from abrechner where ab_abk=$1"},
      {dm->TableBema, {"select * from bema_leistungen where ba_ziffer=:ba_ziffer"}, true,
       "select * from bema_leistungen where ba_ziffer=$1"},
      {dm->TableGoz, {"select * from goz_leistungen where goz_ziffer=:goz_ziffer"}, true,
       "select * from goz_leistungen where goz_ziffer=$1"},
      {dm->TableBbz, {"select * from bbz_leistungen where bbz_ziffer=:bbz_ziffer"}, true,
       "select * from bbz_leistungen where bbz_ziffer=$1"},
      {dm->TableBel, {"select * from bel_leistung where bel_ziffer=:bel_ziffer"}, true,
       "select * from bel_leistung where bel_ziffer=$1"},
      {dm->TablePlansymb, {"select ze_plan_kuerzel from ze_plansymb where ze_plansymb=:ze_plansymb"}, true,
       "select ze_plan_kuerzel from ze_plansymb where ze_plansymb=$1"},
      {dm->TableIdLeistBeschr, {"select * from leist_beschr where id_leist_beschr=:id_leist_beschr"}, true,
       "select * from leist_beschr where id_leist_beschr=$1"},
      {dm->TableFaktorbegr, {"select * from faktorbegr where fbegr_abk=:fbegr_abk"}, true,
       "select * from faktorbegr where fbegr_abk=$1"},
      {dm->TableFBegrListe, {"select * from fbegr_liste where id_fbegr=:id_fbegr"}, true,
       "select * from fbegr_liste where id_fbegr=$1"},
      {dm->TableKfoPlan, {"select * from kfo_plan where pat_nr=:pat_nr and plan_nr=:plan_nr"}, true,
       "select * from kfo_plan where pat_nr=$1 and plan_nr=$2"},
      {dm->TableKasArt, {"select * from kassenarten where kas_art=:kas_art"}, true,
       "select * from kassenarten where kas_art=$1"},
      {dm->TableKrKassen, {"select * from krankenkassen where kk_kassen_nr=:kk_kassen_nr"}, true,
       "select * from krankenkassen where kk_kassen_nr=$1"},
      {dm->TableZePlan, {"select * from ze_plan where plan_nr=:plan_nr"}, true, "select * from ze_plan where plan_nr=$1"},
      {dm->TableZeBefund, {"select * from zebefund where plan_nr=:plan_nr"}, true,
       "select * from zebefund where plan_nr=$1"},
      {dm->TablefPlan, {"select * from f_plan where plan_nr=:plan_nr"}, true, "select * from f_plan where plan_nr=$1"},
      {dm->TablefBefund, {"select * from f_befund where plan_nr=:plan_nr"}, true,
       "select * from f_befund where plan_nr=$1"},
      {dm->TableLabBeschr, {"select * from bel_beschr where id_leist_beschr=:id_leist_beschr"}, true,
       "select * from bel_beschr where id_leist_beschr=$1"},
      {dm->TableLmb, {"select * from lab_mat_beleg where lmb_lfd_nr=:lmb_lfd_nr"}, true,
       "select * from lab_mat_beleg where lmb_lfd_nr=$1"},
      {dm->TableLml, {kLmlByDate}, true,
       "select * from lab_mat_leistung where lml_lfd_nr=$1 order by lml_datum, lml_labor, lml_ziffer"},
  };
  // Guards the table itself: 28 queries, of which TableVersNachw and TableVersStat are not
  // prepared, which leaves the 26 expected below. A query added to the module's set-up needs a row
  // here and new counts.
  ASSERT_EQ(std::size(cases), 28u);
  int prepared = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query.Name);
    EXPECT_EQ(c.query.SQL.Lines().Lines(), c.sql);
    EXPECT_EQ(c.query.Prepared(), c.prepared);
    prepared += c.prepared ? 1 : 0;
  }
  EXPECT_EQ(prepared, 26);
  // The treatment queries already select the rows of patient 0 (none of anyone's).
  EXPECT_EQ(dm->TableBehandlung.ParamByName("be_pat_nr").Wire(), "0");
  EXPECT_EQ(dm->TableBehandlungP.ParamByName("be_pat_nr").Wire(), "0");
  // Query1 has to be empty at this point, as the next step adds a statement of its own to it.
  for (TPSQLQuery* q : {&dm->TablePatient, &dm->Query1}) EXPECT_EQ(q->SQL.Count(), 0) << q->Name;

  // What the server holds, asked over the module's own connection.
  dm->Query1.SQL.Add("select statement from pg_prepared_statements");
  // pg_prepared_statements lists the statements of the asking session alone, so another connection
  // would not see those of the module.
  dm->Query1.Open();
  std::vector<std::string> onServer;
  for (dm->Query1.First(); !dm->Query1.Eof(); dm->Query1.Next()) onServer.push_back(dm->Query1.Fields(0).AsString());
  dm->Query1.Close();
  // The exact number also shows that nothing outside the table is prepared: neither the treatment
  // queries nor this question itself, which would be the 27th.
  EXPECT_EQ(onServer.size(), 26u);
  for (const auto& c : cases) {
    if (!c.onServer) continue;
    // Exactly one match is wanted. None means that the statement was not prepared as expected, two
    // that it was prepared twice or that the text in the table is too short to tell two queries
    // apart.
    const auto n = std::count_if(onServer.begin(), onServer.end(),
                                 [&](const std::string& s) { return Contains(s, c.onServer); });
    EXPECT_EQ(n, 1) << c.onServer;
  }
}

// ---------------------------------------------------------------------------------------
// Configurations

class DataModuleConfig : public DataFixture {
 protected:
  // With false the fixture makes no connection of its own. The tests write their configuration
  // files first and then run the connection step themselves.
  DataModuleConfig() : DataFixture(false) {}

  // The folder is put in just as given, blanks and missing separator included, since the tests
  // check how the module reads it. Without withHost the key is left out altogether, which is not
  // the same as an empty value.
  std::string localIni(const std::string& systIni, bool withHost = true) const {
    return "[DB_PATH]\r\nSyst_INI=" + systIni + (withHost ? "\r\nHost=127.0.0.1" : "") + "\r\nDatenBank=" +
           workDir() + "\r\n";
  }
  // The extra lines land in [DatenBank], ahead of the next section, so they must end with their
  // own line break or they would run into the header [PROTHETIK]. The default sort key keeps the
  // slip-order warning away from tests that count messages.
  std::string systIni(const std::string& extraDatenBank, const std::string& prothetik = "BelegLeistSort=1\r\n") const {
    return "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" + std::to_string(pg->port()) + "\r\n" +
           extraDatenBank + "[PROTHETIK]\r\n" + prothetik;
  }
};

TEST_F(DataModuleConfig, FindsThePracticeFileWithOrWithoutTrailingSeparatorAndDefaultsTheHost) {
  // Cuts off the one separator that workDir() ends with.
  const AnsiString bare = workDir().substr(0, workDir().size() - 1);
  const struct {
    const char* what;
    std::string local;
  } cases[] = {
      {"with separator", localIni(workDir())},
      {"without separator", localIni(bare)},
      {"blanks around", localIni("  " + bare + "  ")},
      {"no Host key", localIni(workDir(), false)},
  };
  writeSystIni(systIni(""));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeLocalIni(c.local);
    // Messages gather across the rounds, so they are emptied to make the count below that of this
    // case.
    messages->clear();
    EXPECT_TRUE(connect());
    EXPECT_EQ(messages->size(), 0u);
    EXPECT_EQ(dm->DatabaseRT.Host, "127.0.0.1");
  }
}

// The wait limit and the record-card lock wait come from qxsyst.ini, else 30 and 5 seconds;
// the keepalives follow the limit, and the connect time-out is the limit, at most 15
// seconds.
struct WaitLimitCase {
  const char* what;
  std::string extra;
  // The expected keepalive values fit whole divisions of the limit, by 3 for the idle time and by
  // 6 for the interval, neither below 1: 30 gives 10 and 5, 16 gives 5 and 2, 7 gives 2 and 1, and
  // 1 gives 1 and 1. A change to the rule has to be worked through in all rows.
  int seconds, keepIdle, keepInterval, lockMs, connectSeconds;
};
// A LockTimeout of 0 counts as no setting and gives the 5 seconds, not a wait without end. The row
// with 16 is the smallest limit at which the connect time-out stays behind at 15.
const WaitLimitCase kWaitLimitCases[] = {
    {"defaults", "", 30, 10, 5, 5000, 15},
    {"settings", "Timeout=7\r\nLockTimeout=2\r\n", 7, 2, 1, 2000, 7},
    {"short", "Timeout=1\r\n", 1, 1, 1, 5000, 1},
    {"no numbers", "Timeout=bald\r\nLockTimeout=0\r\n", 30, 10, 5, 5000, 15},
    {"just above the connect limit", "Timeout=16\r\n", 16, 5, 2, 5000, 15},
};

// The server's end of the session carries the wait limit too: its keepalives and TCP user
// time-out, so that a dead client ends the session, and the limit of a transaction left
// idle.
TEST_F(DataModuleConfig, TheWaitLimitsReachTheServersSession) {
  writeLocalIni(localIni(workDir()));
  for (const auto& c : kWaitLimitCases) {
    SCOPED_TRACE(c.what);
    writeSystIni(systIni(c.extra));
    ASSERT_TRUE(connect());
    EXPECT_EQ(dm->DatabaseRT.ResponseTimeoutMs, c.seconds * 1000);
    EXPECT_EQ(dm->LockTimeoutMs, c.lockMs);
    EXPECT_TRUE(dm->DatabaseRT.Params.IndexOf("connect_timeout=" + std::to_string(c.connectSeconds)) >= 0)
        << dm->DatabaseRT.Params.Text();
    // The server's settings of the session, in their base units.
    TPSQLQuery settings(&dm->DatabaseRT, "Query1");
    // Sorted by name and joined to one text, the five settings can be compared in a single step,
    // whatever order the server lists them in.
    settings.SQL.Add(
        "select string_agg(name || '=' || setting, ' ' order by name) as s from pg_settings where name in "
        "('idle_in_transaction_session_timeout', 'tcp_keepalives_idle', 'tcp_keepalives_interval', "
        "'tcp_keepalives_count', 'tcp_user_timeout')");
    settings.Open();
    // The two time-outs are held in milliseconds, while the keepalive times are held in seconds. A
    // limit of 7 is therefore expected as 7000 next to an idle time of 2.
    const std::string ms = std::to_string(c.seconds * 1000);
    EXPECT_EQ(settings.FieldByName("s").AsString(),
              "idle_in_transaction_session_timeout=" + ms + " tcp_keepalives_count=4 tcp_keepalives_idle=" +
                  std::to_string(c.keepIdle) + " tcp_keepalives_interval=" + std::to_string(c.keepInterval) +
                  " tcp_user_timeout=" + ms);
  }
}

// The connection's own socket carries the keepalives and the TCP user time-out of the wait
// limit, so that a dead peer ends a call. Linux: libpq has no TCP user time-out on Windows.
TEST_F(DataModuleConfig, TheWaitLimitsReachTheConnectionsSocketLinux) {
  writeLocalIni(localIni(workDir()));
  for (const auto& c : kWaitLimitCases) {
    SCOPED_TRACE(c.what);
    writeSystIni(systIni(c.extra));
    ASSERT_TRUE(connect());
    // The options are read from the live socket that libpq uses, so they show what took effect and
    // not merely what was asked for in the connection parameters.
    const TcpOptions option = ReadTcpOptions(PQsocket(dm->DatabaseRT.impl().conn.get()));
    EXPECT_EQ(option.keepAlive, 1);
    EXPECT_EQ(option.userTimeoutMs, c.seconds * 1000);
    EXPECT_EQ(option.keepIdle, c.keepIdle);
    EXPECT_EQ(option.keepInterval, c.keepInterval);
    EXPECT_EQ(option.keepCount, 4);
  }
}

TEST_F(DataModuleConfig, AMissingOrNonNumericPortIsTheDefaultPort) {
  writeLocalIni(localIni(workDir()));
  // No key, an empty value, letters, and digits with a blank between them. The last one must not
  // be read as port 54: a value that is not a number as a whole gives the default.
  for (const char* port : {"", "Port=\r\n", "Port=abc\r\n", "Port=54 32\r\n"}) {
    SCOPED_TRACE(port);
    // Written out here because systIni() puts in a valid port itself.
    writeSystIni("[DatenBank]\r\nAlias=" + pg->name() + "\r\n" + port + "[PROTHETIK]\r\nBelegLeistSort=1\r\n");
    connect();  // the test server does not listen there; only the port the module tried counts
    EXPECT_EQ(dm->DatabaseRT.Port, 5432);
  }
}

TEST_F(DataModuleConfig, EachFailureShowsItsMessage) {
  // The folder exists but holds no qxsyst.ini, so the step gets past the missing path and fails at
  // the file.
  const AnsiString empty = work->mkdir("leer");
  const struct {
    const char* what;
    std::string local;
    std::string syst;
    // Runs after the password and both files are set, so what it changes is what the connection
    // step meets.
    std::function<void()> before;
    const char* caption;
    std::string text;  // the whole text, or a part of it for the server's messages
    bool exact;
  } cases[] = {
      {"no Syst_INI", "[DB_PATH]\r\nHost=127.0.0.1\r\n", systIni(""), nullptr, kCaption1,
       "Kein Pfad zur qxsyst.ini gefunden!", true},
      {"Syst_INI blanks only", localIni("   "), systIni(""), nullptr, kCaption1, "Kein Pfad zur qxsyst.ini gefunden!",
       true},
      {"no qxsyst.ini there", localIni(empty), systIni(""), nullptr, kCaption2,
       "Pfad zu qxsyst.ini existiert nicht!\n" + empty + "qxsyst.ini", true},
      {"no server on the port", localIni(workDir()),
       "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=1\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n", nullptr, kCaption4,
       "refused", false},
      {"wrong password", localIni(workDir()), systIni(""), [] { SetEnv("PGPASSWORD", "Falsch-4711"); },
       kCaption4, "password authentication failed", false},
      {"another role", localIni(workDir()), systIni("User=niemand\r\n"), nullptr, kCaption4, "niemand", false},
      {"SSL required of a server without it", localIni(workDir()), systIni("SSLMode=require\r\n"), nullptr, kCaption4,
       "SSL", false},
      {"no such database", localIni(workDir()),
       "[DatenBank]\r\nAlias=gibtsnicht\r\nPort=" + std::to_string(pg->port()) + "\r\n", nullptr, kCaption4,
       "gibtsnicht", false},
      // An empty alias goes on as the empty name; libpq then takes the user's name, and no
      // database of that name is there.
      {"empty Alias", localIni(workDir()), "[DatenBank]\r\nAlias=\r\nPort=" + std::to_string(pg->port()) + "\r\n",
       [] { UnsetEnv("PGDATABASE"); }, kCaption4, "database \"zantro\" does not exist", false},
      {"missing table", localIni(workDir()), systIni(""), [this] { exec("DROP TABLE anrede"); }, kCaption6,
       "anrede", false},
  };
  // The order of the cases matters: the missing table comes last, because the dropped table stays
  // away and a later case that gets through to the database would fail on it too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew in each round, since the case with the wrong password leaves its own value in the
    // environment.
    SetEnv("PGPASSWORD", pg->password());
    writeLocalIni(c.local);
    writeSystIni(c.syst);
    if (c.before) c.before();
    messages->clear();
    EXPECT_FALSE(connect());
    // One message means that the step stops at its first failure. Two cases have no [PROTHETIK]
    // section and still expect just this one, so the slip-order warning does not appear when the
    // connection fails.
    ASSERT_EQ(messages->size(), 1u);
    const RecordedMessage& m = messages->messages()[0];
    EXPECT_EQ(m.caption, c.caption);
    EXPECT_EQ(m.flags, MB_ICONSTOP);
    if (c.exact) EXPECT_EQ(m.text, c.text);
    else EXPECT_TRUE(Contains(m.text, c.text)) << m.text;
  }
}

TEST_F(DataModuleConfig, TheSslModeMayBeSet) {
  // That the user and the SSL mode of the file are used at all shows in the failures
  // above ("another role", "SSL required"); here the setting replaces the default.
  writeLocalIni(localIni(workDir()));
  writeSystIni(systIni("User=zantro\r\nSSLMode=disable\r\n"));
  EXPECT_TRUE(connect());
  EXPECT_EQ(messages->size(), 0u);
  EXPECT_EQ(dm->DatabaseRT.UserName, "zantro");
  EXPECT_NE(dm->DatabaseRT.Params.IndexOf("sslmode=disable"), -1);
  // The setting has to take the default's place. With both entries in the list, the mode in force
  // would hang on which of them is read last.
  EXPECT_EQ(dm->DatabaseRT.Params.IndexOf("sslmode=prefer"), -1);
  EXPECT_NE(dm->DatabaseRT.Params.IndexOf("connect_timeout=15"), -1);
}

TEST_F(DataModuleConfig, TheSlipOrderFollowsBelegLeistSort) {
  // Slip 7: the position counted first is the later one by date.
  const auto fill = [this] {
    // The two orders give different first rows: by counter B comes first, by date A. Reading the
    // first row is thus enough to tell which statement ran.
    exec(
        "INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, zaehler) VALUES"
        " (7, '2024-03-02', 1, 'B', 1), (7, '2024-03-01', 1, 'A', 2)");
  };
  // workDir() already ends in a separator, so the expected path has two in a row; the warning is
  // compared as a whole text.
  const std::string file = workDir() + PathDelim + "qxsyst.ini";  // Syst_INI + "\qxsyst.ini"
  const struct {
    const char* what;
    std::string prothetik;  // "" for no section
    // Among these cases the value 0 alone selects the order by counter. Other numbers, text, a
    // missing key and a missing section all give the order by date.
    const char* sql;
    const char* firstZiffer;
    std::string warning;  // "" for none
  } cases[] = {
      {"0", "BelegLeistSort=0\r\n", kLmlByCounter, "B", ""},
      {"1", "BelegLeistSort=1\r\n", kLmlByDate, "A", ""},
      {"2", "BelegLeistSort=2\r\n", kLmlByDate, "A", ""},
      {"abc", "BelegLeistSort=abc\r\n", kLmlByDate, "A", ""},
      {"missing key", "Andere=0\r\n", kLmlByDate, "A",
       file + "\n\n[PROTHETIK] hat keinen Schl\xFC" "ssel BelegLeistSort"},
      {"missing section", "", kLmlByDate, "A", file + " hat keinen Dateiabschnitt PROTHETIK"},
  };
  fill();
  writeLocalIni(localIni(workDir()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Put together by hand so that the section can be left out entirely; systIni() writes its
    // header in any case.
    std::string syst = "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" + std::to_string(pg->port()) + "\r\n";
    if (!c.prothetik.empty()) syst += "[PROTHETIK]\r\n" + c.prothetik;
    writeSystIni(syst);
    messages->clear();
    EXPECT_TRUE(connect());
    EXPECT_EQ(dm->TableLml.SQL.Lines().Lines(), std::vector<AnsiString>{c.sql});
    EXPECT_TRUE(dm->TableLml.Prepared());
    ASSERT_TRUE(dm->SucheLml(7));
    EXPECT_EQ(dm->TableLml.FieldByName("lml_ziffer").AsString(), c.firstZiffer);
    // A missing key or section is worth a warning but does not stop the connection, which has
    // succeeded above. An unusable value such as "abc" takes the default silently.
    if (c.warning.empty()) {
      EXPECT_EQ(messages->size(), 0u);
    } else {
      ASSERT_EQ(messages->size(), 1u);
      EXPECT_EQ(messages->messages()[0].caption, "Warnung");
      EXPECT_EQ(messages->messages()[0].text, c.warning);
      EXPECT_EQ(messages->messages()[0].flags, MB_OK);
    }
  }
}

TEST_F(DataModuleConfig, RechnSaveFileClearsTheFlag) {
  writeLocalIni(localIni(workDir()));
  writeSystIni(systIni(""));
  ASSERT_TRUE(connect());
  EXPECT_TRUE(dm->RechnSaveFlag);
  // The file is empty: that it exists is enough, its content plays no part. The flag was checked
  // as set before, so the change comes from this file.
  work->write("RechnSave.txt", "");
  ASSERT_TRUE(connect());
  EXPECT_FALSE(dm->RechnSaveFlag);
  EXPECT_EQ(dm->RechnSaveDatei, workDir() + "RechnSave.txt");
}

TEST_F(DataModuleConfig, PracticeSettings) {
  const struct {
    const char* what;
    // Both 1 and 2 switch a flag on; 0 and text leave it off. The prefix "# " is expected with its
    // trailing blank, so the values must not be trimmed.
    const char* rows;  // VALUES of qxsyst, "" for none
    bool begruendR, prnFuelFlaeche;
    const char* begruendVZ;
    const char* bemerkVZ;
  } cases[] = {
      {"no rows", "", false, false, "", ""},
      {"1 and 2",
       "('SYSTEM','BegruendR','1'), ('SYSTEM','PrnFuelFlaeche','2'), ('SYSTEM','BegruendVZ','B:'),"
       " ('SYSTEM','BemerkVZ','# ')",
       true, true, "B:", "# "},
      {"not a number", "('SYSTEM','BegruendR','x'), ('SYSTEM','PrnFuelFlaeche','ja')", false, false, "", ""},
      {"0", "('SYSTEM','BegruendR','0'), ('SYSTEM','PrnFuelFlaeche','0')", false, false, "", ""},
      {"other section", "('ANDERS','BegruendR','1'), ('ANDERS','BemerkVZ','x')", false, false, "", ""},
  };
  writeLocalIni(localIni(workDir()));
  writeSystIni(systIni(""));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows of the case before must go, or its settings would show up in this one.
    exec("DELETE FROM qxsyst");
    // Without rows the INSERT would end after VALUES, which the server refuses as a syntax error.
    if (*c.rows) exec(std::string("INSERT INTO qxsyst (section, key, value) VALUES ") + c.rows);
    ASSERT_TRUE(connect());
    EXPECT_EQ(dm->BegruendR, c.begruendR);
    EXPECT_EQ(dm->PrnFuelFlaeche, c.prnFuelFlaeche);
    EXPECT_EQ(dm->BegruendVZ, c.begruendVZ);
    EXPECT_EQ(dm->BemerkVZ, c.bemerkVZ);
  }
  // The rows of the last case are still in the table. The same entry that did not reach BemerkVZ
  // is found when its own section is asked for, and a key that is not there gives the default.
  EXPECT_EQ(dm->SucheSystEintrag("ANDERS", "BemerkVZ", "d"), "x");
  EXPECT_EQ(dm->SucheSystEintrag("ANDERS", "Fehlt", "d"), "d");
  // The look-up closes its query again, also after one that found no row.
  EXPECT_FALSE(dm->QueryQxSyst.Active());
}

TEST_F(DataModuleConfig, CopyModeConnectsWithTheGivenComponent) {
  TPSQLDatabase src;
  pg->Fill(src);
  dm = std::make_unique<TDatModRText>();
  // With false as the last argument the database comes from the component handed in, so the name
  // may stay empty. The module still connects through its own DatabaseRT.
  EXPECT_TRUE(dm->NamenZuord(&src, "", workDir(), workDir(), false));
  EXPECT_TRUE(dm->DatabaseRT.Connected());
  EXPECT_TRUE(dm->TableBema.Prepared());
  // No qxlocal.ini in the work folder: the slip order warns about the practice file.
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "Warnung");
  // No practice path is known in this mode, so the expected path is nothing but a separator and
  // the file name.
  EXPECT_EQ(messages->messages()[0].text, AnsiString(1, PathDelim) + "qxsyst.ini wurde nicht gefunden!");

  messages->clear();
  src.Port = 1;
  // A new module, so that the connection made above cannot pass for a success with the changed
  // port.
  dm = std::make_unique<TDatModRText>();
  EXPECT_FALSE(dm->NamenZuord(&src, "", workDir(), workDir(), false));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "PSQL Connected = false");
  EXPECT_EQ(messages->messages()[0].flags, MB_ICONSTOP);
  // The text comes from the failed connection and differs with platform and language, so it is
  // only required not to be empty.
  EXPECT_FALSE(messages->messages()[0].text.empty());
}

// Linux: the default sink of Windows is a message box, not standard error.
TEST_F(DataModuleConfig, NoSecretInAMessageOrOnStandardErrorLinux) {
  messages.reset();  // the default sink: one line on standard error
  const std::string right = pg->password();
  const struct {
    const char* what;
    std::string password;
    std::string syst;
    bool dropTable;
  } cases[] = {
      {"wrong password", "Falsch-Geheim-0815", systIni(""), false},
      {"right password, no such database", right,
       "[DatenBank]\r\nAlias=gibtsnicht\r\nPort=" + std::to_string(pg->port()) + "\r\n", false},
      {"right password, missing table", right, systIni(""), true},
  };
  writeLocalIni(localIni(workDir()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetEnv("PGPASSWORD", c.password);
    writeSystIni(c.syst);
    if (c.dropTable) exec("DROP TABLE IF EXISTS anrede");
    std::string err;
    {
      // The text is taken while the capture is alive, and the checks follow after the block, when
      // it has ended.
      StderrCapture capture;
      EXPECT_FALSE(connect());
      err = capture.Text();
    }
    // This has to hold first: with nothing written, the checks below for what must be absent would
    // pass without proving anything.
    EXPECT_TRUE(Contains(err, "tplmerge: tplmerge.dll - TDatModRText::NamenZuord (")) << err;
    EXPECT_FALSE(Contains(err, c.password)) << err;
    // Pieces of a connection string. Finding one would mean that the parameters were written out
    // with the message, even if the password itself was not among them.
    for (const char* part : {"password=", "user=", "dbname=", "host=", "postgresql://"})
      EXPECT_FALSE(Contains(err, part)) << part << " in " << err;
  }
}

}  // namespace

// The folder is handed straight to NamenZuord, with and without its final separator. "/praxis/db"
// gets one before "Extra" and "/praxis/db/" gets no second, so both end in the same path.
TEST_F(DataModuleConfig, GuidelinePathHasOneSeparatorWhateverTheDatabaseFolder) {
  // The engine object hands the database folder over as the key's raw text.
  const struct {
    AnsiString dbDir;
    AnsiString want;
  } cases[] = {
      {"/praxis/db", "/praxis/db/Extra/qmleitung.txt"},
      {"/praxis/db/", "/praxis/db/Extra/qmleitung.txt"},
  };
  writeLocalIni(defaultLocalIni());
  writeSystIni(defaultSystIni());
  for (const auto& c : cases) {
    // A fresh module for each folder, so that the path checked cannot be left over from the round
    // before.
    dm = std::make_unique<TDatModRText>();
    ASSERT_TRUE(dm->NamenZuord(&dm->DatabaseRT, "", NativePath(c.dbDir), workDir(), true)) << c.dbDir;
    EXPECT_EQ(dm->QmLeitungDatei, NativePath(c.want));
  }
}
