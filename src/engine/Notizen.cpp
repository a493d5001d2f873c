// Note blocks of invoices and plans, and single fields of the patient row.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"
#include "platform/Files.h"

AnsiString Vergleich::GetPatientFeld(const AnsiString& feld) {
  TDatModRText& d = DM();
  // With patient number 0 no column is read: the answer depends on the text of the name alone.
  if (d.PatNr == 0) {
    // Sample values: the first pattern the column name contains decides.
    if (feld.find("titel") != AnsiString::npos) return "Dr.";
    // Must stand before the test for "name", which "pa_vorname" contains too. "pa_namzus" contains
    // neither and ends at "test".
    if (feld.find("vorname") != AnsiString::npos) return "Otto";
    if (feld.find("name") != AnsiString::npos) return "Musterpatient";
    return "test";
  }
  const TPSQLQuery& pat = d.TablePatient;
  if (!pat.Active() || pat.IsEmpty()) return {};
  auto spalte = [&](std::string_view name) { return pat.FieldByName(name).AsString(); };
  // A capital T in front selects the joined form whatever follows it. Trim works on the ends only,
  // so an empty pa_vorname between two filled columns leaves two blanks.
  if (!feld.empty() && feld[0] == 'T')
    return Trim(spalte("pa_titel") + " " + spalte("pa_vorname") + " " + spalte("pa_namzus"));
  if (feld.find("pa_vorname") != AnsiString::npos) return Trim(spalte("pa_vorname") + " " + spalte("pa_namzus"));
  return spalte(feld);
}

void Vergleich::GetRechnDiagnose(int rechnNr, TStrings* out) {
  if (!SucheRechnung(rechnNr)) return;
  const AnsiString diagnose = DM().TableRechnung.FieldByName("re_diagnose").AsString();
  if (!diagnose.empty()) out->Add(diagnose);
}

void Vergleich::GetRechnRatenTab(TStrings* out) {
  const AnsiString& datei = DM().ZusatzText;
  if (FileExists(datei)) out->LoadFromFile(datei);
}

// A missing plan and a stored 0 both give 0, so the caller cannot tell them apart.
int Vergleich::GetZusPlan1(int planNr) {
  TDatModRText& d = DM();
  const werte::SchliesseAmEnde zu(d.TableZePlan);
  if (!d.SucheZePlan(planNr)) return 0;
  return d.TableZePlan.FieldByName("zus_plan1").AsInteger();
}

void Vergleich::GetHkpRechnNotiz(TStrings* out, int rechnNr) {
  if (!SucheRechnung(rechnNr)) return;
  const TPSQLQuery& r = DM().TableRechnung;
  if (r.FieldByName("re_rechn_art").AsInteger() != 2) return;
  // An invoice without a plan has no note; plan number 0 never stands in for it.
  const int planNr = r.FieldByName("re_plan_nr").AsInteger();
  // The result is dropped: when the plan is not found, the list simply stays as it was.
  if (planNr != 0) GetKvaNotiz(out, planNr);
}

// An empty note still adds a line and returns true, unlike GetRechnDiagnose, which skips an empty
// text. False means that no plan row was found.
bool Vergleich::GetKvaNotiz(TStrings* out, int planNr) {
  TDatModRText& d = DM();
  const werte::SchliesseAmEnde zu(d.TableZePlan);
  if (!d.SucheZePlan(planNr)) return false;
  out->Add(d.TableZePlan.FieldByName("notiz").AsString());
  return true;
}

bool Vergleich::GetZPlNotiz(TStrings* out, int planNr) {
  TDatModRText& d = DM();
  const werte::SchliesseAmEnde zu(d.TablefPlan);
  if (!d.SuchefPlan(planNr)) return false;
  out->Add(d.TablefPlan.FieldByName("notiz").AsString());
  return true;
}

// TablefPlan is asked first, so a number present in both tables takes its name from there;
// TableZePlan is opened only after a miss.
AnsiString Vergleich::GetZPlBehandler(int planNr) {
  TDatModRText& d = DM();
  const werte::SchliesseAmEnde zuF(d.TablefPlan);
  if (d.SuchefPlan(planNr)) return d.GetBehandlerName(d.TablefPlan.FieldByName("Behandler").AsString());
  const werte::SchliesseAmEnde zuZe(d.TableZePlan);
  if (d.SucheZePlan(planNr)) return d.GetBehandlerName(d.TableZePlan.FieldByName("Behandler").AsString());
  return "...";
}
