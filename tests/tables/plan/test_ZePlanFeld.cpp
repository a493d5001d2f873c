// The values of a denture plan against the test database: the additional plan's raw
// columns, the exact column name of the grouped amount, the invoice row left behind and
// the plan queries closed, sample mode included.
#include <gtest/gtest.h>

#include <string>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Exceptions.h"
#include "support/EngineFixture.h"

namespace {

class ZePlanFeld : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO ze_plan (plan_nr, pat_plan_nr, betr_zuschuss) VALUES (10, '7', 1234.5);"
        "INSERT INTO f_plan (plan_nr, ze_plan_nr, lab_eig, d_abrpat, plan_typ) VALUES (20, 10, 12.5, NULL, 3);"
        "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_plan_nr) VALUES (3, 'abr1', 10)");
  }
  void expectPlansClosed(const char* was) {
    EXPECT_FALSE(data().TableZePlan.Active()) << was;
    EXPECT_FALSE(data().TablefPlan.Active()) << was;
  }
  void expectOnInvoice(const char* was) {
    TPSQLQuery& r = data().TableRechnung;
    ASSERT_TRUE(r.Active()) << was;
    ASSERT_EQ(r.RecordCount(), 1) << was;
    EXPECT_EQ(r.FieldByName("re_rechn_nr").AsInteger(), 3) << was;
  }
};

TEST_F(ZePlanFeld, ColumnsByTheirNames) {
  setContext(1, 10);
  Vergleich& v = vergleich();
  const struct {
    int planNr;
    const char* spalte;
    int art;
    const char* wert;
  } cases[] = {
      {10, "betr_zuschuss", 0, "1.234,50"},
      // Only the exact name is grouped; any other spelling is the data layer's text.
      {10, "Betr_Zuschuss", 0, "1234,5"},
      {10, "PAT_PLAN_NR", 0, "7"},
      // The additional plan's columns as they stand: no grouping, no empty-date mark.
      {20, "lab_eig", 0, "12,5"},
      {20, "d_abrpat", 1, ""},
      {20, "plan_typ", 0, "3"},
      {20, "pat_plan_nr", 0, "7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(v.GetZePlanFeld(c.planNr, c.spalte, c.art), c.wert) << c.planNr << " " << c.spalte;
    expectPlansClosed(c.spalte);
  }
  EXPECT_THROW(v.GetZePlanFeld(20, "Text1", 0), EDatabaseError);
  expectPlansClosed("after the missing column");
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(ZePlanFeld, TheInvoiceRowStaysAndThePlansClose) {
  Vergleich& v = vergleich();
  for (const int patNr : {1, 0}) {
    setContext(patNr, 3);
    const std::string erwartet = patNr == 0 ? "0" : "1.234,50";
    data().TableRechnung.Close();
    EXPECT_EQ(v.GetZePlanFeldR(3, "betr_zuschuss"), erwartet) << patNr;
    // Also in sample mode the invoice is queried.
    expectOnInvoice("GetZePlanFeldR");
    expectPlansClosed("GetZePlanFeldR");
  }
  setContext(1, 3);
  data().TableRechnung.Close();
  EXPECT_EQ(v.GetZeRPlanNr(3), "7");
  expectOnInvoice("GetZeRPlanNr");
  expectPlansClosed("GetZeRPlanNr");

  // Sample mode reads nothing for the plan values themselves.
  setContext(0, 10);
  const auto vorher = data().DatabaseRT.RoundTrips();
  EXPECT_EQ(v.GetZeRPlanNr(3), "0");
  EXPECT_EQ(v.GetZePlanFeld(10, "pat_plan_nr", 0), "0");
  EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher);
}

}  // namespace
