// The text dental chart of a laboratory slip and the plan of the slip as a host receives
// them: the loaded library on the throwaway server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using e2e::Antwort;
using Lines = std::vector<std::string>;

// The last line gets its CR LF too, as in the library's block answers, so an empty list gives an
// empty string.
std::string Text(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Slip 7 of patient 1 names plan 5 through lmb_plan_nr. The tests set the slip number as context,
// so each answer about the plan has to come by way of the slip row.
class ChartHost : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    // The base has to run first: it creates the database that pg points to.
    HostDbFixture::SetUp();
    pg->exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO ze_plan (plan_nr, hkp_art, plan_typ, pat_plan_nr, d_ausstel) VALUES (5, '', '1', '12', '2023-04-03');"
        "INSERT INTO zebefund (plan_nr, zahn, befund) VALUES (5, '16', 'wsa');"
        "INSERT INTO zebefund (plan_nr, zahn, befund) VALUES (5, '21', 'fi');"
        "INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_plan_art, lmb_plan_nr, lmb_pat_nr) VALUES (7, 1, 5, 1)");
  }
};

TEST_F(ChartHost, TheChartAndThePlanOfASlip) {
  Open();
  SetContext(1, 7);
  const Antwort c = Get("#LabBefund#");
  EXPECT_EQ(c.typ, 1);
  // 'wsa' on tooth 16 shows as "ww" in the upper B row, above the 16 of the number row, and 'fi'
  // on tooth 21 as "f" above the 21.
  EXPECT_EQ(c.text, Text({
                        "R |                                       |                                       |",
                        "B |           ww                          | f                                     |",
                        "  |---------------------------------------|---------------------------------------|",
                        "  | 18   17   16   15   14   13   12   11 | 21   22   23   24   25   26   27   28 |",
                        "  |---------------------------------------|---------------------------------------|",
                        "  | 48   47   46   45   44   43   42   41 | 31   32   33   34   35   36   37   38 |",
                        "  |---------------------------------------|---------------------------------------|",
                        "B |                                       |                                       |",
                        "R |                                       |                                       |",
                    }));
  EXPECT_EQ(c.meldungen, Lines{});

  const Antwort v = Get("#BelegPlanVom#");
  EXPECT_EQ(v.typ, 0);
  EXPECT_EQ(v.text, "03.04.2023\r\n");
  // The answer is pat_plan_nr '12', not the key plan_nr 5.
  EXPECT_EQ(Get("#BelegPlanNr#").text, "12\r\n");

  // A tooth number that is none: reported, no chart, and the next request answers again.
  pg->exec("INSERT INTO zebefund (plan_nr, zahn, befund) VALUES (5, '1a', 'wsa')");
  // Get still expects the export to return true here: the failed conversion shows only in kind 2,
  // the empty text and the message. The row was added after OpenDB and takes effect without
  // reopening.
  const Antwort f = Get("#LabBefund#");
  EXPECT_EQ(f.typ, 2);
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(f.meldungen, Lines{e2e::Message("TRohtextReplace::Replace", "'1a' is not a valid integer value")});
  SetContext(1, 77);
  // A slip that does not exist is reported in the answer text itself.
  EXPECT_EQ(Get("#BelegPlanNr#").text, "Laborbeleg Nr. 77 wurde nicht gefunden!\r\n");
}

// With patient 0 the findings of plan 5 stay out of the chart, although slip 7 exists; fixed
// sample findings appear instead.
TEST_F(ChartHost, WithoutPatientTheSampleChart) {
  Open();
  SetContext(0, 7);
  const Antwort a = Get("#TLabBefund#");
  EXPECT_EQ(a.typ, 1);
  // 39 + 1 + 39 = 79 columns, the width of the rule between the jaws.
  const std::string leer = std::string(39, ' ') + "|" + std::string(39, ' ');
  EXPECT_EQ(a.text, Text({"Planung:", "", " KM   K                                |                                       ",
                          " w    w                                |                                       ",
                          " 18   17   16   15   14   13   12   11 | 21   22   23   24   25   26   27   28 ",
                          std::string(79, '-'),
                          " 48   47   46   45   44   43   42   41 | 31   32   33   34   35   36   37   38 ", leer, leer}));
  EXPECT_EQ(Get("#BelegPlanVom#").text, "0\r\n");
}

}  // namespace
