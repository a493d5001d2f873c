// Names of new patient documents in the practice's document folder and in the document
// archive, and the record-card entries, patient reads and e-mail address that the engine
// object hands on.
#include "data/DatModRohT.h"
#include "db/PSQL.h"
#include "interface/RohtextReplace.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace {

// The folder exists afterwards, or it could not be made; a failure to make it is shown
// (without an icon) and the caller then answers false.
bool OrdnerDa(const AnsiString& ordner, const AnsiString& caption) {
  if (!DirectoryExists(ordner)) {
    try {
      ForceDirectories(ordner);
    } catch (const Exception& e) {
      MessageBox("Pfad=" + ordner + "\n" + e.Message, caption, MB_OK);
    }
  }
  return DirectoryExists(ordner);
}

// How far ahead the time stamp of a new document may run before the user is told: an
// hour's names taken means something else fills the folder.
constexpr int kSekundenVoraus = 3600;

// The message when every name of that hour is taken.
AnsiString AllesVergeben() {
  return "Die Dateinamen der nächsten "_cp + IntToStr(kSekundenVoraus) + " Sekunden sind vergeben.";
}

// The name `name(stempel)` for the first time stamp from now on whose file does not exist,
// reserved by creating that file empty: no other call of this host or of another one can
// get it, and the host's document replaces the empty file. A taken name steps the stamp
// forward one second and keeps the name's form. The empty text, after a message naming
// the first path tried, when none can be reserved.
template <typename F>
AnsiString ReserviereName(const AnsiString& ordner, const char* stempelMuster, F name, const AnsiString& caption) {
  const TDateTime jetzt = Now();
  const AnsiString erster = ordner + name(FormatDateTime(stempelMuster, jetzt));
  try {
    for (int s = 0; s < kSekundenVoraus; ++s) {
      const AnsiString neu = name(FormatDateTime(stempelMuster, TDateTime(jetzt.Val + s / 86400.0)));
      if (CreateNewFile(ordner + neu)) return neu;
    }
    MessageBox("Pfad=" + erster + "\n" + AllesVergeben(), caption, MB_OK);
  } catch (const Exception& e) {
    MessageBox("Pfad=" + erster + "\n" + e.Message, caption, MB_OK);
  }
  return {};
}

}  // namespace

bool TRohtextReplace::CreateZantroDocName(int patNr, const AnsiString& quelle, AnsiString& pfad,
                                          AnsiString& karteiText) {
  pfad.clear();
  karteiText.clear();
  const AnsiString localIni = ArbVerz + "qxlocal.ini";
  if (!FileExists(localIni)) return false;
  const AnsiString datenbank = TIniFile(localIni).ReadString("DB_PATH", "DatenBank", "");
  if (!DirectoryExists(datenbank)) return false;
  const AnsiString ziel = AddBackslash(datenbank) + "PatDoc" + PathDelim;
  if (!OrdnerDa(ziel, "Create_Zantro_DocName/Die Verzeichnisse konnten nicht angelegt werden!")) return false;

  const AnsiString endung = ExtractFileExt(quelle);
  const AnsiString neu = ReserviereName(
      ziel, "ddmmyyhhnnss", [&](const AnsiString& stempel) { return "b" + IntToStr(patNr) + "_" + stempel + endung; },
      "Create_Zantro_DocName/Die Datei konnte nicht angelegt werden!");
  if (neu.empty()) return false;
  pfad = ziel + neu;
  karteiText = ExtractFileName(quelle) + "#PatDoc#" + neu;
  return true;
}

bool TRohtextReplace::CreateArchivDocName(int patNr, const AnsiString& quelle, AnsiString& pfad,
                                          AnsiString& karteiText, bool vorhanden) {
  pfad.clear();
  karteiText.clear();
  const AnsiString konfig = ArbVerz + "QXArchiv" + PathDelim + "configuration.ini";
  if (!FileExists(konfig)) return false;
  const AnsiString wurzel = TIniFile(konfig).ReadString("Archiv", "Path", "");
  if (!DirectoryExists(wurzel)) return false;
  const AnsiString patOrdner = AddBackslash(wurzel) + "Patienten" + PathDelim + IntToStr(patNr) + PathDelim;

  if (vorhanden) {
    const AnsiString relativ = ExtractRelativePath(patOrdner, quelle);
    if (relativ.empty()) return false;
    pfad = quelle;
    karteiText = "|P|" + relativ;
    return true;
  }

  const AnsiString ziel = patOrdner + "Dokumente" + PathDelim;
  if (!OrdnerDa(ziel, "Create_QXArchiv_DocName/Die Verzeichnisse konnten nicht angelegt werden!")) return false;
  const AnsiString quellName = ExtractFileName(quelle);
  const AnsiString neu = ReserviereName(
      ziel, "ddmmyyyy_hhnnss",
      [&](const AnsiString& stempel) {
        AnsiString n = quellName;
        if (const auto punkt = n.rfind('.'); punkt != AnsiString::npos)
          n.insert(punkt, "_" + stempel);
        else
          n += "_" + stempel + ".rtf";
        return n;
      },
      "Create_QXArchiv_DocName/Die Datei konnte nicht angelegt werden!");
  if (neu.empty()) return false;
  pfad = ziel + neu;
  karteiText = "|P|Dokumente" + AnsiString(1, PathDelim) + neu;
  return true;
}

bool TRohtextReplace::AddKarteiEintrag(int patNr, const AnsiString& text, TDateTime datum, TDateTime zeit,
                                       const AnsiString& benutzerAbk) {
  if (DatMod == nullptr) return false;
  return DatMod->SaveKarteiEintrag(patNr, text, datum, zeit, benutzerAbk);
}

bool TRohtextReplace::GetPatient(int patNr, AnsiString& name, TDateTime& gebDatum, AnsiString& vorname) {
  if (DatMod == nullptr) return false;
  return DatMod->GetPatient(patNr, name, gebDatum, vorname);
}

bool TRohtextReplace::SuchePatient(int& /*patNr*/, AnsiString& /*name*/, AnsiString& /*vorname*/,
                                   AnsiString& /*gebDatum*/) {
  return false;
}

AnsiString TRohtextReplace::GetEmailAddresse(int patNr) {
  if (DatMod == nullptr) return AnsiString();
  try {
    // A query of its own, so that no query the loading left open is disturbed; it goes
    // with this scope on every way out.
    TPSQLQuery query(&DatMod->DatabaseRT, "QueryEmail");
    query.SQL.Add("select id_adres.email from id_adres, patient");
    query.SQL.Add("where id_adres.id_adres = patient.pa_id_adres and patient.pa_pat_nr = :pat_nr");
    // The statement stays prepared on the connection for the next query of this text.
    query.PrepareOnFirstRun();
    query.ParamByName("pat_nr").SetAsInteger(patNr);
    query.Open();
    AnsiString email;
    if (query.RecordCount() > 0) email = query.FieldByName("email").AsString();
    query.Close();
    return email;
  } catch (const Exception& e) {
    MessageBox(e.Message, "TRohtextReplace::GetEmailAddresse", MB_ICONSTOP);
    return AnsiString();
  }
}
