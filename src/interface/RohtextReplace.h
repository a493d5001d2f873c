// TRohtextReplace: the one engine object behind the exports. It holds the context of the
// current document, the folders and configuration files of the workstation, and the data
// module and placeholder engine that do the work.
#pragma once

#include <memory>

#include "platform/AnsiString.h"
#include "platform/DateTime.h"

class TDatModRText;
class TReplaceContainer;
class Vergleich;

class TRohtextReplace {
 public:
  // Creates the data module, the hidden preparation form and the placeholder engine; a
  // failure of any of them is shown and passed over.
  TRohtextReplace();
  virtual ~TRohtextReplace();
  TRohtextReplace(const TRohtextReplace&) = delete;
  TRohtextReplace& operator=(const TRohtextReplace&) = delete;

  // --- Context ---------------------------------------------------------------------------
  void SetPatNr(int value) { PatNr = value; }
  void SetRechnNr(int value) { RechnNr = value; }
  void SetAbrAbk(const AnsiString& value) { AbrAbk = value; }
  void SetDataFlag(int value) { DataFlag = value; }
  void SetFormArt(int value) { FormArt = value; }
  void SetZusatzText(const AnsiString& value) { ZusatzText = value; }
  // Copies the context into the data module and loads it; false after a message.
  bool Update();
  // A host call begins (or, within GetTextBlock, the next name): a connection to the
  // database that was lost since (server restarted, backend ended, no answer) is made anew
  // by its first request, once. With `neuerKontext` (SetData) a reconnect that failed a
  // moment ago is tried again at once instead of answering its message, and the rows the
  // last context kept of its documents are dropped: the new one keeps its own. The
  // language files are looked at again by the first text the call asks for.
  void NeuerAufruf(bool neuerKontext = false);

  // --- Start-up ----------------------------------------------------------------------------
  // The work folder by the folder rule, then ReadConfig.
  void SetArbVerz(const AnsiString& value);
  void SetDatenbankVerz(const AnsiString& value) { DatenbankVerz = value; }
  void SetAlias(const AnsiString& value) { Alias = value; }
  // The folders of qxlocal.ini and the alias of qxsyst.ini; stops at a missing file.
  void ReadConfig(const AnsiString& arbVerz);
  // Checks the folders and connects the data module; false after a message.
  bool OpenDatabase();

  // --- One placeholder -------------------------------------------------------------------
  // Answers `name` into `out` with its result kind; the class library's exceptions are
  // shown here and answered with kind 2, any other goes on to the caller.
  void Replace(const AnsiString& name, TReplaceContainer* out, int suchModus);
  // `pfad` when that file exists, else the first existing `pfad` + extension of the mode,
  // else `pfad` unchanged.
  AnsiString SucheDokDatei(const AnsiString& pfad, int modus);

  // --- Printer settings of the form kind -------------------------------------------------
  AnsiString GetPrinterName(int formArt);
  AnsiString GetDruckerName();
  AnsiString GetDruckerSchacht1();
  AnsiString GetDruckerSchacht2();
  bool GetDruckerDuplex();
  // The print spooler's default printer, empty when there is none or no spooler answers.
  AnsiString GetStandardDrucker();

  // --- Patient documents and record-card entries ------------------------------------------
  // Both out texts are empty on false.
  bool CreateZantroDocName(int patNr, const AnsiString& quelle, AnsiString& pfad, AnsiString& karteiText);
  bool CreateArchivDocName(int patNr, const AnsiString& quelle, AnsiString& pfad, AnsiString& karteiText,
                           bool vorhanden);
  bool AddKarteiEintrag(int patNr, const AnsiString& text, TDateTime datum, TDateTime zeit,
                        const AnsiString& benutzerAbk);
  // The outputs stay as they are when there is no such patient.
  bool GetPatient(int patNr, AnsiString& name, TDateTime& gebDatum, AnsiString& vorname);
  // The patient search is not offered.
  bool SuchePatient(int& patNr, AnsiString& name, AnsiString& vorname, AnsiString& gebDatum);
  AnsiString GetEmailAddresse(int patNr);

  // Trimmed; the path separator appended unless the text is empty or already ends with one.
  static AnsiString AddBackslash(const AnsiString& dir);

  // --- Fields --------------------------------------------------------------------------
  int PatNr = 0;
  int RechnNr = 0;
  int DataFlag = 0;
  int FormArt = 0;
  AnsiString Alias;
  AnsiString ArbVerz;
  AnsiString RohtextVerz;
  AnsiString SystIniVerz;
  AnsiString DatenbankVerz;
  AnsiString LocalIniDatei;
  AnsiString SystIniDatei;
  AnsiString AbrAbk;
  AnsiString ZusatzText;
  // Owned; the destructor deletes the placeholder engine first, then the data module.
  std::unique_ptr<Vergleich> Vergl;
  std::unique_ptr<TDatModRText> DatMod;

 private:
  // The duplex key of a form kind differs from its printer key for some kinds.
  static AnsiString DruckerSchluessel(int formArt);
  static AnsiString DuplexSchluessel(int formArt);
  // The value of `key` in section DRUCKER of qxlocal.ini, or the missing-file message.
  bool LeseDrucker(const AnsiString& key, const AnsiString& caption, AnsiString& value);
};

// The start-up of OpenDB up to the connection: reads the two configuration files of the
// work folder, creates the engine object into `engine` (set as soon as the object exists,
// so that a failure after it leaves the object in place) and hands it the folders and the
// alias. An exception of the class library goes to the caller.
void RohtextVorbereiten(const AnsiString& arbVerz, TRohtextReplace*& engine);
