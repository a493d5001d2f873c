// Printer, paper trays and duplex per form kind, from section DRUCKER of qxlocal.ini, and
// the default printer of the spooler.
#include <array>
#include <string_view>

#include "interface/RohtextReplace.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Printer.h"

namespace {

// Printer key of each form kind, by its number.
constexpr std::array<std::string_view, 15> kDruckerSchluessel{
    "DIN-A4", "Kleinformul", "RezPrivat", "AU",  "RisAufkl", "Manuel",  "HKP",       "PAR",
    "KFB",    "KFO",         "Statist",   "Rechnung", "PraxGeb", "Fax", "TermZettel"};

// Form kinds whose duplex setting is the one of DIN-A4.
constexpr std::array<int, 6> kDuplexWieA4{3, 6, 7, 8, 9, 10};

int GueltigeArt(int formArt) {
  return formArt >= 0 && formArt < static_cast<int>(kDruckerSchluessel.size()) ? formArt : 0;
}

}  // namespace

AnsiString TRohtextReplace::DruckerSchluessel(int formArt) {
  return AnsiString(kDruckerSchluessel[static_cast<std::size_t>(GueltigeArt(formArt))]);
}

AnsiString TRohtextReplace::DuplexSchluessel(int formArt) {
  const int art = GueltigeArt(formArt);
  for (const int a : kDuplexWieA4)
    if (a == art) return "DIN-A4d";
  return DruckerSchluessel(art) + "d";
}

bool TRohtextReplace::LeseDrucker(const AnsiString& key, const AnsiString& caption, AnsiString& value) {
  // Read anew on every call: the workstation may change its printers while the host runs.
  if (!FileExists(LocalIniDatei)) {
    MessageBox("Die Datei 'qxlocal.ini' konnte nicht gefunden werden.Dateipfad: " + LocalIniDatei, caption,
               MB_ICONSTOP);
    return false;
  }
  const TIniFile ini(LocalIniDatei);
  value = ini.ReadString("DRUCKER", key, "");
  return true;
}

AnsiString TRohtextReplace::GetPrinterName(int formArt) {
  AnsiString name;
  LeseDrucker(DruckerSchluessel(formArt), "TRohtextReplace::GetPrinterName", name);
  return name;
}

AnsiString TRohtextReplace::GetDruckerName() { return GetPrinterName(FormArt); }

AnsiString TRohtextReplace::GetDruckerSchacht1() {
  AnsiString name;
  LeseDrucker(DruckerSchluessel(FormArt) + "b", "TRohtextReplace::GetDruckerSchacht1", name);
  return name;
}

AnsiString TRohtextReplace::GetDruckerSchacht2() {
  AnsiString name;
  LeseDrucker(DruckerSchluessel(FormArt) + "b2", "TRohtextReplace::GetDruckerSchacht2", name);
  return name;
}

bool TRohtextReplace::GetDruckerDuplex() {
  AnsiString wert;
  if (!LeseDrucker(DuplexSchluessel(FormArt), "TRohtextReplace::GetDruckerDuplex", wert)) return false;
  // An integer, also written in hexadecimal; a text that is no integer counts as false.
  return StrToIntDef(wert, 0) != 0;
}

AnsiString TRohtextReplace::GetStandardDrucker() { return DefaultPrinterName(); }
