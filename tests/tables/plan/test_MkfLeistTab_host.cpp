// The additional-plan tables and "#ZusKostGesamt#" as a host asks for them: the library
// loaded with dlopen, a context set with SetData, answers from GetText and GetTextBlock.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using e2e::Message;
using Lines = std::vector<std::string>;

// The count must not be negative: cast to size_t, -1 becomes a huge length and the string
// constructor throws. Callers that compute a width as a difference rely on their texts fitting the
// column.
std::string Sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// The parentheses matter. With braces the compiler would take 90 and '_' as a list of characters
// and build a string of two, not a rule of 90 underscores.
const std::string kUnter(90, '_');

// The answer text: each line followed by CR LF.
std::string Crlf(const Lines& lines) {
  // The last line gets its CR LF too, and an empty list gives an empty string rather than a lone
  // line end.
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// A total line: the caption and the amount right-aligned to 88 characters.
std::string Summe(const std::string& caption, const std::string& betrag) {
  // Sizes count bytes, which equals columns here because the expected texts are CP1252 with one
  // byte per umlaut. "Summe Material:" (15) with "10,00" (5) gets 88 - 20 = 68 blanks.
  return caption + Sp(88 - static_cast<int>(caption.size() + betrag.size())) + betrag;
}

// The end of the table of a plan of material positions only, worth `betrag`.
Lines MaterialSchluss(const std::string& betrag) {
  // The fee total is printed even at 0,00, while the blank line stands only before the grand
  // total. The rules are 80 blanks and 8 signs, so they end at column 88 like the amounts.
  return {Sp(80) + "--------", Summe("Summe Honorar GOZ:", "0,00"), Sp(80) + "--------",
          Summe("Summe Material:", betrag), std::string(), Summe("Gesamtbetrag:", betrag), Sp(80) + "********"};
}

// Holds the two parts of an answer that the tests compare. Messages are left out, since Ask checks
// them or hands them over separately.
struct Antwort {
  // The tests expect kinds 0, 1 and 2, so an Antwort left at -1 equals none of the expected
  // answers.
  int kind = -1;
  std::string text;
  friend bool operator==(const Antwort&, const Antwort&) = default;
  // GoogleTest prints through this operator when a comparison fails. The brackets around each line
  // make trailing blanks visible, which the tables have and the tests compare.
  friend std::ostream& operator<<(std::ostream& os, const Antwort& a) {
    os << "{kind " << a.kind << ",\n";
    // The qualification is needed: plain Lines is the vector alias above, while this one splits
    // the text into lines.
    for (const auto& l : e2e::Lines(a.text)) os << "[" << l << "]\n";
    return os << "}";
  }
};

// Heads of the tables, CP1252.
const std::string kKopf = "Zahn      Leistung Beschreibung / Faktorbegr\xFCndung          Einfach Anz Faktor    Gesamt  ";
// The estimate form has no columns for the unit fee and the factor, only count and amount.
const std::string kKopfK = "Zahn      Leistung Leistungsbeschreibung                              Anz         Betrag  ";
// First of two head lines for the threshold forms. KopfS2 gives the second, whose last column
// completes "Differenz" with the threshold.
const std::string kKopfS1 = "Zahn      Leistung Beschreibung /                            Anz Faktor   Betrag Differenz";
// `t` is the threshold as printed, with a decimal comma: "2,3" makes the last column read
// "Differenz" over "zu 2,3".
std::string KopfS2(const std::string& t) {
  return "                   Faktorbegr\xFCndung                                              zu " + t;
}

// Gives each test the same captions, catalogues and justifications, so a test adds only its own
// plans and positions before it calls Open.
class MkfHostTest : public e2e::HostDbFixture {
 protected:
  // The base SetUp runs first, because the lines after it use the inherited work directory and
  // database connection.
  void SetUp() override {
    HostDbFixture::SetUp();
    // The captions in the expected tables come from these entries, written as CP1252 bytes. The
    // entries of section 6 are the lead words of justifications: the last column of faktorbegr
    // picks them, 1 giving 600119 "Schwierigkeit" and 2 giving 600120 "Zeitaufwand".
    e2e::WriteBytes(work + "sprache.ini",
                    "[2]\r\n200710=Gesamtbetrag:\r\n200712=Eigenlabor:\r\n200713=Summe Differenz:\r\n"
                    "200713b=Summe Honorar:\r\n200716=Fremdlabor:\r\n200719=Summe Honorar gesch\xE4tzt:\r\n"
                    "200720=Summe Honorar GOZ:\r\n200721=Summe Material:\r\n"
                    "[6]\r\n600119=Schwierigkeit\r\n600120=Zeitaufwand\r\n600121=Umstand\r\n");
    // The value '* ' is the prefix of each justification. Code 2200 has an empty goz_dr_zif and
    // 2210 a null one, and both print their own code, whereas BEMA 13 prints as its ba_dr_zif
    // "F1". Group 12 makes code 5000 count as material although it is a GOZ code.
    pg->exec(
        "INSERT INTO qxsyst VALUES ('SYSTEM', 'BegruendVZ', '* ');"
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster');"
        "INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_gruppe, goz_beschr, goz_art_pos) VALUES"
        " ('2200', '', 1, 'Teilkrone', 0),"
        " ('2210', NULL, 1, 'Teilkrone mit Stufenpräparation, vollkeramisch', 0),"
        " ('5000', '', 12, 'Provisorium', 0);"
        "INSERT INTO bema_leistungen (ba_ziffer, ba_dr_zif, ba_grup, ba_beschr) VALUES ('13', 'F1', 1, 'Füllung');"
        "INSERT INTO bel_leistung (bel_ziffer, bel_beschr) VALUES ('0010', 'Modell');"
        "INSERT INTO faktorbegr VALUES ('ZA', 'erhöhter Zeitaufwand', 2);"
        "INSERT INTO fbegr_liste VALUES (3, 1, 'Mehraufwand');");
  }

  // One placeholder; no message expected unless `msgs` collects them.
  static Antwort Ask(const std::string& name, Lines* msgs = nullptr) {
    // The result type of Get is e2e::Antwort, not the local Antwort. It carries the messages as
    // well, which are split off here.
    const e2e::Antwort a = Get(name);
    // A caller that passes `msgs` must compare the messages itself, since nothing is checked for
    // it. Without `msgs` a message is a failure, but not a fatal one, so the answer is still
    // returned and compared.
    if (msgs != nullptr) *msgs = a.meldungen;
    else EXPECT_EQ(a.meldungen, Lines{}) << name;
    return {a.typ, a.text};
  }
};

// Ends in "VALUES " so that rows can be appended directly; they must follow this column order. In
// the rows, katalog '1' is GOZ, '0' BEMA and '3' laboratory.
const char* kPosSql =
    "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, zahn, pnkt_satz, faktor, anzahl, fakt_begr, fakult) "
    "VALUES ";

// The plan of the threshold tests: GOZ positions above, at and below 2,3, a BEMA and a
// laboratory position, fakult false, true and null.
const char* kPlan300 =
    "(300, 1, '1', '2200', '11', 10, 3.5, 1, NULL, false),"
    "(300, 2, '1', '2200', '12', 10, 2.3, 1, NULL, true),"
    "(300, 3, '0', '13', '', 10, 1, 1, NULL, false),"
    "(300, 4, '1', '2200', '14', 10, 2.0, 1, NULL, true),"
    "(300, 5, '1', '2200', '21', 10, 3.5, 1, NULL, NULL),"
    "(300, 6, '1', '2200', '22', 10, 3.5, 1, NULL, NULL),"
    "(300, 7, '3', '0010', '', 20, 1, 1, NULL, false)";

// "#MkfLeistTab#" of plan 300: every row, with the marks of fakult.
std::string Standard300() {
  // The part shared by the five GOZ rows, up to the count. Factor, amount and mark differ and are
  // added per row.
  const std::string teil = "2200" + Sp(5) + "Teilkrone" + Sp(34) + "10,00" + Sp(3) + "1 ";
  // The marks are 2 for fakult false, 1 for true and nothing for null. The fee total takes the GOZ
  // rows and the BEMA row: 35 + 23 + 20 + 35 + 35 + 10 = 158,00. The laboratory row is the
  // material, so the grand total is 178,00.
  return Crlf({kKopf, kUnter,
               "11" + Sp(8) + teil + "3,5" + Sp(8) + "35,00 2",
               "12" + Sp(8) + teil + "2,3" + Sp(8) + "23,00 1",
               Sp(10) + "F1" + Sp(7) + "F\xFCllung" + Sp(36) + "10,00" + Sp(3) + "1 1,0" + Sp(8) + "10,00 2",
               "14" + Sp(8) + teil + "2,0" + Sp(8) + "20,00 1",
               "21" + Sp(8) + teil + "3,5" + Sp(8) + "35,00",
               "22" + Sp(8) + teil + "3,5" + Sp(8) + "35,00",
               Sp(10) + "0010" + Sp(5) + "Modell" + Sp(37) + "20,00" + Sp(3) + "1 1,0" + Sp(8) + "20,00 2",
               Sp(80) + "--------",
               "Summe Honorar GOZ:" + Sp(64) + "158,00",
               Sp(80) + "--------",
               "Summe Material:" + Sp(68) + "20,00",
               "",
               "Gesamtbetrag:" + Sp(69) + "178,00",
               Sp(80) + "********"});
}

// A threshold line of a GOZ position "Teilkrone" with count 1 and factor 3,5.
std::string Schwelle35(const std::string& zahn, const std::string& voll, const std::string& diff) {
  // The tooth text is padded to 10 columns, so it must not be longer than that.
  std::string z = zahn + Sp(10 - static_cast<int>(zahn.size())) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "1 3,5";
  // The full fee ends 12 columns after the factor and the difference 10 columns after the fee.
  // "35,00" and "12,00" thus get 7 and 5 blanks in front.
  z += Sp(12 - static_cast<int>(voll.size())) + voll;
  return z + Sp(10 - static_cast<int>(diff.size())) + diff;
}

// Plan 200 has one position with a justification, worth 10,50 x 2 x 2,3 = 48,30, and is printed in
// four forms. Plan 201 has two amounts on either side of a half unit.
TEST_F(MkfHostTest, OnePositionInTheStandardEstimateAndTabbedForms) {
  // One operand of the first + must be a std::string, as two character pointers cannot be added;
  // hence the conversion of kPosSql.
  pg->exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (200, 1), (201, 1);" + std::string(kPosSql) +
           "(200, 1, '1', '2200', '11', 10.5, 2.3, 2, 'ZA', NULL),"
           "(201, 1, '1', '2200', '11', 123.5, 1, 1, NULL, NULL),"
           "(201, 2, '1', '2200', '12', 123.49, 1, 1, NULL, NULL)");
  Open();
  // The justification is the prefix '* ', the lead word "Zeitaufwand", a colon and the text
  // "erhöhter Zeitaufwand" of key ZA. It wraps within the description column, so both lines start
  // at column 19.
  const std::string begr1 = Sp(19) + "* Zeitaufwand: erh\xF6hter";
  const std::string begr2 = Sp(19) + "Zeitaufwand";
  const std::string standard =
      Crlf({kKopf, kUnter, "11" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(34) + "10,50" + Sp(3) + "2 2,3" + Sp(8) + "48,30",
            begr1, begr2, Sp(80) + "--------", "Summe Honorar GOZ:" + Sp(65) + "48,30", "",
            "Gesamtbetrag:" + Sp(70) + "48,30", Sp(80) + "********"});
  // Patient 0 has no sample lines: the plan is read all the same.
  for (const int patNr : {5, 0}) {
    SCOPED_TRACE(patNr);
    SetContext(patNr, 200);
    // Kind 1 marks the answer as a table here. Single values such as "#ZusKostGesamt#" and
    // "#RechnNr#" answer with kind 0.
    EXPECT_EQ(Ask("#MkfLeistTab#"), (Antwort{1, standard}));
  }
  // The K form rounds 48,30 to the whole unit 48,00, uses the caption for an estimated fee and
  // ends with a blank line instead of a grand total.
  EXPECT_EQ(Ask("#MkfLeistTabK#"),
            (Antwort{1, Crlf({kKopfK, kUnter, "11" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(42) + "2" + Sp(12) + "48,00",
                              begr1, begr2, Sp(80) + "--------", "Summe Honorar gesch\xE4tzt:" + Sp(59) + "48,00", ""})}));
  // The tab form leaves out the heads and the rule. A position has seven fields: teeth, code,
  // description, unit fee, count, factor and amount. The factor is padded to six characters,
  // captions get ten blanks, and a justification goes to the third field.
  EXPECT_EQ(Ask("#TMkfLeistTab#"),
            (Antwort{1, Crlf({"11\t2200\tTeilkrone\t10,50\t2\t2,3   \t48,30", "\t\t* Zeitaufwand: erh\xF6hter",
                              "\t\tZeitaufwand", "\t\t\t\t\t\t--------", "Summe Honorar GOZ:" + Sp(10) + "\t\t\t\t48,30", "",
                              "Gesamtbetrag:" + Sp(10) + "\t\t\t\t48,30", "\t\t\t\t\t\t********"})}));
  // The fields for unit fee and factor stay empty instead of being dropped, so the count and
  // amount keep the places they have in "#TMkfLeistTab#".
  EXPECT_EQ(Ask("#TMkfLeistTabK#"),
            (Antwort{1, Crlf({"11\t2200\tTeilkrone\t\t2\t\t48,00", "\t\t* Zeitaufwand: erh\xF6hter", "\t\tZeitaufwand",
                              "\t\t\t\t\t\t--------", "Summe Honorar gesch\xE4tzt:" + Sp(10) + "\t\t\t\t48,00", ""})}));

  // Whole currency units: 123,50 rounds up, 123,49 down.
  SetContext(5, 201);
  // The printed total is that of the rounded lines, 124 + 123 = 247,00.
  EXPECT_EQ(Ask("#MkfLeistTabK#"),
            (Antwort{1, Crlf({kKopfK, kUnter, "11" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(42) + "1" + Sp(11) + "124,00",
                              "12" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(42) + "1" + Sp(11) + "123,00",
                              Sp(80) + "--------", "Summe Honorar gesch\xE4tzt:" + Sp(58) + "247,00", ""})}));
}

// Plan 300 holds each case at once: factors above, at and below the threshold, rows that are no
// GOZ, and the three states of fakult.
TEST_F(MkfHostTest, ThresholdVariantsListTheGozPositionsAboveTheFactor) {
  pg->exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (300, 1);" + std::string(kPosSql) + kPlan300);
  Open();
  SetContext(5, 300);
  // The literal is split after \xA7 because a hex escape takes every hex digit that follows; the 2
  // would otherwise become part of it. The suffix 2_23 stands for the threshold 2,3. Each listed
  // row differs by 10 x (3,5 - 2,3) = 12,00, three rows by 36,00.
  EXPECT_EQ(Ask("#MkfLeistTab\xA7" "2_23#"),
            (Antwort{1, Crlf({kKopfS1, KopfS2("2,3"), kUnter, Schwelle35("11", "35,00", "12,00"),
                              Schwelle35("21", "35,00", "12,00"), Schwelle35("22", "35,00", "12,00"),
                              Sp(82) + "--------", "Summe Differenz:" + Sp(69) + "36,00"})}));
  // The E variant reads the rows of fakult false only, lists BEMA and laboratory rows
  // with no difference, and adds the full fees.
  const std::string null0 = "1 1,0" + Sp(8) + "0,00" + Sp(6) + "0,00";
  // Rows 1, 3 and 7 have fakult false. Rows 5 and 6 are null and drop out, so null does not count
  // as false. The sum of differences ends at column 90 and the full fees at column 80, each under
  // its own column.
  EXPECT_EQ(Ask("#MkfLeistTabE\xA7" "2_23#"),
            (Antwort{1, Crlf({kKopfS1, KopfS2("2,3"), kUnter, Schwelle35("11", "35,00", "12,00"),
                              Sp(10) + "F1" + Sp(7) + "F\xFCllung" + Sp(37) + null0,
                              Sp(10) + "0010" + Sp(5) + "Modell" + Sp(38) + null0, Sp(82) + "--------",
                              "Summe Honorar GOZ:" + Sp(67) + "12,00", "Summe Honorar:" + Sp(61) + "35,00",
                              Sp(72) + "========"})}));
  // There is no unit fee in the threshold form, so the seven fields are teeth, code, description,
  // count, factor, full fee and difference.
  EXPECT_EQ(Ask("#TMkfLeistTab\xA7" "2_23#"),
            (Antwort{1, Crlf({"11\t2200\tTeilkrone\t1\t3,5   \t35,00\t12,00", "21\t2200\tTeilkrone\t1\t3,5   \t35,00\t12,00",
                              "22\t2200\tTeilkrone\t1\t3,5   \t35,00\t12,00", "\t\t\t\t\t\t--------",
                              "Summe Differenz:" + Sp(10) + "\t\t\t\t36,00"})}));
  // The line of full fees has one tab fewer before the amount and one after it, which moves it a
  // field to the left of the difference. The closing rule is shifted in the same way.
  EXPECT_EQ(Ask("#TMkfLeistTabE\xA7" "2_23#"),
            (Antwort{1, Crlf({"11\t2200\tTeilkrone\t1\t3,5   \t35,00\t12,00", "\tF1\tF\xFCllung\t1\t1,0   \t0,00\t0,00",
                              "\t0010\tModell\t1\t1,0   \t0,00\t0,00", "\t\t\t\t\t\t--------",
                              "Summe Honorar GOZ:" + Sp(10) + "\t\t\t\t12,00", "Summe Honorar:" + Sp(10) + "\t\t\t35,00\t",
                              "\t\t\t\t\t========\t"})}));

  // A factor equal to the threshold is not listed; the differences use t in single
  // precision and still round to whole cents.
  const struct {
    // The placeholder to ask for. After the section sign, 2 alone means a threshold of 3,5, while
    // 2_20, 2_17 and 2_18 mean 2,0, 1,7 and 1,8.
    const char* name;
    // The threshold as the second head line prints it.
    const char* t;
    // Expected position lines without their line ends. At 3,5 the list is empty, as no factor of
    // plan 300 exceeds it; at 2,0 row 14 is missing because its factor is equal.
    std::vector<std::string> positionen;
    // Sum of the differences in `positionen`, for example 15 + 3 + 15 + 15 = 48,00 at threshold
    // 2,0.
    const char* summe;
  } cases[] = {
      {"#MkfLeistTab\xA7" "2#", "3,5", {}, "0,00"},
      {"#MkfLeistTab\xA7" "2_20#",
       "2,0",
       {Schwelle35("11", "35,00", "15,00"), "12" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "1 2,3" + Sp(7) + "23,00" + Sp(6) + "3,00",
        Schwelle35("21", "35,00", "15,00"), Schwelle35("22", "35,00", "15,00")},
       "48,00"},
      {"#MkfLeistTab\xA7" "2_17#",
       "1,7",
       {Schwelle35("11", "35,00", "18,00"), "12" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "1 2,3" + Sp(7) + "23,00" + Sp(6) + "6,00",
        "14" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "1 2,0" + Sp(7) + "20,00" + Sp(6) + "3,00",
        Schwelle35("21", "35,00", "18,00"), Schwelle35("22", "35,00", "18,00")},
       "63,00"},
      {"#MkfLeistTab\xA7" "2_18#",
       "1,8",
       {Schwelle35("11", "35,00", "17,00"), "12" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "1 2,3" + Sp(7) + "23,00" + Sp(6) + "5,00",
        "14" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "1 2,0" + Sp(7) + "20,00" + Sp(6) + "2,00",
        Schwelle35("21", "35,00", "17,00"), Schwelle35("22", "35,00", "17,00")},
       "58,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The heads are expected even when no position is listed; the total line then shows 0,00.
    std::string erwartet = Crlf({kKopfS1, KopfS2(c.t), kUnter});
    for (const auto& p : c.positionen) erwartet += p + "\r\n";
    const std::string summe = c.summe;
    // The caption has 16 characters, so 74 columns remain for blanks and amount up to column 90.
    erwartet += Crlf({Sp(82) + "--------", "Summe Differenz:" + Sp(74 - static_cast<int>(summe.size())) + summe});
    EXPECT_EQ(Ask(c.name), (Antwort{1, erwartet}));
  }
}

// The E variant restricts the rows to fakult false. Each check here asks for a plain table
// afterwards that would lose rows if this restriction stayed in force.
TEST_F(MkfHostTest, TheRowFilterIsGoneAfterTheEVariant) {
  // The row of plan 301 has fakult false, so the E variant does read it and meets the NaN. Plan
  // 302 has only a true and a null row, so a leftover filter would leave its table without
  // positions.
  pg->exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (300, 1), (301, 1), (302, 1);" + std::string(kPosSql) +
           kPlan300 +
           ",(301, 1, '1', '2200', '11', 'NaN', 3.5, 1, NULL, false),"
           "(302, 1, '1', '2200', '11', 10, 2.3, 1, NULL, true),"
           "(302, 2, '1', '2200', '12', 10, 2.3, 1, NULL, NULL)");
  Open();
  SetContext(5, 300);
  // All three placeholders go through in one request, with the E variant between two plain tables.
  // Asking them one by one would not show what one leaves for the next inside a block.
  const e2e::Antwort block = GetBlock("#MkfLeistTab#\r\n#MkfLeistTabE\xA7" "2_23#\r\n#MkfLeistTab#");
  EXPECT_EQ(block.meldungen, Lines{});
  const std::string& antwort = block.text;
  // A block answer wraps each result as the placeholder in angle brackets, the kind, a bar, the
  // text and a closing mark.
  const std::string standard = "<#MkfLeistTab#>1|" + Standard300() + "</#MkfLeistTab#>";
  ASSERT_EQ(antwort.substr(0, standard.size()), standard);
  // This must hold before the next line: the subtraction is unsigned and would wrap for a short
  // answer. More than twice the length also means that the first and last table cannot be the same
  // stretch of text.
  ASSERT_GT(antwort.size(), 2 * standard.size());
  EXPECT_EQ(antwort.substr(antwort.size() - standard.size()), standard);
  // Kind 1 shows that the E variant in the middle was answered as a table, so its filter really
  // was in use.
  EXPECT_NE(antwort.find("<#MkfLeistTabE\xA7" "2_23#>1|"), std::string::npos);

  // An E request that fails half-way leaves no filter behind either.
  SetContext(5, 301);
  Lines fehler;
  // Passing `fehler` keeps Ask from treating the expected message as a failure.
  const Antwort e = Ask("#MkfLeistTabE\xA7" "2_23#", &fehler);
  // Kind 2 is the answer of a placeholder that failed.
  EXPECT_EQ(e.kind, 2);
  EXPECT_EQ(fehler, (Lines{Message("TRohtextReplace::Replace", "'NAN' is not a valid floating point value")}));
  SetContext(5, 302);
  const std::string teil = "2200" + Sp(5) + "Teilkrone" + Sp(34) + "10,00" + Sp(3) + "1 2,3" + Sp(8) + "23,00";
  // Both rows appear, marked 1 for true and unmarked for null, and add up to 46,00.
  EXPECT_EQ(Ask("#MkfLeistTab#"),
            (Antwort{1, Crlf({kKopf, kUnter, "11" + Sp(8) + teil + " 1", "12" + Sp(8) + teil, Sp(80) + "--------",
                              "Summe Honorar GOZ:" + Sp(65) + "46,00", "", "Gesamtbetrag:" + Sp(70) + "46,00",
                              Sp(80) + "********"})}));
}

// Code 5000 is a GOZ position of group 12. It is held back from its place in the list and printed
// below the fee total as material.
TEST_F(MkfHostTest, DeferredPositionsFollowTheFeeTotal) {
  // The key '~3' refers to entry 3 of fbegr_liste, "Mehraufwand", and not to faktorbegr. Plan 401
  // repeats the case with a deferred amount of 0 and null laboratory costs.
  pg->exec(
      "INSERT INTO f_plan (plan_nr, plan_typ, lab_eig, lab_fremd) VALUES (400, 1, 12.5, 30), (401, 1, NULL, NULL);" +
      std::string(kPosSql) +
      "(400, 1, '1', '2210', '11 12 13 14 15 16 17', 10.5, 2.3, 2, NULL, NULL),"
      "(400, 2, '1', '5000', '15', 7, 1, 1, '~3', NULL),"
      "(401, 1, '1', '2200', '11', 10.5, 2.3, 2, NULL, NULL),"
      "(401, 2, '1', '5000', '15', 0, 1, 1, '~3', NULL)");
  Open();
  // Teeth and description wrap independently: seven teeth need three lines, the description two. A
  // line with a single blank precedes the deferred position. The grand total is 48,30 + 7,00 +
  // 12,50 + 30,00 = 97,80.
  SetContext(5, 400);
  // Continuation lines keep their trailing blanks; the deferred position's justification
  // stays where the position stood.
  EXPECT_EQ(Ask("#MkfLeistTab#"),
            (Antwort{1, Crlf({kKopf, kUnter,
                              "11 12 13" + Sp(2) + "2210" + Sp(5) + "Teilkrone mit Stufenpr\xE4paration," + Sp(11) + "10,50" +
                                  Sp(3) + "2 2,3" + Sp(8) + "48,30",
                              "14 15 16" + Sp(11) + "vollkeramisch", "17" + Sp(17), Sp(19) + "* Mehraufwand",
                              Sp(80) + "--------", "Summe Honorar GOZ:" + Sp(65) + "48,30", " ",
                              "15" + Sp(8) + "5000" + Sp(5) + "Provisorium" + Sp(33) + "7,00" + Sp(3) + "1 1,0" + Sp(9) + "7,00",
                              Sp(80) + "--------", "Summe Material:" + Sp(69) + "7,00", "Eigenlabor:" + Sp(72) + "12,50",
                              "Fremdlabor:" + Sp(72) + "30,00", "", "Gesamtbetrag:" + Sp(70) + "97,80",
                              Sp(80) + "********"})}));
  // With no material amount the deferred lines are not written at all.
  SetContext(5, 401);
  // The null laboratory costs leave no lines either, but the justification of the unprinted
  // position 5000 still appears in the list.
  EXPECT_EQ(Ask("#MkfLeistTab#"),
            (Antwort{1, Crlf({kKopf, kUnter,
                              "11" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(34) + "10,50" + Sp(3) + "2 2,3" + Sp(8) + "48,30",
                              Sp(19) + "* Mehraufwand", Sp(80) + "--------", "Summe Honorar GOZ:" + Sp(65) + "48,30", "",
                              "Gesamtbetrag:" + Sp(70) + "48,30", Sp(80) + "********"})}));
}

// A plan names the same code and the same justifications again: every position prints its
// own teeth and amounts with the code's wrapped description and its own justification,
// also for a key that is no ASCII; described positions of one code differ by their text.
TEST_F(MkfHostTest, RepeatedCodesAndJustificationsPrintForEveryPosition) {
  pg->exec(
      "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (410, 1);"
      "INSERT INTO faktorbegr VALUES ('Z\u00c4', '\u00c4rztlicher Mehraufwand', 1);"
      "INSERT INTO leist_beschr VALUES (1, 'Abdruck'), (2, 'Guss');"
      "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, zahn, pnkt_satz, faktor, anzahl, fakt_begr, fakult,"
      " id_beschr) VALUES"
      " (410, 1, '1', '2210', '11', 10, 2.3, 1, 'ZA', NULL, NULL),"
      " (410, 2, '5', 'X', '', 5, 1, 1, NULL, NULL, 1),"
      " (410, 3, '1', '2210', '12', 10, 2.3, 1, 'Z\u00c4', NULL, NULL),"
      " (410, 4, '5', 'X', '', 5, 1, 1, NULL, NULL, 2),"
      " (410, 5, '1', '2210', '13', 10, 2.3, 1, 'ZA', NULL, NULL),"
      " (410, 6, '1', '2210', '14', 10, 2.3, 1, 'Z\u00c4', NULL, NULL)");
  Open();
  SetContext(5, 410);
  // First line of a 2210 position; its description always wraps, so `rest` must follow it.
  const auto krone = [](const std::string& zahn) {
    return zahn + Sp(8) + "2210" + Sp(5) + "Teilkrone mit Stufenpr\xE4paration," + Sp(11) + "10,00" + Sp(3) + "1 2,3" +
           Sp(8) + "23,00";
  };
  const std::string rest = Sp(19) + "vollkeramisch";
  const std::string za1 = Sp(19) + "* Zeitaufwand: erh\xF6hter";
  const std::string za2 = Sp(19) + "Zeitaufwand";
  // Key ZÄ has 1 in its last column, hence the lead word "Schwierigkeit" instead of "Zeitaufwand".
  const std::string zae1 = Sp(19) + "* Schwierigkeit: \xC4rztlicher";
  const std::string zae2 = Sp(19) + "Mehraufwand";
  // Description and blanks fill 44 columns up to the amount "5,00", so `text` may have at most 44
  // characters.
  const auto beschrieben = [](const std::string& text) {
    return Sp(10) + "X" + Sp(8) + text + Sp(44 - static_cast<int>(text.size())) + "5,00" + Sp(3) + "1 1,0" + Sp(9) +
           "5,00";
  };
  // Four crowns make 4 x 23,00 = 92,00 in fees, and the two described positions of catalogue 5
  // make 10,00 of material.
  EXPECT_EQ(Ask("#MkfLeistTab#"),
            (Antwort{1, Crlf({kKopf, kUnter, krone("11"), rest, za1, za2, beschrieben("Abdruck"), krone("12"), rest,
                              zae1, zae2, beschrieben("Guss"), krone("13"), rest, za1, za2, krone("14"), rest, zae1,
                              zae2, Sp(80) + "--------", "Summe Honorar GOZ:" + Sp(65) + "92,00", Sp(80) + "--------",
                              "Summe Material:" + Sp(68) + "10,00", "", "Gesamtbetrag:" + Sp(69) + "102,00",
                              Sp(80) + "********"})}));
}

// Described positions name their descriptions again, in turn, under either kind of described
// position and one that is missing: every position prints its own description.
TEST_F(MkfHostTest, DescriptionsNamedAgainPrintForEveryPosition) {
  // Description 3 does not exist in leist_beschr. Its positions, one of each catalogue, are still
  // printed and counted, with a blank description.
  pg->exec(
      "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (430, 1);"
      "INSERT INTO leist_beschr VALUES (1, 'Abdruck'), (2, 'Guss');"
      "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, zahn, pnkt_satz, faktor, anzahl, id_beschr) VALUES"
      " (430, 1, '5', 'X', '', 5, 1, 1, 1), (430, 2, '7', 'Y', '', 5, 1, 1, 2), (430, 3, '5', 'X', '', 5, 1, 1, 2),"
      " (430, 4, '7', 'Y', '', 5, 1, 1, 1), (430, 5, '5', 'X', '', 5, 1, 1, 3), (430, 6, '5', 'X', '', 5, 1, 1, 1),"
      " (430, 7, '7', 'Y', '', 5, 1, 1, 3)");
  Open();
  SetContext(5, 430);
  const auto beschrieben = [](const std::string& code, const std::string& text) {
    return Sp(10) + code + Sp(8) + text + Sp(44 - static_cast<int>(text.size())) + "5,00" + Sp(3) + "1 1,0" + Sp(9) +
           "5,00";
  };
  // Catalogue 7 counts as fee and catalogue 5 as material: three Y positions give 15,00 and four X
  // positions 20,00.
  EXPECT_EQ(Ask("#MkfLeistTab#"),
            (Antwort{1, Crlf({kKopf, kUnter, beschrieben("X", "Abdruck"), beschrieben("Y", "Guss"),
                              beschrieben("X", "Guss"), beschrieben("Y", "Abdruck"), beschrieben("X", ""),
                              beschrieben("X", "Abdruck"), beschrieben("Y", ""), Sp(80) + "--------",
                              "Summe Honorar GOZ:" + Sp(65) + "15,00", Sp(80) + "--------",
                              "Summe Material:" + Sp(68) + "20,00", "", "Gesamtbetrag:" + Sp(70) + "35,00",
                              Sp(80) + "********"})}));
}

// Every position prints its own teeth, wrapped to their column: two texts in turn (one that
// wraps to two lines), then more than a table keeps at hand of other teeth, then the first
// two again.
TEST_F(MkfHostTest, EveryPositionPrintsItsOwnTeethAmongManyOthers) {
  // Two texts in turn, 16 single teeth from 22 to 37, then the first two again: 22 positions of
  // 10,00, which is where the total 220,00 below comes from.
  std::vector<std::string> zaehne{"11 12 13 14", "21", "11 12 13 14", "21"};
  for (int z = 22; z <= 37; ++z) zaehne.push_back(std::to_string(z));
  zaehne.push_back("11 12 13 14");
  zaehne.push_back("21");
  // The columns fakt_begr and fakult are not filled, so the rows have neither justification nor
  // mark. Code 0099 is in no catalogue of the fixture, so the description stays blank.
  std::string sql =
      "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (420, 1);"
      "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, zahn, pnkt_satz, faktor, anzahl) VALUES";
  // The counter i + 1 numbers the positions in list order, the order in which the table is
  // expected to print them.
  for (std::size_t i = 0; i < zaehne.size(); ++i)
    sql += std::string(i == 0 ? " " : ", ") + "(420, " + std::to_string(i + 1) + ", '3', '0099', '" + zaehne[i] +
           "', 10, 1, 1)";
  pg->exec(sql);
  Open();
  SetContext(5, 420);
  Lines erwartet{kKopf, kUnter};
  for (const std::string& zahn : zaehne) {
    // The teeth column takes 9 characters. "11 12 13 14" has 11, so it breaks at the blank after
    // "11 12 13".
    const bool zwei = zahn.size() > 9;
    const std::string erste = zwei ? "11 12 13" : zahn;
    erwartet.push_back(erste + Sp(10 - static_cast<int>(erste.size())) + "0099" + Sp(48) + "10,00" + Sp(3) + "1 1,0" +
                       Sp(8) + "10,00");
    // A continuation line is filled to 19 columns, the start of the description: 2 characters and
    // 17 blanks.
    if (zwei) erwartet.push_back("14" + Sp(17));
  }
  for (const std::string& z : MaterialSchluss("220,00")) erwartet.push_back(z);
  EXPECT_EQ(Ask("#MkfLeistTab#"), (Antwort{1, Crlf(erwartet)}));
}

// Teeth texts that differ in one character only, of every length up to one that wraps to
// two lines, and two long ones of the same length, each after the others: every position
// prints its own.
TEST_F(MkfHostTest, TeethTextsThatDifferInOneCharacterEachPrintTheirOwn) {
  // "1,2,3,4,5" has 9 characters and just fits on one line; the empty text is a valid case too.
  // The two long texts have 17 characters each and wrap.
  const std::vector<std::string> einmal{"18,17,16", "18,17,15", "28,17,16", "1,2,3,4,5", "1,2,3,4,6", "11,12", "11,13",
                                        "21,12",    "1",        "2",        "12",        "13",        "",
                                        "11 12 13 14 15 16",    "21 22 23 24 25 26"};
  std::vector<std::string> zaehne = einmal;
  // The reversed copy gives each text different neighbours the second time, and 30 positions of
  // 10,00 in all. It is taken from `einmal`, since inserting a vector's own range into itself is
  // not allowed.
  zaehne.insert(zaehne.end(), einmal.rbegin(), einmal.rend());
  std::string sql =
      "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (421, 1);"
      "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, zahn, pnkt_satz, faktor, anzahl) VALUES";
  for (std::size_t i = 0; i < zaehne.size(); ++i)
    sql += std::string(i == 0 ? " " : ", ") + "(421, " + std::to_string(i + 1) + ", '3', '0099', '" + zaehne[i] +
           "', 10, 1, 1)";
  pg->exec(sql);
  Open();
  SetContext(5, 421);
  Lines erwartet{kKopf, kUnter};
  for (const std::string& zahn : zaehne) {
    const bool zwei = zahn.size() > 9;
    // The first 8 characters are three teeth; the blank at index 8 is where the line breaks and is
    // not printed.
    const std::string erste = zwei ? zahn.substr(0, 8) : zahn;
    erwartet.push_back(erste + Sp(10 - static_cast<int>(erste.size())) + "0099" + Sp(48) + "10,00" + Sp(3) + "1 1,0" +
                       Sp(8) + "10,00");
    // The rest starts after the dropped blank and is filled to 19 columns: 17 - 9 = 8 characters
    // and 11 blanks.
    if (zwei) erwartet.push_back(zahn.substr(9) + Sp(19 - static_cast<int>(zahn.size() - 9)));
  }
  for (const std::string& z : MaterialSchluss("300,00")) erwartet.push_back(z);
  EXPECT_EQ(Ask("#MkfLeistTab#"), (Antwort{1, Crlf(erwartet)}));
}

// The context number is that of an estimate in ze_plan, and the table printed is that of the plan
// in its zus_plan1. The number has to be the estimate's again afterwards, on success and on
// failure.
TEST_F(MkfHostTest, MkfKvaTabPrintsTheFirstAdditionalPlanOfTheEstimateAndKeepsItsNumber) {
  // Plan 0 really exists, with tooth 99, so a zero, null or missing reference that was read as
  // plan 0 would print a visible row. Plan 301 makes the table fail through its NaN.
  pg->exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (200, 1), (301, 1), (0, 1);" + std::string(kPosSql) +
           "(200, 1, '1', '2200', '11', 10.5, 2.3, 2, 'ZA', NULL),"
           "(301, 1, '1', '2200', '11', 'NaN', 3.5, 1, NULL, false),"
           "(0, 1, '1', '2200', '99', 10, 1, 1, NULL, NULL);"
           "INSERT INTO ze_plan (plan_nr, zus_plan1) VALUES (800, 200), (801, 301), (802, 0), (803, NULL)");
  Open();
  // The estimate form of plan 200; a missing estimate or additional plan never reads
  // plan 0 in its place.
  const std::string k200 =
      Crlf({kKopfK, kUnter, "11" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(42) + "2" + Sp(12) + "48,00",
            Sp(19) + "* Zeitaufwand: erh\xF6hter", Sp(19) + "Zeitaufwand", Sp(80) + "--------",
            "Summe Honorar gesch\xE4tzt:" + Sp(59) + "48,00", ""});
  const struct {
    // Number of the estimate, not of the additional plan. 802 refers to plan 0, 803 to null, and
    // 899 is not in ze_plan.
    int nr;
    // Expected table text; empty where there is no additional plan, though the answer is still of
    // kind 1 and without a message.
    std::string text;
  } cases[] = {{800, k200}, {802, ""}, {803, ""}, {899, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nr);
    SetContext(5, c.nr);
    // "#RechnNr#" is asked in the same block, after the table, so it shows the number that the
    // table left in the context.
    const e2e::Antwort block = GetBlock("#MkfKvaTab#\r\n#RechnNr#");
    EXPECT_EQ(block.meldungen, Lines{});
    const std::string nr = std::to_string(c.nr);
    EXPECT_EQ(block.text, "<#MkfKvaTab#>1|" + c.text + "</#MkfKvaTab#><#RechnNr#>0|" + nr + "\r\n</#RechnNr#>");
  }
  // A table that fails puts the estimate's number back all the same.
  SetContext(5, 801);
  Lines fehler;
  // Only the kind is compared; the message is checked in the next line.
  EXPECT_EQ(Ask("#MkfKvaTab#", &fehler).kind, 2);
  EXPECT_EQ(fehler, (Lines{Message("TRohtextReplace::Replace", "'NAN' is not a valid floating point value")}));
  EXPECT_EQ(Ask("#RechnNr#"), (Antwort{0, "801\r\n"}));
}

// The surcharge is added for GOZ positions only and once per count. Amounts are rounded to cents
// by magnitude, so a half cent moves away from zero for negative amounts as well.
TEST_F(MkfHostTest, ZusKostGesamtAddsTheSurchargeAndRoundsByMagnitude) {
  // Plan 600 gives 10 x 2,3 x 2 + 5 x 2 = 56,00. In 601, -10,005 becomes -10,01. In 602 the
  // surcharges of the laboratory and BEMA rows are ignored: 20,00 + 10,01 = 30,01. Plan 603 has no
  // positions.
  pg->exec(
      "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (600, 1), (601, 1), (602, 1), (603, 1);"
      "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, pnkt_satz, faktor, anzahl, zuschlag) VALUES"
      " (600, 1, '1', '2200', 10, 2.3, 2, 5),"
      " (601, 1, '1', '2200', -10.005, 1, 1, NULL),"
      " (602, 1, '3', '0010', 20, 1, 1, 5),"
      " (602, 2, '0', '13', 10.005, 1, 1, 5)");
  Open();
  const struct {
    // 699 is not in f_plan; like the empty plan 603 it yields 0,00 and no message.
    int plan;
    const char* summe;
  } cases[] = {{600, "56,00"}, {601, "-10,01"}, {602, "30,01"}, {603, "0,00"}, {699, "0,00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plan);
    SetContext(5, c.plan);
    EXPECT_EQ(Ask("#ZusKostGesamt#"), (Antwort{0, std::string(c.summe) + "\r\n"}));
  }
  // The table of the same plan knows no surcharge.
  SetContext(5, 600);
  const Antwort tabelle = Ask("#MkfLeistTab#");
  // The leading CR LF ties the match to the start of a line. The total is 46,00, the 56,00 from
  // above without the surcharge.
  EXPECT_NE(tabelle.text.find("\r\nSumme Honorar GOZ:" + Sp(65) + "46,00\r\n"), std::string::npos) << tabelle;
  // A plan that does not exist writes nothing.
  SetContext(5, 699);
  // Unlike the total, which answers 0,00 for this plan, the table gives an empty text without
  // heads, still of kind 1.
  EXPECT_EQ(Ask("#MkfLeistTab#"), (Antwort{1, ""}));
}

// The total asked after a table of the same plan in one context, whatever the table's form
// (the threshold forms, the filtered form E, the tab form), counts as the total alone: the
// surcharge of a GOZ position, the magnitude rounded, the groups of every catalogue.
TEST_F(MkfHostTest, ZusKostGesamtAfterATableOfTheSameContext) {
  // Plan 604 adds up to 38,01: 10 x 2 = 20,00 without its surcharge, 3,00 for catalogue 55, and
  // 10,01 + 5,00 for the GOZ position.
  pg->exec(
      "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (300, 1), (600, 1), (601, 1), (602, 1), (604, 1);"
      "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, pnkt_satz, faktor, anzahl, zuschlag, id_beschr)"
      " VALUES"
      " (600, 1, '1', '2200', 10, 2.3, 2, 5, NULL),"
      " (601, 1, '1', '2200', -10.005, 1, 1, NULL, NULL),"
      " (602, 1, '3', '0010', 20, 1, 1, 5, NULL),"
      " (602, 2, '0', '13', 10.005, 1, 1, 5, NULL),"
      // Catalogue 5 is material, a catalogue text of two characters is none of the others,
      // a GOZ position of a group from 10 on is rounded as money and keeps its surcharge.
      " (604, 1, '5', 'x', 10, 1, 2, 5, NULL),"
      " (604, 2, '55', 'x', 3, 1, 1, NULL, NULL),"
      " (604, 3, '1', '5000', 10.005, 1, 1, 5, NULL);" +
      std::string(kPosSql) + kPlan300);
  Open();
  const struct {
    int plan;
    // The same totals as when asked alone. For plan 300, which has no surcharge, it equals the
    // grand total of its standard table.
    const char* summe;
  } cases[] = {{300, "178,00"}, {600, "56,00"}, {601, "-10,01"}, {602, "30,01"}, {604, "38,01"}};
  // The threshold and E forms list only some of the rows, so a total derived from what they print
  // would come out too small for plan 300.
  const char* tabellen[] = {"#MkfLeistTab#", "#MkfLeistTabK#", "#TMkfLeistTab#", "#MkfLeistTab\xA7" "2_23#",
                            "#MkfLeistTabE\xA7" "2_23#"};
  for (const auto& c : cases) {
    for (const char* tabelle : tabellen) {
      SCOPED_TRACE(std::to_string(c.plan) + " " + tabelle);
      // Set anew for each pair of plan and table, so that a total is not influenced by the table
      // of the round before.
      SetContext(5, c.plan);
      // Only the kind matters here; the tables' texts are compared in the tests above.
      EXPECT_EQ(Ask(tabelle).kind, 1);
      EXPECT_EQ(Ask("#ZusKostGesamt#"), (Antwort{0, std::string(c.summe) + "\r\n"}));
      // Asked twice because the first total could itself change what the context holds; the second
      // must give the same amount.
      EXPECT_EQ(Ask("#ZusKostGesamt#"), (Antwort{0, std::string(c.summe) + "\r\n"}));
    }
  }
}

}  // namespace
