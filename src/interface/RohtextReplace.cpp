// The engine object: construction and destruction, the start-up from qxlocal.ini and
// qxsyst.ini, the connection step and the loading of a document context.
#include "interface/RohtextReplace.h"

#include <cstdint>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "forms/form_textwahl.h"
#include "forms/form_unterschr.h"
#include "forms/vorbereit.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Sprintf.h"

namespace {

// The engine object never deletes its preparation form, and every engine object makes a
// new one. So that neither the forms of earlier engine objects nor the last one outlive
// their use, a new form replaces the previous one here, and the last one goes when the
// library is unloaded.
class VorbereitHalter {
 public:
  ~VorbereitHalter() {
    delete FormVorbereit;
    FormVorbereit = nullptr;
  }
  void Ersetze(TFormVorbereit* neu) {
    TFormVorbereit* alt = FormVorbereit;
    FormVorbereit = neu;
    delete alt;
  }
};

// Made on first use, after the first form: whatever that form set up for itself on the
// way is then torn down after the form.
VorbereitHalter& Vorbereit() {
  static VorbereitHalter halter;
  return halter;
}

// The pointer as the diagnostic texts print it, a signed decimal.
long long ZeigerZahl(const void* p) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(p)); }

}  // namespace

TRohtextReplace::TRohtextReplace() {
  // The data module shows its dialogs through the forms.
  RegisterEingTextDialog();
  RegisterUnterschriftDialog();
  // A failure of another kind than the class library's ends the construction; what was made
  // goes with the members that own it.
  try {
    DatMod = std::make_unique<TDatModRText>(&Application());
  } catch (const Exception& e) {
    MessageBox(e.Message, "TRohtextReplace::TRohtextReplace() - Create TDatModRText", MB_ICONSTOP);
    DatMod.reset();
  }
  try {
    auto* form = new TFormVorbereit(nullptr);
    Vorbereit().Ersetze(form);
  } catch (const Exception& e) {
    MessageBox(e.Message, "TRohtextReplace::TRohtextReplace() - Create TFormVorbereit", MB_ICONSTOP);
  }
  try {
    Vergl = std::make_unique<Vergleich>();
  } catch (const Exception& e) {
    MessageBox(e.Message, "TRohtextReplace::TRohtextReplace() - Create Vergleich", MB_ICONSTOP);
    Vergl.reset();
  }
  PatNr = 0;
  RechnNr = 0;
  DataFlag = 0;
  FormArt = 0;
  AbrAbk = "abr1";
}

TRohtextReplace::~TRohtextReplace() {
  Vergl.reset();
  DatMod.reset();
}

void TRohtextReplace::NeuerAufruf(bool neuerKontext) {
  if (Vergl != nullptr) Vergl->NeuerAufruf();
  if (DatMod == nullptr) return;
  if (neuerKontext) {
    DatMod->DatabaseRT.ClearConnectFailure();
    // The rows of the documents are read once per context, as the invoice row is: the
    // placeholders of every call until the next SetData share them.
    DatMod->DatabaseRT.KeepRows();
  }
  DatMod->DatabaseRT.ArmReconnect();
}

// The engine object and the data module follow the same folder rule.
AnsiString TRohtextReplace::AddBackslash(const AnsiString& dir) { return TDatModRText::AddBackslash(dir); }

void TRohtextReplace::SetArbVerz(const AnsiString& value) {
  ArbVerz = AddBackslash(value);
  ReadConfig(ArbVerz);
}

void TRohtextReplace::ReadConfig(const AnsiString& arbVerz) {
  ArbVerz = AddBackslash(arbVerz);
  LocalIniDatei = ArbVerz + "qxlocal.ini";
  if (!FileExists(LocalIniDatei)) return;
  {
    const TIniFile local(LocalIniDatei);
    DatenbankVerz = AddBackslash(local.ReadString("DB_PATH", "Datenbank", ""));
    SystIniVerz = AddBackslash(local.ReadString("DB_PATH", "Syst_INI", ""));
    RohtextVerz = AddBackslash(local.ReadString("DB_PATH", "Rohtexte", ""));
  }
  SystIniDatei = SystIniVerz + "qxsyst.ini";
  if (!FileExists(SystIniDatei)) return;
  const TIniFile syst(SystIniDatei);
  Alias = syst.ReadString("DatenBank", "Alias", "");
}

bool TRohtextReplace::OpenDatabase() {
  const AnsiString caption = "TRohtextReplace::OpenDatabase";
  try {
    if (ArbVerz.empty()) {
      MessageBox("Es wurde kein Arbeitsverzeichnis angegeben", caption, MB_ICONSTOP);
      return false;
    }
    if (!DirectoryExists(DatenbankVerz)) {
      MessageBox("Das Datenbankverzeichnis existiert nicht!\n\nPfad: " + DatenbankVerz, caption, MB_ICONSTOP);
      return false;
    }
    if (!FileExists(SystIniDatei)) {
      MessageBox("qxsyst.ini wurde nicht gefunden.\n\nPfad: " + SystIniDatei, caption, MB_ICONSTOP);
      return false;
    }
    // Without a data module there is nothing to connect; the diagnostic text shows the
    // null pointer.
    if (DatMod == nullptr) {
      MessageBox(Sprintf("Assigning parameters error\nDatModRText=%d\n", ZeigerZahl(DatMod.get())), caption, MB_ICONSTOP);
      return false;
    }
    try {
      return DatMod->NamenZuord(&DatMod->DatabaseRT, Alias, DatenbankVerz, ArbVerz, true);
    } catch (const Exception& e) {
      MessageBox(e.Message, caption + " - Inner function", MB_ICONSTOP);
      return false;
    }
  } catch (const Exception& e) {
    MessageBox(e.Message, caption, MB_ICONSTOP);
    return false;
  } catch (...) {
    MessageBox(Sprintf("Assigning parameters error\nDatModRText=%d\n", ZeigerZahl(DatMod.get())), caption, MB_ICONSTOP);
    return false;
  }
}

bool TRohtextReplace::Update() {
  const AnsiString caption = "TRohtextReplace::Update";
  const auto sonstigerFehler = [&] {
    MessageBox(Sprintf("Assigning parameters error\nDatModRText=%d\n"
                       "Schließen Sie alle VELORIS-Programme und starten Sie PgSetup.exe im "
                       "Programmverzeichnis von Zantro"_cp,
                       ZeigerZahl(DatMod.get())),
               caption, MB_ICONSTOP);
    return false;
  };
  try {
    if (DatMod == nullptr) return sonstigerFehler();
    // Runs with the parameters the data module still holds, before the new context.
    try {
      DatMod->OpenRechnung();
    } catch (const Exception& e) {
      MessageBox(e.Message, caption, MB_ICONSTOP);
    }
    DatMod->PatNr = PatNr;
    DatMod->RechnNr = RechnNr;
    DatMod->AbrAbk = AbrAbk;
    DatMod->ArbVerz = ArbVerz;
    DatMod->SetDataFlag = static_cast<unsigned char>(DataFlag) != 0;
    DatMod->Nr2 = FormArt;
    DatMod->ZusatzText = ZusatzText;
    // Whatever the engine remembers of the previous context is stale from here on,
    // also when the load fails.
    if (Vergl != nullptr) Vergl->KontextGeaendert();
    DatMod->LoadPatData(PatNr, RechnNr);
    return true;
  } catch (const Exception& e) {
    MessageBox(e.Message, caption, MB_ICONSTOP);
    return false;
  } catch (...) {
    return sonstigerFehler();
  }
}

void RohtextVorbereiten(const AnsiString& arbVerz, TRohtextReplace*& engine) {
  const AnsiString arb = TRohtextReplace::AddBackslash(arbVerz);
  AnsiString systIniVerz;
  AnsiString datenbank;
  {
    const TIniFile local(arb + "qxlocal.ini");
    systIniVerz = TRohtextReplace::AddBackslash(local.ReadString("DB_PATH", "Syst_INI", ""));
    // The database folder is taken as it stands, without the folder rule.
    datenbank = local.ReadString("DB_PATH", "DatenBank", "");
  }
  const TIniFile syst(systIniVerz + "qxsyst.ini");
  const AnsiString alias = syst.ReadString("DatenBank", "Alias", "");

  engine = new TRohtextReplace();
  engine->SetArbVerz(arb);
  engine->SetDatenbankVerz(datenbank);
  engine->SetAlias(alias);
}
