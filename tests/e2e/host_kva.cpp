// The cost-estimate table and total as a host receives them: the loaded library on the
// throwaway server, the language file of the work folder and the justification prefix of
// the practice settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using e2e::Antwort;
using Lines = std::vector<std::string>;

// The rule lines and the amounts share one grid: 90 columns in all, with the Gesamt column ending
// at column 88. kMinus and kStern are therefore 80 blanks plus 8 signs, and the last two columns
// stay free for the mark behind the amount.
const std::string kLinie(90, '_');
const std::string kMinus = std::string(80, ' ') + "--------";
const std::string kStern = std::string(80, ' ') + "********";

// Ends every line with CR LF, the last one included, so an expected text must match the answer
// down to its final line break. An empty string in the list stands for a blank line.
std::string Text(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Holds the master data the tests share: patient 1, one GOZ and one BEMA code, and one
// justification text. The plans and their positions are inserted by the tests themselves.
class KvaHost : public e2e::HostDbFixture {
 protected:
  // The base SetUp has to run first, because the lines after it already use its work folder and
  // its connection pg.
  void SetUp() override {
    HostDbFixture::SetUp();
    // The sum lines of the expected tables take their labels from these keys, so a changed text
    // here changes the expected tables too.
    e2e::WriteBytes(work + "sprache.ini",
                    "[2]\r\n200710a=Summe Gesamt:\r\n200712a=Eigenlabor:\r\n200713=Summe Differenz:\r\n200713a=Summe Honorar:\r\n"
                    "200713b=Summe Honorar voll:\r\n200717=MwSt.:\r\n");
    // Two of these rows meet in one output line: a position whose fakt_begr is '~7' prints the
    // fbegr_liste text of id 7 behind the prefix '* ', giving "* Erhoehter Zeitaufwand".
    pg->exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO qxsyst (section, key, value) VALUES ('SYSTEM', 'BegruendVZ', '* ');"
        "INSERT INTO goz_leistungen (goz_ziffer, goz_beschr, goz_gruppe) VALUES ('2200', 'Teilkrone', 1);"
        "INSERT INTO bema_leistungen (ba_ziffer, ba_beschr, ba_grup) VALUES ('13b', 'Fuellung', 1);"
        "INSERT INTO fbegr_liste (id_fbegr, fbegr) VALUES (7, 'Erhoehter Zeitaufwand')");
  }
};

// Patient number 0 brings a fixed sample instead of data. No plan 5 is inserted here, and still no
// message is expected.
TEST_F(KvaHost, WithoutPatientTheSampleLines) {
  Open();
  SetContext(0, 5);
  // The literal is split after \xFC because a hex escape takes in all hex digits that follow, and
  // the c of "ckenglied" is one. Before the p of "paration" no split is needed.
  const std::string beispiel = Text({
      "Zahn  Leistung Beschreibung                                  Anz Faktor   Einzel    Gesamt",
      kLinie,
      "18    19b      Provisorische Krone/Br\xFC" "ckenglied                1 2,3    0.000,00 000000.00",
      "17    91a      Krone Tangentialpr\xE4paration                     2 2,3    0.000,00 000000.00",
      "18    20b      Einzelkrone Hohlkehlpr\xE4paration                 1 2,3    0.000,00 000000.00",
      "17    18       Kronenaufbau mit Schraube oder gegossenem                                  ",
      "               Stift                                           1 2,3    0.000,00 000000.00",
      kLinie,
      "Summe Honorar:                                                                   01.560,00",
      "Labor Gesamt:                                                                        60,00",
      kLinie,
      "Summe Gesamt:                                                                        60,00",
  });
  // The plain form and the tab form with a threshold must give the same sample, with its blanks
  // and without tabs. \xA7 is the single-byte paragraph sign, split off because the digit 2 would
  // extend the escape.
  for (const char* name : {"#KvaLeistTab#", "#TKvaLeistTabE\xA7" "2_23#"}) {
    const Antwort a = Get(name);
    EXPECT_EQ(a.typ, 1) << name;
    EXPECT_EQ(a.text, beispiel) << name;
    EXPECT_EQ(a.meldungen, Lines{}) << name;
  }
}

// The fee is 2 x 10.5 x 2.3 = 48.30. The table adds the tax and the laboratory, 48.30 + 19 + 100 =
// 167.30, while the expected total of #KVAKostGesamt# is 48.30 + 100 = 148.30, without betr_ust.
TEST_F(KvaHost, TheTableOfOnePositionAndTheTotal) {
  // betr_ust is an amount and not a rate: 19 comes out as 19,00 in the MwSt. line.
  pg->exec(
      "INSERT INTO ze_plan (plan_nr, plan_typ, betr_ust, lab_eig, lab_fremd) VALUES (5, '2', 19, 100, 0);"
      "INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, katalog, anzahl, pnkt_satz, faktor, fakt_begr, fakult) "
      "VALUES (5, 1, '11', '2200', '1', 2, 10.5, 2.3, NULL, true)");
  Open();
  SetContext(1, 5);
  const Antwort t = Get("#KvaLeistTabK#");
  EXPECT_EQ(t.typ, 1);
  // The K form has the sums without the position rows. lab_fremd is 0 and gets no line.
  EXPECT_EQ(t.text, Text({"Summe Honorar:                                                                     48,30",
                          "MwSt.:                                                                             19,00",
                          "Eigenlabor:                                                                       100,00", "",
                          "Summe Gesamt:                                                                     167,30",
                          kStern}));
  const Antwort k = Get("#KVAKostGesamt#");
  EXPECT_EQ(k.typ, 0);
  EXPECT_EQ(k.text, "148,30\r\n");
  EXPECT_EQ(k.meldungen, Lines{});

  // The rows of a plan are kept for the context: a changed plan is read in the next one.
  pg->exec("UPDATE ze_plan SET betr_ust = 0, lab_eig = 0; UPDATE zepleist SET fakt_begr = '~7'");
  // Setting the same numbers again is enough to start a new context; without this call the rows
  // read before the UPDATE would still answer.
  SetContext(1, 5);
  const Antwort a = Get("#KvaLeistTab#");
  EXPECT_EQ(a.typ, 1);
  // With tax and laboratory at zero, both their lines vanish and the fee is the whole sum. The
  // justification stands 19 columns in, under the description, and the 1 at the end of the
  // position row comes from fakult = true.
  EXPECT_EQ(a.text,
            Text({"Zahn      Leistung Beschreibung / Faktorbegr\xFCndung          Einfach Anz Faktor    Gesamt  ", kLinie,
                  "11        2200     Teilkrone                                  10,50   2 2,3        48,30 1",
                  std::string(19, ' ') + "* Erhoehter Zeitaufwand", kMinus,
                  "Summe Honorar:                                                                     48,30", "",
                  "Summe Gesamt:                                                                      48,30", kStern}));
  EXPECT_EQ(a.meldungen, Lines{});

  // A plan of type '1' and a plan number that does not exist both answer 0,00, so the message is
  // what tells the two cases apart.
  pg->exec("UPDATE ze_plan SET plan_typ = '1'");
  SetContext(1, 5);
  const Antwort h = Get("#KVAKostGesamt#");
  EXPECT_EQ(h.text, "0,00\r\n");
  EXPECT_EQ(h.meldungen,
            Lines{e2e::Message("", "Rohtextvariable f\xFCr den KVA-Gesamtbetrag kann nicht f\xFCr HKP angewendet werden!")});
  SetContext(1, 77);
  const Antwort m = Get("#KVAKostGesamt#");
  EXPECT_EQ(m.text, "0,00\r\n");
  EXPECT_EQ(m.meldungen, Lines{e2e::Message("", "KVA Nr. 77 wurde nicht gefunden!")});
}

// The total asked after a table of the same plan in one context, whatever the table's
// form, counts as the total alone: the GOZ fee in single precision, rounded by its
// magnitude, a code without GOZ row as a fee, BEMA and GOZ material rounded as money.
TEST_F(KvaHost, TheTotalAfterATableOfTheSameContext) {
  // The positions cover a GOZ fee (48.30), a BEMA code (2 x 12.345 = 24.69), a code without a GOZ
  // row (-10.005) and a GOZ row of group 10 (10.005). In exact arithmetic they add up to 72.99, so
  // the expected 73,00 depends on rounding the positions before they are summed.
  pg->exec(
      "INSERT INTO goz_leistungen (goz_ziffer, goz_beschr, goz_gruppe) VALUES ('5000', 'Provisorium', 10);"
      "INSERT INTO ze_plan (plan_nr, plan_typ, betr_ust, lab_eig, lab_fremd) VALUES (6, '2', 0, 0, 0);"
      "INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, katalog, anzahl, pnkt_satz, faktor, fakult) VALUES "
      "(6, 1, '11', '2200', '1', 2, 10.5, 2.3, false), (6, 2, '12', '13b', '0', 2, 12.345, 1, true),"
      "(6, 3, '13', '9999', '1', 1, -10.005, 1, NULL), (6, 4, '14', '5000', '1', 1, 10.005, 1, false)");
  Open();
  for (const char* tabelle : {"#KvaLeistTab#", "#KvaLeistTabK#", "#TKvaLeistTab#", "#KvaLeistTabE#",
                              "#KvaLeistTab\xA7" "2_23#", "#KvaLeistTabE\xA7" "2_23#"}) {
    SCOPED_TRACE(tabelle);
    // A fresh context per form keeps the rows read for the previous table from deciding the result
    // of this one.
    SetContext(1, 6);
    EXPECT_EQ(Get(tabelle).typ, 1);
    // The second request shows that asking for the total leaves the kept rows as they were.
    for (int i = 0; i < 2; ++i) {
      const Antwort k = Get("#KVAKostGesamt#");
      EXPECT_EQ(k.typ, 0);
      EXPECT_EQ(k.text, "73,00\r\n");
      EXPECT_EQ(k.meldungen, Lines{});
    }
  }
}

// The plain threshold form lists factors above 2.3 and the E form the positions with fakult =
// false. Position 2 sits exactly on 2.3, position 4 is true with 2.0, and position 5 is NULL with
// 3.5, so the two filters select different rows.
TEST_F(KvaHost, TheThresholdFormsAndTheirFilter) {
  pg->exec(
      "INSERT INTO ze_plan (plan_nr, plan_typ) VALUES (5, '2'), (8, '2');"
      "INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, katalog, anzahl, pnkt_satz, faktor, fakult) VALUES "
      "(5, 1, '11', '2200', '1', 1, 10, 3.5, false), (5, 2, '12', '2200', '1', 1, 10, 2.3, false),"
      "(5, 3, '13', '13b', '0', 1, 10, 1, false), (5, 4, '14', '2200', '1', 1, 10, 2.0, true),"
      "(5, 5, '15', '2200', '1', 2, 10, 3.5, NULL),"
      "(8, 1, '21', '2200', '1', 1, 'NaN', 3.5, false)");
  Open();
  SetContext(1, 5);
  const std::string kopf2 = "                   Faktorbegr\xFCndung                                              zu 2,3";
  const std::string kopf1 = "Zahn      Leistung Beschreibung /                            Anz Faktor   Betrag Differenz";
  // These forms have no mark behind the amount, so the last column ends at 90 and the rule starts
  // two columns further right than kMinus.
  const std::string minus = std::string(82, ' ') + "--------";
  const Antwort s = Get("#KvaLeistTab\xA7" "2_23#");
  EXPECT_EQ(s.typ, 1);
  // The difference is the fee less the fee at 2.3: 35 - 23 = 12 for tooth 11 and 70 - 46 = 24 for
  // tooth 15, together 36. A NULL in fakult does not keep tooth 15 out.
  EXPECT_EQ(s.text,
            Text({kopf1, kopf2, kLinie,
                  "11        2200     Teilkrone                                   1 3,5       35,00     12,00",
                  "15        2200     Teilkrone                                   2 3,5       70,00     24,00", minus,
                  "Summe Differenz:                                                                     36,00"}));
  const Antwort e = Get("#KvaLeistTabE\xA7" "2_23#");
  // Tooth 15 is missing here because its fakult is NULL. The BEMA row shows 0,00 as its amount, so
  // the full fee is 35 + 23 = 58.
  EXPECT_EQ(e.text,
            Text({kopf1, kopf2, kLinie,
                  "11        2200     Teilkrone                                   1 3,5       35,00     12,00",
                  "12        2200     Teilkrone                                   1 2,3       23,00      0,00",
                  "13        13b      Fuellung                                    1 1,0        0,00      0,00", minus,
                  std::string(81, ' ') + "    12,00",
                  "Summe Honorar voll:                                                        58,00",
                  std::string(72, ' ') + "========"}));
  // The full table of the same plan reads all five positions again.
  const Antwort v = Get("#TKvaLeistTab#");
  // The comparison stops at the rule before the sums. The mark at the row end is 2 for fakult
  // false, 1 for true and blank for NULL, and the BEMA row has its 10,00 here, unlike in the E
  // form.
  EXPECT_EQ(v.text.substr(0, v.text.find("\t\t\t\t\t\t--------")),
            "11\t2200\tTeilkrone\t10,00\t1\t3,5   \t35,00 2\r\n12\t2200\tTeilkrone\t10,00\t1\t2,3   \t23,00 2\r\n"
            "13\t13b\tFuellung\t10,00\t1\t1,0   \t10,00 2\r\n14\t2200\tTeilkrone\t10,00\t1\t2,0   \t20,00 1\r\n"
            "15\t2200\tTeilkrone\t10,00\t2\t3,5   \t70,00  \r\n");

  // A failure inside the E form: reported, and the next table of another plan is whole.
  SetContext(1, 8);
  // Plan 8 has NaN as its point value, which makes the request fail with kind 2. The check covers
  // the start of the message and leaves the wording behind it open.
  const Antwort f = Get("#KvaLeistTabE\xA7" "2_23#");
  EXPECT_EQ(f.typ, 2);
  // ASSERT rather than EXPECT, since the next line reads element 0.
  ASSERT_EQ(f.meldungen.size(), 1u);
  EXPECT_EQ(f.meldungen[0].rfind("tplmerge: TRohtextReplace::Replace: ", 0), 0u) << f.meldungen[0];
  SetContext(1, 5);
  // Comparing with the text taken before the failure shows that nothing of the broken request
  // remains in later output.
  EXPECT_EQ(Get("#TKvaLeistTab#").text, v.text);
}

}  // namespace
