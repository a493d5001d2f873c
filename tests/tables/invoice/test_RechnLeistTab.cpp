// The fee-invoice position table: sample form, the fee and laboratory parts in their forms
// (plain, E, S, M, tab-separated), the amount arithmetic of the fee schedules and the
// check of the grand total against the stored invoice amount.
#include <gtest/gtest.h>

#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"
#include "InvoiceFixture.h"

namespace {

// Checks, blank by blank, the text that a placeholder such as #RechnLeistTab# is replaced by. A
// test adds treatment rows with add(), stores an invoice amount with rechnung() where the total
// check should agree, loads both with open() and compares the kind and text of the Answer from
// ask(). The stored amounts are the sums of the expected positions, so an empty message list also
// proves that the check found them equal. After rows change, the tests call open() again, and an
// expected message is cleared so that later counts start from zero.
class RechnLeistTab : public InvoiceFixture {};

// The head is 90 columns wide. Counted from 0, the teeth start at column 11, the number at 23 and
// the description at 32, which is why expected continuation lines begin with 32 blanks. The
// literal is UTF-8 and has to go through the CP1252 conversion before it is compared as raw bytes.
constexpr const char* kKopf =
    "Datum      Zähne       Leistung Beschreibung/Begründung         Einfach Fakt  Anz   Gesamt";
// Laboratory rows have no factor column. The factor still enters the amount, so a row can show
// 10,10 as its single value, a count of 1 and a total of 13,13 without the table giving the
// reason.
constexpr const char* kKopfLabor =
    "Datum      Zähne       Leistung Beschreibung/Begründung         Einfach    Anzahl   Gesamt";

TEST_F(RechnLeistTab, WithoutPatientEveryFormShowsTheSampleLines) {
  // Patient 0 selects the sample form. Invoice number 100 is given as in the real requests, so the
  // missing patient alone must be enough to switch.
  setContext(0, 100);
  const std::string beispiel[] = {
      "27.12.1999             001      Eingehende Untersuchung.....    0.000,00 2,3   1 00.000,00",
      "           13,16...... 401      Vitalitätsprüfung eines         0.000,00 2,5   2 00.000,00",
      "                                Zahnes / mehrere Zähne                                    ",
      "                                Zeitaufwendige Mehrschichttechnik zur ästh.               ",
      "                                Gestaltung                                                ",
      "03.01.2000 36......... 201      Präparieren einer Kavität...    0.000,00 2,3   1 00.000,00",
      strichLang,
      "Summe Honorar:                                                                   00.000,00",
  };
  // The expected text is built as CP1252 with CR LF after every line, the last one included,
  // because the answer is compared as a whole.
  AnsiString probe;
  for (const auto& z : beispiel) probe += Cp(z) + "\r\n";
  const AnsiString mitKopf = Cp(kKopf) + "\r\n" + strichLang + "\r\n" + probe;
  // The head is kept by the plain form and forms S and K, with or without the Kfo prefix, and
  // dropped by the T prefix and by forms E and M. The sample lines themselves keep their fixed
  // columns even under T; they are not turned into tabs.
  const struct {
    const char* name;
    bool kopf;
  } cases[] = {{"#RechnLeistTab#", true},      {"#RechnLeistTabS#", true},    {"#RechnLeistTabK#", true},
               {"#KfoRechnLeistTab#", true},   {"#TRechnLeistTab#", false},   {"#RechnLeistTabE#", false},
               {"#RechnLeistTabM#", false},    {"#TRechnLeistTabM#", false},  {"#TKfoRechnLeistTabE#", false}};
  // Taking the counter before the loop makes the check cover all nine names at once, so a single
  // query from any form would show.
  const auto vorher = data().DatabaseRT.RoundTrips();
  for (const auto& c : cases) EXPECT_EQ(ask(c.name), (Answer{1, c.kopf ? mitKopf : probe})) << c.name;
  EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher) << "the sample form reads no database";
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTab, GozRowsAreCutBefore2012AndRoundedAfter) {
  // 1055.78 is 12.92 + 1029.93 + 12.93, the three printed amounts. If the total were formed from
  // unrounded products (12.926 + 1029.94 + 12.926 = 1055.792), it would give 1055,79 and the check
  // would report a difference.
  rechnung("1055.78");
  // 5.62 x 2.3 is 12.926. Dated 2011 it is cut to 12,92; the same values dated 2012 further down
  // are rounded to 12,93.
  add({.datum = "2011-03-15", .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"});
  // On paper 447.80 x 2.3 is exactly 1029.94, but held in binary the product falls just short of
  // it, so the cut yields 1029,93. This pins the arithmetic itself: a decimal or otherwise more
  // exact calculation would change the printed cent.
  add({.datum = "2011-03-15", .nr = "001", .kat = "1", .einfach = "447.80", .faktor = "2.3"});
  add({.datum = "2012-03-15", .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"});
  add({.nr = "01", .rechnNr = 101});  // another invoice of the patient
  open();
  // Fee rows print the date only where it changes. The second row of 15.03.11 leaves the column
  // blank, and the row of 2012 prints its date again.
  EXPECT_EQ(ask("#RechnLeistTab#"),
            (Answer{1, Tabelle({
                           kKopf,
                           strichLang,
                           "15.03.11               001                                         5,62 2,3     1    12,92",
                           "                       001                                       447,80 2,3     1  1029,93",
                           "15.03.12               001                                         5,62 2,3     1    12,93",
                           strichMinus,
                           "Summe Honorar                                                                      1055,78",
                           "",
                           "Rechnungsbetrag                                                                    1055,78",
                           strichGleich,
                       })}));
  EXPECT_EQ(messages->size(), 0u);
  EXPECT_TRUE(data().TableBehandlung.Active()) << "the treatment rows stay open";
  // Unlike the treatment rows, these two tables are expected to be closed again once the request
  // has been answered.
  EXPECT_FALSE(data().TableGoz.Active());
  EXPECT_FALSE(data().TableIdLeistBeschr.Active());
}

TEST_F(RechnLeistTab, ADifferentStoredAmountIsReportedOnce) {
  // One cent below the 1055.78 that the rows add up to, so the smallest possible difference must
  // already be reported.
  rechnung("1055.77");
  add({.datum = "2011-03-15", .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"});
  add({.datum = "2011-03-15", .nr = "001", .kat = "1", .einfach = "447.80", .faktor = "2.3"});
  add({.datum = "2012-03-15", .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"});
  open();
  const Answer a = ask("#RechnLeistTab#");
  EXPECT_EQ(a.kind, 1);
  EXPECT_NE(a.text.find("1055,78"), AnsiString::npos) << "the table is delivered all the same";
  // A fatal check, since the next lines read message 0 and would reach past the end of an empty
  // list.
  ASSERT_EQ(messages->size(), 1u);
  // The stored amount stands on the left and the computed sum on the right, both with a decimal
  // comma and without a thousands separator.
  EXPECT_EQ(messages->messages()[0].text,
            "Achtung\n\nRechnungsbetrag weicht ab\n\n(Rechn.Betrag) 1055,77 <> 1055,78 (Ges.Summe)");
  EXPECT_EQ(messages->messages()[0].caption, "");
  EXPECT_EQ(messages->messages()[0].flags, MB_OK);
  messages->clear();
  // The laboratory variant sums the laboratory part alone and checks nothing.
  EXPECT_EQ(ask("#RechnLeistTabM#").kind, 1);
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTab, AmountsFollowTheRoundingOfEachSchedule) {
  // A row entered as x1 prints as 001. With this entry the test can tell whether the cut looks at
  // the entered number or the printed one: x1 in 2011 gives 12,92, so it follows the printed one.
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif) VALUES ('x1', '001')");
  // Each case isolates one condition of the amount rules. The cut needs category 1, print number
  // 001 and a date up to 2011-12-31; changing only the category to 0 or 2, the number to 0001 or
  // the date to 2012-01-01 turns 12,92 into 12,93. Rounding differs by category too: 1.005 gives
  // 1,01 for number 01, but 1,00 for 0010 in category 1, although its single value column shows
  // 1,01.
  const struct {
    // Fields left out keep the defaults visible in the results: 01.02.24, factor 1,0 and count 1.
    // Signs depend on the category: -10 prints and sums as 10,00 for number 01, while -5.62 in
    // category 1 stays negative and rounds to -12,93. With a surcharge, one unit is rounded first:
    // 12.926 + 1.50 becomes 14.43, and two of them 28,86; rounding only at the end would give
    // 28,85. The factor column shows at least one decimal, so 10 prints as 10,0 and 2.35 as 2,35.
    Beh p;
    const char* zeile;  // the tab-separated main line
  } cases[] = {
      // The single-precision product 1.115 lies just above the half cent (the double below).
      {{.nr = "2020", .kat = "1", .einfach = "0.50", .faktor = "2.23"}, "01.02.24\t\t2020\t\t0,50\t2,23\t1\t1,12"},
      {{.nr = "01", .einfach = "1.005"}, "01.02.24\t\t01\t\t1,01\t1,0\t1\t1,01"},
      {{.nr = "0010", .kat = "1", .einfach = "1.005"}, "01.02.24\t\t0010\t\t1,01\t1,0\t1\t1,00"},
      {{.datum = "2011-12-31", .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"},
       "31.12.11\t\t001\t\t5,62\t2,3\t1\t12,92"},
      {{.datum = "2012-01-01", .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"},
       "01.01.12\t\t001\t\t5,62\t2,3\t1\t12,93"},
      {{.datum = "2011-03-15", .nr = "0001", .kat = "1", .einfach = "5.62", .faktor = "2.3"},
       "15.03.11\t\t0001\t\t5,62\t2,3\t1\t12,93"},
      {{.datum = "2011-03-15", .nr = "001", .kat = "0", .einfach = "5.62", .faktor = "2.3"},
       "15.03.11\t\t001\t\t5,62\t2,3\t1\t12,93"},
      {{.datum = "2011-03-15", .nr = "001", .kat = "2", .einfach = "5.62", .faktor = "2.3"},
       "15.03.11\t\t001\t\t5,62\t2,3\t1\t12,93"},
      // Orthodontic GOZ rows are cut at any date; "#-" and kind 12 take a row out of the rule.
      {{.art = 3, .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"}, "01.02.24\t\t001\t\t5,62\t2,3\t1\t12,92"},
      {{.datum = "2011-03-15", .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3", .bemerk = "#-"},
       "15.03.11\t\t001\t\t5,62\t2,3\t1\t12,93"},
      {{.datum = "2011-03-15", .art = 12, .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"},
       "15.03.11\t\t001\t\t5,62\t2,3\t1\t12,93"},
      // The print number decides the rule.
      {{.datum = "2011-03-15", .nr = "x1", .kat = "1", .einfach = "5.62", .faktor = "2.3"},
       "15.03.11\t\t001\t\t5,62\t2,3\t1\t12,92"},
      {{.nr = "01", .einfach = "-10"}, "01.02.24\t\t01\t\t10,00\t1,0\t1\t10,00"},
      {{.nr = "2020", .kat = "1", .einfach = "-5.62", .faktor = "2.3"}, "01.02.24\t\t2020\t\t-5,62\t2,3\t1\t-12,93"},
      {{.datum = "2012-03-15", .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3", .anzahl = 2,
        .zuschlag = "1.50"},
       "15.03.12\t\t001\t\t5,62\t2,3\t2\t28,86"},
      {{.nr = "01", .einfach = "1", .faktor = "2.35"}, "01.02.24\t\t01\t\t1,00\t2,35\t1\t2,35"},
      {{.nr = "01", .einfach = "1", .faktor = "3.5"}, "01.02.24\t\t01\t\t1,00\t3,5\t1\t3,50"},
      {{.nr = "01", .einfach = "1", .faktor = "10"}, "01.02.24\t\t01\t\t1,00\t10,0\t1\t10,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zeile);
    exec("DELETE FROM behandlung");
    add(c.p);
    open();
    const TStringList l = lines("#TRechnLeistTab#");
    // Stops before the indexing below when the table came out too short, for example after a
    // failed request.
    ASSERT_GE(l.Count(), 3);
    EXPECT_EQ(l[0], c.zeile);
    // The fee total carries the row's amount; the tab form pads its caption.
    const AnsiString zeile = c.zeile;
    // The text after the last tab is the row's amount, for example 1,12 in the first case. As the
    // only position it must come back unchanged as the fee total.
    EXPECT_EQ(l[2], "Summe Honorar          \t\t\t\t\t" + zeile.substr(zeile.rfind('\t') + 1));
    messages->clear();  // no invoice row: the check reports every table
  }
}

TEST_F(RechnLeistTab, TeethDescriptionsRemarksAndDates) {
  // 42 is 10 + 20 + 5 + 7. The three rows without a number have a single value of 0 and add
  // nothing.
  rechnung("42");
  // Turns on the extra line for filling surfaces, which follows the wrapped description of
  // position 02 as "Füllungsfläche[n]: mod".
  data().PrnFuelFlaeche = true;
  // This prefix is put in front of a remark in the fee part, on its first line only. It takes part
  // in the wrapping, as the line "*Kontrolle in sechs Monaten" shows.
  data().BemerkVZ = "*";
  // Remark 5 tests the caret: what follows ^ is not printed, so "Patient informiert^ intern" comes
  // out as "Patient informiert". Remark 6 has its invoice flag off and must leave no line, not
  // even an empty one.
  exec("INSERT INTO leist_beschr VALUES (1, 'Beratung'),"
       " (2, 'Eingehende Untersuchung zur Feststellung von Zahnkrankheiten');"
       "INSERT INTO bemerk_liste (id_bemerk, bemerk, rechnung) VALUES (5, 'Patient informiert^ intern', true),"
       " (6, 'intern', false), (7, 'Kontrolle in sechs Monaten vereinbart, Patient einverstanden', true)");
  // Eight teeth do not fit the column. They break after every third one into "18 17 16", "15 14
  // 13" and "12 11", while the one-line description stays beside the first group.
  add({.nr = "01", .zahn = "18 17 16 15 14 13 12 11", .beschr = 1});
  add({.nr = "02", .einfach = "20", .zahn = "36", .flaeche = "mod", .beschr = 2});
  // A row without number and amount prints just its date and remark. It uses up the date of the
  // day, so position 03 that follows on 02.02. leaves the date blank.
  add({.datum = "2024-02-02", .nr = "", .einfach = "0", .bemerkId = 5});  // a text row
  add({.datum = "2024-02-02", .nr = "03", .einfach = "5", .bemerkId = 6});
  // Since this row prints nothing, it must not use up the date either: 03.02.24 has to appear at
  // position 04, the next row of that day.
  add({.datum = "2024-02-03", .nr = "", .einfach = "0", .zahn = "21"});  // teeth alone print nothing
  add({.datum = "2024-02-03", .nr = "04", .einfach = "7", .zahn = "11", .bemerkId = 7});
  // With a remark the teeth are printed after all, so tooth 45 shows beside the text here, whereas
  // tooth 21 above vanished with its row.
  add({.datum = "2024-02-04", .nr = "", .einfach = "0", .zahn = "45", .bemerkId = 5});
  open();
  EXPECT_EQ(ask("#RechnLeistTab#"),
            (Answer{1, Tabelle({
                           kKopf,
                           strichLang,
                           "01.02.24   18 17 16    01       Beratung                          10,00 1,0     1    10,00",
                           "           15 14 13             ",
                           "           12 11                ",
                           "           36          02       Eingehende Untersuchung zur       20,00 1,0     1    20,00",
                           "                                Feststellung von",
                           "                                Zahnkrankheiten",
                           "                                Füllungsfläche[n]: mod",
                           "02.02.24                        *Patient informiert",
                           "                       03                                          5,00 1,0     1     5,00",
                           "03.02.24   11          04                                          7,00 1,0     1     7,00",
                           "                                *Kontrolle in sechs Monaten",
                           "                                vereinbart, Patient",
                           "                                einverstanden",
                           "04.02.24   45                   *Patient informiert",
                           strichMinus,
                           "Summe Honorar                                                                        42,00",
                           "",
                           "Rechnungsbetrag                                                                      42,00",
                           strichGleich,
                       })}));
  EXPECT_EQ(messages->size(), 0u);
}

// Positions that share a description id print the description at each of them, and an
// id without a row prints none at each of them.
TEST_F(RechnLeistTab, PositionsThatShareADescriptionPrintItAtEachOfThem) {
  // Five positions at the default of 10,00 each.
  rechnung("50");
  exec("INSERT INTO leist_beschr VALUES (2, 'Eingehende Untersuchung zur Feststellung von Zahnkrankheiten')");
  // The repeated id makes the second and third position ask for the description that was just
  // read. A lookup that is skipped or already used up for an unchanged id would lose the text
  // there.
  for (const char* nr : {"01", "03", "05"}) add({.nr = nr, .beschr = 2});
  // Id 9 has no row in leist_beschr. It follows directly after id 2, so a text left over from the
  // positions before would show up here, and asking twice covers the repeated miss.
  for (const char* nr : {"02", "04"}) add({.datum = "2024-02-02", .nr = nr, .beschr = 9});
  open();
  const std::string folge1 = "                                Feststellung von";
  const std::string folge2 = "                                Zahnkrankheiten";
  EXPECT_EQ(ask("#RechnLeistTab#"),
            (Answer{1, Tabelle({
                           kKopf,
                           strichLang,
                           "01.02.24               01       Eingehende Untersuchung zur       10,00 1,0     1    10,00",
                           folge1,
                           folge2,
                           "                       03       Eingehende Untersuchung zur       10,00 1,0     1    10,00",
                           folge1,
                           folge2,
                           "                       05       Eingehende Untersuchung zur       10,00 1,0     1    10,00",
                           folge1,
                           folge2,
                           "02.02.24               02                                         10,00 1,0     1    10,00",
                           "                       04                                         10,00 1,0     1    10,00",
                           strichMinus,
                           "Summe Honorar                                                                        50,00",
                           "",
                           "Rechnungsbetrag                                                                      50,00",
                           strichGleich,
                       })}));
  EXPECT_EQ(messages->size(), 0u);
}

// Positions that share a remark print it at each of them, at the width of their part (a
// remark not meant for invoices at none), and the remark query is left on the remark the
// last position asked for, which later values read.
TEST_F(RechnLeistTab, PositionsThatShareARemarkPrintItAtEachOfThem) {
  // Three fee positions and three laboratory positions of 10,00 each, which gives 30,00 per part
  // and 60,00 for the invoice.
  rechnung("60");
  data().BemerkVZ = "*";
  exec("INSERT INTO bemerk_liste (id_bemerk, bemerk, rechnung) VALUES "
       "(11, 'Kontrolle in sechs Monaten vereinbart, Patient einverstanden', true), (12, 'nur intern', false)");
  // The order 11, 12, 11 puts the unprinted remark between two uses of the printed one, in each
  // part. Position 03 therefore has to find remark 11 again after 12 was asked for.
  add({.nr = "01", .bemerkId = 11});
  add({.nr = "02", .bemerkId = 12});
  add({.nr = "03", .bemerkId = 11});
  // Kinds 9 and 10 belong to the laboratory part. Its first remark is again 11, the one the fee
  // part ended on, so a text kept from there already wrapped and prefixed would be noticed.
  add({.art = 9, .nr = "L1", .kat = "2", .bemerkId = 11});
  add({.art = 10, .nr = "L2", .kat = "2", .bemerkId = 12});
  add({.art = 10, .nr = "L3", .kat = "2", .bemerkId = 11});
  open();
  // In the fee part the remark wraps within the description column of 30 characters and carries
  // the prefix.
  const std::string honorar[] = {"                                *Kontrolle in sechs Monaten",
                                 "                                vereinbart, Patient",
                                 "                                einverstanden"};
  // In the laboratory part the same remark has no prefix and runs on below the amount columns: its
  // first line holds 46 characters, more than the description column is wide.
  const std::string labor[] = {"                                Kontrolle in sechs Monaten vereinbart, Patient",
                               "                                einverstanden"};
  EXPECT_EQ(ask("#RechnLeistTab#"),
            (Answer{1, Tabelle({
                           kKopf,
                           strichLang,
                           "01.02.24               01                                         10,00 1,0     1    10,00",
                           honorar[0],
                           honorar[1],
                           honorar[2],
                           "                       02                                         10,00 1,0     1    10,00",
                           "                       03                                         10,00 1,0     1    10,00",
                           honorar[0],
                           honorar[1],
                           honorar[2],
                           strichMinus,
                           "Summe Honorar                                                                        30,00",
                           "",
                           "Labor und Materialien",
                           kKopfLabor,
                           strichLang,
                           "01.02.24               L1                                         10,00         1    10,00",
                           labor[0],
                           labor[1],
                           "01.02.24               L2                                         10,00         1    10,00",
                           "01.02.24               L3                                         10,00         1    10,00",
                           labor[0],
                           labor[1],
                           strichUnter,
                           "Summe Labor                                                                          30,00",
                           "",
                           "Rechnungsbetrag                                                                      60,00",
                           strichGleich,
                       })}));
  EXPECT_EQ(messages->size(), 0u);
  // The last position asked for remark 11. Asserting id and text fixes the state that is left
  // behind, so a change that saves repeated lookups must still leave the query on this row.
  EXPECT_EQ(data().TableBemerk.FieldByName("id_bemerk").AsInteger(), 11);
  EXPECT_EQ(data().TableBemerk.FieldByName("bemerk").AsString(), "Kontrolle in sechs Monaten vereinbart, Patient einverstanden");
}

// A description whose rest after a full line begins with a blank prints whole: the wrap
// gives no empty line that would end the description's lines.
TEST_F(RechnLeistTab, ADescriptionPrintsWholeAfterABlankThatFollowsAFullLine) {
  rechnung("10");
  // The first word fills the line exactly with 30 letters, so the rest starts with the blank. The
  // 32 letters after it contain no place to break and are split hard into 30 and 2, which leaves
  // "IJ" for the third line.
  exec("INSERT INTO leist_beschr VALUES (1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZABCD EFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ')");
  add({.nr = "01", .beschr = 1});
  open();
  EXPECT_EQ(ask("#RechnLeistTab#"),
            (Answer{1, Tabelle({
                           kKopf,
                           strichLang,
                           "01.02.24               01       ABCDEFGHIJKLMNOPQRSTUVWXYZABCD    10,00 1,0     1    10,00",
                           "                                EFGHIJKLMNOPQRSTUVWXYZABCDEFGH",
                           "                                IJ",
                           strichMinus,
                           "Summe Honorar                                                                        10,00",
                           "",
                           "Rechnungsbetrag                                                                      10,00",
                           strichGleich,
                       })}));
  EXPECT_EQ(messages->size(), 0u);
}

// Laboratory rows: five lines at most before their remarks, every row with its date, BBZ
// numbers as entered, BEMA numbers by their print number.
class RechnLeistTabLabor : public RechnLeistTab {
 protected:
  // Loads one invoice with a fee row, a category 2 and a category 0 laboratory row for the tests
  // of this class, which then only have to ask for their form.
  void SetUp() override {
    RechnLeistTab::SetUp();
    // A fatal failure in the base SetUp only returns from that function. Without this test the
    // inserts below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // 33.12 is 10.00 + 13.13 + 9.99.
    rechnung("33.12");
    // Both laboratory numbers get a differing print number, so the two rules can be told apart: L1
    // stays L1 although X1 is stored for it, while L2 prints as P2. The description is longer than
    // five wrapped lines, so its end after "Artikulation im" is dropped; the remark still follows
    // in full.
    exec("INSERT INTO bbz_leistungen (bbz_ziffer, bbz_dr_zif) VALUES ('L1', 'X1');"
         "INSERT INTO bema_leistungen (ba_ziffer, ba_dr_zif) VALUES ('L2', 'P2');"
         "INSERT INTO leist_beschr VALUES (3, 'Modellherstellung aus Superhartgips mit Sockel und Pins, "
         "Vorbereitung der Stümpfe, Lackieren, Artikulation im Mittelwertartikulator, Versand an die Praxis');"
         "INSERT INTO bemerk_liste (id_bemerk, bemerk, rechnung) VALUES (8, "
         "'Material nach Herstellerangabe verarbeitet, Charge 4711 dokumentiert; Rest verworfen', true)");
    add({.nr = "01"});
    add({.art = 9, .nr = "L1", .kat = "2", .einfach = "10.10", .faktor = "1.2995", .zahn = "11", .beschr = 3,
         .bemerkId = 8});
    // In category 0 the unit price is rounded before it is multiplied: 3.3333 becomes 3,33, and
    // three of them 9,99. Multiplying first would give 9.9999 and print 10,00.
    add({.art = 10, .nr = "L2", .kat = "0", .einfach = "3.3333", .anzahl = 3});
    open();
  }
};

TEST_F(RechnLeistTabLabor, PlainForm) {
  EXPECT_EQ(ask("#RechnLeistTab#"),
            (Answer{1, Tabelle({
                           kKopf,
                           strichLang,
                           "01.02.24               01                                         10,00 1,0     1    10,00",
                           strichMinus,
                           "Summe Honorar                                                                        10,00",
                           "",
                           "Labor und Materialien",
                           kKopfLabor,
                           strichLang,
                           "01.02.24   11          L1       Modellherstellung aus             10,10         1    13,13",
                           "                                Superhartgips mit Sockel und",
                           "                                Pins, Vorbereitung der",
                           "                                Stümpfe, Lackieren,",
                           "                                Artikulation im",
                           "                                Material nach Herstellerangabe verarbeitet,",
                           "                                Charge 4711 dokumentiert; Rest verworfen",
                           "01.02.24               P2                                          3,33         3     9,99",
                           strichUnter,
                           "Summe Labor                                                                          23,12",
                           "",
                           "Rechnungsbetrag                                                                      33,12",
                           strichGleich,
                       })}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTabLabor, FormMListsTheLaboratoryRowsAlone) {
  // Form M leaves out the heads, rules and totals and closes with one empty line. The rows are
  // otherwise the same as in the plain form, so a change to the row layout has to show in both
  // tests.
  EXPECT_EQ(ask("#RechnLeistTabM#"),
            (Answer{1, Tabelle({
                           "01.02.24   11          L1       Modellherstellung aus             10,10         1    13,13",
                           "                                Superhartgips mit Sockel und",
                           "                                Pins, Vorbereitung der",
                           "                                Stümpfe, Lackieren,",
                           "                                Artikulation im",
                           "                                Material nach Herstellerangabe verarbeitet,",
                           "                                Charge 4711 dokumentiert; Rest verworfen",
                           "01.02.24               P2                                          3,33         3     9,99",
                           "",
                       })}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTab, TabSeparatedForm) {
  rechnung("23.13");
  add({.nr = "01"});
  add({.art = 9, .nr = "L1", .kat = "2", .einfach = "10.10", .faktor = "1.2995"});
  open();
  // Fee rows have eight fields, and laboratory rows keep that number by leaving the factor field
  // empty. The rules stand in the eighth field, after seven tabs. The total lines have fewer tabs,
  // five for the fee and the grand total and four for the laboratory total.
  EXPECT_EQ(ask("#TRechnLeistTab#"), (Answer{1, Tabelle({
                                                    "01.02.24\t\t01\t\t10,00\t1,0\t1\t10,00",
                                                    "\t\t\t\t\t\t\t--------",
                                                    "Summe Honorar          \t\t\t\t\t10,00",
                                                    "",
                                                    "Labor und Materialien",
                                                    "Datum\tZähne\tLeistung\tBeschreibung/Begründung\tEinfach\t\tAnz.\tGesamt",
                                                    "01.02.24\t\tL1\t\t10,10\t\t1\t13,13",
                                                    "\t\t\t\t\t\t\t________",
                                                    "Summe Labor\t\t\t\t13,13",
                                                    "",
                                                    "Rechnungsbetrag\t\t\t\t\t23,13",
                                                    "\t\t\t\t\t\t\t========",
                                                })}));
  EXPECT_EQ(ask("#TRechnLeistTabM#"), (Answer{1, Tabelle({"01.02.24\t\tL1\t\t10,10\t\t1\t13,13", ""})}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTab, FormESumsListedGozOwnAndOutsideLaboratoryApart) {
  // 10,00 fee + 13,13 listed laboratory + 26,25 own laboratory + 9,9999 dropped kind 10
  // + 23,00 listed GOZ.
  rechnung("82.38");
  // Position 2020 goes to the sum "GOZ-Liste (E)" and is left out of "Honorar (E)", although its
  // row is still listed among the fee rows.
  add({.nr = "2020", .kat = "1", .faktor = "2.3"});
  add({.nr = "01"});
  // Kind 10 is not listed in form E but enters the outside laboratory sum. In category 2 the
  // product 9.9999 is rounded as a whole, hence 10,00.
  add({.art = 10, .nr = "L2", .kat = "2", .einfach = "3.3333", .anzahl = 3});
  // Kind 9 is not listed here either. Its sum uses the unrounded product, 10.10 x 1.2995 x 2 =
  // 26.2499, and shows 26,25; doubling the printed 13,13 would give 26,26 and miss the stored
  // amount.
  add({.art = 9, .nr = "L1", .kat = "2", .einfach = "10.10", .faktor = "1.2995", .anzahl = 2});
  // Kind 11 is the laboratory kind that form E lists, with its single value left blank like those
  // of the fee rows.
  add({.art = 11, .nr = "L3", .kat = "2", .einfach = "10.10", .faktor = "1.2995"});
  open();
  EXPECT_EQ(ask("#RechnLeistTabE#"),
            (Answer{1, Tabelle({
                           "01.02.24               2020                                             2,3     1    23,00",
                           "                       01                                               1,0     1    10,00",
                           strichMinus,
                           "Honorar (E)                                                                          10,00",
                           " ",
                           " ",
                           "01.02.24               L3                                                       1    13,13",
                           "",
                           "",
                           "Labor (E)                                                                            13,13",
                           "Praxislabor (E)                                                                      26,25",
                           "Fremdlabor (E)                                                                       10,00",
                           "GOZ-Liste (E)                                                                        23,00",
                           strichMinus,
                       })}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTab, FormSAddsSubtotalsPerServiceKind) {
  rechnung("47");
  add({.nr = "01"});
  // Written in lower case, this is an ordinary number: the row is listed and its 5,00 counts. The
  // upper-case KFO below is skipped, so the comparison depends on case.
  add({.nr = "kfo", .einfach = "5"});
  // This row and IDENT_FB carry 100 each, an amount that would stand out in the total at once if
  // either were listed or summed by mistake.
  add({.art = 3, .nr = "KFO", .einfach = "100"});
  add({.nr = "IDENT_FB", .einfach = "100"});
  add({.art = 3, .nr = "02", .einfach = "20"});
  add({.art = 8, .nr = "03", .einfach = "7"});
  // Like the row after it, this one counts in the total but in no subtotal. The subtotals 15 + 20
  // + 7 make 42, and these two add the 3 + 2 that lead to 47.
  add({.art = 12, .nr = "04", .einfach = "3"});
  add({.art = -1, .nr = "05", .einfach = "2"});  // summed, but no kind to show it under
  open();
  EXPECT_EQ(ask("#RechnLeistTabS#"),
            (Answer{1, Tabelle({
                           kKopf,
                           strichLang,
                           "01.02.24               01                                         10,00 1,0     1    10,00",
                           "                       kfo                                         5,00 1,0     1     5,00",
                           "                       02                                         20,00 1,0     1    20,00",
                           "                       03                                          7,00 1,0     1     7,00",
                           "                       04                                          3,00 1,0     1     3,00",
                           "                       05                                          2,00 1,0     1     2,00",
                           strichMinus,
                           "Summe Honorar                                                                        47,00",
                           "",
                           "Honorar-Zwischensummen je Leistungsart",
                           "KCH                       15,00",
                           "KFO                       20,00",
                           "Sonstige                   7,00",
                           "",
                           "Rechnungsbetrag                                                                      47,00",
                           strichGleich,
                       })}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTab, ADatabaseErrorAnswersKind2) {
  rechnung("10");
  add({.nr = "01", .beschr = 1});
  open();
  // Dropped after open(), so the failure happens while the table is being built and not while the
  // rows are loaded.
  exec("DROP TABLE leist_beschr");
  EXPECT_EQ(ask("#RechnLeistTab#").kind, 2);
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_EQ(messages->messages()[0].flags, MB_ICONSTOP);
  messages->clear();
  // A value that is no number fails the same way, and the next request is served.
  exec("UPDATE behandlung SET be_einfachsatz_punkte = 'NaN'");
  // Reloads the treatment rows, because the UPDATE alone does not change what was loaded before.
  open();
  // The only row is a fee row, so the laboratory form does not touch its value and still answers
  // with kind 1.
  EXPECT_EQ(ask("#TRechnLeistTabM#").kind, 1);
  EXPECT_EQ(ask("#TRechnLeistTab#").kind, 2);
  // One message for two requests: the laboratory form added none, and the failed form reported
  // once.
  EXPECT_EQ(messages->size(), 1u);
  messages->clear();
}

}  // namespace
