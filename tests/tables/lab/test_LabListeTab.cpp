// The laboratory position list of a slip against the test database: its groups and
// position lines in the fixed-width, date and tab forms, the totals per VAT rate, the
// surcharge, the VAT summary, the date range of the additional text and the row filter it
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"
#include "support/EngineFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Slip number shared by the inserts and the requests: Pos and beleg() default to it, and
// setContext() and call() are given it. A row stored under another number would not belong to the
// slip the tests ask for.
constexpr int kBeleg = 7;

// A total line: the caption padded to 77, a blank, the amount right-aligned in 9.
std::string Summe(const std::string& caption, const std::string& betrag) {
  // The larger of 77 and the caption's own length is used, so resize() can only pad and never cuts
  // a long caption. A normal line is 77 + 1 + 9 = 87 wide; "100,00" gets three blanks in front. An
  // empty amount gives a caption followed by blanks up to 87, which is how the fixed-width heading
  // of the VAT summary is expected.
  std::string s = caption;
  s.resize(std::max<std::size_t>(77, s.size()), ' ');
  return s + " " + std::string(betrag.size() < 9 ? 9 - betrag.size() : 0, ' ') + betrag;
}
// 79 blanks and 8 characters end at column 87, the same column in which the amounts of Summe()
// end.
std::string Regel(char c) { return std::string(79, ' ') + std::string(8, c); }
std::string Links40(const std::string& s) { return s + std::string(s.size() < 40 ? 40 - s.size() : 0, ' '); }
// The tab forms of the subtotal (and net, VAT, own-laboratory gross) line and of the total
// line of the list of all positions.
std::string TabSumme(const std::string& caption, const std::string& betrag) {
  // Four tabs, each followed by a blank, put the amount in the fifth field with a leading blank.
  // TabGesamt() uses five tabs and no last blank, TabRegel() six. The three are compared byte for
  // byte, so they can't be merged into one helper with a common tab count.
  return Links40(caption) + "\t \t \t \t " + betrag;
}
std::string TabGesamt(const std::string& caption, const std::string& betrag) {
  return Links40(caption) + "\t \t \t \t \t" + betrag;
}
// Six tabs reach the seventh field, where a position line has its amount: tooth, number, category,
// description, single price, quantity, amount, rate.
std::string TabRegel(const std::string& acht) { return "\t \t \t \t \t \t" + acht; }

using sql::Q;

// One row of lab_mat_leistung. The defaults make a complete position of 1 x 100 at 19 %, so 119
// gross, and a test names only what differs. Designated initializers must follow the declaration
// order, so moving a field breaks the calls that name it. Prices, quantities and rates are text,
// so that a value such as 0.3333 reaches the database as written and not by way of a double.
struct Pos {
  std::string ziffer = "0815";
  std::string einzel = "100";
  std::string anzahl = "1";
  std::string mwst = "19";
  std::string zahn = "13";
  // Selects the group: in these tests 1 is listed under "Laborarbeiten", 3 under "Metalle" and 9
  // under "Sonstiges".
  int typ = 1;
  // 1 is the own laboratory, 2 an outside one. The own-laboratory list leaves out the latter, the
  // list of all positions includes it.
  int labor = 1;
  std::string datum = "2023-05-10";  // "" for none
  // Id of the bel_beschr row with the description, see beschreibung(). With 0 the tests expect an
  // empty description column.
  int beschr = 0;
  std::string notiz;
  int beleg = kBeleg;
};

// Fills the database and asks for the list. A test usually calls sprache(), then beleg() and
// position(), then setContext(), and reads the result either through a placeholder with answer()
// or directly with call(). The placeholder route also covers the mapping of names to arguments,
// the direct one gives access to the returned total and to the modes.
class LabListe : public EngineFixture {
 protected:
  // Stores the captions the expected lines are built from. Without this file the list reports a
  // message when it asks for a text, so tests that expect no messages from a real list need it,
  // while FilterSpion depends on its absence. The key 200699a is the heading of the date form.
  void sprache() {
    writeSprache(
        "[2]\r\n200699=Leistungen des Labors\r\n200699a=Datum    Leistungen des Labors\r\n"
        "200701=Zwischensumme\r\n200702=Summe brutto, EUR\r\n200703=Laborarbeiten\r\n200704=Metalle\r\n"
        "200705=Material\r\n200706=Sonstiges\r\n200708=Zwischensumme Sonstiges\r\n"
        "200710a=Gesamtbetrag, EUR\r\n");
  }
  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal assertion in the base SetUp() only leaves that function. Without this check the
    // insert would still run on a fixture that is not set up.
    if (HasFatalFailure()) return;
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster')");
  }
  // The surcharge is a whole percentage. A slip without this row is listed with a surcharge of 0
  // %, see ASlipWithoutPositions.
  void beleg(int aufschlag, int nr = kBeleg) {
    exec("INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_aufschlag) VALUES (" + std::to_string(nr) + ", " +
         std::to_string(aufschlag) + ")");
  }
  // An empty date becomes an unquoted NULL, since a quoted empty string is not a date. The counter
  // goes up with each insert and is not reset when a test deletes its rows, so every position of a
  // test has its own zaehler.
  void position(const Pos& p) {
    exec("INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, zaehler, lml_einz_betr, "
         "lml_anzahl, lml_id_beschr, lml_typ, lml_mwst, lml_notiz, lml_zahn) VALUES (" +
         std::to_string(p.beleg) + ", " + (p.datum.empty() ? std::string("NULL") : Q(p.datum)) + ", " +
         std::to_string(p.labor) + ", " + Q(p.ziffer) + ", " + std::to_string(++zaehler_) + ", " + Q(p.einzel) +
         ", " + Q(p.anzahl) + ", " + std::to_string(p.beschr) + ", " + std::to_string(p.typ) + ", " + Q(p.mwst) +
         ", " + Q(p.notiz) + ", " + Q(p.zahn) + ")");
  }
  void beschreibung(int id, const std::string& text) {
    // There is no column list, so the values depend on the column order of bel_beschr: id first,
    // then text.
    exec("INSERT INTO bel_beschr VALUES (" + std::to_string(id) + ", " + Q(text) + ")");
  }
  void katalog(const std::string& ziffer, const std::string& drZif, const std::string& kateg, const std::string& text,
               bool nurCharge) {
    exec("INSERT INTO bel_leistung (bel_ziffer, bel_dr_zif, bel_kateg, bel_text, bel_nur_charge) VALUES (" +
         Q(ziffer) + ", " + Q(drZif) + ", " + Q(kateg) + ", " + Q(text) + ", " + (nurCharge ? "true" : "false") + ")");
  }
  // Calls the list directly. art 1 is the own-laboratory list (the names with E), 2 the list of
  // all positions (the names with V); n adds the notes, t selects the tab form, d the date form,
  // and inRechnung puts the column header in front. Modes 0 to 2 write lines, mode 3 only
  // computes. The string list is new for each call, so no lines of an earlier call are left in the
  // result.
  Lines call(signed char art, bool n, bool t, bool inRechnung, bool d, signed char modus, Currency* gesamt = nullptr) {
    TStringList out;
    const Currency c = vergleich().LabListeTab(kBeleg, &out, art, n, t, inRechnung, d, modus);
    if (gesamt != nullptr) *gesamt = c;
    return out.Lines();
  }
 private:
  int zaehler_ = 0;
};

// The lines of the first group: after its heading, up to its rule.
Lines GruppenZeilen(const Lines& l, const std::string& ueberschrift, const std::string& regel) {
  Lines r;
  // If the heading is missing, i stops at the size, the ++i below moves it one further and the
  // second loop does not run: the result is empty. If the rule is missing, everything up to the
  // end of the list is returned, so a comparison fails in either case.
  std::size_t i = 0;
  while (i < l.size() && l[i] != ueberschrift) ++i;
  for (++i; i < l.size() && l[i] != regel; ++i) r.push_back(l[i]);
  return r;
}

// The surcharge is taken on the gross amount: 100,00 + 19,00 = 119,00, 10 % of it is 11,90,
// together 130,90. With a single VAT rate no VAT summary follows. The placeholder and the direct
// call must give the same lines.
TEST_F(LabListe, TheListOfAllPositionsWithSurcharge) {
  sprache();
  beleg(10);
  beschreibung(1, "Aufbissschiene");
  position({.beschr = 1});
  setContext(1, kBeleg);
  const Lines expected = {
      "Leistungen des Labors",
      std::string(90, '_'),
      "Laborarbeiten",
      "13    0815            Aufbissschiene                             100,00   1,00   100,00 19",
      Regel('_'),
      "      Zwischensumme                                                              100,00",
      Regel('-'),
      "Gesamtsumme netto, EUR                                                           100,00",
      "zzgl. 19 % USt., EUR                                                              19,00",
      "",
      "Summe brutto, EUR                                                                119,00",
      "zzgl. 10% Laboraufschlag                                                          11,90",
      Regel('_'),
      "Gesamtbetrag, EUR                                                                130,90",
      "",
  };
  EXPECT_EQ(answer("#LabListeVTab#"), expected);
  Currency gesamt;
  EXPECT_EQ(call(2, false, false, false, false, 0, &gesamt), expected);
  // The surcharge is not part of the result.
  EXPECT_EQ(gesamt, Currency(119));
  EXPECT_EQ(messages->size(), 0u);
}

// Each case fixes one rounding step and compares only the end of the list, from the net total on.
// FromCount() takes ten-thousandths: 17900 is 1,79. A rate of 0 gives no VAT line, so the first
// tail has eight lines and the others seven.
TEST_F(LabListe, AmountsAreRoundedOnTheirDecimals) {
  sprache();
  const struct {
    const char* einzel;
    const char* anzahl;
    const char* mwst;
    int aufschlag;
    Lines tail;  // from the net total on
    Currency gesamt;
  } cases[] = {
      // 1,50 x 19 % = 0,285: 0,29, where a double would hold 0,28499...
      {"1.5", "1", "19", 0,
       {Summe("Gesamtsumme netto, EUR", "1,50"), Summe("zzgl. 19 % USt., EUR", "0,29"), "",
        Summe("Summe brutto, EUR", "1,79"), Summe("zzgl.  0% Laboraufschlag", "0,00"), Regel('_'),
        Summe("Gesamtbetrag, EUR", "1,79"), ""},
       Currency::FromCount(17900)},
      // 5 % of 40,30 is 2,015: printed 2,02, and kept with its decimals for the total.
      {"40.3", "1", "0", 5,
       {Summe("Gesamtsumme netto, EUR", "40,30"), "", Summe("Summe brutto, EUR", "40,30"),
        Summe("zzgl.  5% Laboraufschlag", "2,02"), Regel('_'), Summe("Gesamtbetrag, EUR", "42,32"), ""},
       Currency::FromCount(403000)},
      // 0,3333 x 3 = 0,9999 is rounded to 1,00 before it is summed; 1,005 x 1 to 1,01.
      {"0.3333", "3", "0", 0,
       {Summe("Gesamtsumme netto, EUR", "1,00"), "", Summe("Summe brutto, EUR", "1,00"),
        Summe("zzgl.  0% Laboraufschlag", "0,00"), Regel('_'), Summe("Gesamtbetrag, EUR", "1,00"), ""},
       Currency(1)},
      {"1.005", "1", "0", 0,
       {Summe("Gesamtsumme netto, EUR", "1,01"), "", Summe("Summe brutto, EUR", "1,01"),
        Summe("zzgl.  0% Laboraufschlag", "0,00"), Regel('_'), Summe("Gesamtbetrag, EUR", "1,01"), ""},
       Currency::FromCount(10100)},
  };
  for (const auto& c : cases) {
    // Without the delete, the position of the previous case would be added to the totals of this
    // one.
    exec("DELETE FROM lab_mat_beleg; DELETE FROM lab_mat_leistung");
    beleg(c.aufschlag);
    position({.einzel = c.einzel, .anzahl = c.anzahl, .mwst = c.mwst});
    setContext(1, kBeleg);
    Currency gesamt;
    const Lines l = call(2, false, false, false, false, 0, &gesamt);
    // Must be a fatal check: with a shorter list the iterator arithmetic below would start before
    // begin().
    ASSERT_GE(l.size(), c.tail.size());
    EXPECT_EQ(Lines(l.end() - static_cast<long>(c.tail.size()), l.end()), c.tail) << c.einzel;
    EXPECT_EQ(gesamt, c.gesamt) << c.einzel;
  }
}

// Two rates bring the VAT summary, sorted by rate and not by insertion: 7 % comes first although
// the 19 % position was stored first. 20,00 gives 1,40 and 100,00 gives 19,00, so the gross is
// 140,40. The slip has a surcharge of 10 %, but the own-laboratory list neither prints nor adds
// it.
TEST_F(LabListe, OwnLaboratoryWithTwoRatesAndItsSummary) {
  sprache();
  beleg(10);
  beschreibung(1, "Aufbissschiene");
  beschreibung(2, "Knirscherschiene");
  position({.beschr = 1});
  position({.ziffer = "0816", .einzel = "20", .mwst = "7", .zahn = "14", .datum = "2023-05-11", .beschr = 2});
  setContext(1, kBeleg);
  const Lines expected = {
      "Leistungen des Labors",
      std::string(90, '_'),
      "Laborarbeiten",
      "13    0815            Aufbissschiene                             100,00   1,00   100,00 19",
      "14    0816            Knirscherschiene                            20,00   1,00    20,00  7",
      Regel('_'),
      "      Zwischensumme                                                              120,00",
      Regel('-'),
      "Gesamtsumme netto, EUR                                                           120,00",
      "zzgl. 7 % USt., EUR                                                                1,40",
      "zzgl. 19 % USt., EUR                                                              19,00",
      Regel('-'),
      "Summe brutto, EUR                                                                140,40",
      " ",
      "Umsatzsteuer-Informationen:" + std::string(50 + 10, ' '),
      "  %     Netto     USt.     Brutto",
      "---------------------------------",
      " 7%     20,00     1,40      21,40",
      "19%    100,00    19,00     119,00",
  };
  EXPECT_EQ(answer("#ELabListeTab#"), expected);
  Currency gesamt;
  call(1, false, false, false, false, 0, &gesamt);
  EXPECT_EQ(gesamt, Currency::FromCount(1404000));
}

// The tab form starts with the group heading; the title and the long rule of the fixed-width form
// are missing. Rows and totals are separated by tabs, but the VAT summary keeps padded numbers
// between its tabs.
TEST_F(LabListe, TabForms) {
  sprache();
  beleg(10);
  beschreibung(1, "Aufbissschiene");
  beschreibung(2, "Knirscherschiene");
  position({.beschr = 1});
  position({.ziffer = "0816", .einzel = "20", .mwst = "7", .zahn = "14", .datum = "2023-05-11", .beschr = 2});
  setContext(1, kBeleg);
  const Lines eigen = {
      "Laborarbeiten",
      "13\t0815\t\tAufbissschiene\t100,00\t1,00\t100,00\t19",
      "14\t0816\t\tKnirscherschiene\t20,00\t1,00\t20,00\t7",
      TabRegel("________"),
      TabSumme("      Zwischensumme", "120,00"),
      TabRegel("--------"),
      TabSumme("Gesamtsumme netto, EUR", "120,00"),
      TabSumme("zzgl. 7 % USt., EUR", "1,40"),
      TabSumme("zzgl. 19 % USt., EUR", "19,00"),
      TabRegel("--------"),
      TabSumme("Summe brutto, EUR", "140,40"),
      TabRegel(" "),
      TabGesamt("Umsatzsteuer-Informationen:", ""),
      "  %\t   Netto\t   USt.\t   Brutto",
      "---------------------------------",
      " 7%\t   20,00\t   1,40\t    21,40",
      "19%\t  100,00\t  19,00\t   119,00",
  };
  EXPECT_EQ(answer("#TELabListeTab#"), eigen);
  // Embedded in an invoice the column header comes first; the invoice's modes 1 and 2
  // change nothing else.
  Lines eingebettet = {"Zahn\tLeist.\tKateg.\tBeschreibung\tEinfach\tAnzahl\t\tGesamt\tGr"};
  eingebettet.insert(eingebettet.end(), eigen.begin(), eigen.end());
  for (const signed char modus : {0, 1, 2}) EXPECT_EQ(call(1, false, true, true, false, modus), eingebettet);

  // Leaves one position and so one rate, which makes the VAT summary disappear and the expected
  // list end with the total.
  exec("DELETE FROM lab_mat_leistung");
  position({.beschr = 1});
  const Lines alle = {
      "Laborarbeiten",
      "13\t0815\t\tAufbissschiene\t100,00\t1,00\t100,00\t19",
      TabRegel("________"),
      TabSumme("      Zwischensumme", "100,00"),
      TabRegel("--------"),
      TabSumme("Gesamtsumme netto, EUR", "100,00"),
      TabSumme("zzgl. 19 % USt., EUR", "19,00"),
      "",
      TabGesamt("Summe brutto, EUR", "119,00"),
      TabGesamt("zzgl. 10% Laboraufschlag", "11,90"),
      TabRegel("________"),
      TabGesamt("Gesamtbetrag, EUR", "130,90"),
      "",
  };
  EXPECT_EQ(answer("#TLabListeVTab#"), alle);
}

// Three positions cover the line breaks: a long description with catalogue text and note, one that
// fits, and one that wraps without a catalogue row. The catalogue's bel_dr_zif "08/15" is printed
// in place of the number 0815. A tooth entry of six characters ("11, 12") gets a line of its own,
// one of five ("11-21") still fits.
TEST_F(LabListe, PositionLinesAndTheirContinuations) {
  sprache();
  beleg(0);
  beschreibung(1, "Aufbissschiene aus hartem Kunststoff mit Front-Eckzahnführung und Einschleifen im Artikulator");
  beschreibung(2, "Verblendung für Zähne");
  beschreibung(3, "Knirscherschiene im Oberkiefer mit Retention");
  katalog("0815", "08/15", "K1", "Die Schiene wird nach dem Einsetzen zweimal im Jahr kontrolliert und bei Bedarf "
                                 "nachgeschliffen.", false);
  const std::string notiz(120, 'n');
  position({.zahn = "11, 12", .beschr = 1, .notiz = notiz});
  position({.ziffer = "0816", .einzel = "12.5", .anzahl = "2.5", .zahn = "11-21", .datum = "2023-05-11",
            .beschr = 2});
  position({.ziffer = "0817", .einzel = "0", .datum = "2023-05-12", .beschr = 3});
  setContext(1, kBeleg);

  // 22 blanks, so a continuation starts in column 23, directly below the description. The
  // description has at most one continuation line: the words from "Einschleifen" on are not
  // printed. The catalogue text wraps by words (46 characters, then 49), while the note of 120
  // characters stays on one line.
  const std::string c23(22, ' ');
  const Lines fest = {
      "11, 12",
      "      08/15     K1    Aufbissschiene aus hartem Kunststoff       100,00   1,00   100,00 19",
      c23 + "mit Front-Eckzahnführung und",
      c23 + "Die Schiene wird nach dem Einsetzen zweimal im",
      c23 + "Jahr kontrolliert und bei Bedarf nachgeschliffen.",
      c23 + notiz,
      // Widths count CP1252 bytes: "ü" and "ä" are one column each.
      "11-21 0816            Verblendung für Zähne                       12,50   2,50    31,25 19",
      "13    0817            Knirscherschiene im Oberkiefer mit           0,00   1,00     0,00 19",
      c23 + "Retention",
  };
  Lines l = answer("#ELabListeTabN#");
  Lines expected;
  // The literals are UTF-8 and the list is CP1252, so each expected line is converted before it is
  // compared.
  for (const auto& s : fest) expected.push_back(Cp(s));
  EXPECT_EQ(GruppenZeilen(l, "Laborarbeiten", Regel('_')), expected);
  // Entries 1, 6 and 7 are the lines with amounts. The check has to come after the conversion: in
  // UTF-8 the line with "für Zähne" would be two bytes longer than 90.
  for (const std::size_t i : {1u, 6u, 7u}) EXPECT_EQ(expected[i].size(), 90u) << i;

  // The list of all positions shows no catalogue text; without N no note.
  l = answer("#LabListeVTab#");
  // Entries 3 to 5 are left out: the two lines of catalogue text and the note.
  expected = {Cp(fest[0]), Cp(fest[1]), Cp(fest[2]), Cp(fest[6]), Cp(fest[7]), Cp(fest[8])};
  EXPECT_EQ(GruppenZeilen(l, "Laborarbeiten", Regel('_')), expected);

  // The date form: the description at 31, the continuation in column 32, a long tooth
  // with the date on its own line.
  const std::string c32(31, ' ');
  const Lines datum = {
      "10.05.23 11, 12",
      "               08/15     K1    Aufbissschiene aus hartem         100,00   1,00   100,00 19",
      c32 + "Kunststoff mit Front-",
      c32 + "Die Schiene wird nach dem Einsetzen zweimal im",
      c32 + "Jahr kontrolliert und bei Bedarf nachgeschliffen.",
      c32 + notiz,
      "11.05.23 11-21 0816            Verblendung für Zähne              12,50   2,50    31,25 19",
      "12.05.23 13    0817            Knirscherschiene im Oberkiefer      0,00   1,00     0,00 19",
      c32 + "mit Retention",
  };
  l = answer("#ELabListeTabDN#");
  // The date form has its own heading text, the one stored under 200699a.
  EXPECT_EQ(l.at(0), "Datum    Leistungen des Labors");
  expected.clear();
  for (const auto& s : datum) expected.push_back(Cp(s));
  EXPECT_EQ(GruppenZeilen(l, "Laborarbeiten", Regel('_')), expected);

  // The tab form: every continuation behind three tabs.
  l = answer("#TELabListeTabN#");
  // When the tooth stands on its own line, the position line starts with a tab and so has an empty
  // first field; the columns after it stay where they are. Three tabs lead to the description
  // field.
  expected = {"11, 12",
              "\t08/15\tK1\tAufbissschiene aus hartem Kunststoff\t100,00\t1,00\t100,00\t19",
              Cp("\t\t\tmit Front-Eckzahnführung und"),
              "\t\t\tDie Schiene wird nach dem Einsetzen zweimal im",
              "\t\t\tJahr kontrolliert und bei Bedarf nachgeschliffen.",
              "\t\t\t" + notiz,
              Cp("11-21\t0816\t\tVerblendung für Zähne\t12,50\t2,50\t31,25\t19"),
              "13\t0817\t\tKnirscherschiene im Oberkiefer mit\t0,00\t1,00\t0,00\t19",
              "\t\t\tRetention"};
  EXPECT_EQ(GruppenZeilen(l, "Laborarbeiten", TabRegel("________")), expected);
}

// The tooth letters a to g identify the rows in the expected lists. A catalogue entry marked as
// charge only is left out just when its price is 0; a price of 0 alone does not remove a position.
TEST_F(LabListe, WhichPositionsAreListedWhere) {
  sprache();
  beleg(0);
  katalog("C1", "", "", "", true);
  katalog("C2", "", "", "", false);
  const struct {
    Pos pos;
  } positions[] = {
      {{.ziffer = "C1", .einzel = "0", .zahn = "a"}},            // charge only: left out
      {{.ziffer = "C1", .einzel = "5", .zahn = "b"}},            // priced: listed
      {{.ziffer = "C2", .einzel = "0", .zahn = "c"}},            // 0,00
      {{.ziffer = "X9", .einzel = "0", .zahn = "d"}},            // no catalogue row: 0,00
      {{.ziffer = "M1", .einzel = "10", .zahn = "e", .typ = 3}},  // metals
      {{.ziffer = "S1", .einzel = "3", .mwst = "7.9", .zahn = "f", .typ = 9}},
      {{.ziffer = "F1", .einzel = "50", .mwst = "0", .zahn = "g", .labor = 2}},  // outside laboratory
  };
  for (const auto& p : positions) position(p.pos);
  setContext(1, kBeleg);
  // Builds a line of 90 columns for a one-letter tooth, a two-character number, an empty
  // description and a quantity of 1. Because of that quantity the same amount serves as single
  // price and as total. The rate must be passed with two characters, as in " 8".
  const auto zeile = [](const char* zahn, const char* nr, const char* betrag, const char* satz) {
    return std::string(zahn) + std::string(5, ' ') + nr + std::string(7, ' ') + std::string(1 + 5 + 1 + 40 + 2, ' ') +
           std::string(7 - std::string(betrag).size(), ' ') + betrag + "   1,00 " +
           std::string(8 - std::string(betrag).size(), ' ') + betrag + " " + satz;
  };
  // Own laboratory: the outside position is in no group, subtotal or VAT line; the rate
  // 7,9 is filed under 7 % (printed rounded), the rate of a 0,00 position still counts.
  const Lines eigen = {
      "Leistungen des Labors",
      std::string(90, '_'),
      "Laborarbeiten",
      zeile("b", "C1", "5,00", "19"),
      zeile("c", "C2", "0,00", "19"),
      zeile("d", "X9", "0,00", "19"),
      Regel('_'),
      Summe("      Zwischensumme", "5,00"),
      "Metalle",
      zeile("e", "M1", "10,00", "19"),
      Regel('_'),
      Summe("      Zwischensumme", "10,00"),
      "Sonstiges",
      zeile("f", "S1", "3,00", " 8"),
      Regel('_'),
      Summe("      Zwischensumme Sonstiges", "3,00"),
      Regel('-'),
      Summe("Gesamtsumme netto, EUR", "18,00"),
      Summe("zzgl. 7 % USt., EUR", "0,21"),
      Summe("zzgl. 19 % USt., EUR", "2,85"),
      Regel('-'),
      Summe("Summe brutto, EUR", "21,06"),
      " ",
      Summe("Umsatzsteuer-Informationen:", ""),
      "  %     Netto     USt.     Brutto",
      "---------------------------------",
      " 7%      3,00     0,21       3,21",
      "19%     15,00     2,85      17,85",
  };
  EXPECT_EQ(answer("#ELabListeTab#"), eigen);

  // All positions: the outside one too, its 0 % without a VAT line but in the summary.
  const Lines l = answer("#LabListeVTab#");
  const Lines summary = {
      "  %     Netto     USt.     Brutto", "---------------------------------", " 0%     50,00     0,00      50,00",
      " 7%      3,00     0,21       3,21", "19%     15,00     2,85      17,85",
  };
  ASSERT_GE(l.size(), summary.size());
  EXPECT_EQ(Lines(l.end() - 5, l.end()), summary);
  EXPECT_NE(std::find(l.begin(), l.end(), zeile("g", "F1", "50,00", " 0")), l.end());
  EXPECT_EQ(std::find(l.begin(), l.end(), Summe("zzgl. 0 % USt., EUR", "0,00")), l.end());
  // The outside position adds 50,00 without VAT to the 21,06 of the own-laboratory list.
  EXPECT_NE(std::find(l.begin(), l.end(), Summe("Summe brutto, EUR", "71,06")), l.end());
}

// With nothing to list, no group appears but the totals are still printed with 0,00. The two lists
// share the first four lines and then differ: the own-laboratory list ends after the gross amount
// with a blank line and no VAT summary, the other one still shows a surcharge of 0 %.
TEST_F(LabListe, ASlipWithoutPositions) {
  sprache();
  setContext(1, kBeleg);  // neither slip nor positions
  const Lines kopf = {"Leistungen des Labors", std::string(90, '_'), Regel('-'),
                      Summe("Gesamtsumme netto, EUR", "0,00")};
  Lines eigen = kopf;
  eigen.insert(eigen.end(), {Regel('-'), Summe("Summe brutto, EUR", "0,00"), " "});
  Lines alle = kopf;
  alle.insert(alle.end(), {"", Summe("Summe brutto, EUR", "0,00"), Summe("zzgl.  0% Laboraufschlag", "0,00"),
                           Regel('_'), Summe("Gesamtbetrag, EUR", "0,00"), ""});
  EXPECT_EQ(answer("#ELabListeTab#"), eigen);
  EXPECT_EQ(answer("#LabListeVTab#"), alle);
  EXPECT_EQ(eigen.size(), 7u);
  EXPECT_EQ(alle.size(), 10u);
}

// Patient number 0 selects the fixed sample. Slip and position are stored all the same, so that
// reading them would be noticed; the 10 % in the sample is fixed text and does not come from the
// slip.
TEST_F(LabListe, SampleModeForAllTenNamesWithoutTheDatabase) {
  beleg(10);
  position({});
  setContext(0, kBeleg);
  const std::string linie(80, '_');
  const Lines beispiel = {
      "Zahn  Leistung Beschreibung                            Anzahl   Einzel    Gesamt",
      linie,
      "18    001 0    Modell                                  1      0.000,00 000000.00",
      "17    012 0    Einstellung des ...                     2      0.000,00 000000.00",
      "18    903      Gold                                    4      0.000,00 000000.00",
      linie,
      "Summe, EUR                                                             01.560,00",
      "zzgl. 10% Laboraufschlag, EUR                                              60,00",
      linie,
      "Summe Gesamt, EUR                                                         60,00",
  };
  EXPECT_EQ(beispiel[9].size(), 79u);
  for (const char* name : {"#ELabListeTab#", "#ELabListeTabD#", "#ELabListeTabN#", "#ELabListeTabDN#",
                           "#TELabListeTab#", "#TELabListeTabN#", "#LabListeVTab#", "#LabListeVTabN#",
                           "#TLabListeVTab#", "#TLabListeVTabN#"}) {
    // Read again for each name, directly before the request, so that the round trips of the
    // inserts don't count and a failure points to one name.
    const auto vorher = data().DatabaseRT.RoundTrips();
    EXPECT_EQ(answer(name), beispiel) << name;
    EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher) << name;
  }
  // Starts at 5 so that the zero checked below has to come from the call. The flags for notes, tab
  // form and invoice don't change the sample.
  Currency gesamt = Currency(5);
  EXPECT_EQ(call(2, true, true, true, false, 1, &gesamt), beispiel);
  EXPECT_EQ(gesamt, Currency());
  // Compute only reads the slip even without a patient.
  EXPECT_EQ(call(2, false, false, false, false, 3, &gesamt), Lines{});
  // One default position: 100 + 19. The surcharge of 10 % is not in the result, and mode 3 gives
  // the real total where the other modes give the sample.
  EXPECT_EQ(gesamt, Currency(119));
  EXPECT_EQ(messages->size(), 0u);
}

// Mode 3 must return the same total as mode 0 while the string list stays empty. Every position
// belongs to the own laboratory and the surcharge is never part of the result, so both kinds of
// list give 247,39.
TEST_F(LabListe, ComputeOnlyWritesNothingAndGivesTheSameTotal) {
  sprache();
  beleg(10);
  position({});
  position({.ziffer = "0816", .einzel = "20", .mwst = "7", .datum = "2023-05-11"});
  position({.ziffer = "0817", .einzel = "33.33", .anzahl = "3", .mwst = "7", .typ = 3, .datum = "2023-05-12"});
  setContext(1, kBeleg);
  for (const signed char art : {1, 2}) {
    Currency voll;
    Currency still;
    EXPECT_FALSE(call(art, false, false, false, false, 0, &voll).empty());
    EXPECT_EQ(call(art, false, false, false, false, 3, &still), Lines{});
    EXPECT_EQ(still, voll);
    // 100 + 19 at 19 %, 119,99 + 8,40 (8,3993) at 7 %
    EXPECT_EQ(voll, Currency::FromCount(2473900));
  }
}

// The filter of the positions as the list sees it, read when it asks for its first
// language text (after the positions, with no language file in the work folder).
class FilterSpion {
 public:
  // Takes the place of the message sink and keeps the previous one in alt_. That member is
  // declared last, so the flags and the text are initialised before a message can arrive. The
  // query is held by reference and must outlive this object. While it exists, messages do not
  // reach the previous sink.
  explicit FilterSpion(const TPSQLQuery& lml)
      : alt_(SetMessageSink([this, &lml](const AnsiString&, const AnsiString&, unsigned) {
          // Only the first message counts: later ones could come when the filter has already
          // changed.
          if (gesehen_) return;
          gesehen_ = true;
          text_ = lml.FilterText();
          an_ = lml.Filtered();
        })) {}
  // Puts the previous sink back. Copying is deleted because the installed function points to this
  // object, and a copy would restore the sink a second time.
  ~FilterSpion() { SetMessageSink(std::move(alt_)); }
  FilterSpion(const FilterSpion&) = delete;
  FilterSpion& operator=(const FilterSpion&) = delete;
  bool gesehen() const { return gesehen_; }
  const AnsiString& text() const { return text_; }
  bool an() const { return an_; }

 private:
  bool gesehen_ = false;
  AnsiString text_;
  bool an_ = false;
  MessageSink alt_;
};

// The additional text holds two dates of ten characters each without a separator; what follows the
// twentieth character is ignored. A valid range replaces the caller's filter, otherwise that
// filter stays in force. sprache() must not be called here: the spy reads the filter only when a
// missing text is reported.
TEST_F(LabListe, TheDateRangeOfTheAdditionalText) {
  const struct {
    const char* ziffer;
    const char* datum;
    const char* zahn;
  } rows[] = {
      {"A1", "2022-12-31", "p1"}, {"A2", "2023-01-01", "p2"}, {"NEM", "2023-06-15", "p3"},
      {"nem", "2023-06-16", "p4"}, {"", "2023-06-17", "p5"},   {"A3", "2023-12-31", "p6"},
      {"A4", "2024-01-01", "p7"}, {"A5", "", "p8"},
  };
  beleg(0);
  for (const auto& r : rows) position({.ziffer = r.ziffer, .zahn = r.zahn, .datum = r.datum});
  // Both limits are included. p3 is left out for its number NEM, but "nem" stays because the
  // comparison is case-sensitive; an empty number stays too. p8 has no date and so lies in no
  // range. p2 shows that the caller's filter, which excludes it, has been replaced.
  const Lines imZeitraum = {"p2", "p4", "p5", "p6"};
  const Lines desAufrufers = {"p1", "p3", "p4", "p5", "p6", "p7", "p8"};
  const AnsiString zeitraumText = "lml_datum>='01.01.2023' and lml_datum<='31.12.2023' and lml_ziffer<>'NEM'";
  const struct {
    const char* zusatz;
    bool zeitraum;
  } cases[] = {
      {"01.01.202331.12.2023", true},
      {"01.01.202331.12.2023' --", true},
      {"", false},
      {"2023", false},
      {"Januar 2023 bis Dezember", false},
      {"01.01.2023", false},
      {"01.01.2023' or '1'='1", false},
      {"31.02.202331.12.2023", false},
  };
  for (const auto& c : cases) {
    setContext(1, kBeleg, "abr1", c.zusatz);
    TPSQLQuery& lml = data().TableLml;
    // The invoice's filter: everything but p2.
    lml.SetFilter("lml_zahn<>'p2'", [](const TRecord& r) { return r.FieldByName("lml_zahn").AsString() != "p2"; });
    lml.SetFiltered(true);
    Lines l;
    {
      // The inner block ends the spy before the checks of the cleared filter, so the fixture's own
      // sink is back by then.
      FilterSpion spion(lml);
      l = call(2, false, true, false, false, 0);
      ASSERT_TRUE(spion.gesehen());
      EXPECT_TRUE(spion.an()) << c.zusatz;
      EXPECT_EQ(spion.text(), c.zeitraum ? zeitraumText : AnsiString("lml_zahn<>'p2'")) << c.zusatz;
    }
    Lines zaehne;
    // Only a position line has exactly seven tabs and a tooth in front; rules start with a tab and
    // totals have fewer tabs. The first two characters are the tooth.
    for (const auto& s : l)
      if (!s.empty() && s[0] != '\t' && std::count(s.begin(), s.end(), '\t') == 7) zaehne.push_back(s.substr(0, 2));
    EXPECT_EQ(zaehne, c.zeitraum ? imZeitraum : desAufrufers) << c.zusatz;
    // The filter is removed after the list in either case, even when it was the caller's and no
    // range applied. A caller that needs its filter again has to set it again.
    EXPECT_FALSE(lml.Filtered()) << c.zusatz;
    EXPECT_EQ(lml.FilterText(), "") << c.zusatz;
  }
}

// A part of the range is a date only when it is exactly the short date form of a real day:
// two digits, the separator, two digits, the separator, four digits. Anything else, a
// blank typed between the dates included, is no date: no filter and no message.
TEST_F(LabListe, ARangeIsTwoShortDatesOfRealDaysOrNone) {
  // The captions are needed here so that an empty message list really means that the range was
  // passed over silently.
  sprache();
  beleg(0);
  const struct {
    const char* datum;
    const char* zahn;
  } rows[] = {
      {"2023-12-31", "q1"}, {"2024-01-01", "q2"}, {"2024-02-28", "q3"},
      {"2024-02-29", "q4"}, {"2024-03-31", "q5"}, {"2024-04-01", "q6"},
  };
  // The days lie around the ends of months and of the year. 29.02.2024 to 31.03.2024 must give q4
  // and q5 but not q6 of the next day. 29.02.2023 is not a real day, so that range is dropped and
  // all six are listed.
  for (const auto& r : rows) position({.zahn = r.zahn, .datum = r.datum});
  const Lines alle = {"q1", "q2", "q3", "q4", "q5", "q6"};
  const struct {
    const char* zusatz;
    Lines zaehne;
  } cases[] = {
      // A blank between the dates: the second part is " 31.03.202".
      {"29.02.2024 31.03.2024", alle},
      {" 1.03.202431.03.2024", alle},
      {"01.03.2024 1.04.2024", alle},
      {"1.3.2024  31.03.2024", alle},
      {"01.01.20241.3.2024  ", alle},
      {"31.02.202431.03.2024", alle},
      {"29.02.202331.03.2024", alle},
      {"01.01.202431.03.24  ", alle},
      {"01-01-202431-03-2024", alle},
      {"29.02.202431.03.2024", {"q4", "q5"}},
      {"31.12.202301.01.2024", {"q1", "q2"}},
      {"01.01.202429.02.2024", {"q2", "q3", "q4"}},
      // Both dates valid the other way round: a range without a day.
      {"01.01.202431.12.2023", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zusatz);
    setContext(1, kBeleg, "abr1", c.zusatz);
    Lines zaehne;
    for (const auto& z : call(2, false, true, false, false, 0))
      if (!z.empty() && z[0] == 'q') zaehne.push_back(z.substr(0, 2));
    EXPECT_EQ(zaehne, c.zaehne);
    EXPECT_EQ(messages->size(), 0u);
    EXPECT_FALSE(data().TableLml.Filtered());
  }
}

// After a list limited to 2023, the slip is searched again through the same shared query. It must
// find all three positions; a filter left behind would show only one.
TEST_F(LabListe, TheFilterIsGoneAfterTheList) {
  sprache();
  beleg(0);
  for (const char* datum : {"2022-06-01", "2023-06-01", "2024-06-01"}) position({.datum = datum});
  setContext(1, kBeleg, "abr1", "01.01.202331.12.2023");
  EXPECT_EQ(ask("#ELabListeTab#").kind, 1);
  TPSQLQuery& lml = data().TableLml;
  EXPECT_FALSE(lml.Filtered());
  EXPECT_EQ(lml.FilterText(), "");
  EXPECT_FALSE(lml.Active());
  ASSERT_TRUE(data().SucheLml(kBeleg));
  EXPECT_EQ(lml.RecordCount(), 3);
}

// Two failures at different points: a table that is missing and an amount that is no number. In
// both, the request must report one message, leave no filter on the shared query and let the next
// request succeed.
TEST_F(LabListe, AFailureInsideTheListStillClearsTheFilter) {
  const char* failures[] = {
      "DROP TABLE bel_leistung",
      "UPDATE lab_mat_leistung SET lml_einz_betr = 'NaN'",
  };
  for (const char* failure : failures) {
    SCOPED_TRACE(failure);
    sprache();
    // The row of the previous pass must go, and the new position must be stored before the failure
    // is set up, since the UPDATE needs a row to change.
    exec("DELETE FROM lab_mat_beleg; DELETE FROM lab_mat_leistung");
    beleg(0);
    position({});
    exec(failure);
    setContext(1, kBeleg, "abr1", "01.01.202331.12.2023");
    TPSQLQuery& lml = data().TableLml;
    // Kind 2 marks the failed request; the successful list in the test above gives 1. Through the
    // placeholder the exception becomes a message with the caption of Replace, while the direct
    // call further down lets it through to the caller.
    EXPECT_EQ(ask("#ELabListeTab#").kind, 2);
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
    EXPECT_EQ(messages->messages()[0].flags, MB_ICONSTOP);
    EXPECT_FALSE(messages->messages()[0].text.empty());
    // Otherwise the count of one message would not hold in the second pass.
    messages->clear();
    EXPECT_FALSE(lml.Filtered());
    EXPECT_EQ(lml.FilterText(), "");

    // A caller's filter goes too when the list fails under it.
    lml.SetFilter("lml_labor='1'", [](const TRecord& r) { return r.FieldByName("lml_labor").AsString() == "1"; });
    lml.SetFiltered(true);
    TStringList out;
    EXPECT_THROW(vergleich().LabListeTab(kBeleg, &out, 1, false, false, true, false, 1), Exception);
    EXPECT_FALSE(lml.Filtered());
    EXPECT_EQ(lml.FilterText(), "");

    // The next request works.
    EXPECT_EQ(ask("#PatNr#"), (Answer{0, "1\r\n"}));
    // Brings back the table dropped in the first pass, so that the second one fails on the amount
    // and not on the missing table. The columns must include those that katalog() fills. In the
    // second pass the table exists and nothing happens.
    exec("CREATE TABLE IF NOT EXISTS bel_leistung (bel_ziffer text PRIMARY KEY, bel_dr_zif text, bel_kateg text, "
         "bel_text text, bel_beschr text, bel_nur_charge bool)");
  }
}

}  // namespace
