// The orthodontic cost estimate, the assessment grid, the plan notes and the values of a
// denture plan as a host receives them from the loaded library on the throwaway server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Only kind and text, so an answer can be compared as a whole with {kind, text}; the messages are
// handled by Frage. Inside this namespace the short name means this type, not e2e::Antwort.
struct Antwort {
  // The tests expect kinds 0, 1 and 2, so -1 cannot pass for an answer.
  int typ = -1;
  std::string text;
  friend bool operator==(const Antwort&, const Antwort&) = default;
  // Lets GoogleTest print kind and text when a comparison fails.
  friend std::ostream& operator<<(std::ostream& os, const Antwort& a) { return os << a.typ << " \"" << a.text << '"'; }
};

// Each line followed by CR LF, as the host receives a block.
std::string Block(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// The count is unsigned: a difference below zero in a caller wraps to a huge length, and the
// constructor throws.
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A total line of the fixed-width form: the caption in 79 columns, a blank, the amount
// right-aligned in 10.
std::string Summe(const std::string& caption, const std::string& betrag) {
  // 79 + 1 + 10 = 90 columns, counted in bytes, which holds because the captions are CP1252 with
  // one byte per umlaut. The caption may have at most 79 characters and the amount at most 10.
  return caption + Blanks(79 - caption.size()) + " " + Blanks(10 - betrag.size()) + betrag;
}

// The fields of a planned item, each at its width; the single fee takes what is left
// before the last 8 characters.
std::string Posten(const std::string& zahn, const std::string& nr, const std::string& anzahl,
                   const std::string& faktor, const std::string& einzel, const std::string& begr) {
  // Tooth, number, factor and justification are padded here to 23, 8, 6 and 8 characters. Count
  // and fee go in as they are, so callers pass them already right-aligned to 3 and 8, as in "  2"
  // and "   12,34". The closing "@" ends the item.
  auto links = [](const std::string& s, std::size_t n) { return s + Blanks(n - s.size()); };
  return links(zahn, 23) + links(nr, 8) + anzahl + links(faktor, 6) + einzel + links(begr, 8) + "@";
}

const std::string kKopf =
    "Zahn        Leistung Beschreibung/Begr\xFCndung                   Einfach Anz Faktor   Gesamt";
// The E form leaves out the single fee and gives its columns to the description, so the line stays
// 90 wide.
const std::string kKopfE =
    "Zahn        Leistung Beschreibung/Begr\xFCndung                           Anz Faktor   Gesamt";
// 82 blanks and 8 characters end at column 90, below the amounts of Summe; the same holds for the
// stars.
const std::string kMinus = Blanks(82) + "--------";
const std::string kStern = Blanks(82) + "********";
// This caption is not among those SetUp writes to sprache.ini, unlike those of the two totals.
const std::string kLabor = "Gesch\xE4tzte Material- und Laborkosten:";

// Also the base of ZePlanHost, which takes over patient 1, Open and Frage.
class KfoPlanHost : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    e2e::WriteBytes(work + "sprache.ini", "[2]\r\n200713a=Summe Honorar:\r\n200710a=Summe Gesamt:\r\n");
    // Number 2000 has an empty goz_dr_zif and prints as itself, while 2100 prints as 2100a.
    // BegruendVZ is the "* " in front of each justification. Umlauts come back as single CP1252
    // bytes, such as \xF6.
    pg->exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO qxsyst VALUES ('SYSTEM', 'BegruendVZ', '* ');"
        "INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_beschr) VALUES"
        " ('2000', '', 'Kieferorthopädische Behandlung'), ('2100', '2100a', 'Retention');"
        "INSERT INTO faktorbegr (fbegr_abk, fbegr_text) VALUES ('ZA', 'erhöhter Zeitaufwand');");
  }

  // A plan 5 of patient 1 with these planned items and laboratory costs.
  void Plan(const std::string& gepl, const std::string& labKosten = "100") const {
    // Deletes every row of kfo_plan, not just plan 5, so a test has one plan at a time. Both
    // values are spliced into the SQL: gepl must hold no single quote, and labKosten must be a
    // number or expression.
    pg->exec("DELETE FROM kfo_plan; INSERT INTO kfo_plan (pat_nr, plan_nr, gepl_leist, lab_kosten) VALUES (1, 5, '" +
             gepl + "', " + labKosten + ")");
  }

  void Open(int patNr, int nr) const {
    // The two-argument Open hides the inherited one, hence the qualified call. OpenDB has to come
    // before SetData.
    HostDbFixture::Open();
    SetContext(patNr, nr);
  }

  // One answer; the messages written meanwhile go to `msgs`.
  static Antwort Frage(const char* name, Lines& msgs) {
    // Get also expects the export to return true, so even a request that ends in kind 2 has to
    // succeed as a call.
    const e2e::Antwort a = Get(name);
    msgs = a.meldungen;
    return {a.typ, a.text};
  }
  // One answer that shows no message.
  static Antwort Frage(const char* name) {
    // The form for requests that must stay silent: a message of the library fails the test, with
    // the placeholder's name in the output.
    Lines msgs;
    Antwort a = Frage(name, msgs);
    EXPECT_EQ(msgs, Lines{}) << name;
    return a;
  }
};

// 2 x 12.34 x 2.3 = 56.764, printed as 56,76. The justification code ZA leads to the text in
// faktorbegr.
const std::string kItem = Posten("11", "2000", "  2", "2,3", "   12,34", "ZA");

TEST_F(KfoPlanHost, CostEstimateInTheFourForms) {
  Plan(kItem);
  Open(1, 5);
  // The literal is split after \xE4 because the following "d" is a hex digit and would otherwise
  // be read as part of the escape.
  const std::string ersteZeile =
      "11          2000     Kieferorthop\xE4" "dische Behandlung              12,34   2 2,3       56,76";
  const std::string begruendung = "                     * erh\xF6hter Zeitaufwand";
  // 56,76 plus the laboratory costs of 100,00 gives 156,76.
  const Lines ende = {kMinus, Summe("Summe Honorar:", "56,76"), Summe(kLabor, "100,00"), "",
                      Summe("Summe Gesamt:", "156,76"), kStern};
  Lines fest = {kKopf, std::string(90, '_'), ersteZeile, begruendung};
  fest.insert(fest.end(), ende.begin(), ende.end());
  // The E form differs in two lines only, the header and the item; justification and totals are
  // shared.
  Lines festE = fest;
  festE[0] = kKopfE;
  festE[2] = "11          2000     Kieferorthop\xE4" "dische Behandlung                      2 2,3       56,76";
  const Lines tabEnde = {"\t\t\t\t\t\t--------", "Summe Honorar:\t\t\t\t56,76", kLabor + "\t\t\t\t100,00", "",
                         "Summe Gesamt:\t\t\t\t156,76", "\t\t\t\t\t\t********"};
  // The tab form has neither header nor rule, so the item is its first line. The count keeps its
  // leading blanks, the fee loses them.
  Lines tab = {"11\t2000\tKieferorthop\xE4" "dische Behandlung\t12,34\t  2\t2,3\t56,76", "\t\t* erh\xF6hter Zeitaufwand"};
  tab.insert(tab.end(), tabEnde.begin(), tabEnde.end());
  Lines tabE = tab;
  // The fee's column stays, empty, between two tabs, so the columns after it do not shift.
  tabE[0] = "11\t2000\tKieferorthop\xE4" "dische Behandlung\t\t  2\t2,3\t56,76";

  // Checks the expected lines themselves, so that a miscounted blank in a literal shows up here
  // and not as a wrong answer of the library.
  EXPECT_EQ(fest[0].size(), 90u);
  EXPECT_EQ(kKopfE.size(), 90u);
  EXPECT_EQ(ersteZeile.size(), 90u);
  // The struct refers to the four lists without copying them, so they have to outlive the loop.
  const struct {
    const char* name;
    const Lines& zeilen;
  } cases[] = {
      {"#KvaKfoTab#", fest}, {"#KvaKfoTabE#", festE}, {"#TKvaKfoTab#", tab}, {"#TKvaKfoTabE#", tabE}};
  for (const auto& c : cases) EXPECT_EQ(Frage(c.name), (Antwort{1, Block(c.zeilen)})) << c.name;
}

// A patient number without a patient row gives no lines, though the plan exists.
TEST_F(KfoPlanHost, CostEstimateWithoutPatientRowIsEmpty) {
  // Only patient 1 has a patient row, so both plans belong to numbers without one: 0, the sample
  // context, and 2, an ordinary number.
  pg->exec("INSERT INTO kfo_plan (pat_nr, plan_nr, gepl_leist, lab_kosten) VALUES (0, 5, '" + kItem +
           "', 100), (2, 5, '" + kItem + "', 100)");
  Open(0, 5);
  for (const char* name : {"#KvaKfoTab#", "#KvaKfoTabE#", "#TKvaKfoTab#", "#TKvaKfoTabE#"}) {
    // The kind stays 1: the placeholder is known and its block has no lines, not even the header.
    EXPECT_EQ(Frage(name), (Antwort{1, ""})) << name;
  }
  SetContext(2, 5);
  EXPECT_EQ(Frage("#KvaKfoTab#"), (Antwort{1, ""}));
  // No plan of that number for the patient.
  Plan(kItem);
  // Plan has replaced the two rows above with plan 5 of patient 1. Now the patient exists and the
  // plan number 6 does not.
  SetContext(1, 6);
  EXPECT_EQ(Frage("#KvaKfoTab#"), (Antwort{1, ""}));
}

TEST_F(KfoPlanHost, CostEstimateEdgeCases) {
  // 13 words of 9 letters, 12 blanks and the full stop make 130 characters. The expected break
  // comes after five words, again after five, and leaves three for the last line.
  const std::string lang =
      "Textteila Textteilb Textteilc Textteild Textteile Textteilf Textteilg Textteilh Textteili Textteilj "
      "Textteilk Textteill Textteilm.";
  ASSERT_EQ(lang.size(), 130u);
  pg->exec("INSERT INTO faktorbegr (fbegr_abk, fbegr_text) VALUES ('LANG', '" + lang + "')");
  // Number 01 is not in goz_leistungen: the description is built from the number, and the count -1
  // turns 10,00 into -10,00.
  const std::string abzug = Posten("", "01", " -1", "1,0", "   10,00", "");
  // Catalogue number 2100 has to print as 2100a, its goz_dr_zif.
  const std::string druckNr = Posten("12", "2100", "  1", "1,0", "    5,00", "");
  // Six teeth, no service number and a fee of zero: the line that would hold 11 12 13 is left out,
  // and only the rest of the teeth and the justification appear.
  const std::string ohneErste = Posten("11 12 13 14 15 16", "", "  1", "1,0", "    0,00", "ZA");
  const std::string langeBegr = Posten("13", "2000", "  1", "1,0", "    1,00", "LANG");
  const Lines kopf = {kKopf, std::string(90, '_')};
  // In "no @" the only item lacks its end mark and counts for nothing; in the case after it the
  // complete first item still counts and the open second one is dropped. Laboratory costs of -5
  // neither get a line nor lower the total, which stays at 5,00.
  const struct {
    const char* was;
    std::string gepl;
    std::string lab;
    Lines posten;  // the lines between the rule under the header and the minus rule
    std::string honorar, gesamt;
  } cases[] = {
      {"empty list", "", "100", {}, "0,00", "100,00"},
      {"no @", kItem.substr(0, kItem.size() - 1), "100", {}, "0,00", "100,00"},
      {"last item without @", kItem + kItem.substr(0, kItem.size() - 1), "0",
       {"11          2000     Kieferorthop\xE4" "dische Behandlung              12,34   2 2,3       56,76",
        "                     * erh\xF6hter Zeitaufwand"},
       "56,76", "56,76"},
      {"deduction", abzug, "0",
       {Blanks(11) + " 01       Abz\xFC" "glich BEMA Nr. 01" + Blanks(19) + "    10,00  -1 1,0      -10,00"},
       "-10,00", "-10,00"},
      {"print number", druckNr, "-5",
       {"12          2100a    Retention                                    5,00   1 1,0        5,00"}, "5,00",
       "5,00"},
      {"hidden first line", ohneErste, "0",
       {"14 15 16" + Blanks(13), "                     * erh\xF6hter Zeitaufwand"}, "0,00", "0,00"},
      {"130-character justification", langeBegr, "0",
       {"13          2000     Kieferorthop\xE4" "dische Behandlung               1,00   1 1,0        1,00",
        Blanks(21) + "* Textteila Textteilb Textteilc Textteild Textteile",
        Blanks(21) + "Textteilf Textteilg Textteilh Textteili Textteilj", Blanks(21) + "Textteilk Textteill Textteilm."},
       "1,00", "1,00"},
  };
  // Opened once, while Plan changes the row for each case: every request has to read the plan
  // afresh.
  Open(1, 5);
  for (const auto& c : cases) {
    Plan(c.gepl, c.lab);
    Lines erwartet = kopf;
    erwartet.insert(erwartet.end(), c.posten.begin(), c.posten.end());
    erwartet.push_back(kMinus);
    erwartet.push_back(Summe("Summe Honorar:", c.honorar));
    // Of the amounts used here only 100 brings a laboratory line; with "0" and "-5" it is absent.
    if (c.lab == "100") erwartet.push_back(Summe(kLabor, "100,00"));
    erwartet.push_back("");
    erwartet.push_back(Summe("Summe Gesamt:", c.gesamt));
    erwartet.push_back(kStern);
    EXPECT_EQ(Frage("#KvaKfoTab#"), (Antwort{1, Block(erwartet)})) << c.was;
  }
}

// A deduction lowers the fee total and the grand total by its line total.
TEST_F(KfoPlanHost, DeductionLowersBothTotals) {
  // 56,76 - 10,00 = 46,76 for the fees, and with the laboratory's 100,00 the grand total is
  // 146,76.
  Plan(kItem + Posten("", "01", " -1", "1,0", "   10,00", ""));
  Open(1, 5);
  const Lines zeilen = e2e::Lines(Frage("#TKvaKfoTab#").text);
  // Item, justification, deduction, rule, fee total, laboratory, blank line, grand total and stars
  // make nine lines. The ASSERT guards the indexing below.
  ASSERT_EQ(zeilen.size(), 9u);
  EXPECT_EQ(zeilen[2], "\t01\tAbz\xFCglich BEMA Nr. 01\t10,00\t -1\t1,0\t-10,00\r");
  EXPECT_EQ(zeilen[4], "Summe Honorar:\t\t\t\t46,76\r");
  EXPECT_EQ(zeilen[7], "Summe Gesamt:\t\t\t\t146,76\r");
}

// A malformed item ends the request with the conversion error; the lines written before
// it reach the host.
TEST_F(KfoPlanHost, MalformedItemEndsTheRequest) {
  // The second item ends right after its tooth, so its numeric fields are empty and the conversion
  // fails on ''.
  Plan(kItem + "11@");
  Open(1, 5);
  Lines msgs;
  const Antwort a = Frage("#KvaKfoTab#", msgs);
  EXPECT_EQ(msgs, Lines{e2e::Message("TRohtextReplace::Replace", "'' is not a valid floating point value")});
  // Kind 2 comes with text here: header, rule, item and justification of the good first item are
  // already written, and no totals follow.
  EXPECT_EQ(a.typ, 2);
  const Lines zeilen = e2e::Lines(a.text);
  ASSERT_EQ(zeilen.size(), 4u);
  EXPECT_EQ(zeilen[0], kKopf + "\r");
  EXPECT_EQ(zeilen[1], std::string(90, '_') + "\r");
  // The next request works on closed queries again.
  Plan(kItem);
  EXPECT_EQ(Frage("#TKvaKfoTabE#").typ, 1);
}

TEST_F(KfoPlanHost, AssessmentGrid) {
  const std::string kopf = "       I  II  III IV   V  Summe Buchst.";
  // Characters 1 to 5 of bew_zahl fill the first row, 6 to 10 the second, 11 to 15 only the sum of
  // the third. Zeros print as blanks: '21000...' gives 2, 1 and the sum 3. A missing character
  // counts as zero, a non-digit is printed but adds nothing, so 9x999 sums to 36, and characters
  // past the fifteenth are ignored. The letters of buchstabe go to the rows in order.
  const struct {
    const char* was;
    const char* bewZahl;  // SQL
    // An SQL literal too, with its own quotes.
    const char* buchstabe;
    Lines zeilen;
  } cases[] = {
      {"example", "'210000000000000'", "'A'",
       {kopf, "119OK  2   1                 3    A", "119UK                        0     ",
        "120                          0     "}},
      {"fifteen zeros", "'000000000000000'", "'ABC'",
       {kopf, "119OK                        0    A", "119UK                        0    B",
        "120                          0    C"}},
      {"seven characters", "'1234567'", "''",
       {kopf, "119OK  1   2   3   4   5    15     ", "119UK  6   7                13     ",
        "120                          0     "}},
      {"a non-digit and nines", "'9x999999990000099'", "'AB'",
       {kopf, "119OK  9   x   9   9   9    36    A", "119UK  9   9   9   9   9    45    B",
        "120                          0     "}},
      {"empty bew_zahl with a letter", "''", "'A'", {}},
      {"no bew_zahl", "NULL", "'A'", {}},
  };
  Open(1, 5);
  for (const auto& c : cases) {
    pg->exec(std::string("DELETE FROM kfo_plan; INSERT INTO kfo_plan (pat_nr, plan_nr, bew_zahl, buchstabe) VALUES (1, 5, ") +
             c.bewZahl + ", " + c.buchstabe + ")");
    // A check of the expected lines themselves: 39 characters for the header, 35 for each row.
    for (const auto& z : c.zeilen) EXPECT_EQ(z.size(), 35u + (z == kopf ? 4u : 0u)) << c.was << ": " << z;
    // An empty or NULL bew_zahl drops the whole grid, header included, even when a letter is
    // stored.
    EXPECT_EQ(Frage("#AbschlLeistBEMA#"), (Antwort{1, Block(c.zeilen)})) << c.was;
  }
  // The plan of a number without a patient row is not shown.
  pg->exec("INSERT INTO kfo_plan (pat_nr, plan_nr, bew_zahl, buchstabe) VALUES (0, 5, '210000000000000', 'A')");
  SetContext(0, 5);
  EXPECT_EQ(Frage("#AbschlLeistBEMA#"), (Antwort{1, ""}));
}

TEST_F(KfoPlanHost, PlanNotesAndKig) {
  // The notes cover three kinds of content: several lines, the empty string and NULL.
  pg->exec(
      "INSERT INTO kfo_plan (pat_nr, plan_nr, bemerk, anamnese, diagnose, therapie, geraete, kig) VALUES"
      " (1, 5, E'Zeile 1\\r\\nZeile 2\\r\\nZeile 3', '', NULL, 'Therapie', 'Aktivator', 'D4')");
  Open(1, 5);
  // An empty and a NULL note both answer one blank line. #KfoPrognose# takes its text from the
  // column geraete. The notes are blocks of kind 1, #KIGnr# a single value of kind 0.
  const struct {
    const char* name;
    Antwort wert;
  } cases[] = {
      {"#KfoBemerk#", {1, "Zeile 1\r\nZeile 2\r\nZeile 3\r\n"}},
      {"#KfoAnamnese#", {1, "\r\n"}},
      {"#KfoDiagnose#", {1, "\r\n"}},
      {"#KfoTherapie#", {1, "Therapie\r\n"}},
      {"#KfoPrognose#", {1, "Aktivator\r\n"}},
      {"#KIGnr#", {0, "D4\r\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Frage(c.name), c.wert) << c.name;
  // Without a plan row the notes have no line at all, unlike an empty note, while the single value
  // still ends with CR LF.
  SetContext(1, 6);
  for (const char* name : {"#KfoBemerk#", "#KfoAnamnese#", "#KfoDiagnose#", "#KfoTherapie#", "#KfoPrognose#"})
    EXPECT_EQ(Frage(name), (Antwort{1, ""})) << name;
  EXPECT_EQ(Frage("#KIGnr#"), (Antwort{0, "\r\n"}));
}

// A context number is looked up as denture plan, additional plan or invoice depending on the
// placeholder, so the rows use separate number ranges: 10 and 11, 20 to 22, and 3 to 7.
class ZePlanHost : public KfoPlanHost {
 protected:
  void SetUp() override {
    KfoPlanHost::SetUp();
    // Additional plan 20 names plan 10, 21 a plan that does not exist, 22 none. The invoices
    // repeat this with 3, 4 and 6; number 5 is left out, and 7 belongs to another biller.
    pg->exec(
        "INSERT INTO ze_plan (plan_nr, pat_plan_nr, betr_zuschuss, zuschuss, d_ausstel, d_genehm, text1, text2, text3,"
        " text4, ort_voraus, antrag_nr) VALUES"
        " (10, '7', 1234.5, 65, '2024-03-05', NULL, 'Bemerkung 1', NULL, 'Bemerkung 3', 'Berlin', 'Inland', 'A-17'),"
        " (11, '8', NULL, NULL, NULL, '2024-04-01', NULL, NULL, NULL, NULL, NULL, NULL),"
        // Plan 0 stands in for nothing: no missing reference may read it.
        " (0, 'null', 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO f_plan (plan_nr, ze_plan_nr) VALUES (20, 10), (21, 99), (22, NULL);"
        "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_plan_nr) VALUES"
        " (3, 'abr1', 10), (4, 'abr1', 99), (6, 'abr1', NULL), (7, 'abr2', 11)");
  }
};

constexpr const char* kZePlanNamen[] = {
    "#ZEPlanNr#",     "#ZERPlanNr#",  "#KvaBemerk1#",     "#KvaBemerk2#",    "#KvaBemerk3#",
    "#KvaBemerk4#",   "#KasZuschuss%#", "#KasZuschuss%R#", "#KasMetall#",     "#BetragFZ#",
    "#ZePlanVom#",    "#HKPGenDat#",  "#HKPHerstOrtVor#", "#HKPHerstOrt#",   "#HKP_Antragsnr#"};

TEST_F(ZePlanHost, ValuesOfADenturePlan) {
  Open(1, 10);
  // 1234.5 prints as 1.234,50 with a point for the thousands. The NULL approval date prints as
  // --.--.----, a NULL remark as empty text.
  const struct {
    const char* name;
    const char* wert;
  } cases[] = {
      {"#ZEPlanNr#", "7"},           {"#KvaBemerk1#", "Bemerkung 1"}, {"#KvaBemerk2#", ""},
      {"#KvaBemerk3#", "Bemerkung 3"}, {"#KvaBemerk4#", "Berlin"},    {"#KasZuschuss%#", "65"},
      {"#KasMetall#", "1.234,50"},   {"#ZePlanVom#", "05.03.2024"},   {"#HKPGenDat#", "--.--.----"},
      {"#HKPHerstOrtVor#", "Inland"}, {"#HKPHerstOrt#", "Berlin"},     {"#HKP_Antragsnr#", "A-17"},
  };
  for (const auto& c : cases) EXPECT_EQ(Frage(c.name), (Antwort{0, std::string(c.wert) + "\r\n"})) << c.name;

  SetContext(1, 11);
  // NULL is shown differently by each value: the amount as 0,00, the percentage and the issue date
  // as empty text.
  const struct {
    const char* name;
    const char* wert;
  } leer[] = {{"#ZEPlanNr#", "8"}, {"#KasMetall#", "0,00"}, {"#ZePlanVom#", ""}, {"#HKPGenDat#", "01.04.2024"},
              {"#KasZuschuss%#", ""}};
  for (const auto& c : leer) EXPECT_EQ(Frage(c.name), (Antwort{0, std::string(c.wert) + "\r\n"})) << c.name;

  // Neither a denture plan nor an additional plan.
  SetContext(1, 12);
  // A missing plan answers one blank, which sets it apart from the empty text of a NULL column.
  for (const char* name : {"#ZEPlanNr#", "#KasMetall#", "#HKPGenDat#", "#KvaBemerk1#"})
    EXPECT_EQ(Frage(name), (Antwort{0, " \r\n"})) << name;
}

TEST_F(ZePlanHost, AdditionalPlanStandsInForAMissingDenturePlan) {
  // No denture plan has number 20, so the library goes through f_plan to plan 10 and answers its
  // pat_plan_nr 7.
  Open(1, 20);
  EXPECT_EQ(Frage("#ZEPlanNr#"), (Antwort{0, "7\r\n"}));
  // A column the additional plan lacks is the data layer's error.
  Lines msgs;
  // The note is asked of the additional plan itself, not of plan 10 behind it, so it ends in an
  // error although plan 10 has a first remark.
  EXPECT_EQ(Frage("#KvaBemerk1#", msgs), (Antwort{2, ""}));
  EXPECT_EQ(msgs, Lines{e2e::Message("TRohtextReplace::Replace", "TablefPlan: Field 'Text1' not found")});
  // The denture plan it names is missing, or it names none.
  SetContext(1, 21);
  EXPECT_EQ(Frage("#ZEPlanNr#"), (Antwort{0, " \r\n"}));
  SetContext(1, 22);
  // A NULL reference read as 0 would find plan 0 and answer "null" instead of the blank.
  EXPECT_EQ(Frage("#ZEPlanNr#"), (Antwort{0, " \r\n"}));
}

TEST_F(ZePlanHost, ValuesOfTheInvoicesPlan) {
  // The plan number marks a missing plan with three underscores, the two amounts with a blank.
  // Invoice 7 has an existing plan, 11, but the context's biller is abr1, so it must not be found.
  const struct {
    int rechnNr;
    const char* planNr;
    const char* zuschuss;
    const char* betrag;
  } cases[] = {
      {3, "7", "65", "1.234,50"},
      {4, "___", " ", " "},  // the plan of the invoice is missing
      {5, "___", " ", " "},  // no invoice row
      {6, "___", " ", " "},  // an invoice without a plan
      {7, "___", " ", " "},  // the invoice of another biller
  };
  // OpenDB is needed once; the loop then sets each context, including invoice 3 again.
  Open(1, 3);
  for (const auto& c : cases) {
    SetContext(1, c.rechnNr);
    EXPECT_EQ(Frage("#ZERPlanNr#"), (Antwort{0, std::string(c.planNr) + "\r\n"})) << c.rechnNr;
    EXPECT_EQ(Frage("#KasZuschuss%R#"), (Antwort{0, std::string(c.zuschuss) + "\r\n"})) << c.rechnNr;
    EXPECT_EQ(Frage("#BetragFZ#"), (Antwort{0, std::string(c.betrag) + "\r\n"})) << c.rechnNr;
  }
}

// Patient 0 selects the sample answers. The four numbers are a denture plan, an invoice, an
// additional plan and a number with no row, and the answer is "0" for all, so stored values do not
// show through.
TEST_F(ZePlanHost, SampleModeAnswersZero) {
  for (const int nr : {10, 3, 20, 12}) {
    // Open also calls OpenDB, so it runs for the first number only.
    if (nr == 10) Open(0, nr);
    else SetContext(0, nr);
    for (const char* name : kZePlanNamen) EXPECT_EQ(Frage(name), (Antwort{0, "0\r\n"})) << name << " " << nr;
  }
}

}  // namespace
