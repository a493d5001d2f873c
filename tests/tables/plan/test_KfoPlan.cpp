// The plan notes, the KIG value and the assessment grid against the test database: which
// patient number they look the plan up with, what they leave in the list, and the plan
// query closed after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;

class KfoPlan : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO kfo_plan (pat_nr, plan_nr, bemerk, kig, bew_zahl, buchstabe) VALUES"
        " (1, 5, 'Bemerkung', 'D4', '100000000000000', 'A'),"
        " (0, 5, 'ohne Patient', 'X1', '100000000000000', 'A')");
  }
};

// The notes and the KIG value test no patient row; the grid shows nothing without one.
TEST_F(KfoPlan, PatientNumberZeroReadsItsPlanForNotesButNotForTheGrid) {
  setContext(0, 5);
  EXPECT_EQ(ask("#KfoBemerk#"), (Answer{1, "ohne Patient\r\n"}));
  EXPECT_EQ(ask("#KIGnr#"), (Answer{0, "X1\r\n"}));
  EXPECT_EQ(ask("#AbschlLeistBEMA#"), (Answer{1, ""}));
  setContext(1, 5);
  EXPECT_EQ(ask("#KfoBemerk#"), (Answer{1, "Bemerkung\r\n"}));
  EXPECT_EQ(ask("#KIGnr#"), (Answer{0, "D4\r\n"}));
  EXPECT_EQ(lines("#AbschlLeistBEMA#").Count(), 4);
}

TEST_F(KfoPlan, ListsLeftAsTheyStandAndThePlanQueryClosed) {
  Vergleich& v = vergleich();
  TDatModRText& d = data();
  for (const int nr : {5, 6}) {
    setContext(1, nr);
    const bool gefunden = nr == 5;
    TStringList memo;
    memo.Add("vorher");
    v.KfoPlanMemo("bemerk", &memo);
    EXPECT_EQ(memo.Lines(), gefunden ? Lines{"Bemerkung"} : Lines{"vorher"}) << nr;
    EXPECT_FALSE(d.TableKfoPlan.Active()) << nr;

    TStringList grid;
    grid.Add("vorher");
    v.AbschlLeistBEMA(&grid);
    EXPECT_EQ(grid.Count(), gefunden ? 4 : 0) << nr;
    EXPECT_FALSE(d.TableKfoPlan.Active()) << nr;

    EXPECT_EQ(v.KfoPlanFeld("kig"), gefunden ? "D4" : "") << nr;
    EXPECT_FALSE(d.TableKfoPlan.Active()) << nr;
  }
  EXPECT_EQ(messages->size(), 0u);
}

}  // namespace
