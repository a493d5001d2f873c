// The data module: construction, the connection step NamenZuord that reads the
// workstation and practice configuration, connects and prepares every keyed query, and
// the settings lookup in the qxsyst table.
#include "data/DatModRohT.h"

#include <algorithm>
#include <exception>

#include "platform/IniFunc.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

TDatModRText* DatModRText = nullptr;

namespace {

// The user and the SSL mode the practice database expects unless qxsyst.ini says else.
constexpr const char* kDefaultUser = "zantro";
constexpr const char* kDefaultSslMode = "prefer";
// The longest wait for the server (seconds) and for another workstation's record-card
// write (seconds) unless qxsyst.ini says else.
constexpr int kDefaultTimeout = 30;
constexpr int kDefaultLockTimeout = 5;
// The longest wait for a connection (seconds), shorter when the wait limit is.
constexpr int kConnectTimeout = 15;

// Replaces (or adds) the "key=value" entry of a connection parameter list.
void SetConnectionParam(TStringList& params, const AnsiString& key, const AnsiString& value) {
  const AnsiString prefix = key + "=";
  for (int i = 0; i < params.Count(); ++i) {
    if (params[i].compare(0, prefix.size(), prefix) == 0) {
      params.SetStrings(i, prefix + value);
      return;
    }
  }
  params.Add(prefix + value);
}

// Whether a setting read as an integer is not 0; a text that is no integer counts as `deflt`.
bool IntSettingNotZero(const AnsiString& value, int deflt) { return StrToIntDef(value, deflt) != 0; }

// A whole number of seconds from 1 on, else `deflt`.
int Seconds(const AnsiString& value, int deflt) {
  const int v = StrToIntDef(Trim(value), deflt);
  return v >= 1 ? v : deflt;
}

}  // namespace

void SetConnectionTimeouts(TPSQLDatabase& db, int seconds) {
  if (seconds < 1) seconds = 1;
  db.ResponseTimeoutMs = seconds * 1000;
  // A server that takes connections but never answers them costs no more than a request.
  SetConnectionParam(db.Params, "connect_timeout", IntToStr(std::min(kConnectTimeout, seconds)));
  // An idle connection is probed after a third of the time, then four times at a sixth:
  // a peer that is gone is noticed after about the whole time.
  const AnsiString idle = IntToStr(std::max(1, seconds / 3));
  const AnsiString interval = IntToStr(std::max(1, seconds / 6));
  const AnsiString userTimeout = IntToStr(seconds * 1000);
  SetConnectionParam(db.Params, "keepalives", "1");
  SetConnectionParam(db.Params, "keepalives_idle", idle);
  SetConnectionParam(db.Params, "keepalives_interval", interval);
  SetConnectionParam(db.Params, "keepalives_count", "4");
  SetConnectionParam(db.Params, "tcp_user_timeout", userTimeout);
  // The server's side of the session does the same, so that it ends a session whose
  // client vanished, and with it the transaction and the record-card lock, instead of
  // holding them until its own keepalive after hours; a transaction left idle longer
  // than the wait limit is ended too.
  SetConnectionParam(db.Params, "options",
                     "-c idle_in_transaction_session_timeout=" + userTimeout + " -c tcp_keepalives_idle=" + idle +
                         " -c tcp_keepalives_interval=" + interval + " -c tcp_keepalives_count=4" +
                         " -c tcp_user_timeout=" + userTimeout);
}

TDatModRText::TDatModRText(void* /*owner*/) {
  // The fixed parameters of the connection and the time-outs of the default wait limit;
  // NamenZuord sets database, host, port and user.
  DatabaseRT.CharSet = "UTF8";
  DatabaseRT.Params.Add(AnsiString("sslmode=") + kDefaultSslMode);
  SetConnectionTimeouts(DatabaseRT, kDefaultTimeout);
  // The rows of a document (its positions, its head, the catalogue rows of its positions,
  // its biller) may be read once per context: every table and value of the document
  // answers from them while the connection keeps rows.
  for (TPSQLQuery* q : {&TableBehandlung, &TableZePlan, &TableZePlanLeist, &TablefPlan, &TablefLeist, &TableLmb,
                        &TableLml, &TableBema, &TableGoz, &TableBbz, &TableBel, &TableIdLeistBeschr,
                        &TableLabBeschr, &TableFBegrListe, &TableFaktorbegr, &TableBemerk, &TableAbrechner})
    q->KeepsRows = true;
  SetDataFlag = true;
  ZusatzText.clear();
  DatModRText = this;
}

TDatModRText::~TDatModRText() {
  try {
    DataModuleDestroy();
  } catch (...) {
    // Closing a query releases memory only; nothing of it may escape a destructor.
  }
  if (DatModRText == this) DatModRText = nullptr;
}

void TDatModRText::DataModuleDestroy() {
  TablePatient.Close();
  TableAnrede.Close();
  TableAbrechner.Close();
  TableRechnung.Close();
}

void NewStatement(TPSQLQuery& query, std::initializer_list<AnsiString> lines) {
  query.Close();
  query.SQL.Clear();
  query.ClearParams();
  for (const AnsiString& line : lines) query.SQL.Add(line);
}

AnsiString TDatModRText::AddBackslash(const AnsiString& dir) {
  AnsiString s = Trim(dir);
  if (!s.empty() && s.back() != PathDelim) s.push_back(PathDelim);
  return s;
}

AnsiString TDatModRText::SucheSystEintrag(const AnsiString& section, const AnsiString& key,
                                          const AnsiString& deflt) {
  QueryQxSyst.Close();
  QueryQxSyst.Params(0).SetAsString(section);
  QueryQxSyst.Params(1).SetAsString(key);
  QueryQxSyst.Open();
  AnsiString value = deflt;
  if (QueryQxSyst.RecordCount() >= 1) value = QueryQxSyst.Fields(0).AsString();
  QueryQxSyst.Close();
  return value;
}

bool TDatModRText::NamenZuord(TPSQLDatabase* src, const AnsiString& /*alias*/, const AnsiString& dbDir,
                              const AnsiString& workDir, bool useIni) {
  const AnsiString captionBase = "tplmerge.dll - TDatModRText::NamenZuord ";

  if (useIni) {
    AnsiString host;
    AnsiString database;
    AnsiString user = kDefaultUser;
    AnsiString sslMode = kDefaultSslMode;
    int port = 5432;
    int timeout = kDefaultTimeout;
    int lockTimeout = kDefaultLockTimeout;
    try {
      ArbVerz = AddBackslash(workDir);
      AnsiString systIni;
      {
        const TIniFile local(AddBackslash(ArbVerz) + "qxlocal.ini");
        systIni = local.ReadString("DB_PATH", "Syst_INI", "");
        host = local.ReadString("DB_PATH", "Host", "127.0.0.1");
      }
      if (Trim(systIni).empty()) {
        MessageBox("Kein Pfad zur qxsyst.ini gefunden!", captionBase + "(1)", MB_ICONSTOP);
        return false;
      }
      const AnsiString systFile = AddBackslash(systIni) + "qxsyst.ini";
      if (!FileExists(systFile)) {
        MessageBox("Pfad zu qxsyst.ini existiert nicht!\n" + systFile, captionBase + "(2)", MB_ICONSTOP);
        return false;
      }
      const TIniFile syst(systFile);
      port = syst.ReadInteger("DatenBank", "Port", 5432);
      database = syst.ReadString("DatenBank", "Alias", "");
      // The deployment may name another role or SSL mode; the password never stands in a
      // file of ours: libpq takes it from PGPASSWORD or the password file.
      const AnsiString userSetting = Trim(syst.ReadString("DatenBank", "User", ""));
      if (!userSetting.empty()) user = userSetting;
      const AnsiString sslSetting = Trim(syst.ReadString("DatenBank", "SSLMode", ""));
      if (!sslSetting.empty()) sslMode = sslSetting;
      timeout = Seconds(syst.ReadString("DatenBank", "Timeout", ""), kDefaultTimeout);
      lockTimeout = Seconds(syst.ReadString("DatenBank", "LockTimeout", ""), kDefaultLockTimeout);
    } catch (const std::exception& e) {
      MessageBox(e.what(), captionBase + "(3)", MB_ICONSTOP);
      return false;
    }

    try {
      DatabaseRT.DatabaseName = database;
      DatabaseRT.Host = host;
      DatabaseRT.Port = port;
      DatabaseRT.UserName = user;
      DatabaseRT.UserPassword.clear();
      SetConnectionParam(DatabaseRT.Params, "sslmode", sslMode);
      SetConnectionTimeouts(DatabaseRT, timeout);
      LockTimeoutMs = lockTimeout * 1000;
      DatabaseRT.SetConnected(true);
    } catch (const std::exception& e) {
      MessageBox(e.what(), captionBase + "(4)", MB_ICONSTOP);
      return false;
    }
  } else {
    try {
      if (src != nullptr && src != &DatabaseRT) {
        DatabaseRT.DatabaseName = src->DatabaseName;
        DatabaseRT.Host = src->Host;
        DatabaseRT.Port = src->Port;
        DatabaseRT.UserName = src->UserName;
        DatabaseRT.UserPassword = src->UserPassword;
      }
      DatabaseRT.SetConnected(true);
    } catch (const std::exception& e) {
      MessageBox(e.what(), "PSQL Connected = false", MB_ICONSTOP);
      return false;
    }
  }

  try {
    // Each query gets its statement anew: a second connection step on the same data module
    // must not append a second copy of the text.
    const auto setUp = [](TPSQLQuery& query, const char* sql, bool prepare) {
      query.SQL.Clear();
      query.SQL.Add(sql);
      if (prepare) query.Prepare();
    };
    setUp(QueryQxSyst, "select value from qxsyst where section=:section and key=:key", true);
    // Not the all-patients statements of old: until the first context is loaded the
    // per-patient queries select the rows of patient 0, that is none.
    SetPerPatientQueries(PatNr, RechnNr);
    setUp(TableBemerk, "select * from bemerk_liste where id_bemerk=:id_bemerk", true);
    QueryAdres.SQL.Clear();
    QueryAdres.SQL.Add(
        "select anschr_zus,strasse,land_code,plz,ort,tel1,tel2,tel3,fax,email from id_adres,plz_liste,ort_liste ");
    QueryAdres.SQL.Add(
        "where id_adres.id_adres=:id_nr and plz_liste.id_plz=id_adres.id_plz and ort_liste.id_ort=id_adres.id_ort");
    QueryAdres.Prepare();
    setUp(TableZePlanLeist, "select * from zepleist where plan_nr=:nr order by zaehler", true);
    setUp(TablefLeist, "select * from f_pleist where plan_nr=:nr order by zaehler", true);
    setUp(TableRechnung, "select * from rechnung where re_rechn_nr=:r_nr and re_abrechner_abk=:abr_abk", true);
    setUp(TableAnrede, "select * from anrede where anrede=:anrede", true);
    setUp(TableAbrechner, "select * from abrechner where ab_abk=:ab_abk", true);
    setUp(TableBema, "select * from bema_leistungen where ba_ziffer=:ba_ziffer", true);
    setUp(TableGoz, "select * from goz_leistungen where goz_ziffer=:goz_ziffer", true);
    setUp(TableBbz, "select * from bbz_leistungen where bbz_ziffer=:bbz_ziffer", true);
    setUp(TableBel, "select * from bel_leistung where bel_ziffer=:bel_ziffer", true);
    setUp(TablePlansymb, "select ze_plan_kuerzel from ze_plansymb where ze_plansymb=:ze_plansymb", true);
    setUp(TableIdLeistBeschr, "select * from leist_beschr where id_leist_beschr=:id_leist_beschr", true);
    setUp(TableFaktorbegr, "select * from faktorbegr where fbegr_abk=:fbegr_abk", true);
    setUp(TableFBegrListe, "select * from fbegr_liste where id_fbegr=:id_fbegr", true);
    setUp(TableKfoPlan, "select * from kfo_plan where pat_nr=:pat_nr and plan_nr=:plan_nr", true);
    setUp(TableKasArt, "select * from kassenarten where kas_art=:kas_art", true);
    setUp(TableKrKassen, "select * from krankenkassen where kk_kassen_nr=:kk_kassen_nr", true);
    setUp(TableZePlan, "select * from ze_plan where plan_nr=:plan_nr", true);
    setUp(TableZeBefund, "select * from zebefund where plan_nr=:plan_nr", true);
    setUp(TablefPlan, "select * from f_plan where plan_nr=:plan_nr", true);
    setUp(TablefBefund, "select * from f_befund where plan_nr=:plan_nr", true);
    setUp(TableLabBeschr, "select * from bel_beschr where id_leist_beschr=:id_leist_beschr", true);
    setUp(TableLmb, "select * from lab_mat_beleg where lmb_lfd_nr=:lmb_lfd_nr", true);

    // The order of a slip's positions. The practice file is found again through the
    // workstation file, as the practice program itself does; a missing key warns and
    // keeps the date order.
    const AnsiString systIniAgain = TIniFile(workDir + "qxlocal.ini").ReadString("DB_PATH", "Syst_INI", "");
    const AnsiString sortierung =
        SucheIniEintrag(systIniAgain + PathDelim + "qxsyst.ini", "PROTHETIK", "BelegLeistSort");
    TableLml.SQL.Clear();
    if (IntSettingNotZero(sortierung, 1)) {
      TableLml.SQL.Add(
          "select * from lab_mat_leistung where lml_lfd_nr=:lml_lfd_nr order by lml_datum, lml_labor, lml_ziffer");
    } else {
      TableLml.SQL.Add("select * from lab_mat_leistung where lml_lfd_nr=:lml_lfd_nr order by zaehler");
    }
    TableLml.Prepare();

    // The database folder comes from the engine object as the key's raw text, with or
    // without its final separator; the folder rule gives exactly one.
    QmLeitungDatei = AddBackslash(dbDir) + "Extra" + PathDelim + "qmleitung.txt";

    TableRechnung.Params(0).SetAsInteger(0);
    TableRechnung.Params(1).SetAsString(AbrAbk);
    TableRechnung.Open();

    RechnSaveFlag = true;
    RechnSaveDatei = workDir + "RechnSave.txt";
    if (FileExists(RechnSaveDatei)) RechnSaveFlag = false;

    BegruendR = IntSettingNotZero(SucheSystEintrag("SYSTEM", "BegruendR", ""), 0);
    PrnFuelFlaeche = IntSettingNotZero(SucheSystEintrag("SYSTEM", "PrnFuelFlaeche", ""), 0);
    BegruendVZ = SucheSystEintrag("SYSTEM", "BegruendVZ", "");
    BemerkVZ = SucheSystEintrag("SYSTEM", "BemerkVZ", "");
  } catch (const std::exception& e) {
    MessageBox(e.what(), captionBase + "(6)", MB_ICONSTOP);
    return false;
  }
  return true;
}
