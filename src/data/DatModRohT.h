// TDatModRText: the data module. It owns the connection to the practice database and the
// queries through which everything reads or writes it, and carries the current document
// context and the print-ready texts of the loaded patient, insured person, invoice
// recipient and biller.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "db/PSQL.h"
#include "platform/AnsiString.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

class TDatModRText {
 public:
  // `owner` is the application object in the class library; nothing here needs it.
  explicit TDatModRText(void* owner = nullptr);
  virtual ~TDatModRText();
  TDatModRText(const TDatModRText&) = delete;
  TDatModRText& operator=(const TDatModRText&) = delete;

  // The OnDestroy handler: closes the patient, salutation, biller and invoice queries.
  void DataModuleDestroy();

  // --- Components -------------------------------------------------------------------
  TPSQLDatabase DatabaseRT;
  TPSQLQuery TableBehandlung{&DatabaseRT, "TableBehandlung"};
  TPSQLQuery TableBemerk{&DatabaseRT, "TableBemerk"};
  TPSQLQuery Query1{&DatabaseRT, "Query1"};
  TPSQLQuery TableBehandlungP{&DatabaseRT, "TableBehandlungP"};
  TPSQLQuery TableVersNachw{&DatabaseRT, "TableVersNachw"};
  TPSQLQuery TableVersStat{&DatabaseRT, "TableVersStat"};
  TPSQLQuery QueryAdres{&DatabaseRT, "QueryAdres"};
  TPSQLQuery TableZePlanLeist{&DatabaseRT, "TableZePlanLeist"};
  TPSQLQuery TablefLeist{&DatabaseRT, "TablefLeist"};
  TPSQLQuery TablePatient{&DatabaseRT, "TablePatient"};
  TPSQLQuery TableRechnung{&DatabaseRT, "TableRechnung"};
  TPSQLQuery TableAnrede{&DatabaseRT, "TableAnrede"};
  TPSQLQuery TableAbrechner{&DatabaseRT, "TableAbrechner"};
  TPSQLQuery TableBema{&DatabaseRT, "TableBema"};
  TPSQLQuery TableGoz{&DatabaseRT, "TableGoz"};
  TPSQLQuery TableBbz{&DatabaseRT, "TableBbz"};
  TPSQLQuery TableBel{&DatabaseRT, "TableBel"};
  TPSQLQuery TablePlansymb{&DatabaseRT, "TablePlansymb"};
  TPSQLQuery TableIdLeistBeschr{&DatabaseRT, "TableIdLeistBeschr"};
  TPSQLQuery TableFaktorbegr{&DatabaseRT, "TableFaktorbegr"};
  TPSQLQuery TableFBegrListe{&DatabaseRT, "TableFBegrListe"};
  TPSQLQuery TableKfoPlan{&DatabaseRT, "TableKfoPlan"};
  TPSQLQuery TableKasArt{&DatabaseRT, "TableKasArt"};
  TPSQLQuery TableKrKassen{&DatabaseRT, "TableKrKassen"};
  TPSQLQuery TableLabBeschr{&DatabaseRT, "TableLabBeschr"};
  TPSQLQuery TableLml{&DatabaseRT, "TableLml"};
  TPSQLQuery TableLmb{&DatabaseRT, "TableLmb"};
  TPSQLQuery TableZeBefund{&DatabaseRT, "TableZeBefund"};
  TPSQLQuery TableZePlan{&DatabaseRT, "TableZePlan"};
  TPSQLQuery TablefBefund{&DatabaseRT, "TablefBefund"};
  TPSQLQuery TablefPlan{&DatabaseRT, "TablefPlan"};
  TPSQLQuery QueryQxSyst{&DatabaseRT, "QueryQxSyst"};

  // --- Context and settings ----------------------------------------------------------
  int Nr2 = 0;  // the form kind of the host's context call
  int PatNr = 0;
  int RechnNr = 0;
  bool SetDataFlag = true;
  bool BegruendR = false;
  bool RechnSaveFlag = false;  // false when RechnSave.txt lies in the work folder
  bool PrnFuelFlaeche = false;
  AnsiString Reserve;
  AnsiString BegruendVZ;
  AnsiString BemerkVZ;
  AnsiString ArbVerz;
  AnsiString AbrAbk;
  AnsiString ZusatzText;
  AnsiString QmLeitungDatei;
  AnsiString RechnSaveDatei;
  // How long the record-card write waits for another workstation's write to end, in
  // milliseconds (qxsyst.ini [DatenBank] LockTimeout, in seconds).
  int LockTimeoutMs = 5000;

  // --- The biller --------------------------------------------------------------------
  AnsiString AbrAnrede, AbrTitel, AbrName, AbrVorname, AbrStrasse, AbrOrt, AbrPlz, AbrTel1,
      AbrFax, AbrEmail;
  AnsiString AbrKtoNr1, AbrKtoNr2, AbrKtoNr3, AbrBlz1, AbrBlz2, AbrBlz3, AbrBankbez1,
      AbrBankbez2, AbrBankbez3, AbrIban1, AbrIban2, AbrIban3, AbrBic1, AbrBic2, AbrBic3;
  AnsiString KzvBezirk;
  AnsiString AbrSteuerNr, AbrStKzvNr, AbrVertragNr, AbrStName, AbrStTitel, AbrStStrasse,
      AbrStOrt, AbrStTel;

  // --- The patient -------------------------------------------------------------------
  AnsiString PatAnrede, PatBriefanrede, PatAnredeAdresse, PatTitel, PatName, PatVorname,
      PatTVName, PatVName, PatSex, PatGebDatum, PatGebOrt;
  AnsiString PatAnschrZus, PatStrasse, PatOrt, PatTel1, PatTel2, PatHandy, PatFax, PatEmail;
  AnsiString PatBeruf, PatArbGeber;
  AnsiString PatBlz, PatBankBez, PatKtoNr, PatBIC, PatIBAN;
  AnsiString PatKKName, PatKKNummer, PatKKNummer9, PatVersichNr, PatVSMArt, PatVSRsa, PatVSErg,
      PatVSWOK, PatVSKVKBis;
  AnsiString PatDiagnose, PatAnamnese, PatKommentar, PatStammBeh;

  // --- The main insured person ---------------------------------------------------------
  AnsiString PVersichAnrede, PVersichTitel, PVersichName, PVersichVName, PVersichGebDat;

  // --- The invoice recipient -----------------------------------------------------------
  AnsiString RechnAnAnrede, RechnAnBriefanrede, RechnAnAnredeAdresse, RechnAnTitel, RechnAnName,
      RechnAnVorname, RechnAnTVName, RechnAnGebDat, RechnAnAnschrZus, RechnAnStrasse, RechnAnOrt;

  // --- Connection and settings ---------------------------------------------------------
  // Connects through qxlocal.ini / qxsyst.ini of the work folder, gives the queries their
  // SQL and prepares them, and reads the practice settings. False after a message.
  bool NamenZuord(TPSQLDatabase* src, const AnsiString& alias, const AnsiString& dbDir,
                  const AnsiString& workDir, bool useIni);
  // The value of the qxsyst row (section, key), or `deflt`.
  AnsiString SucheSystEintrag(const AnsiString& section, const AnsiString& key, const AnsiString& deflt);
  // Trimmed, with the path separator appended unless empty or already there.
  static AnsiString AddBackslash(const AnsiString& dir);

  // --- Loading the context -------------------------------------------------------------
  void OpenRechnung();
  void LoadPatData(int patNr, int rechnNr);
  void LoadAbrechnerData();
  // Gives the four per-patient queries (treatment rows of the invoice and of the patient,
  // insurance cards, insurance status) the SQL for this patient, closed. They never select
  // another patient's rows: the connection step points them at patient 0.
  void SetPerPatientQueries(int patNr, int rechnNr);

  // --- Keyed lookups: true when the query holds a row; it stays open on it ---------------
  bool SucheBema(const AnsiString& ziffer);
  bool SucheGoz(const AnsiString& ziffer);
  bool SucheBbz(const AnsiString& ziffer);
  bool SucheBel(const AnsiString& ziffer);
  bool SucheLeistBeschr(int id);
  bool SucheFaktorbegr(const AnsiString& abk);
  bool SucheFBegrListe(int id);
  bool SucheKfoPlan(int patNr, int planNr);
  bool SucheKasArt(const AnsiString& kasArt);
  bool SucheKrKasse(const AnsiString& kassenNr);
  bool SucheLabBeschr(int id);
  bool SucheLml(int lfdNr);
  bool SucheLmb(int lfdNr);
  bool SucheZeBefund(int planNr);
  bool SucheZePlan(int planNr);
  bool SuchefBefund(int planNr);
  bool SuchefPlan(int planNr);
  // Plans of a laboratory slip, from one of the tables "par_plan", "kfo_plan", "kfb".
  bool OpenPlanTable(const AnsiString& tabelle, int patNr, int planNr);

  // --- Value getters -------------------------------------------------------------------
  AnsiString GetAnzahlung();
  AnsiString GetBehandlerName(const AnsiString& abk);
  AnsiString GetLetzteBehDatum();
  AnsiString GetPlanKuerzel(const AnsiString& symbol);

  // --- Record-card writes and patient reads -----------------------------------------------
  bool SaveKarteiEintrag(int patNr, const AnsiString& text, TDateTime datum, TDateTime zeit,
                         const AnsiString& benutzerAbk);
  bool GetPatient(int patNr, AnsiString& name, TDateTime& gebDatum, AnsiString& vorname);

  // --- Dialogs ---------------------------------------------------------------------------
  // The forms live a layer above the data module and register how they are shown
  // (SetUnterschriftDialog, SetEingTextDialog); without a registered form a dialog counts
  // as closed at once.
  // Shows the signature pad: the path of the b_u.bmp that its OK saved beside the host's
  // executable, or the empty text when it was closed without saving.
  AnsiString GetUnterschrift();
  // Shows the free-text picker; the text on OK, else the empty text.
  AnsiString GetEingText(const AnsiString& fuer);

  // --- Batched lookups -------------------------------------------------------------------
  // The queries that fetch the rows of many keys of a catalogue at once (TLookupVorrat),
  // one per catalogue, made on first use and kept with their parsed SQL.
  std::vector<std::unique_ptr<TPSQLQuery>> Vorratsabfragen;
};

// How the forms show the data module's dialogs; each replaces the one before.
using TUnterschriftDialog = AnsiString (*)(TDatModRText& datMod);
using TEingTextDialog = AnsiString (*)(TDatModRText& datMod, const AnsiString& fuer);
void SetUnterschriftDialog(TUnterschriftDialog dialog);
void SetEingTextDialog(TEingTextDialog dialog);

// The time-outs of the connection for a wait limit of `seconds`: the longest silence of
// the server during a request, the connect time-out (at most 15 seconds), TCP keepalives
// and the TCP user time-out on both ends and the server's limit for a transaction left
// idle, so that a server or network that stopped answering ends the call with a message
// after about that time, and the server ends a session whose client vanished.
void SetConnectionTimeouts(TPSQLDatabase& db, int seconds);

// Gives a shared query (Query1, the per-patient queries) a statement of its own: closed,
// the SQL and the parameter values of its last user gone, then `lines` as its SQL.
void NewStatement(TPSQLQuery& query, std::initializer_list<AnsiString> lines);

// The one data module. The host sees this variable as the data symbol _DatModRText.
extern "C" __attribute__((visibility("default"))) TDatModRText* DatModRText __asm__("_DatModRText");
