// The text dental chart of a laboratory slip and the plan of the slip as a host receives
// them: the loaded library on the throwaway server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HostSupport.h"
#include "support/PgTest.h"

namespace {

using e2e::H;
using Lines = std::vector<std::string>;

std::string Text(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

class ChartHost : public ::testing::Test {
 protected:
  void SetUp() override {
    pg = std::make_unique<PgTestDatabase>();
    work = root.file("work/");
    e2e::MakeFolder(work);
    e2e::MakeFolder(root.file("db"));
    e2e::WriteBytes(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + root.file("db") +
                                              "\r\nHost=127.0.0.1\r\n");
    e2e::WriteBytes(work + "qxsyst.ini", "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" +
                                             std::to_string(pg->port()) + "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
    ::setenv("PGPASSWORD", pg->password().c_str(), 1);
    pg->exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO ze_plan (plan_nr, hkp_art, plan_typ, pat_plan_nr, d_ausstel) VALUES (5, '', '1', '12', '2023-04-03');"
        "INSERT INTO zebefund (plan_nr, zahn, befund) VALUES (5, '16', 'wsa');"
        "INSERT INTO zebefund (plan_nr, zahn, befund) VALUES (5, '21', 'fi');"
        "INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_plan_art, lmb_plan_nr, lmb_pat_nr) VALUES (7, 1, 5, 1)");
  }
  void TearDown() override {
    H().closeDB();
    ::unsetenv("PGPASSWORD");
  }
  void open() { EXPECT_EQ(e2e::Messages([&] { EXPECT_TRUE(H().openDB(work.c_str())); }), Lines{e2e::WarnungExeIni()}); }
  void context(int patNr, int belegNr) {
    EXPECT_EQ(e2e::Messages([&] { EXPECT_TRUE(H().setData(patNr, belegNr, "abr1", 0, 0, "")); }), Lines{});
  }
  struct Antwort {
    std::string text;
    int typ = -1;
    Lines meldungen;
  };
  Antwort get(const std::string& name) {
    std::vector<char> buf = e2e::Buffer(16384);
    Antwort a;
    a.meldungen = e2e::Messages([&] { EXPECT_TRUE(H().getText(name.c_str(), buf.data(), &a.typ)) << name; });
    a.text = e2e::Str(buf);
    return a;
  }

  e2e::TempFolder root;
  std::unique_ptr<PgTestDatabase> pg;
  std::string work;
};

TEST_F(ChartHost, TheChartAndThePlanOfASlip) {
  open();
  context(1, 7);
  const Antwort c = get("#LabBefund#");
  EXPECT_EQ(c.typ, 1);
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

  const Antwort v = get("#BelegPlanVom#");
  EXPECT_EQ(v.typ, 0);
  EXPECT_EQ(v.text, "03.04.2023\r\n");
  EXPECT_EQ(get("#BelegPlanNr#").text, "12\r\n");

  // A tooth number that is none: reported, no chart, and the next request answers again.
  pg->exec("INSERT INTO zebefund (plan_nr, zahn, befund) VALUES (5, '1a', 'wsa')");
  const Antwort f = get("#LabBefund#");
  EXPECT_EQ(f.typ, 2);
  EXPECT_EQ(f.text, "");
  EXPECT_EQ(f.meldungen, Lines{e2e::Message("TRohtextReplace::Replace", "'1a' is not a valid integer value")});
  context(1, 77);
  EXPECT_EQ(get("#BelegPlanNr#").text, "Laborbeleg Nr. 77 wurde nicht gefunden!\r\n");
}

TEST_F(ChartHost, WithoutPatientTheSampleChart) {
  open();
  context(0, 7);
  const Antwort a = get("#TLabBefund#");
  EXPECT_EQ(a.typ, 1);
  const std::string leer = std::string(39, ' ') + "|" + std::string(39, ' ');
  EXPECT_EQ(a.text, Text({"Planung:", "", " KM   K                                |                                       ",
                          " w    w                                |                                       ",
                          " 18   17   16   15   14   13   12   11 | 21   22   23   24   25   26   27   28 ",
                          std::string(79, '-'),
                          " 48   47   46   45   44   43   42   41 | 31   32   33   34   35   36   37   38 ", leer, leer}));
  EXPECT_EQ(get("#BelegPlanVom#").text, "0\r\n");
}

}  // namespace
