// The cost-estimate table against the test database: sample lines, the standard, E, K and
// tab forms, amounts and their rounding, teeth, description and justification lines, held
// back material positions, the closing block, the factor-threshold variants with the row
// filter of the E form, and the total of a cost estimate.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Default plan number of Pos, and the number most tests put into the context, from which the
// blocks look up their plan.
constexpr int kPlan = 5;

// printf into a std::string; the expectations use the line formats of the table.
std::string F(const char* format, ...) {
  // Room for 511 characters and the terminator; vsnprintf silently cuts anything longer. The table
  // lines run to about 90 characters, so a much wider format would need a larger buffer.
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// The rule below the head spans the full line of 90 columns.
const std::string kLinie(90, '_');
// The rules and totals of the table and of its threshold variants.
std::string Minus() { return std::string(80, ' ') + "--------"; }
// Eight characters in columns 81 to 88, directly below the end of the amounts that Summe prints.
std::string Stern() { return std::string(80, ' ') + "********"; }
// 78 + 1 + 9 = 88 columns: the amount ends where the amount of PosZeile ends, and the last two
// columns, blank and mark, are absent here.
std::string Summe(const char* text, const char* betrag) { return F("%-78s %9s", text, betrag); }
// The threshold variants have no mark column, so their rule lies two columns further right, in 83
// to 90.
std::string MinusS() { return std::string(82, ' ') + "--------"; }
// 80 + 1 + 9 = 90 columns, which puts the sum below the difference column of SPosZeile.
std::string SummeS(const char* text, const char* betrag) { return F("%-80s %9s", text, betrag); }
// Only four tabs stand before the amount, while a position line has six before its own; the ten
// blanks after the caption belong to the expected text as well.
std::string TabSumme(const char* text, const char* betrag) { return std::string(text) + "          \t\t\t\t" + betrag; }
// Six tabs put the rule into the seventh field, the amount of a tab position line.
std::string TabRegel(const char* acht) { return std::string("\t\t\t\t\t\t") + acht; }

// A position line of the standard layout and a continuation line.
std::string PosZeile(const char* zahn, const char* code, const char* beschr, const char* einzel, const char* anz,
                     const char* faktor, const char* betrag, char mark) {
  return F("%-9s %-8s %-39s %8s %3s %-6s %9s %c", zahn, code, beschr, einzel, anz, faktor, betrag, mark);
}
// The text starts in column 20, below the description of PosZeile. With an empty text the line
// still keeps its 19 leading columns, so "14,15,16" is followed by eleven blanks.
std::string Folge(const char* zahn, const char* text) { return F("%-9s %8s %s", zahn, "", text); }
// A position line of the threshold variants.
std::string SPosZeile(const char* zahn, const char* code, const char* beschr, const char* anz, const char* faktor,
                      const char* voll, const char* diff) {
  // Again 90 columns, but without single fee and mark: the description has 41 and the last two
  // fields are the full amount and its difference. The factor is right-aligned, yet callers pass
  // it padded to six characters, as in "3,5   ", so it reads left-aligned.
  return F("%-9s %-8s %-41s %3s %6s %8s %9s", zahn, code, beschr, anz, faktor, voll, diff);
}

// The two closing blanks stand over the separator and the mark of a position line.
std::string Kopf() { return Cp("Zahn      Leistung Beschreibung / Faktorbegründung          Einfach Anz Faktor    Gesamt  "); }
// Same columns as Kopf from the count onwards; the place of the single fee is blank.
std::string KopfE() { return Cp("Zahn      Leistung Beschreibung / Faktorbegründung                  Anz Faktor    Gesamt  "); }
// Three lines: two of captions, the second ending in the threshold text t, and the rule. Tests
// that count lines of a threshold table must allow for three head lines, not two.
Lines KopfS(const char* t) {
  return {"Zahn      Leistung Beschreibung /                            Anz Faktor   Betrag Differenz",
          Cp("                   Faktorbegründung                                              zu ") + t, kLinie};
}

using sql::Q;

// One zepleist row with defaults that price to 10,00. The tests fill it with designated
// initialisers, which must follow the declaration order, so moving a field breaks those calls.
// Numbers are kept as SQL text and reach the statement exactly as the test wrote them.
struct Pos {
  // Comma-separated list of teeth; the table prints three to a line.
  std::string zahn = "11";
  std::string ziffer = "2200";
  // Selects the catalogue of the code: "0" the bema rows, "1" the goz rows, "2" the bbz rows.
  std::string katalog = "1";
  std::string anzahl = "1";
  // Fee per unit before the factor; as text it can also carry a value such as NaN, which the
  // failure test relies on.
  std::string pnkt = "10";
  std::string faktor = "1";
  // Key of the justification: "~7" reads row 7 of fbegr_liste, any other text is looked up as
  // abbreviation in faktorbegr. A key that matches no row adds no line.
  std::string begr = "NULL";
  // Decides the mark at the end of the line: true gives '1', false '2', null a blank. The E form
  // of the 2,3 threshold lists just the rows with false.
  std::string fakult = "NULL";  // NULL, true, false
  int plan = kPlan;
};

// Fixture with row builders for plans, positions and the three catalogues. It inserts patient 1
// alone; each test adds its plan, catalogue rows and language file and then sets the context
// before it asks for a block.
class KvaLeistTab : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so the failure has to be
    // tested here before the database is used.
    if (HasFatalFailure()) return;
    // The patient of setContext(1, ...); with patient number 0 the blocks answer fixed sample
    // lines instead of the plan.
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster')");
    // Prefix of the first line of a justification; its continuation lines are expected without it.
    data().BegruendVZ = "* ";
  }
  // Captions of the closing blocks. The keys differ by suffix: 200713a is the fee sum of the full
  // table, 200713 the difference sum of the threshold variants, 200713b the full fee of their E
  // form. This is not part of SetUp because one test needs the file to be absent.
  void sprache() {
    writeSprache(
        "[2]\r\n200710a=Summe Gesamt:\r\n200712a=Eigenlabor:\r\n200713=Summe Differenz:\r\n"
        "200713a=Summe Honorar:\r\n200713b=Summe Honorar voll:\r\n200715=Material Differenz:\r\n"
        "200715a=Summe Material:\r\n200716a=Fremdlabor:\r\n200717=MwSt.:\r\n");
  }
  // The default type "2" is the one for which the total of a cost estimate is worked out. ust, eig
  // and fremd are amounts of money, not rates.
  void plan(int nr, const std::string& typ = "2", const std::string& ust = "0", const std::string& eig = "0",
            const std::string& fremd = "0") {
    exec("INSERT INTO ze_plan (plan_nr, plan_typ, betr_ust, lab_eig, lab_fremd) VALUES (" + std::to_string(nr) +
         ", " + Q(typ) + ", " + ust + ", " + eig + ", " + fremd + ")");
  }
  // Positions are expected in the table in the order of these calls; the rising zaehler keeps that
  // order in the rows.
  void position(const Pos& p) {
    exec("INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, katalog, anzahl, pnkt_satz, faktor, fakt_begr, "
         "fakult) VALUES (" +
         std::to_string(p.plan) + ", " + std::to_string(++zaehler_) + ", " + Q(p.zahn) + ", " + Q(p.ziffer) + ", " +
         Q(p.katalog) + ", " + p.anzahl + ", " + Q(p.pnkt) + ", " + p.faktor + ", " + Q(p.begr) + ", " + p.fakult +
         ")");
  }
  // gruppe decides where an amount is summed: in these tests group 1 counts as fee, 10 as material
  // printed in place, and 12 as material held back for the closing block. drZif is the code to
  // print in place of ziffer when it is set.
  void goz(const std::string& ziffer, const std::string& beschr, int gruppe, const std::string& drZif = "") {
    exec("INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_beschr, goz_gruppe) VALUES (" + Q(ziffer) + ", " +
         Q(drZif) + ", " + Q(beschr) + ", " + std::to_string(gruppe) + ")");
  }
  void bema(const std::string& ziffer, const std::string& beschr, int gruppe, const std::string& drZif = "") {
    exec("INSERT INTO bema_leistungen (ba_ziffer, ba_dr_zif, ba_beschr, ba_grup) VALUES (" + Q(ziffer) + ", " +
         Q(drZif) + ", " + Q(beschr) + ", " + std::to_string(gruppe) + ")");
  }
  // The print number shows here: "B01" with drZif "B 01" appears in the table as "B 01".
  void bbz(const std::string& ziffer, const std::string& beschr, int gruppe, const std::string& drZif = "") {
    exec("INSERT INTO bbz_leistungen (bbz_ziffer, bbz_dr_zif, bbz_beschr, bbz_gruppe) VALUES (" + Q(ziffer) + ", " +
         Q(drZif) + ", " + Q(beschr) + ", " + std::to_string(gruppe) + ")");
  }
  // Used between the cases of a loop. The justification tables and the patient are left alone, so
  // rows inserted once before a loop serve all its cases, and zaehler_ keeps counting.
  void leeren() { exec("DELETE FROM ze_plan; DELETE FROM zepleist; DELETE FROM goz_leistungen; DELETE FROM bema_leistungen; DELETE FROM bbz_leistungen"); }

  // The position part of a fixed-width table: between the head and the "--------" rule.
  Lines positionen(const AnsiString& name) {
    // Suited to the standard and the E layout, whose head has two lines. The tab forms have no
    // head, and the threshold variants have a three-line head and another rule.
    const Lines l = answer(name);
    Lines r;
    // If the rule does not appear, the loop runs to the end of the list, so the comparison in the
    // caller shows the surplus lines.
    for (std::size_t i = 2; i < l.size() && l[i] != Minus(); ++i) r.push_back(l[i]);
    return r;
  }
  // The blocks work on queries of the shared data module; one left open would carry over into the
  // next request, so each layout is checked after its answer.
  void queriesClosed(const char* wo) {
    TDatModRText& d = data();
    for (const TPSQLQuery* q : {&d.TableZePlan, &d.TableZePlanLeist, &d.TableGoz, &d.TableBbz, &d.TableBema,
                                &d.TableFaktorbegr, &d.TableFBegrListe})
      EXPECT_FALSE(q->Active()) << wo << ": " << q->Name;
  }

 private:
  // Starts at 0 in each test, since googletest builds a new fixture object for every one.
  int zaehler_ = 0;
};

// The seventeen names of the table: full, K and E forms, the threshold variants, and the tab
// forms, which begin with T.
const char* const kNamen[] = {
    "#KvaLeistTab#",       "#KvaLeistTabK#",       "#KvaLeistTab§2#",      "#KvaLeistTab§2_23#",
    "#KvaLeistTabE§2_23#", "#KvaLeistTab§2_20#",   "#KvaLeistTab§2_17#",   "#KvaLeistTab§2_18#",
    "#KvaLeistTabE#",      "#TKvaLeistTab#",       "#TKvaLeistTab§2#",     "#TKvaLeistTab§2_23#",
    "#TKvaLeistTabE§2_23#", "#TKvaLeistTab§2_20#", "#TKvaLeistTab§2_17#",  "#TKvaLeistTab§2_18#",
    "#TKvaLeistTabE#",
};

TEST_F(KvaLeistTab, WithoutPatientEveryNameAnswersTheSampleLines) {
  sprache();
  plan(kPlan);
  // A plan and a position exist on purpose, so that a table drawn from the database would differ
  // from the sample.
  position({.pnkt = "10.5"});
  setContext(0, kPlan);
  const Lines beispiel = {
      "Zahn  Leistung Beschreibung                                  Anz Faktor   Einzel    Gesamt",
      kLinie,
      Cp("18    19b      Provisorische Krone/Brückenglied                1 2,3    0.000,00 000000.00"),
      Cp("17    91a      Krone Tangentialpräparation                     2 2,3    0.000,00 000000.00"),
      Cp("18    20b      Einzelkrone Hohlkehlpräparation                 1 2,3    0.000,00 000000.00"),
      "17    18       Kronenaufbau mit Schraube oder gegossenem" + std::string(34, ' '),
      "               Stift                                           1 2,3    0.000,00 000000.00",
      kLinie,
      "Summe Honorar:                                                                   01.560,00",
      "Labor Gesamt:                                                                        60,00",
      kLinie,
      "Summe Gesamt:                                                                        60,00",
  };
  // Guards the expectation itself: a miscounted blank in the literals above shows up here, not as
  // a puzzling mismatch of the answers.
  for (const std::string& l : beispiel) ASSERT_EQ(l.size(), 90u) << l;
  for (const char* name : kNamen) {
    const AnsiString n = Cp(name);
    // Taken anew for each name, so that a request to the database is reported with the name that
    // caused it.
    const auto vorher = data().DatabaseRT.RoundTrips();
    EXPECT_EQ(answer(n), beispiel) << name;
    EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher) << name << " touched the database";
  }
  EXPECT_EQ(messages->size(), 0u);
}

// Draws the same position in five forms to pin what they share: the amounts and the closing block
// agree, while head, single fee and separators differ. The K form consists of the closing block
// alone.
TEST_F(KvaLeistTab, OnePositionInEveryLayout) {
  sprache();
  plan(kPlan);
  goz("2200", "Teilkrone", 1);
  // 10,50 x 2,3 = 24,15 per unit, twice that is 48,30; fakult true puts the '1' at the end of the
  // line.
  position({.zahn = "11", .anzahl = "2", .pnkt = "10.5", .faktor = "2.3", .fakult = "true"});
  setContext(1, kPlan);
  const std::string zeile = "11        2200     Teilkrone                                  10,50   2 2,3        48,30 1";
  // The empty string is a line of its own between the partial sums and the total.
  const Lines summen = {"Summe Honorar:                                                                     48,30", "",
                        "Summe Gesamt:                                                                      48,30",
                        Stern()};
  const Lines tabSummen = {TabSumme("Summe Honorar:", "48,30"), "", TabSumme("Summe Gesamt:", "48,30"),
                           TabRegel("********")};
  // Takes the first list by value and appends to that copy, so summen and tabSummen can be used
  // for several cases.
  auto mit = [](Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* name;
    Lines lines;
  } cases[] = {
      {"#KvaLeistTab#", mit({Kopf(), kLinie, zeile, Minus()}, summen)},
      {"#KvaLeistTabK#", summen},
      // Without the single rate: the columns stay, the rate's place is blank.
      {"#KvaLeistTabE#",
       mit({KopfE(), kLinie, "11        2200     Teilkrone                                          2 2,3        48,30 1",
            Minus()},
           summen)},
      {"#TKvaLeistTab#", mit({"11\t2200\tTeilkrone\t10,50\t2\t2,3   \t48,30 1", TabRegel("--------")}, tabSummen)},
      {"#TKvaLeistTabE#", mit({"11\t2200\tTeilkrone\t\t2\t2,3   \t48,30 1", TabRegel("--------")}, tabSummen)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(answer(c.name), c.lines) << c.name;
    queriesClosed(c.name);
  }
  for (const std::string& l : cases[0].lines) EXPECT_LE(l.size(), 90u) << l;
  EXPECT_EQ(messages->size(), 0u);
}

// Each case prices a single position and checks its line and both sums. Examples: 10 x 2,3456 =
// 23,456 is printed as 23,46, and a fee of -10 stays negative through to the total. A code without
// catalogue row keeps its line with a blank description and still counts as a fee.
TEST_F(KvaLeistTab, AmountsCodesMarksAndFactorTexts) {
  sprache();
  const struct {
    const char* was;
    Pos pos;
    std::string zeile;  // empty: not compared
    const char* honorar;
  } cases[] = {
      {"BEMA rounds the money value", {.ziffer = "13b", .katalog = "0", .anzahl = "3", .pnkt = "12.34"},
       PosZeile("11", "13b", "Fuellung", "12,34", "3", "1,0   ", "37,02", ' '), "37,02"},
      {"a negative GOZ fee", {.anzahl = "1", .pnkt = "-10", .fakult = "false"},
       PosZeile("11", "2200", "Teilkrone", "-10,00", "1", "1,0   ", "-10,00", '2'), "-10,00"},
      {"factor 10 widens the line", {.pnkt = "1", .faktor = "10", .fakult = "true"},
       PosZeile("11", "2200", "Teilkrone", "1,00", "1", "10,    ", "10,00", '1'), "10,00"},
      {"factor 2,35", {.faktor = "2.35"}, PosZeile("11", "2200", "Teilkrone", "10,00", "1", "2,35  ", "23,50", ' '),
       "23,50"},
      {"factor 2,3456", {.faktor = "2.3456"},
       PosZeile("11", "2200", "Teilkrone", "10,00", "1", "2,3456", "23,46", ' '), "23,46"},
      {"BBZ with its print number", {.ziffer = "B01", .katalog = "2", .pnkt = "5"},
       PosZeile("11", "B 01", "Modell", "5,00", "1", "1,0   ", "5,00", ' '), "5,00"},
      {"a code without catalogue row", {.ziffer = "9999", .pnkt = "4"},
       PosZeile("11", "9999", "", "4,00", "1", "1,0   ", "4,00", ' '), "4,00"},
      // The unit value is single precision: 1234,565 is held as 1234,5649...
      {"single precision", {.ziffer = "13b", .katalog = "0", .pnkt = "1234.565"}, "", "1234,56"},
  };
  for (const auto& c : cases) {
    // Clears the previous case; otherwise its plan and position would be added to this one.
    leeren();
    plan(kPlan);
    goz("2200", "Teilkrone", 1);
    bema("13b", "Fuellung", 1);
    bbz("B01", "Modell", 1, "B 01");
    position(c.pos);
    setContext(1, kPlan);
    const Lines l = answer("#KvaLeistTab#");
    // Head, rule, position, rule, fee sum, empty line, total and closing rule. The fixed indexes
    // 2, 4 and 6 below hold only for this shape, so the check must come first and be fatal.
    ASSERT_EQ(l.size(), 8u) << c.was;
    if (!c.zeile.empty()) EXPECT_EQ(l[2], c.zeile) << c.was;
    EXPECT_EQ(l[4], Summe("Summe Honorar:", c.honorar)) << c.was;
    EXPECT_EQ(l[6], Summe("Summe Gesamt:", c.honorar)) << c.was;
  }
  EXPECT_EQ(messages->size(), 0u);
}

// Teeth, description and justification share the continuation lines: the teeth run down the left
// column, while the text column takes the description lines first and the justification after
// them. The longer of the two sides sets the number of lines.
TEST_F(KvaLeistTab, TeethDescriptionAndJustificationLines) {
  sprache();
  // Row 0 is there for the key "~x", which has no number after the tilde; the expected text of
  // that case comes from this row.
  exec("INSERT INTO fbegr_liste (id_fbegr, fbegr) VALUES (7, 'Erhoehter Zeitaufwand'), (0, 'Begruendung Null');"
       "INSERT INTO faktorbegr (fbegr_abk, fbegr_text) VALUES ('zeit', 'Erhoehter Zeitaufwand wegen schwieriger "
       "Zugaenglichkeit des Arbeitsfeldes und starker Blutungsneigung')");
  // "11,12,13," fills the nine columns of the teeth field exactly, so six teeth take two lines.
  const std::string sechs = "11,12,13,14,15,16";
  // Fifteen teeth take five lines, matched in the long case by three description lines and two
  // justification lines.
  const std::string fuenfzehn = "11,12,13,14,15,16,17,18,21,22,23,24,25,26,27";
  const std::string zeile = PosZeile("11,12,13,", "2200", "Teilkrone", "10,00", "1", "1,0   ", "10,00", ' ');
  const struct {
    const char* was;
    std::string zahn;
    std::string beschr;
    std::string begr;
    Lines lines;
  } cases[] = {
      {"trailing teeth line", sechs, "Teilkrone", "NULL", {zeile, "14,15,16" + std::string(11, ' ')}},
      {"teeth beside the justification", sechs, "Teilkrone", "~7",
       {zeile, "14,15,16" + std::string(11, ' ') + "* Erhoehter Zeitaufwand"}},
      {"three description lines, five teeth lines, two justification lines", fuenfzehn,
       "Vollkeramische Teilkrone mit Hohlkehlpraeparation im Seitenzahnbereich", "zeit",
       {PosZeile("11,12,13,", "2200", "Vollkeramische Teilkrone mit", "10,00", "1", "1,0   ", "10,00", ' '),
        Folge("14,15,16,", "Hohlkehlpraeparation im"), Folge("17,18,21,", "Seitenzahnbereich"),
        Folge("22,23,24,", "* Erhoehter Zeitaufwand wegen schwieriger Zugaenglichkeit des"),
        Folge("25,26,27", "Arbeitsfeldes und starker Blutungsneigung")}},
      {"a tilde without a number reads row 0", "11", "Teilkrone", "~x",
       {PosZeile("11", "2200", "Teilkrone", "10,00", "1", "1,0   ", "10,00", ' '), Folge("", "* Begruendung Null")}},
      {"a key without a row", "11", "Teilkrone", "fehlt",
       {PosZeile("11", "2200", "Teilkrone", "10,00", "1", "1,0   ", "10,00", ' ')}},
  };
  for (const auto& c : cases) {
    leeren();
    plan(kPlan);
    goz("2200", c.beschr, 1);
    // With begr "NULL" no justification row is found, and the position prints without one.
    position({.zahn = c.zahn, .begr = c.begr});
    setContext(1, kPlan);
    EXPECT_EQ(positionen("#KvaLeistTab#"), c.lines) << c.was;
  }
  // The tab form: the same lines with their fields between tabs.
  leeren();
  plan(kPlan);
  goz("2200", "Teilkrone", 1);
  position({.zahn = sechs, .begr = "~7"});
  setContext(1, kPlan);
  const Lines tab = answer("#TKvaLeistTab#");
  ASSERT_GE(tab.size(), 2u);
  EXPECT_EQ(tab[0], "11,12,13,\t2200\tTeilkrone\t10,00\t1\t1,0   \t10,00  ");
  // Two tabs follow the teeth: the code field stays empty and the text stands in the description
  // field.
  EXPECT_EQ(tab[1], "14,15,16\t\t* Erhoehter Zeitaufwand");
  EXPECT_EQ(messages->size(), 0u);
}

// The description has 39 columns in the standard layout and 47 in the E form, whose single fee
// gives up its place; the tab E form takes 50 characters on one line. The two texts, of 47 and 50
// characters, lie on either side of the E limit.
TEST_F(KvaLeistTab, DescriptionWidthOfEachLayout) {
  sprache();
  plan(kPlan);
  // 47 characters, and 50 that fit the tab form without single rate only.
  goz("2200", "Teilkrone vollkeramisch, adhaesiv befestigt, OK", 1);
  goz("2210", "Teilkrone vollkeramisch, adhaesiv befestigt, OK li", 1);
  position({.zahn = "11"});
  position({.zahn = "12", .ziffer = "2210"});
  setContext(1, kPlan);
  EXPECT_EQ(positionen("#KvaLeistTab#"),
            (Lines{PosZeile("11", "2200", "Teilkrone vollkeramisch, adhaesiv", "10,00", "1", "1,0   ", "10,00", ' '),
                   Folge("", "befestigt, OK"),
                   PosZeile("12", "2210", "Teilkrone vollkeramisch, adhaesiv", "10,00", "1", "1,0   ", "10,00", ' '),
                   Folge("", "befestigt, OK li")}));
  const Lines e = positionen("#KvaLeistTabE#");
  // The first text fills the 47 columns to the last one. The second is three characters longer and
  // breaks before "OK", although "befestigt, OK" would just fit: the expected break is at a blank
  // inside the width, and the blank after "OK" is already column 48.
  const Lines eSoll = {"11        2200     Teilkrone vollkeramisch, adhaesiv befestigt, OK    1 1,0        10,00  ",
                       "12        2210     Teilkrone vollkeramisch, adhaesiv befestigt,       1 1,0        10,00  ",
                       Folge("", "OK li")};
  EXPECT_EQ(e, eSoll);
  // Column 66 holds the last character of the description, 67 and 68 are blank.
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e[0].substr(65, 3), "K  ");
  const Lines t = answer("#TKvaLeistTabE#");
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0], "11\t2200\tTeilkrone vollkeramisch, adhaesiv befestigt, OK\t\t1\t1,0   \t10,00  ");
  EXPECT_EQ(t[1], "12\t2210\tTeilkrone vollkeramisch, adhaesiv befestigt, OK li\t\t1\t1,0   \t10,00  ");
}

// A position of group 12 is split: its justification is written among the positions, its own lines
// follow after the fee sum, framed by lines of one blank, and its amount goes into the material
// sum. Here 48,30 + 7,00 = 55,30.
TEST_F(KvaLeistTab, MaterialOfGroupTwelveIsHeldBackForTheClosingBlock) {
  sprache();
  exec("INSERT INTO faktorbegr (fbegr_abk, fbegr_text) VALUES ('zeit', 'Erhoehter Zeitaufwand wegen schwieriger "
       "Zugaenglichkeit des Arbeitsfeldes und starker Blutungsneigung')");
  plan(kPlan);
  goz("2200", "Teilkrone", 1);
  goz("5170", "Provisorium aus Kunststoff im direkten Verfahren", 12);
  // Entered first and with four teeth, so that both being held back and the second teeth line can
  // be seen in the closing block.
  position({.zahn = "11,12,13,14", .ziffer = "5170", .pnkt = "7", .begr = "zeit"});
  position({.zahn = "21", .anzahl = "2", .pnkt = "10.5", .faktor = "2.3"});
  setContext(1, kPlan);
  const Lines soll = {
      Kopf(),
      kLinie,
      // The held-back position's justification stays where the position stands.
      Folge("", "* Erhoehter Zeitaufwand wegen schwieriger Zugaenglichkeit des"),
      Folge("", "Arbeitsfeldes und starker Blutungsneigung"),
      PosZeile("21", "2200", "Teilkrone", "10,50", "2", "2,3   ", "48,30", ' '),
      Minus(),
      Summe("Summe Honorar:", "48,30"),
      " ",
      PosZeile("11,12,13,", "5170", "Provisorium aus Kunststoff im direkten", "7,00", "1", "1,0   ", "7,00", ' '),
      Folge("14", "Verfahren"),
      " ",
      Summe("Summe Material:", "7,00"),
      "",
      Summe("Summe Gesamt:", "55,30"),
      Stern(),
  };
  // The separators around the held-back lines are " ", a single blank, whereas the line before the
  // total is empty; the comparison tells the two apart.
  EXPECT_EQ(answer("#KvaLeistTab#"), soll);

  // Without a material total the held-back lines are not written at all.
  exec("UPDATE zepleist SET pnkt_satz = 0 WHERE ziffer = '5170'");
  // With the fee at 0 the material sum is 0 and its line, the held-back position and both blank
  // lines disappear, leaving the usual empty line before the total. The justification among the
  // positions stays.
  EXPECT_EQ(answer("#KvaLeistTab#"),
            (Lines{Kopf(), kLinie, Folge("", "* Erhoehter Zeitaufwand wegen schwieriger Zugaenglichkeit des"),
                   Folge("", "Arbeitsfeldes und starker Blutungsneigung"),
                   PosZeile("21", "2200", "Teilkrone", "10,50", "2", "2,3   ", "48,30", ' '), Minus(),
                   Summe("Summe Honorar:", "48,30"), "", Summe("Summe Gesamt:", "48,30"), Stern()}));
}

// Pins the order of the closing block and which lines depend on an amount: material, tax and both
// laboratory lines appear only when they are not zero, the fee sum and the total in any case.
TEST_F(KvaLeistTab, ClosingBlockWithTaxAndLaboratoryCosts) {
  sprache();
  plan(kPlan, "2", "19", "100", "50.5");
  plan(6, "2", "19");
  goz("2200", "Teilkrone", 1);
  // Group 10 is material as well, but its line stays among the positions, unlike group 12.
  goz("0010", "Material", 10);
  position({.zahn = "11", .anzahl = "2", .pnkt = "10.5", .faktor = "2.3"});
  // 3,333 enters the material sum as 3,33, the rounded amount of its line.
  position({.zahn = "11", .ziffer = "0010", .pnkt = "3.333"});
  // Positions of plan number 0 belong to no cost estimate.
  position({.zahn = "48", .pnkt = "99", .plan = 0});
  setContext(1, kPlan);
  // 48,30 + 3,33 + 19,00 + 100,00 + 50,50 = 221,13.
  const Lines summen = {Summe("Summe Honorar:", "48,30"), Summe("Summe Material:", "3,33"), Summe("MwSt.:", "19,00"),
                        Summe("Eigenlabor:", "100,00"),   Summe("Fremdlabor:", "50,50"),     "",
                        Summe("Summe Gesamt:", "221,13"), Stern()};
  Lines voll = {Kopf(), kLinie, PosZeile("11", "2200", "Teilkrone", "10,50", "2", "2,3   ", "48,30", ' '),
                PosZeile("11", "0010", "Material", "3,33", "1", "1,0   ", "3,33", ' '), Minus()};
  voll.insert(voll.end(), summen.begin(), summen.end());
  EXPECT_EQ(answer("#KvaLeistTab#"), voll);
  EXPECT_EQ(answer("#KvaLeistTabK#"), summen);

  // A plan without positions, and a plan that does not exist: no message, zero amounts.
  setContext(1, 6);
  // The 19 of the plan appears unchanged although there is no fee to tax: it is added as a stored
  // amount, not worked out from a rate.
  EXPECT_EQ(answer("#KvaLeistTab#"), (Lines{Kopf(), kLinie, Minus(), Summe("Summe Honorar:", "0,00"),
                                            Summe("MwSt.:", "19,00"), "", Summe("Summe Gesamt:", "19,00"), Stern()}));
  // No plan has this number; the table keeps its full frame with zero amounts, and no message is
  // recorded.
  setContext(1, 77);
  EXPECT_EQ(answer("#KvaLeistTab#"), (Lines{Kopf(), kLinie, Minus(), Summe("Summe Honorar:", "0,00"), "",
                                            Summe("Summe Gesamt:", "0,00"), Stern()}));
  queriesClosed("missing plan");
  EXPECT_EQ(messages->size(), 0u);
}

// Adds one plan whose six positions lie above, at and below the thresholds and carry all three
// states of fakult, so the same rows serve the selection by factor and the one by fakult.
class KvaSchwelle : public KvaLeistTab {
 protected:
  // Fee 10 at the factors 3,5 (false), 2,3 (false), BEMA 1,0 (false), 2,0 (true),
  // 3,5 twice (null) and 1,8 (true).
  void SetUp() override {
    KvaLeistTab::SetUp();
    // Needed again at this level: a fatal failure further up returns from the base SetUp only, and
    // the inserts below would run on.
    if (HasFatalFailure()) return;
    sprache();
    plan(kPlan);
    goz("2200", "Teilkrone", 1);
    bema("13b", "Fuellung", 1);
    position({.zahn = "11", .faktor = "3.5", .fakult = "false"});
    position({.zahn = "12", .faktor = "2.3", .fakult = "false"});
    // The bema position has factor 1,0 and lies above none of the thresholds; it shows up in the E
    // form alone, by its fakult.
    position({.zahn = "13", .ziffer = "13b", .katalog = "0", .fakult = "false"});
    position({.zahn = "14", .faktor = "2.0", .fakult = "true"});
    // A count of two checks that the difference is multiplied as well; with fakult null the
    // position is left out of the E form.
    position({.zahn = "15", .anzahl = "2", .faktor = "3.5"});
    position({.zahn = "16", .faktor = "1.8", .fakult = "true"});
    setContext(1, kPlan);
  }
  // The first list is taken by value, so the head passed in is extended as a copy.
  static Lines mit(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// Two ways of choosing rows. The plain variants list positions whose factor is above the
// threshold; the E form lists those with fakult false, with a difference of 0,00 where the factor
// is not above it. Its last sum is the full fee of the listed goz positions, 35,00 + 23,00 =
// 58,00, and the bema row adds nothing.
TEST_F(KvaSchwelle, PositionsAboveTheThresholdWithTheirDifference) {
  // Fee 10 at 3,5 is 35,00, at the threshold 2,3 it is 23,00, which leaves 12,00.
  const std::string z11 = SPosZeile("11", "2200", "Teilkrone", "1", "3,5   ", "35,00", "12,00");
  // The same fee twice: 70,00 in full and 24,00 above the threshold, so both lines sum to 36,00.
  const std::string z15 = SPosZeile("15", "2200", "Teilkrone", "2", "3,5   ", "70,00", "24,00");
  const struct {
    const char* name;
    Lines lines;
  } cases[] = {
      {"#KvaLeistTab§2_23#",
       mit(KopfS("2,3"), {"11        2200     Teilkrone                                   1 3,5       35,00     12,00",
                          z15, MinusS(), SummeS("Summe Differenz:", "36,00")})},
      {"#KvaLeistTab§2_20#",
       mit(KopfS("2,0"), {SPosZeile("11", "2200", "Teilkrone", "1", "3,5   ", "35,00", "15,00"),
                          SPosZeile("12", "2200", "Teilkrone", "1", "2,3   ", "23,00", "3,00"),
                          SPosZeile("15", "2200", "Teilkrone", "2", "3,5   ", "70,00", "30,00"), MinusS(),
                          SummeS("Summe Differenz:", "48,00")})},
      {"#KvaLeistTab§2_17#",
       mit(KopfS("1,7"), {SPosZeile("11", "2200", "Teilkrone", "1", "3,5   ", "35,00", "18,00"),
                          SPosZeile("12", "2200", "Teilkrone", "1", "2,3   ", "23,00", "6,00"),
                          SPosZeile("14", "2200", "Teilkrone", "1", "2,0   ", "20,00", "3,00"),
                          SPosZeile("15", "2200", "Teilkrone", "2", "3,5   ", "70,00", "36,00"),
                          SPosZeile("16", "2200", "Teilkrone", "1", "1,8   ", "18,00", "1,00"), MinusS(),
                          SummeS("Summe Differenz:", "64,00")})},
      // A factor equal to the threshold is not above it.
      {"#KvaLeistTab§2_18#",
       mit(KopfS("1,8"), {SPosZeile("11", "2200", "Teilkrone", "1", "3,5   ", "35,00", "17,00"),
                          SPosZeile("12", "2200", "Teilkrone", "1", "2,3   ", "23,00", "5,00"),
                          SPosZeile("14", "2200", "Teilkrone", "1", "2,0   ", "20,00", "2,00"),
                          SPosZeile("15", "2200", "Teilkrone", "2", "3,5   ", "70,00", "34,00"), MinusS(),
                          SummeS("Summe Differenz:", "58,00")})},
      {"#KvaLeistTab§2#", mit(KopfS("3,5"), {MinusS(), SummeS("Summe Differenz:", "0,00")})},
      {"#KvaLeistTabE§2_23#",
       mit(KopfS("2,3"), {z11, SPosZeile("12", "2200", "Teilkrone", "1", "2,3   ", "23,00", "0,00"),
                          SPosZeile("13", "13b", "Fuellung", "1", "1,0   ", "0,00", "0,00"), MinusS(),
                          SummeS("", "12,00"), F("%-71s %8s", "Summe Honorar voll:", "58,00"),
                          std::string(72, ' ') + "========"})},
      {"#TKvaLeistTab§2_23#",
       {"11\t2200\tTeilkrone\t1\t3,5   \t35,00\t12,00", "15\t2200\tTeilkrone\t2\t3,5   \t70,00\t24,00",
        TabRegel("--------"), TabSumme("Summe Differenz:", "36,00")}},
      {"#TKvaLeistTabE§2_23#",
       {"11\t2200\tTeilkrone\t1\t3,5   \t35,00\t12,00", "12\t2200\tTeilkrone\t1\t2,3   \t23,00\t0,00",
        "13\t13b\tFuellung\t1\t1,0   \t0,00\t0,00", TabRegel("--------"), TabSumme("", "12,00"),
        "Summe Honorar voll:          \t\t\t58,00\t", "\t\t\t\t\t========\t"}},
      {"#TKvaLeistTab§2#", {TabRegel("--------"), TabSumme("Summe Differenz:", "0,00")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(answer(Cp(c.name)), c.lines) << c.name;
    // Covers the E forms too, which put a filter on the position query while they draw.
    queriesClosed(c.name);
  }
  // Every line of the fixed-width variants keeps to 90 characters.
  for (const std::string& l : cases[2].lines) EXPECT_LE(l.size(), 90u) << l;
  EXPECT_EQ(messages->size(), 0u);
}

// The choice goes by the factor and not by the sign of the amount, so a negative fee is listed
// with a negative difference. Fee and material differences are summed apart, and the tax of the
// plan follows as a line of its own without a grand total.
TEST_F(KvaLeistTab, ThresholdVariantsOfNegativeFeesMaterialAndTax) {
  sprache();
  plan(kPlan, "2", "19");
  goz("2200", "Teilkrone", 1);
  goz("0010", "Material", 10);
  // -10 x 3,5 = -35,00, and -10 x (3,5 - 2,3) = -12,00.
  position({.zahn = "11", .pnkt = "-10", .faktor = "3.5"});
  // 4 x 3,5 = 14,00, and 4 x 1,2 = 4,80, which becomes the material difference.
  position({.zahn = "12", .ziffer = "0010", .pnkt = "4", .faktor = "3.5"});
  setContext(1, kPlan);
  EXPECT_EQ(answer(Cp("#KvaLeistTab§2_23#")),
            (Lines{KopfS("2,3")[0], KopfS("2,3")[1], kLinie,
                   SPosZeile("11", "2200", "Teilkrone", "1", "3,5   ", "-35,00", "-12,00"),
                   SPosZeile("12", "0010", "Material", "1", "3,5   ", "14,00", "4,80"), MinusS(),
                   SummeS("Summe Differenz:", "-12,00"), SummeS("Material Differenz:", "4,80"),
                   SummeS("MwSt.:", "19,00")}));
}

TEST_F(KvaSchwelle, TheFilterOfTheEFormIsGoneAfterwards) {
  // The position query is shared by the table blocks; a filter that stayed on would silently drop
  // rows from the next table.
  TPSQLQuery& pos = data().TableZePlanLeist;
  // Three head lines, three positions, the rule and three closing lines.
  EXPECT_EQ(answer(Cp("#KvaLeistTabE§2_23#")).size(), 10u);
  EXPECT_FALSE(pos.Filtered());
  EXPECT_EQ(pos.FilterText(), "");
  // The full table of the same plan lists all six positions again.
  EXPECT_EQ(positionen("#KvaLeistTab#").size(), 6u);
  EXPECT_EQ(messages->size(), 0u);
}

// The filter has to go even when drawing stops with an error halfway. Plan 8 provokes the error,
// and plan 9 then shows whether a following table is still complete.
TEST_F(KvaSchwelle, AFailureInsideTheEFormStillSwitchesTheFilterOff) {
  plan(8);
  plan(9);
  // fakult must be false here: the filter of the E form has to let the row through for its NaN fee
  // to be reached.
  position({.zahn = "21", .pnkt = "NaN", .fakult = "false", .plan = 8});
  // Neither row of plan 9 has fakult false, so a filter left behind would hide both and the
  // standard table would come out empty.
  position({.zahn = "31", .fakult = "true", .plan = 9});
  position({.zahn = "32", .plan = 9});
  for (const char* name : {"#KvaLeistTabE§2_23#", "#TKvaLeistTabE§2_23#"}) {
    setContext(1, 8);
    const Answer a = ask(Cp(name));
    // Kind 2 is the answer of a request that ended with an error; the message box entry is checked
    // next to it.
    EXPECT_EQ(a.kind, 2) << name;
    ASSERT_EQ(messages->size(), 1u) << name;
    EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
    EXPECT_FALSE(messages->messages()[0].text.empty());
    // Each round expects exactly one message, so the one just checked has to go before the second
    // name is asked.
    messages->clear();
    EXPECT_FALSE(data().TableZePlanLeist.Filtered()) << name;
    EXPECT_EQ(data().TableZePlanLeist.FilterText(), "") << name;
    queriesClosed(name);

    setContext(1, 9);
    EXPECT_EQ(positionen("#KvaLeistTab#"),
              (Lines{PosZeile("31", "2200", "Teilkrone", "10,00", "1", "1,0   ", "10,00", '1'),
                     PosZeile("32", "2200", "Teilkrone", "10,00", "1", "1,0   ", "10,00", ' ')}))
        << name;
  }
  EXPECT_EQ(messages->size(), 0u);
}

// This test leaves out sprache(). Captions become blank while the amounts, their columns and the
// rules stay as they are.
TEST_F(KvaLeistTab, AMissingLanguageFileLeavesTheCaptionsEmpty) {
  plan(kPlan);
  goz("2200", "Teilkrone", 1);
  position({.zahn = "11", .anzahl = "2", .pnkt = "10.5", .faktor = "2.3", .fakult = "true"});
  setContext(1, kPlan);
  EXPECT_EQ(answer("#KvaLeistTab#"),
            (Lines{Kopf(), kLinie,
                   "11        2200     Teilkrone                                  10,50   2 2,3        48,30 1", Minus(),
                   Summe("", "48,30"), "", Summe("", "48,30"), Stern()}));
  // The block prints two captions for this plan, and two equal warnings are expected.
  ASSERT_EQ(messages->size(), 2u);
  for (const RecordedMessage& m : messages->messages()) {
    EXPECT_EQ(m.caption, "Warnung");
    EXPECT_EQ(m.text, workDir() + "sprache.ini wurde nicht gefunden!");
  }
}

// The total adds fees, material and laboratory costs of the plan, each position rounded by itself.
// For bema 12,345 is rounded to 12,35 first and then doubled to 24,70; doubling first would give
// 24,69. A negative half goes away from zero: -10,005 becomes -10,01, and with the 100,00 of the
// plan 89,99 remains.
TEST_F(KvaLeistTab, TheTotalOfACostEstimate) {
  const struct {
    const char* was;
    // The number put into the context; the plan itself is stored under kPlan in every case, so 77
    // finds none and 0 stands for no number.
    int nr;
    std::string typ;
    Pos pos;
    int gruppe;
    const char* antwort;
    // Empty when no message may appear; the two cases with a text still answer 0,00.
    std::string meldung;
  } cases[] = {
      // 24,15 x 2 + lab_eig 100; the tax of the plan is not part of it.
      {"GOZ fee", kPlan, "2", {.anzahl = "2", .pnkt = "10.5", .faktor = "2.3"}, 1, "148,30", ""},
      {"GOZ material", kPlan, "2", {.anzahl = "2", .pnkt = "10.5", .faktor = "2.3"}, 10, "148,30", ""},
      {"BEMA half up", kPlan, "2", {.ziffer = "13b", .katalog = "0", .anzahl = "2", .pnkt = "12.345"}, 1, "124,70",
       ""},
      {"negative GOZ", kPlan, "2", {.pnkt = "-10.005"}, 1, "89,99", ""},
      {"a code without GOZ row counts as a fee", kPlan, "2", {.ziffer = "9999", .pnkt = "-10.005"}, 1, "89,99", ""},
      {"another plan type", kPlan, "1", {.anzahl = "2", .pnkt = "10.5", .faktor = "2.3"}, 1, "0,00",
       Cp("Rohtextvariable für den KVA-Gesamtbetrag kann nicht für HKP angewendet werden!")},
      {"a missing plan", 77, "2", {}, 1, "0,00", "KVA Nr. 77 wurde nicht gefunden!"},
      {"no plan number", 0, "2", {}, 1, "0,00", ""},
  };
  for (const auto& c : cases) {
    leeren();
    // The tax of 19 is set so that a total which included it would be wrong in each case that
    // reaches a sum.
    plan(kPlan, c.typ, "19", "100", "0");
    goz("2200", "Teilkrone", c.gruppe);
    position(c.pos);
    setContext(1, c.nr);
    // Kind 0 is a single value, and its text ends with a line break.
    EXPECT_EQ(ask("#KVAKostGesamt#"), (Answer{0, std::string(c.antwort) + "\r\n"})) << c.was;
    if (c.meldung.empty()) {
      EXPECT_EQ(messages->size(), 0u) << c.was;
    } else {
      ASSERT_EQ(messages->size(), 1u) << c.was;
      EXPECT_EQ(messages->messages()[0].text, c.meldung) << c.was;
      EXPECT_EQ(messages->messages()[0].caption, "") << c.was;
    }
    messages->clear();
    for (const TPSQLQuery* q : {&data().TableZePlan, &data().TableZePlanLeist, &data().TableGoz})
      EXPECT_FALSE(q->Active()) << c.was << ": " << q->Name;
    // The cases that report a message would report it again on every further request, so the
    // repetition below is left to the silent ones.
    if (!c.meldung.empty()) continue;
    // The same total after a table of the same context, whatever the table's form.
    for (const AnsiString tabelle : {AnsiString("#KvaLeistTab#"), AnsiString("#KvaLeistTabK#"),
                                     AnsiString("#TKvaLeistTab#"), AnsiString("#KvaLeistTabE#"),
                                     Cp("#KvaLeistTab§2_23#"), Cp("#KvaLeistTabE§2_23#")}) {
      // The answer is of no interest here; the table is drawn for what it might leave behind in
      // the shared queries and sums.
      ask(tabelle);
      messages->clear();
      // Asked twice in a row, so that a sum carried over from the table or from the first request
      // would show.
      EXPECT_EQ(ask("#KVAKostGesamt#"), (Answer{0, std::string(c.antwort) + "\r\n"})) << c.was << " " << tabelle;
      EXPECT_EQ(ask("#KVAKostGesamt#"), (Answer{0, std::string(c.antwort) + "\r\n"})) << c.was << " " << tabelle;
      EXPECT_EQ(messages->size(), 0u) << c.was << " " << tabelle;
    }
  }
}

// A count that is not whole is priced as it is stored and printed, in the table, its
// threshold variants and the total; a whole count as before.
TEST_F(KvaLeistTab, AFractionalCountIsPricedAsPrinted) {
  sprache();
  const struct {
    const char* anzahl;
    const char* gozBetrag;   // 10 x 2,3
    const char* bemaBetrag;  // 12,34 x 1
    const char* hoch;        // 10 x 3,5
    // For a count of 0,5 this is 12,00 x 0,5 = 6,00.
    const char* differenz;   // 10 x (3,5 - 2,3)
    // Sum of the three amounts: 11,50 + 6,17 + 17,50 = 35,17 for the first case.
    const char* honorar;
    // The two goz positions without the bema one: 58,00 x 0,5 = 29,00.
    const char* voll;        // 23 + 35 per unit
  } cases[] = {
      {"0.5", "11,50", "6,17", "17,50", "6,00", "35,17", "29,00"},
      {"2.5", "57,50", "30,85", "87,50", "30,00", "175,85", "145,00"},
      {"3", "69,00", "37,02", "105,00", "36,00", "211,02", "174,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anzahl);
    leeren();
    plan(kPlan);
    goz("2200", "Teilkrone", 1);
    bema("13b", "Fuellung", 1);
    position({.zahn = "11", .anzahl = c.anzahl, .pnkt = "10", .faktor = "2.3", .fakult = "false"});
    // All three positions have fakult false so that the E form of the threshold lists them all and
    // its full sum can be checked.
    position({.zahn = "12", .ziffer = "13b", .katalog = "0", .anzahl = c.anzahl, .pnkt = "12.34", .fakult = "false"});
    position({.zahn = "13", .anzahl = c.anzahl, .pnkt = "10", .faktor = "3.5", .fakult = "false"});
    setContext(1, kPlan);
    // Swaps the decimal point at index 1 for a comma, which works for counts with one digit before
    // the point. "3" is taken out because replace at the end of the text would append and give
    // "3,".
    const std::string anz = std::string(c.anzahl) == "3" ? "3" : std::string(c.anzahl).replace(1, 1, ",");
    EXPECT_EQ(positionen("#KvaLeistTab#"),
              (Lines{PosZeile("11", "2200", "Teilkrone", "10,00", anz.c_str(), "2,3   ", c.gozBetrag, '2'),
                     PosZeile("12", "13b", "Fuellung", "12,34", anz.c_str(), "1,0   ", c.bemaBetrag, '2'),
                     PosZeile("13", "2200", "Teilkrone", "10,00", anz.c_str(), "3,5   ", c.hoch, '2')}));
    EXPECT_EQ(answer("#KvaLeistTabK#")[0], Summe("Summe Honorar:", c.honorar));
    const Lines e = positionen("#KvaLeistTabE#");
    ASSERT_EQ(e.size(), 3u);
    // The 47 columns of the description and one blank end at column 67, so the count stands in 69
    // to 71 as in PosZeile.
    EXPECT_EQ(e[1], F("%-9s %-8s %-47s%1s %3s %-6s %9s %c", "12", "13b", "Fuellung", "", anz.c_str(), "1,0   ",
                      c.bemaBetrag, '2'));
    EXPECT_EQ(answer(Cp("#KvaLeistTab§2_23#")),
              (Lines{KopfS("2,3")[0], KopfS("2,3")[1], kLinie,
                     SPosZeile("13", "2200", "Teilkrone", anz.c_str(), "3,5   ", c.hoch, c.differenz), MinusS(),
                     SummeS("Summe Differenz:", c.differenz)}));
    const Lines formE = answer(Cp("#KvaLeistTabE§2_23#"));
    ASSERT_GE(formE.size(), 2u);
    // The next to last line, since a rule of "=" closes this form.
    EXPECT_EQ(formE[formE.size() - 2], F("%-71s %8s", "Summe Honorar voll:", c.voll));
    // Without tax and laboratory costs in the plan the total equals the fee sum of the table.
    EXPECT_EQ(ask("#KVAKostGesamt#"), (Answer{0, std::string(c.honorar) + "\r\n"}));
  }
  EXPECT_EQ(messages->size(), 0u);
}

// The same position gives two results one cent apart, and both are expected. In single precision
// 1234,565 lies slightly below the half and is rounded down; the total keeps the exact decimal
// value and rounds up. Changing the number type on either side breaks one of the two checks.
TEST_F(KvaLeistTab, TheTableCountsInSinglePrecisionTheTotalInMoney) {
  sprache();
  plan(kPlan);
  bema("13b", "Fuellung", 1);
  position({.ziffer = "13b", .katalog = "0", .pnkt = "1234.565"});
  setContext(1, kPlan);
  const Lines l = answer("#KvaLeistTabK#");
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], Summe("Summe Honorar:", "1234,56"));
  EXPECT_EQ(ask("#KVAKostGesamt#"), (Answer{0, "1234,57\r\n"}));
}

}  // namespace
