// Single values of a treatment and cost plan: a column of the plan by its number, or of
// the plan that an invoice refers to; an additional plan stands in for a missing one.
#include <optional>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"
#include "platform/NumText.h"

namespace {

// The denture plan named by a plan-number column; none for an empty column, so that no
// row of plan number 0 is ever read in place of a missing reference.
std::optional<int> GenannterPlan(const TField& spalte) {
  if (spalte.IsNull()) return std::nullopt;
  return spalte.AsInteger();
}

// The denture plan of the invoice `rechnNr` (TableRechnung stays on the invoice).
std::optional<int> PlanDerRechnung(Vergleich& v, TDatModRText& d, int rechnNr) {
  if (!v.SucheRechnung(rechnNr)) return std::nullopt;
  return GenannterPlan(d.TableRechnung.FieldByName("re_plan_nr"));
}

}  // namespace

AnsiString Vergleich::GetZePlanFeld(int planNr, const AnsiString& spalte, int art) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return "0";
  const werte::SchliesseAmEnde schliesseZe(d.TableZePlan);
  if (d.SucheZePlan(planNr)) {
    const TField feld = d.TableZePlan.FieldByName(spalte);
    if (art == 1 && feld.AsDateTime().Val == 0) return "--.--.----";
    if (spalte == "betr_zuschuss") return CurrToStrF(feld.AsCurrency(), TFloatFormat::ffNumber, 2);
    return feld.AsString();
  }

  const werte::SchliesseAmEnde schliesseF(d.TablefPlan);
  if (!d.SuchefPlan(planNr)) return " ";
  if (spalte != "pat_plan_nr") return d.TablefPlan.FieldByName(spalte).AsString();
  const std::optional<int> zePlan = GenannterPlan(d.TablefPlan.FieldByName("ze_plan_nr"));
  if (!zePlan || !d.SucheZePlan(*zePlan)) return " ";
  return d.TableZePlan.FieldByName("pat_plan_nr").AsString();
}

AnsiString Vergleich::GetZePlanFeldR(int rechnNr, const AnsiString& spalte) {
  TDatModRText& d = DM();
  std::optional<int> planNr;
  {
    const werte::SchliesseAmEnde schliesse(d.TableZePlan);
    const std::optional<int> verweis = PlanDerRechnung(*this, d, rechnNr);
    if (verweis && d.SucheZePlan(*verweis)) planNr = d.TableZePlan.FieldByName("plan_nr").AsInteger();
  }
  if (!planNr) return d.PatNr == 0 ? "0" : " ";
  return GetZePlanFeld(*planNr, spalte, 0);
}

AnsiString Vergleich::GetZeRPlanNr(int rechnNr) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) return "0";
  const werte::SchliesseAmEnde schliesse(d.TableZePlan);
  const std::optional<int> verweis = PlanDerRechnung(*this, d, rechnNr);
  if (!verweis || !d.SucheZePlan(*verweis)) return "___";
  return d.TableZePlan.FieldByName("pat_plan_nr").AsString();
}
