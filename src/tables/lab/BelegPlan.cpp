// The plan a laboratory slip belongs to: its issue date or its number, by the slip's plan
// kind.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"

namespace {

struct Plantabelle {
  const char* tabelle;
  const char* datum;
  const char* nummer;
};

// Plan kinds 2, 3 and 4; a denture plan (kind 1) is read through its own field getter.
constexpr Plantabelle kPlantabellen[] = {
    {"par_plan", "Datum1", "Plan_nr"},
    {"kfo_plan", "Ausgestellt", "Plan_nr"},
    {"kfb", "Ausgestellt", "Plan_nr"},
};

}  // namespace

AnsiString Vergleich::BelegPlan(int belegNr, int modus) {
  TDatModRText& d = DM();
  if (!d.SucheLmb(belegNr)) return "Laborbeleg Nr. " + IntToStr(belegNr) + " wurde nicht gefunden!";

  const int art = d.TableLmb.FieldByName("lmb_plan_art").AsInteger();
  const int planNr = d.TableLmb.FieldByName("Lmb_plan_nr").AsInteger();
  if (art == 0 || planNr == 0) return "-";
  if (art == 1) return GetZePlanFeld(planNr, modus == 1 ? "D_ausstel" : "pat_plan_nr", 0);

  werte::SchliesseAmEnde query1(d.Query1);
  if (art < 2 || art > 4) return {};
  const Plantabelle& t = kPlantabellen[art - 2];
  if (!d.OpenPlanTable(t.tabelle, d.TableLmb.FieldByName("Lmb_pat_nr").AsInteger(), planNr)) return {};
  return d.Query1.FieldByName(modus == 1 ? t.datum : t.nummer).AsString();
}
