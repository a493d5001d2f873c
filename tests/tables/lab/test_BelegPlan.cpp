// The plan of a laboratory slip against the test database: the issue date and the number
// for each plan kind, the slip's own patient for the plan tables, the answers for a
// missing slip, plan or date, and the general-purpose query left closed.
#include <gtest/gtest.h>

#include <string>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"

namespace {

const char* const kVom = "#BelegPlanVom#";
const char* const kNr = "#BelegPlanNr#";

class BelegPlanTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster'), (2, 'Andere');"
        "INSERT INTO ze_plan (plan_nr, pat_plan_nr, d_ausstel) VALUES (5, '12', '2023-04-03'), (6, '13', NULL);"
        "INSERT INTO par_plan (pat_nr, plan_nr, datum1) VALUES (1, 3, '2022-01-02');"
        "INSERT INTO kfo_plan (pat_nr, plan_nr, ausgestellt) VALUES (1, 4, '2021-11-30'), (2, 8, '2020-05-06');"
        "INSERT INTO kfb (pat_nr, plan_nr, ausgestellt) VALUES (1, 2, '2019-07-08');");
  }
  void slip(int nr, const std::string& art, const std::string& planNr, int patNr = 1) {
    exec("INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_plan_art, lmb_plan_nr, lmb_pat_nr) VALUES (" +
         std::to_string(nr) + ", " + art + ", " + planNr + ", " + std::to_string(patNr) + ")");
  }
  // A value answer: kind 0, the value as its one line.
  std::string value(const AnsiString& name) {
    const Answer a = ask(name);
    EXPECT_EQ(a.kind, 0) << name;
    EXPECT_GE(a.text.size(), 2u) << name;
    if (a.text.size() < 2) return a.text;
    EXPECT_EQ(a.text.substr(a.text.size() - 2), "\r\n") << name;
    return a.text.substr(0, a.text.size() - 2);
  }
};

TEST_F(BelegPlanTest, DateAndNumberByPlanKind) {
  slip(10, "1", "5");
  slip(11, "1", "6");    // a denture plan without issue date
  slip(12, "2", "3");
  slip(13, "3", "4");
  slip(14, "3", "8");    // the plan of another patient
  slip(15, "4", "2");
  slip(16, "2", "9");    // no such plan
  slip(17, "5", "3");
  slip(18, "-1", "3");
  slip(19, "0", "5");
  slip(20, "1", "0");
  slip(21, "NULL", "NULL");
  slip(22, "1", "77");   // in neither plan table
  const struct {
    int beleg;
    const char* vom;
    const char* nr;
  } cases[] = {
      {10, "03.04.2023", "12"}, {11, "", "13"}, {12, "02.01.2022", "3"}, {13, "30.11.2021", "4"}, {14, "", ""},
      {15, "08.07.2019", "2"},  {16, "", ""},   {17, "", ""},           {18, "", ""},           {19, "-", "-"},
      {20, "-", "-"},           {21, "-", "-"}, {22, " ", " "},         {77, "Laborbeleg Nr. 77 wurde nicht gefunden!",
                                                                         "Laborbeleg Nr. 77 wurde nicht gefunden!"},
  };
  for (const auto& c : cases) {
    setContext(1, c.beleg);
    EXPECT_EQ(value(kVom), c.vom) << "slip " << c.beleg;
    EXPECT_EQ(value(kNr), c.nr) << "slip " << c.beleg;
  }
  EXPECT_EQ(messages->size(), 0u);
}

// The slip decides the patient of the plan tables; kind 1 does not check it.
TEST_F(BelegPlanTest, ThePatientOfTheSlip) {
  slip(14, "3", "8", 2);
  slip(10, "1", "5", 2);
  setContext(1, 14);
  EXPECT_EQ(value(kVom), "06.05.2020");
  EXPECT_EQ(value(kNr), "8");
  setContext(1, 10);
  EXPECT_EQ(value(kNr), "12");
}

TEST_F(BelegPlanTest, WithoutPatient) {
  slip(10, "1", "5");
  slip(12, "2", "3");
  slip(19, "0", "5");
  const struct {
    int beleg;
    const char* antwort;
  } cases[] = {{10, "0"}, {12, "3"}, {19, "-"}, {77, "Laborbeleg Nr. 77 wurde nicht gefunden!"}};
  for (const auto& c : cases) {
    setContext(0, c.beleg);
    EXPECT_EQ(value(kNr), c.antwort) << "slip " << c.beleg;
  }
  setContext(0, 12);
  EXPECT_EQ(value(kVom), "02.01.2022");
}

TEST_F(BelegPlanTest, QueryOneIsLeftClosed) {
  slip(12, "2", "3");
  slip(16, "2", "9");
  slip(17, "5", "3");
  setContext(1, 0);
  TDatModRText& d = data();
  for (const int beleg : {12, 16, 17}) {
    d.OpenPlanTable("par_plan", 1, 3);
    ASSERT_TRUE(d.Query1.Active());
    vergleich().BelegPlan(beleg, 1);
    EXPECT_FALSE(d.Query1.Active()) << "slip " << beleg;
    EXPECT_TRUE(d.TableLmb.Active()) << "slip " << beleg;
  }
}

// A plan table without the column ends the request; the next one answers again.
TEST_F(BelegPlanTest, AMissingColumnEndsTheRequest) {
  exec("ALTER TABLE kfb DROP COLUMN ausgestellt");
  slip(15, "4", "2");
  setContext(1, 15);
  EXPECT_EQ(ask(kVom), (Answer{2, ""}));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_EQ(messages->messages()[0].text, "Query1: Field 'Ausgestellt' not found");
  EXPECT_FALSE(data().Query1.Active());
  EXPECT_EQ(value(kNr), "2");
}

}  // namespace
