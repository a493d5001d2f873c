// The text dental chart against the test database: its rows and frame in the fixed-width
// and tab forms, the codes of findings and plan symbols, the merge of the third-row codes,
// tooth numbers the chart has no place for, and the chart blocks of a laboratory slip and
// of the denture planning with the queries they leave closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;
using Zellen = std::vector<std::pair<int, std::string>>;

constexpr int kBeleg = 7;
constexpr int kPlan = 5;

const int kOben[16] = {18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28};
const int kUnten[16] = {48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38};

const std::string kStrich = "  |---------------------------------------|---------------------------------------|";
const Lines kRahmen = {
    kStrich,
    "  | 18   17   16   15   14   13   12   11 | 21   22   23   24   25   26   27   28 |",
    kStrich,
    "  | 48   47   46   45   44   43   42   41 | 31   32   33   34   35   36   37   38 |",
    kStrich,
};
const Lines kTabRahmen = {
    " 18 \t 17 \t 16 \t 15 \t 14 \t 13 \t 12 \t 11 \t 21 \t 22 \t 23 \t 24 \t 25 \t 26 \t 27 \t 28 ",
    "-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----",
    " 48 \t 47 \t 46 \t 45 \t 44 \t 43 \t 42 \t 41 \t 31 \t 32 \t 33 \t 34 \t 35 \t 36 \t 37 \t 38 ",
};

int Stelle(int zahn, const int (&reihe)[16]) {
  for (int k = 0; k < 16; ++k)
    if (reihe[k] == zahn) return k;
  ADD_FAILURE() << "tooth " << zahn << " is not in this jaw";
  return 0;
}

// A fixed-width row by the column rule: the label in columns 1-3, the cell of the k-th
// tooth from column 4 + 5 (k - 1), "|" in columns 43 and 83. Cells of at most 4 bytes.
std::string Reihe(const std::string& marke, const Zellen& zellen, const int (&reihe)[16]) {
  std::string s(83, ' ');
  s.replace(0, 3, marke);
  s[42] = '|';
  s[82] = '|';
  for (const auto& [zahn, text] : zellen) s.replace(3 + 5 * Stelle(zahn, reihe), text.size(), text);
  return s;
}
std::string Oben(const std::string& marke, const Zellen& zellen = {}) { return Reihe(marke, zellen, kOben); }
std::string Unten(const std::string& marke, const Zellen& zellen = {}) { return Reihe(marke, zellen, kUnten); }

// The tab form of a row: the label, sixteen fields of at least four bytes, "|".
std::string TabReihe(const std::string& marke, const Zellen& zellen, const int (&reihe)[16]) {
  std::vector<std::string> feld(16);
  for (const auto& [zahn, text] : zellen) feld[Stelle(zahn, reihe)] = text;
  std::string s = marke;
  for (int k = 0; k < 16; ++k) {
    if (k > 0) s += '\t';
    s += feld[k] + std::string(feld[k].size() < 4 ? 4 - feld[k].size() : 0, ' ');
  }
  return s + "|";
}

// The whole fixed-width chart: the rows of each jaw in printed order, the frame between.
Lines Schema(const Lines& oben, const Lines& unten, const Lines& rahmen = kRahmen) {
  Lines l = oben;
  l.insert(l.end(), rahmen.begin(), rahmen.end());
  l.insert(l.end(), unten.begin(), unten.end());
  return l;
}

const Lines kBeispiel = {
    "Planung:",
    "",
    " KM   K                                |                                       ",
    " w    w                                |                                       ",
    " 18   17   16   15   14   13   12   11 | 21   22   23   24   25   26   27   28 ",
    std::string(79, '-'),
    " 48   47   46   45   44   43   42   41 | 31   32   33   34   35   36   37   38 ",
    std::string(39, ' ') + "|" + std::string(39, ' '),
    std::string(39, ' ') + "|" + std::string(39, ' '),
};

using sql::Q;

class Zahnschema : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster')");
  }
  void zePlan(int nr, const std::string& hkpArt, const std::string& typ) {
    exec("INSERT INTO ze_plan (plan_nr, hkp_art, plan_typ) VALUES (" + std::to_string(nr) + ", " + Q(hkpArt) + ", " +
         Q(typ) + ")");
  }
  void slip(int nr, int art, int planNr) {
    exec("INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_plan_art, lmb_plan_nr, lmb_pat_nr) VALUES (" +
         std::to_string(nr) + ", " + std::to_string(art) + ", " + std::to_string(planNr) + ", 1)");
  }
  // One findings row (zebefund, or f_befund); inserted in the order of the calls.
  void befund(int plan, const std::string& zahn, const std::string& bef, const std::string& leistung = "",
              const std::string& tp = "", const std::string& tabelle = "zebefund") {
    exec("INSERT INTO " + tabelle + " (plan_nr, zahn, befund, leistung, tp) VALUES (" + std::to_string(plan) + ", " +
         Q(zahn) + ", " + Q(bef) + ", " + Q(leistung) + ", " + Q(tp) + ")");
  }
  void symbol(const std::string& symb, const std::string& kuerzel) {
    exec("INSERT INTO ze_plansymb VALUES (" + Q(symb) + ", " + Q(kuerzel) + ")");
  }
  // The chart of plan `plan`'s zebefund rows, drawn directly.
  Lines chart(int plan, bool tab, bool mitTP, bool planModus, bool tpMitte) {
    TDatModRText& d = data();
    d.SucheZeBefund(plan);
    TStringList out;
    vergleich().ZahnSchema(&out, d.TableZeBefund, tab, mitTP, planModus, tpMitte);
    EXPECT_TRUE(d.TableZeBefund.Active());
    EXPECT_TRUE(d.TableZeBefund.Eof());
    EXPECT_FALSE(d.TablePlansymb.Active());
    return out.Lines();
  }
};

// "wsa" on 16 and "fi" on 21, a plain denture plan.
TEST_F(Zahnschema, TheExampleInBothForms) {
  zePlan(kPlan, "", "1");
  befund(kPlan, "16", "wsa");
  befund(kPlan, "21", "fi");
  slip(kBeleg, 1, kPlan);
  setContext(1, kBeleg);
  const Lines fest = {
      "R |                                       |                                       |",
      "B |           ww                          | f                                     |",
      "  |---------------------------------------|---------------------------------------|",
      "  | 18   17   16   15   14   13   12   11 | 21   22   23   24   25   26   27   28 |",
      "  |---------------------------------------|---------------------------------------|",
      "  | 48   47   46   45   44   43   42   41 | 31   32   33   34   35   36   37   38 |",
      "  |---------------------------------------|---------------------------------------|",
      "B |                                       |                                       |",
      "R |                                       |                                       |",
  };
  EXPECT_EQ(answer("#LabBefund#"), fest);
  const std::string leer = "    \t    \t    \t    \t    \t    \t    \t    \t    \t    \t    \t    \t    \t    \t    \t    |";
  EXPECT_EQ(answer("#TLabBefund#"),
            (Lines{"R |" + leer,
                   "B |    \t    \t ww \t    \t    \t    \t    \t    \t f  \t    \t    \t    \t    \t    \t    \t    |",
                   kTabRahmen[0], kTabRahmen[1], kTabRahmen[2], "B |" + leer, "R |" + leer}));

  setContext(1, kPlan);
  EXPECT_EQ(answer("#ProthPlanung#"), fest);
  EXPECT_EQ(answer("#ProthPlanungR#"), fest);
  EXPECT_EQ(messages->size(), 0u);
}

// Line counts by the flags alone, with and without findings; the frame and the labels.
TEST_F(Zahnschema, TheRowsDependOnTheFlagsOnly) {
  befund(6, "16", "wsa", "K", "TK");
  befund(6, "45", "", "", "TK");
  setContext(1, 0);
  for (const int plan : {kPlan, 6}) {
    for (int f = 0; f < 16; ++f) {
      const bool tab = (f & 1) != 0, mitTP = (f & 2) != 0, planModus = (f & 4) != 0, tpMitte = (f & 8) != 0;
      const Lines l = chart(plan, tab, mitTP, planModus, tpMitte);
      const bool dritte = mitTP && !planModus;
      const std::size_t rahmen = tab ? 3 : 5;
      const std::string trace = "plan " + std::to_string(plan) + " flags " + std::to_string(f);
      ASSERT_EQ(l.size(), (tab ? 7u : 9u) + (dritte ? 2u : 0u)) << trace;
      const std::string mitte = planModus ? "P |" : "R |";
      Lines marken = {mitte, "B |"};
      if (dritte) marken.insert(marken.begin(), "TP|");
      for (std::size_t i = 0; i < marken.size(); ++i) {
        EXPECT_EQ(l[i].substr(0, 3), marken[i]) << trace;
        EXPECT_EQ(l[l.size() - 1 - i].substr(0, 3), marken[i]) << trace;
      }
      const Lines& erwartet = tab ? kTabRahmen : kRahmen;
      EXPECT_EQ(Lines(l.begin() + marken.size(), l.begin() + marken.size() + rahmen), erwartet) << trace;
      for (const std::string& zeile : l) {
        if (zeile.substr(0, 2) == "  " || zeile[0] == ' ' || zeile[0] == '-') continue;
        EXPECT_EQ(zeile.back(), '|') << trace;
        if (!tab) EXPECT_EQ(zeile.size(), 83u) << trace << ": " << zeile;
        if (!tab) EXPECT_EQ(zeile[42], '|') << trace << ": " << zeile;
      }
    }
  }
}

TEST_F(Zahnschema, FindingsAndPlanCodes) {
  symbol("A", "A");
  symbol("B", "BC");
  symbol("C", "CDE");
  symbol("D", "DEFGH");
  symbol("U", "ÜK");
  symbol("V", "Ü");
  befund(kPlan, "18", "wsk", "A");
  befund(kPlan, "17", "nb", "B");
  befund(kPlan, "16", "WSA", "C");
  befund(kPlan, "15", "FI", "X");  // no plan symbol: printed as it is
  befund(kPlan, "14", "wsg", "U");
  befund(kPlan, "13", "fi", "D");
  befund(kPlan, "21", "Ü", "");
  befund(kPlan, "22", "Wsa", "V");
  befund(kPlan, "48", "wsa", "XYZW");
  setContext(1, 0);
  const Lines l = chart(kPlan, false, false, false, false);
  ASSERT_EQ(l.size(), 9u);
  // The five-character code widens its cell and moves the rest of the row one column on.
  const std::string mitte = "R | A    BC  CDE   X   " + Cp(" ÜK ") + " DEFGH" + std::string(10, ' ') + "|" +
                            "     " + Cp(" Ü") + std::string(32, ' ') + "|";
  ASSERT_EQ(mitte.size(), 84u);
  EXPECT_EQ(l[0], mitte);
  EXPECT_EQ(l[1], Oben("B |", {{18, " ww"}, {16, " WSA"}, {15, " FI"}, {14, " ww"}, {13, " f"}, {21, Cp(" Ü")},
                               {22, " Wsa"}}));
  EXPECT_EQ(l[7], Unten("B |", {{48, " ww"}}));
  EXPECT_EQ(l[8], Unten("R |", {{48, "XYZW"}}));

  // The empty symbol is looked up as well; a tooth without a findings row keeps its cell empty.
  symbol("", "LE");
  EXPECT_EQ(chart(kPlan, false, false, false, false)[0].substr(0, 48),
            "R | A    BC  CDE   X   " + Cp(" ÜK ") + " DEFGH" + std::string(10, ' ') + "| LE ");
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Zahnschema, TheLastRowOfAToothWins) {
  symbol("K", "KM");
  zePlan(kPlan, "HKP", "1");
  befund(kPlan, "16", "wsa", "K", "");
  befund(kPlan, "16", "", "", "");
  befund(kPlan, "45", "", "K", "TK");
  befund(kPlan, "45", "", "", "");
  befund(kPlan, "46", "", "K", "");
  befund(kPlan, "17", "", "K", "");
  setContext(1, kPlan);
  // The overwritten third code of 45 has marked the lower jaw all the same: it is merged,
  // while the upper jaw keeps its codes.
  EXPECT_EQ(chart(kPlan, false, true, true, false),
            Schema({Oben("P |", {{17, " KM"}}), Oben("B |")}, {Unten("B |"), Unten("P |")}));
  EXPECT_EQ(answer("#ProthPlanung#"),
            Schema({Oben("TP|"), Oben("R |", {{17, " KM"}}), Oben("B |")},
                   {Unten("B |"), Unten("R |", {{46, " KM"}}), Unten("TP|")}));
}

TEST_F(Zahnschema, TheThirdCodesMergedOrInRowsOfTheirOwn) {
  symbol("K", "KM");
  zePlan(kPlan, "HKP", "1");
  befund(kPlan, "17", "k", "K", "");
  befund(kPlan, "45", "", "K", "TK");
  befund(kPlan, "44", "", "K", "");
  slip(kBeleg, 1, kPlan);
  setContext(1, kBeleg);
  const Lines lab = Schema({Oben("P |", {{17, " KM"}}), Oben("B |", {{17, " k"}})},
                           {Unten("B |"), Unten("P |", {{45, " TK"}})});
  EXPECT_EQ(answer("#LabBefund#"), lab);
  EXPECT_EQ(answer("#LabBefund#")[8].substr(18, 4), " TK ");  // columns 19-22
  const Lines tab = answer("#TLabBefund#");
  ASSERT_EQ(tab.size(), 7u);
  EXPECT_EQ(tab[0], TabReihe("P |", {{17, " KM"}}, kOben));
  EXPECT_EQ(tab[6], TabReihe("P |", {{45, " TK"}}, kUnten));

  setContext(1, kPlan);
  const Lines planung = Schema({Oben("TP|"), Oben("R |", {{17, " KM"}}), Oben("B |", {{17, " k"}})},
                               {Unten("B |"), Unten("R |", {{45, " KM"}, {44, " KM"}}), Unten("TP|", {{45, " TK"}})});
  ASSERT_EQ(planung.size(), 11u);
  EXPECT_EQ(answer("#ProthPlanung#"), planung);
  EXPECT_EQ(answer("#ProthPlanungR#"), planung);

  // Plan type 2: the tp codes in the middle; a jaw with a leistung code shows those instead.
  exec("UPDATE ze_plan SET plan_typ = '2'; DELETE FROM zebefund;");
  befund(kPlan, "17", "", "", "TK");
  befund(kPlan, "45", "", "K", "TK");
  setContext(1, kBeleg);
  EXPECT_EQ(answer("#LabBefund#"),
            Schema({Oben("P |", {{17, " TK"}}), Oben("B |")}, {Unten("B |"), Unten("P |", {{45, " KM"}})}));
  setContext(1, kPlan);
  EXPECT_EQ(answer("#ProthPlanungR#"),
            Schema({Oben("R |", {{17, " TK"}}), Oben("B |")}, {Unten("B |"), Unten("R |", {{45, " TK"}})}));
  EXPECT_EQ(answer("#ProthPlanung#"),
            Schema({Oben("R |"), Oben("B |")}, {Unten("B |"), Unten("R |", {{45, " KM"}})}));
  EXPECT_EQ(messages->size(), 0u);
}

// The plan's columns decide the flags only as whole texts, and only with hkp_art set.
TEST_F(Zahnschema, PlainChartUnlessHkpArtAndPlanTypMatch) {
  symbol("K", "KM");
  befund(kPlan, "17", "", "K", "TK");
  befund(kPlan, "45", "", "", "TK");
  slip(kBeleg, 1, kPlan);
  const Lines plain = Schema({Oben("R |", {{17, " KM"}}), Oben("B |")}, {Unten("B |"), Unten("R |")});
  const struct {
    const char* hkpArt;
    const char* typ;
  } cases[] = {{"", "1"}, {"", "2"}, {"", ""}, {"HKP", " 1"}, {"HKP", "01"}, {"HKP", "2 "}, {"HKP", "3"}, {"HKP", ""}};
  for (const auto& c : cases) {
    exec("DELETE FROM ze_plan");
    zePlan(kPlan, c.hkpArt, c.typ);
    setContext(1, kBeleg);
    EXPECT_EQ(answer("#LabBefund#"), plain) << "'" << c.hkpArt << "' '" << c.typ << "'";
    setContext(1, kPlan);
    EXPECT_EQ(answer("#ProthPlanung#"), plain) << "'" << c.hkpArt << "' '" << c.typ << "'";
  }
  // A blank is a hkp_art all the same.
  exec("UPDATE ze_plan SET hkp_art = ' ', plan_typ = '1'");
  setContext(1, kBeleg);
  EXPECT_EQ(answer("#LabBefund#"),
            Schema({Oben("P |", {{17, " TK"}}), Oben("B |")}, {Unten("B |"), Unten("P |", {{45, " TK"}})}));
}

// Numbers the chart has no place for are skipped whole; teeth 1-10, 19 and 20 of the
// upper jaw are not printed but still mark it.
TEST_F(Zahnschema, ToothNumbersOutsideTheChart) {
  symbol("K", "KM");
  zePlan(kPlan, "HKP", "1");
  for (const char* zahn : {"0", "-3", "49", "55"}) befund(kPlan, zahn, "x", "K", "TK");
  befund(kPlan, "16", "", "K", "");
  befund(kPlan, "47", "", "K", "");
  slip(kBeleg, 1, kPlan);
  setContext(1, kBeleg);
  const Lines ohneMarke =
      Schema({Oben("P |", {{16, " KM"}}), Oben("B |")}, {Unten("B |"), Unten("P |", {{47, " KM"}})});
  EXPECT_EQ(answer("#LabBefund#"), ohneMarke);
  EXPECT_EQ(messages->size(), 0u);

  befund(kPlan, "19", "", "", "TK");
  EXPECT_EQ(answer("#LabBefund#"),
            Schema({Oben("P |"), Oben("B |")}, {Unten("B |"), Unten("P |", {{47, " KM"}})}));
  exec("UPDATE zebefund SET zahn = '5' WHERE zahn = '19'");
  EXPECT_EQ(answer("#LabBefund#")[0], Oben("P |"));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Zahnschema, ANumberThatIsNoneEndsTheRequest) {
  zePlan(kPlan, "", "1");
  slip(kBeleg, 1, kPlan);
  for (const char* zahn : {"1a", ""}) {
    exec("DELETE FROM zebefund");
    befund(kPlan, "16", "wsa");
    befund(kPlan, zahn, "wsa");
    setContext(1, kBeleg);
    EXPECT_EQ(ask("#LabBefund#"), (Answer{2, ""})) << zahn;
    ASSERT_EQ(messages->size(), 1u) << zahn;
    EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
    EXPECT_EQ(messages->messages()[0].text, "'" + std::string(zahn) + "' is not a valid integer value");
    messages->clear();

    // Directly: nothing was appended, and the next chart is whole.
    TStringList out;
    data().SucheZeBefund(kPlan);
    EXPECT_THROW(vergleich().ZahnSchema(&out, data().TableZeBefund, false, false, false, false), EConvertError);
    EXPECT_EQ(out.Count(), 0);
    exec("DELETE FROM zebefund WHERE zahn <> '16'");
    EXPECT_EQ(answer("#LabBefund#").size(), 9u);
  }
}

TEST_F(Zahnschema, WithoutPatientTheSample) {
  zePlan(kPlan, "", "1");
  befund(kPlan, "16", "wsa");
  slip(kBeleg, 1, kPlan);
  setContext(0, kBeleg);
  const auto vorher = data().DatabaseRT.RoundTrips();
  EXPECT_EQ(answer("#LabBefund#"), kBeispiel);
  EXPECT_EQ(answer("#TLabBefund#"), kBeispiel);
  EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher) << "the sample touched the database";
  for (const std::string& l : Lines(kBeispiel.begin() + 2, kBeispiel.end())) EXPECT_EQ(l.size(), 79u) << l;
  // The planning chart has no sample: it draws the plan of the number.
  setContext(0, kPlan);
  EXPECT_EQ(answer("#ProthPlanung#"),
            Schema({Oben("R |"), Oben("B |", {{16, " ww"}})}, {Unten("B |"), Unten("R |")}));
  setContext(0, 99);
  EXPECT_EQ(answer("#ProthPlanung#"), Lines{});
}

TEST_F(Zahnschema, SlipsWithoutAChart) {
  zePlan(0, "", "1");
  zePlan(kPlan, "", "1");
  befund(0, "16", "wsa");
  befund(kPlan, "16", "wsa");
  slip(1, 0, kPlan);  // no plan kind
  slip(2, 2, kPlan);  // a periodontal plan
  slip(3, 1, 0);      // a denture plan without number: plan 0 is not drawn in its place
  slip(4, 1, 99);     // in neither plan table
  slip(5, -1, kPlan);
  for (const int beleg : {1, 2, 3, 4, 5, 77}) {
    setContext(1, beleg);
    EXPECT_EQ(ask("#LabBefund#"), (Answer{1, ""})) << beleg;
    EXPECT_EQ(ask("#TLabBefund#"), (Answer{1, ""})) << beleg;
  }
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Zahnschema, TheAdditionalPlanOfTheNumber) {
  symbol("K", "KM");
  exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (9, 1)");
  befund(9, "16", "wsa", "K", "TK", "f_befund");
  befund(9, "46", "", "", "TK", "f_befund");
  zePlan(kPlan, "HKP", "1");
  befund(9, "11", "fi", "K", "TK");  // zebefund rows of the number belong to no plan here
  slip(kBeleg, 1, 9);
  setContext(1, kBeleg);
  const Lines chart = Schema({Oben("R |", {{16, " KM"}}), Oben("B |", {{16, " ww"}})}, {Unten("B |"), Unten("R |")});
  EXPECT_EQ(answer("#LabBefund#"), chart);
  EXPECT_EQ(answer("#TLabBefund#")[1], TabReihe("B |", {{16, " ww"}}, kOben));
  setContext(1, 9);
  EXPECT_EQ(answer("#ProthPlanung#"), chart);
  EXPECT_EQ(answer("#ProthPlanungR#"), chart);
}

// One request per lookup: the slip, the plan, its findings, and each plan symbol of a
// findings row (a second one per row with third-row codes).
TEST_F(Zahnschema, OneRoundTripPerLookup) {
  befund(kPlan, "16", "wsa", "K", "TK");
  befund(kPlan, "21", "fi");
  befund(kPlan, "45", "", "K");
  slip(kBeleg, 1, kPlan);
  const struct {
    const char* hkpArt;
    std::uint64_t anfragen;
  } cases[] = {{"", 3 + 3}, {"HKP", 3 + 6}};
  for (const auto& c : cases) {
    exec("DELETE FROM ze_plan");
    zePlan(kPlan, c.hkpArt, "1");
    setContext(1, kBeleg);
    const auto vorher = data().DatabaseRT.RoundTrips();
    EXPECT_EQ(answer("#LabBefund#").size(), 9u);
    EXPECT_EQ(data().DatabaseRT.RoundTrips() - vorher, c.anfragen) << "'" << c.hkpArt << "'";
  }
}

// What each block leaves open of the data module's queries.
TEST_F(Zahnschema, TheQueriesLeftBehind) {
  zePlan(kPlan, "HKP", "1");
  befund(kPlan, "16", "wsa", "K", "TK");
  exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (9, 1)");
  befund(9, "16", "wsa", "K", "TK", "f_befund");
  slip(kBeleg, 1, kPlan);
  slip(8, 1, 9);
  slip(10, 0, kPlan);
  TDatModRText& d = data();
  TPSQLQuery* alle[] = {&d.TableLmb, &d.TableZePlan, &d.TableZeBefund, &d.TablefPlan, &d.TablefBefund, &d.TablePlansymb};
  for (const int beleg : {kBeleg, 8}) {
    setContext(1, beleg);
    EXPECT_EQ(answer("#LabBefund#").size(), 9u);
    for (const TPSQLQuery* q : alle) EXPECT_FALSE(q->Active()) << q->Name << " after slip " << beleg;
  }
  for (const int plan : {kPlan, 9}) {
    setContext(1, plan);
    EXPECT_GE(answer("#ProthPlanung#").size(), 9u);
    for (const TPSQLQuery* q : alle) EXPECT_FALSE(q->Active()) << q->Name << " after plan " << plan;
  }
  // A slip of another plan kind stays where its lookup left it.
  setContext(1, 10);
  EXPECT_EQ(answer("#LabBefund#"), Lines{});
  EXPECT_TRUE(d.TableLmb.Active());
  EXPECT_EQ(d.TableLmb.FieldByName("lmb_lfd_nr").AsInteger(), 10);
}

}  // namespace
