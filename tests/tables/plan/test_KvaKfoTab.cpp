// The orthodontic cost estimate against the test database: the description cut after
// twenty lines, malformed items, and the queries it reads and closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Exceptions.h"
#include "support/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// An item of the planned list, each field at its width; the single fee takes what is left
// before the last 8 characters.
std::string Posten(const std::string& zahn, const std::string& nr, const std::string& anzahl,
                   const std::string& faktor, const std::string& einzel, const std::string& begr) {
  auto links = [](const std::string& s, std::size_t n) { return s + Blanks(n - s.size()); };
  return links(zahn, 23) + links(nr, 8) + anzahl + links(faktor, 6) + einzel + links(begr, 8) + "@";
}

class KvaKfo : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_beschr) VALUES ('2000', '', 'Behandlung');"
        "INSERT INTO faktorbegr (fbegr_abk, fbegr_text) VALUES ('ZA', 'Zeitaufwand')");
    writeSprache("[2]\r\n200713a=Summe Honorar:\r\n200710a=Summe Gesamt:\r\n");
  }
  void plan(const std::string& gepl) {
    exec("DELETE FROM kfo_plan; INSERT INTO kfo_plan (pat_nr, plan_nr, gepl_leist, lab_kosten) VALUES (1, 5, '" +
         gepl + "', 0)");
  }
  void expectClosed(const char* was) {
    EXPECT_FALSE(data().TableKfoPlan.Active()) << was;
    EXPECT_FALSE(data().TableGoz.Active()) << was;
    EXPECT_FALSE(data().TableFaktorbegr.Active()) << was;
  }
};

const std::string kItem = Posten("11", "2000", "  2", "2,3", "   12,34", "ZA");

TEST_F(KvaKfo, DescriptionBeyondTwentyLinesIsDropped) {
  // 21 segments of 39 characters: the wrap at 40 makes each one a line.
  std::string beschr;
  Lines segmente;
  for (int i = 1; i <= 21; ++i) {
    std::string s = "Zeile" + std::string(i < 10 ? "0" : "") + std::to_string(i) + std::string(32, 'x');
    segmente.push_back(s);
    beschr += (i > 1 ? " " : "") + s;
  }
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_beschr) VALUES ('2100', '', '" + beschr + "')");
  plan(Posten("11", "2100", "  1", "1,0", "    5,00", ""));
  setContext(1, 5);
  Lines erwartet = {"11\t2100\t" + segmente[0] + "\t5,00\t  1\t1,0\t5,00"};
  for (int i = 1; i < 20; ++i) erwartet.push_back("\t\t" + segmente[static_cast<std::size_t>(i)]);
  const TStringList zeilen = lines("#TKvaKfoTab#");
  ASSERT_GE(zeilen.Count(), 21);
  EXPECT_EQ(Lines(zeilen.Lines().begin(), zeilen.Lines().begin() + 20), erwartet);
  EXPECT_EQ(zeilen[20], "\t\t\t\t\t\t--------");
}

// Every item shorter than 49 characters has an empty single-fee field (or an empty count
// or factor before it): the block ends with the conversion error at that item, and no
// field is read outside the item.
TEST_F(KvaKfo, ShortItemsEndWithTheConversionError) {
  setContext(1, 5);
  for (std::size_t n = 0; n < 49; ++n) {
    plan(kItem + kItem.substr(0, n) + "@");
    TStringList out;
    EXPECT_THROW(vergleich().KvaKfoTab(&out, true, false), EConvertError) << n;
    // The header, the rule and the two lines of the well-formed first item.
    EXPECT_EQ(out.Count(), 4) << n;
    expectClosed("after the error");
  }
  // 49 characters are enough.
  plan(kItem + Posten("", "2000", "  1", "1,0", "", "").substr(0, 40) + "5" + Blanks(8) + "@");
  TStringList out;
  vergleich().KvaKfoTab(&out, true, true);
  EXPECT_EQ(out[2], "\t2000\tBehandlung\t5,00\t  1\t1,0\t5,00");
}

TEST_F(KvaKfo, OneLookupPerItemAndTheQueriesClosed) {
  plan(kItem + kItem);
  setContext(1, 5);
  TStringList out{};
  out.Add("alt");
  const auto vorher = data().DatabaseRT.RoundTrips();
  vergleich().KvaKfoTab(&out, false, false);
  // The plan, then the justification and the catalogue for each item.
  EXPECT_EQ(data().DatabaseRT.RoundTrips() - vorher, 5u);
  EXPECT_EQ(out[0].substr(0, 4), "Zahn");
  EXPECT_EQ(out.Count(), 2 + 4 + 5);
  expectClosed("after the table");

  // No plan for the document number: the list is cleared all the same.
  setContext(1, 6);
  vergleich().KvaKfoTab(&out, false, false);
  EXPECT_EQ(out.Count(), 0);
  expectClosed("without a plan");
  EXPECT_EQ(messages->size(), 0u);
}

}  // namespace
