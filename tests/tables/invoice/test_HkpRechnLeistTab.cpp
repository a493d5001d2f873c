// The prosthetics invoice after a treatment and cost plan: sample lines, the positions with
// their points, the attached GOZ and private plans, both summaries with their checks, and
// the group of a catalogue position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"
#include "InvoiceFixture.h"

namespace {

using Zeilen = std::vector<AnsiString>;

// The count must not be negative, because the cast to an unsigned size would turn it into a huge
// length. Links and Rechts check the width before they subtract.
AnsiString Sp(int n) { return AnsiString(static_cast<std::size_t>(n), ' '); }
// A UTF-8 caption as CP1252, filled with blanks to `breite` bytes.
AnsiString Links(std::string_view utf8, int breite) {
  // The conversion comes before the size is taken, so that a byte is a column. An umlaut has two
  // bytes in UTF-8 and one in CP1252; measured earlier, a caption with one umlaut would be padded
  // one blank short.
  AnsiString s = Cp(utf8);
  // A caption longer than the width is returned uncut, so it pushes what follows to the right and
  // does not lose text.
  if (static_cast<int>(s.size()) < breite) s += Sp(breite - static_cast<int>(s.size()));
  return s;
}
// Pads on the left, so that figures end in the same column: Rechts("80,50", 10) is five blanks and
// the five characters. The text is not converted to CP1252, so it has to be ASCII, as the amounts
// are.
AnsiString Rechts(std::string_view text, int breite) {
  const AnsiString s(text);
  return static_cast<int>(s.size()) < breite ? Sp(breite - static_cast<int>(s.size())) + s : s;
}
// An amount line of the summaries: the caption in 79 (4.103) or 80 (other kinds) bytes.
AnsiString Betrag(std::string_view text, std::string_view betrag) { return Links(text, 79) + " " + Rechts(betrag, 10); }
// Both variants end at byte 90: 79 + 1 + 10 here above, 80 + 1 + 9 in this one. They differ in how
// wide a caption or an amount may grow before the columns shift.
AnsiString Betrag80(std::string_view text, std::string_view betrag) { return Links(text, 80) + " " + Rechts(betrag, 9); }

// Ends each line with CR LF, the last one included, as the expected answers need it. An empty list
// gives an empty text without a line end.
AnsiString Text(const Zeilen& z) {
  AnsiString s;
  for (const auto& l : z) s += l + "\r\n";
  return s;
}
// The first list is taken by value and extended as a copy, so shared lists such as `kopf` or
// `summe` stay unchanged and calls can be nested.
Zeilen Cat(Zeilen a, const Zeilen& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Datum takes 9 bytes, Zahn 10 and Leistung 9, so the description starts after 28 bytes. The
// headings and continuation lines in the tests are indented by Sp(28) to meet that column.
const AnsiString kKopf1 = "Datum    Zahn      Leistung Beschreibung/                             Anz Faktor/   Betrag";
// Needs the conversion for its umlaut; without it the line would have a byte too many and differ
// from the CP1252 output.
const AnsiString kKopf2 = Cp("                            Faktorbegründung                              Punkte    EUR");
// The rule starts after 74 bytes, where the points of a row start. The subtotals below reach the
// same column with a 73-byte caption and one blank.
const AnsiString kPunkteStrich = Sp(74) + "--------";
// 81 blanks and nine signs end at byte 90, under the last digit of the amounts.
const AnsiString kDoppel = Sp(81) + "=========";

// Shared base of the table tests. A test writes the invoice, the plan and its positions as rows,
// calls open() after the last change and then compares the answer to a placeholder byte by byte.
// Invoice 100, plan 7 and the positions are tied together by the plan number fixed in the helpers.
class HkpRechnLeistTab : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    // A fatal assertion in the base set-up leaves just that function, so this has to stop here
    // itself; otherwise the inserts below would run against a fixture that is not ready.
    if (HasFatalFailure()) return;
    // The captions of the summaries are set here, so the expected lines depend on these texts:
    // 200232 appears as "60% Kassenzuschuss" and 200235c as the line "(Festzuschuss)". Headings
    // such as "Zwischensumme Punkte BEMA:" are not in this list, and changing the list does not
    // change them.
    writeSprache(
        "[2]\r\n200269=BEMA-Honorar\r\n200270=BEMA-Honorar zusätzl.\r\n200271=GOZ-Honorar\r\n200272=Fremdlabor\r\n"
        "200273=Eigenlabor\r\n200274=Porto\r\n200275=Summe\r\n200276=Kassenzuschuss\r\n200278=Privatbehandlung\r\n"
        "200280=Eigenlabor privat\r\n200281=Fremdlabor privat\r\n200282=Eigenanteil\r\n"
        "200227a=Honorar Punkte\r\n200227b=Fremdlabor\r\n200227c=Eigenlabor\r\n200228a=Gesamtsumme\r\n"
        "200229=Porto\r\n200230=Metallkosten\r\n200231=Summe ohne Metall\r\n200232=% Kassenzuschuss\r\n"
        "200233=Zuschuss je Krone\r\n200234=Zuschuss gesamt\r\n200234a=Kassenanteil\r\n"
        "200235=Eigenanteil\r\n200235a=Eigenanteil mit Mehrkosten\r\n200235c=(Festzuschuss)\r\n"
        "200720=Summe Honorar GOZ:\r\n200721=Summe Material:\r\n"
        "[5]\r\n500316=Achtung\r\n500317=weicht ab\r\n");
    // The groups matter too: the group test expects 2 for number 19 and 1 for 2200 from these
    // rows. Number 2200 stands in the GOZ catalogue alone, which lets that test show that the BEMA
    // lookup does not find it.
    exec("INSERT INTO bema_leistungen (ba_ziffer, ba_beschr, ba_grup) VALUES ('19', 'Provisorium', 2),"
         " ('20b', 'Einzelkrone', 2);"
         "INSERT INTO goz_leistungen (goz_ziffer, goz_beschr, goz_gruppe) VALUES ('2200', 'Teilkrone', 1)");
  }

  // The invoice 100 of plan 7 with its stored amount (an SQL literal).
  void rechnung(const std::string& betrag, const std::string& planNr = "7") const {
    // Both values are spliced in without quotes, so an amount is written with a point ("80.50")
    // although the table prints a comma, and "NULL" gives an invoice without a plan. Tests that
    // call this repeatedly delete the old row first.
    exec("INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_plan_nr) VALUES (100, 'abr1', " +
         betrag + ", " + planNr + ")");
  }
  // Plan 7: the columns and values given as SQL.
  void plan(const std::string& spalten, const std::string& werte) const {
    // The two lists must agree in number and order. Columns left out keep the default of the
    // table, which the tests use for plans without a subsidy, a laboratory or attachments.
    exec("INSERT INTO ze_plan (plan_nr, " + spalten + ") VALUES (7, " + werte + ")");
  }
  // `regulaer` goes to v_n and decides which sum the points join: true counts as regular points,
  // false as additional ones, whose row ends in "z". `punkte` are the points for one unit; 10
  // points with a count of 1.5 print as 15.
  void position(int zaehler, const std::string& zahn, const std::string& ziffer, bool regulaer,
                const std::string& punkte, const std::string& anzahl = "1") const {
    // Tooth and number are quoted, so an empty argument is stored as an empty string and not as
    // NULL. Points and count are bare number literals.
    exec("INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, v_n, pnkt_satz, anzahl) VALUES (7, " +
         std::to_string(zaehler) + ", '" + zahn + "', '" + ziffer + "', " + (regulaer ? "true" : "false") + ", " +
         punkte + ", " + anzahl + ")");
  }
  // The example plan of kind "1": 20 and 10,5 points, own laboratory 100, subsidy 50.
  void beispiel(const std::string& betrag) const {
    // The plan comes to 30,50 points x 1 + 100 of laboratory = 130,50, less 50 of subsidy = 80,50.
    // Called with "80.50" the invoice agrees and no message is expected; another amount sets off
    // the total check.
    rechnung(betrag);
    plan("hkp_art, punktwert, lab_eig, betr_zuschuss, zahgoz", "'1', 1, 100, 50, 0");
    position(1, "11", "19", true, "20");
    position(2, "21", "20b", true, "10.5");
  }

  // The queries the table leaves behind: the invoice open, the plan queries closed.
  void pruefeAbfragen() const {
    // Looks at the state the latest request left, so it has to be called right after the ask() it
    // is meant for.
    TDatModRText& d = data();
    EXPECT_TRUE(d.TableRechnung.Active());
    // The loop uses EXPECT and prints the name, so one query left open does not hide the others.
    for (const TPSQLQuery* q :
         {&d.TableZePlan, &d.TableZePlanLeist, &d.TableBema, &d.TableGoz, &d.TablefPlan, &d.TablefLeist})
      EXPECT_FALSE(q->Active()) << q->Name;
  }

  // The summary of the example plan as both fixed forms write it.
  Zeilen beispielSumme() const {
    // The subsidy is printed as a negative amount below the sum, and the rule under it closes the
    // deduction. The full and the short form share these lines, which is why they are kept apart
    // from the positions.
    return {Betrag("BEMA-Honorar (1,0000 x 30,50)", "30,50"),
            Betrag("Eigenlabor", "100,00"),
            strichMinus,
            Betrag("Summe", "130,50"),
            Betrag("Kassenzuschuss", "-50,00"),
            strichMinus,
            Betrag("Eigenanteil", "80,50"),
            kDoppel};
  }
  // The column header, the BEMA heading and the two positions of the example plan.
  Zeilen beispielPositionen() const {
    // Whole points print without decimals, others with two: 20 stays "20", 10.5 becomes "10,50".
    // Points and the blanks after them fill 17 bytes together (2 + 15, 5 + 12), so the trailing
    // blanks change with the length of the number.
    return {kKopf1,
            kKopf2,
            strichLang,
            Sp(28) + Cp("Zahnarzthonorar gemäß BEMA"),
            "",
            "         11        19       Provisorium                                 1 20               ",
            Sp(9) + "21" + Sp(8) + "20b" + Sp(6) + "Einzelkrone" + Sp(33) + "1 10,50" + Sp(12)};
  }
};

TEST_F(HkpRechnLeistTab, WithoutPatientEveryNameShowsTheNineteenSampleLines) {
  // The zero for the patient is what selects the sample text, although an invoice number is given.
  setContext(0, 100);
  const Zeilen beispiel = {
      "Leistung Beschreibung                                                 Anz Punkte    Betrag",
      strichLang,
      Cp("19b      Provisorische Krone/Brückenglied                                      1 00.000,00"),
      Cp("91a      Krone Tangentialpräparation                                           2 00.000,00"),
      Cp("20b      Einzelkrone Hohlkehlpräparation                                       1 00.000,00"),
      "18       Kronenaufbau mit Schraube oder gegossenem Stift                       1 00.000,00",
      strichLang,
      "Summe Honorar:                                                                   01.560,00",
      "Versandkosten:                                                                       00,00",
      "Labor Gesamt:                                                                        60,00",
      strichLang,
      "Summe Gesamt:                                                                        60,00",
      Cp("Abzüglich Metallkosten:                                                              00,00"),
      strichLang,
      "Zwischensumme:                                                                       60,00",
      "Kassenanteil Zuschuss:                                                               60,00",
      "Kassenanteil Metallkosten:                                                           00,00",
      strichLang,
      "Versichertenanteil:                                                                  60,00",
  };
  // Neighbouring string literals join silently when a comma between them is missing, which would
  // merge two sample lines into one. The count catches that before the texts are compared.
  ASSERT_EQ(beispiel.size(), 19u);
  // The counter is read after the context is set, so that round trips made there are not charged
  // to the three requests below.
  const auto vorher = data().DatabaseRT.RoundTrips();
  // The tab name gets the same blank-filled sample as the others; its own layout appears with a
  // real plan.
  for (const char* name : {"#HkpRechnLeistTab#", "#HkpRechnLeistTabK#", "#THkpRechnLeistTab#"})
    EXPECT_EQ(ask(name), (Answer{1, Text(beispiel)})) << name;
  EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher) << "the sample reads no database";
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(HkpRechnLeistTab, WithoutInvoiceOrPlanNothingIsWritten) {
  // Plan 0 exists, but no invoice names it.
  exec("INSERT INTO ze_plan (plan_nr, hkp_art, zahgoz) VALUES (0, '1', 10);"
       "INSERT INTO zepleist (plan_nr, zaehler, ziffer, v_n, pnkt_satz, anzahl) VALUES (0, 1, '19', true, 20, 1)");
  // This row is bait for the second case: if a NULL plan number were read as 0, this plan with its
  // position would be found and printed. Its GOZ fee of 10 has no attachment and would raise a
  // message as well.
  const struct {
    const char* fall;
    const char* planNr;  // re_plan_nr of invoice 100, nullptr: no invoice
  } cases[] = {{"no invoice", nullptr}, {"invoice without plan number", "NULL"}, {"plan missing", "8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fall);
    // Each round starts without an invoice, because the one from the previous case would still be
    // stored under number 100.
    exec("DELETE FROM rechnung");
    if (c.planNr != nullptr) rechnung("10", c.planNr);
    open();
    // An empty table is still an answer of kind 1 with empty text, not a failure of kind 2.
    for (const char* name : {"#HkpRechnLeistTab#", "#HkpRechnLeistTabK#", "#THkpRechnLeistTab#"})
      EXPECT_EQ(ask(name), (Answer{1, ""})) << name;
    // Invoice 100 holds 10, which no total backs up; silence here shows that the amount check does
    // not run without a plan.
    EXPECT_EQ(messages->size(), 0u);
    // The query must also be closed when it found no row.
    EXPECT_FALSE(data().TableZePlan.Active());
  }
}

TEST_F(HkpRechnLeistTab, PlanKindOneInItsThreeForms) {
  beispiel("80.50");
  open();
  // The positions end with the subtotal 20 + 10,50 = 30,50, a blank line and a long rule, and the
  // summary follows directly.
  EXPECT_EQ(ask("#HkpRechnLeistTab#"),
            (Answer{1, Text(Cat(Cat(beispielPositionen(), {kPunkteStrich,
                                                           Links("Zwischensumme Punkte BEMA:", 73) + " 30,50", "",
                                                           strichLang}),
                                beispielSumme()))}));
  pruefeAbfragen();
  // The short form prints no position, yet its fee line needs the 30,50 points, which this test
  // stores in the positions alone. It therefore has to read them too and close the queries
  // afterwards.
  EXPECT_EQ(ask("#HkpRechnLeistTabK#"), (Answer{1, Text(beispielSumme())}));
  pruefeAbfragen();
  // The tab form leaves out the two column headers and the blank line before the long rule, and it
  // words the fee as "Punktwert ... Punkte". Rows begin with three blanks where the fixed form has
  // its date column.
  EXPECT_EQ(ask("#THkpRechnLeistTab#"), (Answer{1, Text({
                                                      Cp("\t\t\tZahnarzthonorar gemäß BEMA"),
                                                      "",
                                                      "   \t11\t19\tProvisorium\t1\t20\t\t",
                                                      "   \t21\t20b\tEinzelkrone\t1\t10,50\t\t",
                                                      "\t\t\t\t\t--------",
                                                      "Zwischensumme Punkte BEMA:\t\t\t30,50",
                                                      strichLang,
                                                      "BEMA-Honorar\t\t(Punktwert 1,0000 x 30,50 Punkte)\t\t\t30,50",
                                                      "Eigenlabor\t\t\t\t100,00",
                                                      "\t\t\t\t\t\t--------",
                                                      "Summe\t\t\t\t\t130,50",
                                                      "Kassenzuschuss\t\t\t\t-50,00",
                                                      "\t\t\t\t\t\t--------",
                                                      "Eigenanteil\t\t\t\t\t80,50",
                                                      "\t\t\t\t\t\t=========",
                                                  })}));
  pruefeAbfragen();
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(HkpRechnLeistTab, ADifferentInvoiceAmountIsReportedAndTheTableStaysComplete) {
  // The plan gives 80,50, so half a euro is missing from the stored amount.
  beispiel("80");
  open();
  for (const char* name : {"#HkpRechnLeistTab#", "#HkpRechnLeistTabK#"}) {
    SCOPED_TRACE(name);
    // The list is emptied for each name, so that the count of one below belongs to this request.
    messages->clear();
    const TStringList l = lines(name);
    // Guards the two accesses from the end; with fewer lines the index would become negative.
    ASSERT_GE(l.Count(), 2);
    EXPECT_EQ(l[l.Count() - 2], Betrag("Eigenanteil", "80,50"));
    EXPECT_EQ(l[l.Count() - 1], kDoppel);
    ASSERT_EQ(messages->size(), 1u);
    // The plan's total comes first, the stored amount second. Both are written without trailing
    // zeros, 80,5 and 80, unlike the two decimals in the table.
    EXPECT_EQ(messages->messages()[0].text, "Achtung\n\nEigenanteil weicht ab\n\n(80,5 : 80)");
    EXPECT_EQ(messages->messages()[0].caption, "");
    EXPECT_EQ(messages->messages()[0].flags, MB_OK);
  }
}

// Positions that share a number print its description at each of them, and a number
// without a catalogue row prints none at each of them.
TEST_F(HkpRechnLeistTab, PositionsThatShareANumberPrintItsDescriptionAtEachOfThem) {
  rechnung("0");
  plan("hkp_art, punktwert, lab_fremd, betr_porto, zahgoz", "'1', 0.8, 0, 0, 0");
  exec("INSERT INTO bema_leistungen (ba_ziffer, ba_beschr) VALUES ('91b',"
       " 'Brückenglied oder Steg als Verbindungselement, je Spanne oder Freiendsattel')");
  // Found and unknown numbers alternate: 91b, 99, 91b, 99, 91b. A description kept from the
  // previous position would show up at 99, and a miss that is remembered would leave a later 91b
  // blank.
  position(1, "18 17 16 15 14 13", "91b", true, "10");
  position(2, "", "99", true, "1");
  position(3, "11", "91b", true, "10");
  position(4, "", "99", true, "1");
  position(5, "", "91b", true, "10");
  open();
  const TStringList t = lines("#THkpRechnLeistTab#");
  // The last index read below is 12, so at least 13 lines are needed.
  ASSERT_GE(t.Count(), 13);
  // Tooth and description are empty, but their tabs remain, so that count and points stay in their
  // columns.
  const std::string ohne = "   \t\t99\t\t1\t1\t\t";
  // Six teeth do not fit the tooth field and break after three. The description breaks on its own
  // account into three parts, and count and points stand on the first line alone.
  EXPECT_EQ(t[2], Cp("   \t18 17 16\t91b\tBrückenglied oder Steg als\t1\t10\t\t"));
  // The second line carries the rest of both fields, with the number column empty between them.
  EXPECT_EQ(t[3], "\t15 14 13\t\tVerbindungselement, je Spanne oder");
  EXPECT_EQ(t[4], "\t\t\tFreiendsattel");
  EXPECT_EQ(t[5], ohne);
  EXPECT_EQ(t[6], Cp("   \t11\t91b\tBrückenglied oder Steg als\t1\t10\t\t"));
  // With a single tooth nothing is left for the tooth field, so the same continuation starts with
  // three tabs here.
  EXPECT_EQ(t[7], "\t\t\tVerbindungselement, je Spanne oder");
  EXPECT_EQ(t[8], "\t\t\tFreiendsattel");
  EXPECT_EQ(t[9], ohne);
  // No tooth at all is handled the same way: an empty field on the first line and an unchanged
  // description.
  EXPECT_EQ(t[10], Cp("   \t\t91b\tBrückenglied oder Steg als\t1\t10\t\t"));
  EXPECT_EQ(t[11], "\t\t\tVerbindungselement, je Spanne oder");
  EXPECT_EQ(t[12], "\t\t\tFreiendsattel");
  messages->clear();  // the invoice's amount is not the plan's
}

TEST_F(HkpRechnLeistTab, AdditionalPointsPostageExternalLaboratoryAndContinuationLines) {
  rechnung("173.40");
  plan("hkp_art, punktwert, lab_fremd, betr_porto, zahgoz", "'1', 0.8, 50, 4.5, 0");
  exec("INSERT INTO bema_leistungen (ba_ziffer, ba_beschr) VALUES ('91b',"
       " 'Brückenglied oder Steg als Verbindungselement, je Spanne oder Freiendsattel')");
  // 10 points x 1,5 = 15, kept apart from the regular points and marked with "z".
  position(1, "18 17 16 15 14 13", "91b", false, "10", "1.5");
  position(2, "11", "19", true, "100");
  position(3, "", "99", true, "0.555");  // not in the catalogue: no description
  open();
  // Points: regular 100 + 0,555, additional 15; fees at 0,8.
  const Zeilen positionen = {
      Sp(9) + "18 17 16" + Sp(2) + "91b" + Sp(6) + Cp("Brückenglied oder Steg als") + Sp(16) + "1,5 15" +
          Sp(15) + "z",
      Sp(9) + "15 14 13" + Sp(2) + Sp(9) + "Verbindungselement, je Spanne oder",
      Sp(28) + "Freiendsattel",
      Sp(9) + "11" + Sp(8) + "19" + Sp(7) + "Provisorium" + Sp(33) + "1 100" + Sp(14),
      Sp(9) + Sp(10) + "99" + Sp(7) + Sp(44) + "1 0,56" + Sp(13),
  };
  // The regular fee comes from unrounded points: 0,8 x 100,555 = 80,444 gives 80,44, whereas the
  // printed 100,56 would give 80,448 and so 80,45. The sum is 80,44 + 12,00 + 50,00 + 4,50 =
  // 146,94. Without a subsidy its line is missing, but the rule after the sum stays.
  const Zeilen summe = {
      Betrag("BEMA-Honorar (0,8000 x 100,56)", "80,44"),
      Betrag("BEMA-Honorar zusätzl. (0,8000 x 15)", "12,00"),
      Betrag("Fremdlabor", "50,00"),
      Betrag("Porto", "4,50"),
      strichMinus,
      Betrag("Summe", "146,94"),
      strichMinus,
      Betrag("Eigenanteil", "146,94"),
      kDoppel,
  };
  // The additional points get a subtotal line of their own, and no single figure adds the two
  // kinds together.
  const Zeilen voll = Cat(Cat({kKopf1, kKopf2, strichLang, Sp(28) + Cp("Zahnarzthonorar gemäß BEMA"), ""}, positionen),
                          {kPunkteStrich, Links("Zwischensumme Punkte BEMA:", 73) + " 100,56",
                           Links("Zwischensumme Punkte BEMA zusätzl.:", 73) + " 15", "", strichLang});
  EXPECT_EQ(ask("#HkpRechnLeistTab#"), (Answer{1, Text(Cat(voll, summe))}));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].text, "Achtung\n\nEigenanteil weicht ab\n\n(146,94 : 173,4)");
  // The list is emptied here because the mismatch with 173,40 is already checked, and the next
  // request reads the same invoice.
  messages->clear();

  const TStringList t = lines("#THkpRechnLeistTab#");
  ASSERT_GE(t.Count(), 15);
  // The marker "z" follows an empty amount field, hence the two tabs before it.
  EXPECT_EQ(t[2], Cp("   \t18 17 16\t91b\tBrückenglied oder Steg als\t1,5\t15\t\tz"));
  EXPECT_EQ(t[3], "\t15 14 13\t\tVerbindungselement, je Spanne oder");
  EXPECT_EQ(t[4], "\t\t\tFreiendsattel");
  EXPECT_EQ(t[8], "Zwischensumme Punkte BEMA:\t\t\t100,56");
  EXPECT_EQ(t[9], Cp("Zwischensumme Punkte BEMA zusätzl.:\t\t\t15"));
  EXPECT_EQ(t[10], strichLang);
  EXPECT_EQ(t[11], "BEMA-Honorar\t\t(Punktwert 0,8000 x 100,56 Punkte)\t\t\t80,44");
  // The longer caption is followed by one tab, the shorter one above by two, so that the brackets
  // line up at the usual tab stops. The tabs of the other summary lines vary with the caption in
  // the same way.
  EXPECT_EQ(t[12], Cp("BEMA-Honorar zusätzl.\t(Punktwert 0,8000 x 15 Punkte)\t\t\t12,00"));
  EXPECT_EQ(t[13], "Fremdlabor\t\t\t\t50,00");
  EXPECT_EQ(t[14], "Porto\t\t\t\t\t4,50");
}

TEST_F(HkpRechnLeistTab, AnAccidentPlanShowsHundredthsOfThePointsAtAHundredTimesThePointValue) {
  rechnung("1110.60");
  plan("hkp_art, punktwert, unfall, zahgoz", "'1', 0.9, true, 0");
  // The 1234 points print as 12,34, and the point value 0,9 prints as 90,0000. The product is
  // unchanged: 90 x 12,34 = 1110,60, the same as 0,9 x 1234.
  position(1, "11", "19", true, "1234");
  open();
  EXPECT_EQ(ask("#HkpRechnLeistTab#"),
            (Answer{1, Text({kKopf1, kKopf2, strichLang, Sp(28) + Cp("Zahnarzthonorar gemäß BEMA"), "",
                             Sp(9) + "11" + Sp(8) + "19" + Sp(7) + "Provisorium" + Sp(33) + "1 12,34" + Sp(12),
                             kPunkteStrich, Links("Zwischensumme Punkte BEMA:", 73) + " 12,34", "", strichLang,
                             Betrag("BEMA-Honorar (90,0000 x 12,34)", "1110,60"), strichMinus,
                             Betrag("Summe", "1110,60"), strichMinus, Betrag("Eigenanteil", "1110,60"), kDoppel})}));
  EXPECT_EQ(messages->size(), 0u);
}

// Plan kind "1" with a GOZ attachment: plan 501 with one GOZ position of 48,30.
class HkpGozAnlage : public HkpRechnLeistTab {
 protected:
  // Stores the attachment and a BEMA position but neither invoice nor plan 7, since the tests vary
  // the fee stated in the plan and the number of the attachment.
  void SetUp() override {
    HkpRechnLeistTab::SetUp();
    if (HasFatalFailure()) return;
    // 10,5 points x factor 2,3 x 2 units = 48,30, the amount the plan's GOZ fee is compared with.
    // The date is printed in short form as 05.03.24.
    exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (501, 1);"
         "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, zahn, pnkt_satz, faktor, anzahl, datum) VALUES"
         " (501, 1, '1', '2200', '11', 10.5, 2.3, 2, '2024-03-05')");
    position(1, "11", "19", true, "20");
  }
  // `zahGoz` is the fee as the plan states it, `zusPlan1` the number of the attached plan; 0 means
  // no attachment. The two are set independently, so a test can make them disagree.
  void planMit(const std::string& zahGoz, const std::string& zusPlan1) const {
    plan("hkp_art, punktwert, zahgoz, zus_plan1", "'1', 1, " + zahGoz + ", " + zusPlan1);
  }
};

TEST_F(HkpGozAnlage, TheAttachedGozPlanStandsBeforeTheBemaPositions) {
  // 20 points at 1,00 and the GOZ fee of 48,30 make 68,30.
  rechnung("68.30");
  planMit("48.30", "501");
  open();
  // The column header stands once, above the GOZ part, and is not repeated for the BEMA part. GOZ
  // rows show date, factor and amount; BEMA rows leave the date blank and show points.
  const Zeilen erwartet = {
      kKopf1,
      kKopf2,
      strichLang,
      Sp(28) + Cp("Zahnarzthonorar gemäß GOZ"),
      "",
      "05.03.24 11" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "2 2,3" + Sp(8) + "48,30",
      strichMinus,
      "Summe Honorar GOZ:" + Sp(67) + "48,30",
      "",
      Sp(28) + Cp("Zahnarzthonorar gemäß BEMA"),
      "",
      Sp(9) + "11" + Sp(8) + "19" + Sp(7) + "Provisorium" + Sp(33) + "1 20" + Sp(15),
      kPunkteStrich,
      Links("Zwischensumme Punkte BEMA:", 73) + " 20",
      "",
      strichLang,
      Betrag("BEMA-Honorar (1,0000 x 20)", "20,00"),
      Betrag("GOZ-Honorar", "48,30"),
      strichMinus,
      Betrag("Summe", "68,30"),
      strichMinus,
      Betrag("Eigenanteil", "68,30"),
      kDoppel,
  };
  EXPECT_EQ(ask("#HkpRechnLeistTab#"), (Answer{1, Text(erwartet)}));
  pruefeAbfragen();
  // The short form sums the attachment too and so finds nothing to report.
  EXPECT_EQ(ask("#HkpRechnLeistTabK#"), (Answer{1, Text(Zeilen(erwartet.begin() + 16, erwartet.end()))}));
  // Compares the start alone, to show that the GOZ heading comes first in the tab form and that no
  // blank line or header precedes it.
  const AnsiString anfang = Cp("\t\t\tZahnarzthonorar gemäß GOZ\r\n\r\n");
  EXPECT_EQ(ask("#THkpRechnLeistTab#").text.substr(0, anfang.size()), anfang);
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(HkpGozAnlage, TheGozFeeOfThePlanIsCheckedAgainstTheAttachment) {
  const AnsiString bitte = Cp("\n\nBitte prüfen Sie Ihre Rechnungsangaben auf Richtigkeit!");
  const struct {
    const char* zahGoz;
    const char* zusPlan1;
    const char* meldung;  // nullptr: none
  } cases[] = {
      {"48.30", "501", nullptr},
      {"48.31", "501", "Achtung!\n\nZA-Honorar GOZ lt. HKP = 48,31\nund die Summe von Leistungen aus Anlage GOZ = 48,3"},
      {"48.30", "0", "Achtung!\n\nZA-Honorar GOZ lt. HKP = 48,3\nund die Summe von Leistungen aus Anlage GOZ = 0"},
      {"48.30", "502", "Achtung!\n\nZA-Honorar GOZ lt. HKP = 48,3\nund die Summe von Leistungen aus Anlage GOZ = 0"},
      {"0", "501", nullptr},  // no GOZ fee: the attachment is not listed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zahGoz) + " / " + c.zusPlan1);
    // Plan and invoice are written anew in each round; the attachment and the BEMA position from
    // the set-up stay.
    exec("DELETE FROM ze_plan; DELETE FROM rechnung");
    planMit(c.zahGoz, c.zusPlan1);
    // With a stored amount of 0 the total check always has something to report, as the BEMA fee
    // alone is 20. Each request therefore yields at least one message, which the checks below rely
    // on.
    rechnung("0");
    messages->clear();
    open();
    for (const char* name : {"#HkpRechnLeistTab#", "#HkpRechnLeistTabK#"}) {
      SCOPED_TRACE(name);
      messages->clear();
      const TStringList l = lines(name);
      // The heading depends on the fee and on a plan number being given, not on the plan existing:
      // for 502 it is printed without rows. The short form never shows it.
      EXPECT_EQ(l.IndexOf(Sp(28) + Cp("Zahnarzthonorar gemäß GOZ")) >= 0,
                std::string(name) == "#HkpRechnLeistTab#" && std::string(c.zahGoz) != "0" &&
                    std::string(c.zusPlan1) != "0");
      // The GOZ message comes first, the total check after it.
      ASSERT_GE(messages->size(), 1u);
      // Without a GOZ message the first one is that of the total check, recognised by its empty
      // caption; the GOZ message has the caption "Fehler".
      if (c.meldung == nullptr) {
        EXPECT_EQ(messages->messages()[0].caption, "");
        continue;
      }
      // A difference of one cent is enough, as the case 48.31 shows. A missing attachment counts
      // as the sum 0.
      EXPECT_EQ(messages->messages()[0].text, c.meldung + bitte);
      EXPECT_EQ(messages->messages()[0].caption, "Fehler");
      EXPECT_EQ(messages->messages()[0].flags, MB_OK);
    }
  }
}

// Plan kind "1" with a private attachment, plan 601: a GOZ position of 23,00 and the
// laboratory amounts 5 and 7.
class HkpPrivatAnlage : public HkpRechnLeistTab {
 protected:
  // The invoice holds 70, the total with the private plan counted in full: 50 + 23 + 5 + 7 - 15.
  // Plan 601 is named here but stored by privat(), so that each test chooses how it was billed.
  void SetUp() override {
    HkpRechnLeistTab::SetUp();
    if (HasFatalFailure()) return;
    rechnung("70");
    plan("hkp_art, punktwert, zahgoz, zus_plan2, betr_zuschuss", "'1', 1, 0, 601, 15");
    position(1, "11", "19", true, "50");
  }
  // Both billing values are SQL literals, so a date brings its own quotes and NULL comes without
  // them. With `mitZeilen` false the plan has laboratory amounts but no positions. The position
  // gives 10 x 2,3 x 1 = 23,00.
  void privat(const std::string& rechnungNr, const std::string& abrechnung, bool mitZeilen = true) const {
    exec("INSERT INTO f_plan (plan_nr, plan_typ, rechnung_nr, d_abrpat, lab_eig, lab_fremd) VALUES (601, 2, " +
         rechnungNr + ", " + abrechnung + ", 5, 7)");
    if (mitZeilen)
      exec("INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, zahn, pnkt_satz, faktor, anzahl, datum) VALUES"
           " (601, 1, '1', '2200', '12', 10, 2.3, 1, '2024-03-06')");
  }
};

TEST_F(HkpPrivatAnlage, ThePrivatePlanBilledWithThisInvoiceIsListedAndCounted) {
  // An invoice number of -1 counts as billed with the present invoice even though there is no
  // billing date.
  privat("-1", "NULL");
  open();
  // The private part opens with a line of one blank, not an empty line, and the comparison tells
  // the two apart.
  const Zeilen anlage = {
      " ",
      Sp(28) + Cp("Zahnarzthonorar gemäß GOZ (Privatbehandlung)"),
      "",
      "06.03.24 12" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "1 2,3" + Sp(8) + "23,00",
      strichMinus,
      "Summe Honorar GOZ:" + Sp(67) + "23,00",
      "",
      Sp(28) + Cp("Zahnarzthonorar gemäß BEMA"),
      "",
      Sp(9) + "11" + Sp(8) + "19" + Sp(7) + "Provisorium" + Sp(33) + "1 50" + Sp(15),
      kPunkteStrich,
      Links("Zwischensumme Punkte BEMA:", 73) + " 50",
      "",
      strichLang,
  };
  // The private amounts stand below "Summe" and are not part of it, so it stays at 50,00. They are
  // added afterwards, before the subsidy is taken off.
  const Zeilen summe = {
      Betrag("BEMA-Honorar (1,0000 x 50)", "50,00"),
      strichMinus,
      Betrag("Summe", "50,00"),
      Links("Privatbehandlung", 79) + " " + Rechts("23,00", 10),
      Betrag("Eigenlabor privat", "5,00"),
      Betrag("Fremdlabor privat", "7,00"),
      Betrag("Kassenzuschuss", "-15,00"),
      strichMinus,
      Betrag("Eigenanteil", "70,00"),
      kDoppel,
  };
  EXPECT_EQ(ask("#HkpRechnLeistTab#"), (Answer{1, Text(Cat(Cat({kKopf1, kKopf2, strichLang}, anlage), summe))}));
  pruefeAbfragen();
  EXPECT_EQ(ask("#HkpRechnLeistTabK#"), (Answer{1, Text(summe)}));
  // The tab form starts without the one-blank line, as its list is still empty.
  const TStringList t = lines("#THkpRechnLeistTab#");
  ASSERT_GE(t.Count(), 1);
  EXPECT_EQ(t[0], Cp("\t\t\tZahnarzthonorar gemäß GOZ (Privatbehandlung)"));
  // Six lines follow this one: two laboratory lines, the subsidy, a rule, the patient's share and
  // the double rule. That puts it seventh from the end.
  EXPECT_EQ(t.IndexOf("Privatbehandlung\t\t\t23,00"), t.Count() - 7);
  EXPECT_EQ(t.IndexOf("Eigenlabor privat\t\t\t\t5,00"), t.Count() - 6);
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(HkpPrivatAnlage, OnlyAPlanBilledWithThisInvoiceCounts) {
  // The plan counts with number -1, or with number 100 together with a billing date; a matching
  // number without a date, or a date with another number or none, is not enough. Fee and
  // laboratory have separate flags because a plan without positions still adds its laboratory.
  const struct {
    const char* rechnungNr;
    const char* abrechnung;
    bool zeilen;
    bool gelistet;  // fee listed and counted
    bool labor;     // laboratory counted
    const char* eigenanteil;  // 50 of fees less 15 of subsidy, and what the plan adds
  } cases[] = {
      {"-1", "NULL", true, true, true, "70,00"},
      {"100", "'2024-04-01'", true, true, true, "70,00"},
      {"100", "NULL", true, false, false, "35,00"},          // not billed yet
      {"101", "'2024-04-01'", true, false, false, "35,00"},  // billed with another invoice
      {"NULL", "'2024-04-01'", true, false, false, "35,00"},
      {"-1", "NULL", false, false, true, "47,00"},  // no positions: only its laboratory
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rechnungNr) + " " + c.abrechnung + (c.zeilen ? "" : " without rows"));
    // Plan 601 is inserted again in each round, so the old plan and its position have to go first.
    exec("DELETE FROM f_plan; DELETE FROM f_pleist");
    privat(c.rechnungNr, c.abrechnung, c.zeilen);
    messages->clear();
    open();
    for (const char* name : {"#HkpRechnLeistTab#", "#HkpRechnLeistTabK#"}) {
      SCOPED_TRACE(name);
      messages->clear();
      const TStringList l = lines(name);
      EXPECT_EQ(l.IndexOf(Links("Privatbehandlung", 79) + " " + Rechts("23,00", 10)) >= 0, c.gelistet);
      // The heading belongs to the list of positions, so it is expected in the full form alone,
      // while the amounts are expected in both.
      EXPECT_EQ(l.IndexOf(Sp(28) + Cp("Zahnarzthonorar gemäß GOZ (Privatbehandlung)")) >= 0,
                c.gelistet && std::string(name) == "#HkpRechnLeistTab#");
      EXPECT_EQ(l.IndexOf(Betrag("Eigenlabor privat", "5,00")) >= 0, c.labor);
      EXPECT_EQ(l.IndexOf(Betrag("Fremdlabor privat", "7,00")) >= 0, c.labor);
      ASSERT_GE(l.Count(), 2);
      // 50 - 15 = 35 without the private plan, 35 + 5 + 7 = 47 with its laboratory alone, and 70
      // with the fee of 23 on top.
      EXPECT_EQ(l[l.Count() - 2], Betrag("Eigenanteil", c.eigenanteil));
      // The stored amount stays at 70, so the cases ending in 35 or 47 must each raise the total
      // check once.
      EXPECT_EQ(messages->size(), std::string(c.eigenanteil) == "70,00" ? 0u : 1u) << "the invoice says 70";
    }
  }
}

TEST_F(HkpRechnLeistTab, OtherCostsDropTheSubsidyWhenTheTotalIsTheInvoiceAmount) {
  // The plan is the same in both cases; the stored amount decides. 130,50 is the sum before the
  // subsidy, 80,50 the share after it.
  const struct {
    const char* betrag;
    bool zuschuss;
  } cases[] = {{"130.50", false}, {"80.50", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.betrag);
    // The positions are deleted too, because beispiel() writes them again and leftovers would
    // change the points.
    exec("DELETE FROM rechnung; DELETE FROM ze_plan; DELETE FROM zepleist");
    beispiel(c.betrag);
    exec("UPDATE ze_plan SET sonstiges = 1");
    open();
    // When the subsidy drops out, its line disappears and the patient's share equals the sum. The
    // amount then agrees in either case, so no message is expected.
    const Zeilen erwartet =
        c.zuschuss ? beispielSumme()
                   : Zeilen{Betrag("BEMA-Honorar (1,0000 x 30,50)", "30,50"), Betrag("Eigenlabor", "100,00"),
                            strichMinus, Betrag("Summe", "130,50"), strichMinus, Betrag("Eigenanteil", "130,50"),
                            kDoppel};
    EXPECT_EQ(ask("#HkpRechnLeistTabK#"), (Answer{1, Text(erwartet)}));
    EXPECT_EQ(messages->size(), 0u);
  }
}

// --- Other plan kinds ---------------------------------------------------------------------

TEST_F(HkpRechnLeistTab, PlanKindTwoGetsTheSubsidySummary) {
  rechnung("250");
  plan("hkp_art, punktwert, lab_fremd, betr_metal, zuschuss, unfall", "'2', 1, 300, 50, 60, true");
  // Regular and additional points are added up in this kind's summary, 200 + 50 = 250, although
  // the second row still carries its "z".
  position(1, "11", "19", true, "200");
  position(2, "21", "20b", false, "50");
  open();
  // 250 of fee + 300 of laboratory = 550. Metal of 50 is taken out before the percentage: 60% of
  // 500 = 300. The share is then worked out from the full total again, 550 - 300 = 250, so the
  // metal is left to the patient.
  const Zeilen summe = {
      Links("Honorar Punkte", 60) + " 1,0000 x     250,00    250,00",
      Betrag80("Fremdlabor", "300,00"),
      strichMinus,
      Betrag80("Gesamtsumme", "550,00"),
      Betrag80("Metallkosten", "50,00"),
      strichMinus,
      Betrag80("Summe ohne Metall", "500,00"),
      Betrag80("Davon  60% Kassenzuschuss", "300,00"),
      strichMinus,
      Betrag80("Zuschuss gesamt", "300,00"),
      Sp(30) + "(Festzuschuss)",
      Betrag80("Gesamtsumme", "550,00"),
      Betrag80("Kassenanteil", "300,00"),
      strichMinus,
      Betrag80("Eigenanteil", "250,00"),
      strichMinus,
      Betrag80("Eigenanteil mit Mehrkosten", "250,00"),
  };
  // The accident plan's row points are hundredths; the summary counts the points whole.
  const Zeilen positionen = {
      kKopf1,
      kKopf2,
      strichLang,
      Sp(28) + Cp("Zahnarzthonorar gemäß BEMA"),
      "",
      Sp(9) + "11" + Sp(8) + "19" + Sp(7) + "Provisorium" + Sp(33) + "1 2" + Sp(16),
      Sp(9) + "21" + Sp(8) + "20b" + Sp(6) + "Einzelkrone" + Sp(33) + "1 0,50" + Sp(13) + "z",
  };
  // This kind has no subtotal of points and no long rule after the positions; the summary follows
  // the last row at once.
  EXPECT_EQ(ask("#HkpRechnLeistTab#"), (Answer{1, Text(Cat(Cat(positionen, summe), {kDoppel}))}));
  pruefeAbfragen();
  EXPECT_EQ(ask("#HkpRechnLeistTabK#"), (Answer{1, Text(Cat(summe, {kDoppel}))}));
  // The tab form uses tabs for the positions alone. The summary keeps its blank-filled lines, and
  // the closing double rule loses its indentation.
  const Zeilen tab = Cat(Cat({Cp("\t\t\tZahnarzthonorar gemäß BEMA"), "", "   \t11\t19\tProvisorium\t1\t2\t\t",
                              "   \t21\t20b\tEinzelkrone\t1\t0,50\t\tz"},
                             summe),
                         {"========="});
  EXPECT_EQ(ask("#THkpRechnLeistTab#"), (Answer{1, Text(tab)}));
  EXPECT_EQ(messages->size(), 0u);

  // The stored amount is moved one euro away from the share of 250, and the invoice is opened
  // again before the next request.
  exec("UPDATE rechnung SET re_betrag = 251");
  open();
  EXPECT_EQ(ask("#HkpRechnLeistTabK#").kind, 1);
  ASSERT_EQ(messages->size(), 1u);
  // This message names the share with additional costs and, unlike that of kind "1", gives no
  // amounts in brackets.
  EXPECT_EQ(messages->messages()[0].text, "Achtung\n\nEigenanteil mit Mehrkosten weicht ab");
  EXPECT_EQ(messages->messages()[0].caption, "");
}

// Plan kind "3" with two crowns at 99,50 and both attached plans counted from their rows.
TEST_F(HkpRechnLeistTab, OtherKindsCountTheAttachedPlansFromTheirPositions) {
  // The rounding differs by row: 5,62 x 2,3 = 12,926 is cut to 12,92 for number 001, while 10,125
  // is rounded to 10,13 before it is doubled, giving 20,26 and not 20,25. The group or the
  // catalogue decides whether an amount joins the fees or the material.
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_gruppe) VALUES ('001', 1), ('5000', 200);"
       "INSERT INTO bema_leistungen (ba_ziffer, ba_grup) VALUES ('L1', 10);"
       "INSERT INTO f_plan (plan_nr, rechnung_nr, d_abrpat, lab_eig, lab_fremd) VALUES"
       " (501, -1, NULL, 3, 4), (601, 101, '2024-04-01', 6, 8);"
       "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, pnkt_satz, faktor, anzahl) VALUES"
       " (501, 1, '1', '001', 5.62, 2.3, 1),"    // cut by its number: 12,92
       " (501, 2, '3', '0010', 10.125, 1, 2),"   // material: 10,13 x 2
       " (601, 1, '1', '5000', 10, 1, 1),"       // a GOZ group above 127 is material
       " (601, 2, '0', 'L1', 2.5, 1, 3),"        // BEMA group 10: material
       " (601, 3, '2', 'X', 1.115, 1, 1),"       // a BBZ position is a fee of group 0
       " (601, 4, '0', 'fehlt', 1.005, 1, 1),"   // unknown BEMA number: fee, rounded
       " (601, 5, '5', '', 0.5, 1, 1)");
  rechnung("0");
  // No positions are stored for plan 7, so its own fee is 0 and the totals rest on the crown
  // subsidy and the attachments.
  plan("hkp_art, punktwert, anz_krone, betr_zuschuss, zus_plan1, zus_plan2", "'3', 1, 2, 99.50, 501, 601");
  open();
  // Holds the lines that do not depend on the private plan, so both requests below reuse it. The
  // subsidy is 2 x 99,50 = 199,00 and is not limited to the total of 0, which makes the share
  // negative. Adding 12,92 + 20,26 + 3,00 + 4,00 gives -158,82.
  const Zeilen kopf = {
      Links("Honorar Punkte", 60) + " 1,0000 x       0,00      0,00",
      strichMinus,
      Betrag80("Gesamtsumme", "0,00"),
      strichMinus,
      Betrag80("Summe ohne Metall", "0,00"),
      Links("Zuschuss je Krone", 69) + "  2 x 99,50    199,00",
      strichMinus,
      Betrag80("Zuschuss gesamt", "199,00"),
      Sp(30) + "(Festzuschuss)",
      Betrag80("Gesamtsumme", "0,00"),
      Betrag80("Kassenanteil", "199,00"),
      strichMinus,
      Betrag80("Eigenanteil", "-199,00"),
      Betrag80("Honorar Mehrkosten       EUR", "12,92"),
      Betrag80("Labor+Mater. Mehrkosten  EUR", "20,26"),
      Betrag80("Eigenlabor Mehrkosten    EUR", "3,00"),
      Betrag80("Fremdlabor Mehrkosten    EUR", "4,00"),
  };
  // Billed with another invoice, the private plan adds nothing.
  EXPECT_EQ(ask("#HkpRechnLeistTabK#"),
            (Answer{1, Text(Cat(kopf, {strichMinus, Betrag80("Eigenanteil mit Mehrkosten", "-158,82"), kDoppel}))}));
  pruefeAbfragen();
  ASSERT_EQ(messages->size(), 1u);
  messages->clear();

  // The plan already has a billing date, so the matching invoice number is all it lacks. It then
  // adds 2,13 + 18,00 + 6,00 + 8,00 = 34,13, and -158,82 becomes -124,69.
  exec("UPDATE f_plan SET rechnung_nr = 100 WHERE plan_nr = 601");
  open();
  // 1,12 + 1,01 of fees; 10,00 + 7,50 + 0,50 of material.
  EXPECT_EQ(ask("#HkpRechnLeistTabK#"),
            (Answer{1, Text(Cat(kopf, {Betrag80("Honorar M1/M3            EUR", "2,13"),
                                       Betrag80("Labor+Material M1/M3     EUR", "18,00"),
                                       Betrag80("Eigenlabor M1/M3         EUR", "6,00"),
                                       Betrag80("Fremdlabor M1/M3         EUR", "8,00"), strichMinus,
                                       Betrag80("Eigenanteil mit Mehrkosten", "-124,69"), kDoppel}))}));
  pruefeAbfragen();
}

TEST_F(HkpRechnLeistTab, TheGroupOfACataloguePosition) {
  // Covers a group above 127, which must come back as 200 and not as a negative number, and a row
  // whose group is NULL, which counts as 0.
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_gruppe) VALUES ('5000', 200), ('0010', NULL);"
       "INSERT INTO bema_leistungen (ba_ziffer, ba_grup) VALUES ('L1', 12)");
  setContext(1, 100);
  // Catalogue 0 looks in the BEMA rows and 1 in the GOZ rows, and a number not found there gives
  // 0. Catalogue 2 gives 0 without regard to the number: "19" has group 2 in BEMA, yet 0 here. The
  // remaining values tried, -1 among them, give 10.
  const struct {
    const char* nr;
    int katalog;
    int gruppe;
  } cases[] = {
      {"19", 0, 2},   {"L1", 0, 12},    {"2200", 0, 0}, {"2200", 1, 1}, {"5000", 1, 200},
      {"0010", 1, 0}, {"fehlt", 1, 0}, {"19", 2, 0},   {"19", 3, 10},  {"19", 5, 10}, {"19", -1, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(vergleich().GetLeistGruppe(c.nr, c.katalog), c.gruppe) << c.nr << " " << c.katalog;
}

TEST_F(HkpRechnLeistTab, AFailureMidwayLeavesNoPlanQueryOpen) {
  beispiel("80.50");
  // The count that is not a number sits at the second position and the first stays valid, so the
  // failure is meant to come while the plan's queries are in use.
  exec("ALTER TABLE zepleist ALTER COLUMN anzahl TYPE float8; UPDATE zepleist SET anzahl = 'NaN' WHERE zaehler = 2");
  open();
  // Kind 2 marks the failed request; the tables that were answered, even empty ones, have kind 1.
  EXPECT_EQ(ask("#HkpRechnLeistTab#").kind, 2);
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  messages->clear();
  TDatModRText& d = data();
  // These are the queries a plan without attachments needs; the example has no GOZ fee and names
  // no attached plan.
  for (const TPSQLQuery* q : {&d.TableZePlan, &d.TableZePlanLeist, &d.TableBema}) EXPECT_FALSE(q->Active()) << q->Name;
  // The next request is answered from the invoice row as usual.
  EXPECT_EQ(ask("#RechnPlanNr#"), (Answer{0, "7\r\n"}));
}

}  // namespace
