// The laboratory order lists and notes of a slip against the test database: the priced
// list with its gross amounts and total, the order lists per laboratory, the sample lines,
// the notes per laboratory, the queries left closed and a failing column.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LabBelegFixture.h"
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"

namespace {

using namespace labbeleg;

// Compares the order lists and notes of a slip with complete expected texts. The priced list
// covers all positions of the slip in 90 columns and ends in a total, while each order list takes
// one laboratory and sets out services and metals in two blocks of 80 columns. The row helpers
// assemble expected lines from cells, and some tests write lines out in full so that the helpers
// do not merely confirm themselves. Other tests cover the sample without a patient, the number of
// database round trips and a request that fails halfway.
const std::string kPreisKopf =
    "Zahn  Leistung Beschreibung                                       Einzel  Anz. USt  Betrag";
const std::string kBestellKopf =
    "Zahn  Leistung  Beschreibung                                              Anzahl";
const std::string kLang(90, '_');
const std::string k80(80, '_');
// The short rule above the total ends at column 90 like the amounts, 82 blanks and 8 underscores.
const std::string kUnter = std::string(82, ' ') + std::string(8, '_');

// A line of the priced list, column by column: tooth 5, code 9, description 50 with no
// blank before the price 6, quantity 5, rate 3, amount 7.
std::string Preis(const std::string& zahn, const std::string& code, const std::string& beschr,
                  const std::string& einzel, const std::string& anzahl, const std::string& satz,
                  const std::string& betrag) {
  // The widths and blanks give 90 columns: 5 + 1 + 9 + 1 + 50 + 6 + 1 + 5 + 1 + 3 + 1 + 7. A cell
  // that is too long is not cut and widens the line.
  return Links(zahn, 5) + " " + Links(code, 9) + " " + Links(beschr, 50) + Rechts(einzel, 6) + " " +
         Rechts(anzahl, 5) + " " + Rechts(satz, 3) + " " + Rechts(betrag, 7);
}
// Text 80, one blank and amount 9 make 90, so the total ends under the amounts. The text must
// match the one that the fixture's SetUp writes to the language data.
std::string Gesamt(const std::string& betrag) { return Links("Gesamtbetrag, EUR", 80) + " " + Rechts(betrag, 9); }
// A line of an order list: tooth 5, code 9, description 57, quantity 6.
std::string Bestell(const std::string& zahn, const std::string& code, const std::string& beschr,
                    const std::string& anzahl) {
  // Adds up to 80 columns: 5 + 1 + 9 + 1 + 57 + 1 + 6. The description is 7 wider than in the
  // priced list, so the same text can break at another word.
  return Links(zahn, 5) + " " + Links(code, 9) + " " + Links(beschr, 57) + " " + Rechts(anzahl, 6);
}
// Both blocks keep title, column heading and rule when they have no rows, and one empty line parts
// them.
Lines BestellListe(const Lines& leistungen, const Lines& metalle) {
  Lines l = {"LEISTUNGEN", kBestellKopf, k80};
  l.insert(l.end(), leistungen.begin(), leistungen.end());
  for (const std::string& s : {std::string(), std::string("METALL"), kBestellKopf, k80}) l.push_back(s);
  l.insert(l.end(), metalle.begin(), metalle.end());
  return l;
}

class LabAuftrag : public LabBelegTest {
 protected:
  // With false the state of TableBel is left out of the check, as the tests do after the priced
  // list and after a failure.
  void expectGeschlossen(bool mitKatalog) {
    EXPECT_FALSE(data().TableLmb.Active());
    EXPECT_FALSE(data().TableLml.Active());
    EXPECT_FALSE(data().TableLabBeschr.Active());
    if (mitKatalog) EXPECT_FALSE(data().TableBel.Active());
  }
};

// Each amount is rounded before it is added: 2 x 10 x 1,19 = 23,80 twice and 1,61 give the total
// of 49,21.
TEST_F(LabAuftrag, PricedListRoundsEachGrossAmountOnItsDecimals) {
  beleg();
  // The catalogue row exists but its print code is empty, so the list shows the code 0120 itself;
  // 0121 has no row and prints the same way.
  katalog("0120", "");
  beschreibung(1, "Vollgusskrone");
  beschreibung(2, "Goldlegierung");
  position({.zahn = "21", .ziffer = "0120", .anzahl = "2", .einzel = "10", .mwst = "19", .beschr = 1});
  // The later date keeps this row second, since it shares laboratory and code with the first.
  position({.zahn = "22", .ziffer = "0120", .anzahl = "2", .einzel = "10", .mwst = "19", .beschr = 1,
            .datum = "2024-03-02"});
  // 1,50 x 1,07 is 1,605 exactly: 1,61; the same through doubles gives 1,60.
  position({.zahn = "23", .ziffer = "0121", .anzahl = "1", .einzel = "1.5", .mwst = "7", .beschr = 2, .typ = 3,
            .datum = "2024-03-03"});
  setContext(1, kBeleg);
  const Lines expected = {
      kPreisKopf,
      kLang,
      "21    0120      Vollgusskrone                                      10,00  2,00  19   23,80",
      "22    0120      Vollgusskrone                                      10,00  2,00  19   23,80",
      "23    0121      Goldlegierung                                       1,50  1,00   7    1,61",
      kUnter,
      "Gesamtbetrag, EUR                                                                    49,21",
  };
  for (const auto& l : expected) EXPECT_EQ(l.size(), 90u) << l;
  EXPECT_EQ(answer("#LabAuftragTab#"), expected);
  EXPECT_EQ(messages->size(), 0u);
  expectGeschlossen(false);
}

TEST_F(LabAuftrag, PricedListCells) {
  const std::string lang50(50, 'x');
  // The amounts show where digits are lost. Rate 16.6667 gives the factor 1,166667, cut to 1,1666,
  // and 100 becomes 116,66 instead of 116,67. Rounding the printed rate does not touch the amount:
  // 7.5 prints as 8, yet 10 becomes 10,75. Half a unit at 3,33 is 1,665 and rounds up to 1,67.
  const struct {
    const char* was;
    Posten pos;
    std::string beschr;       // "" for no description row
    std::string drZif;        // "NULL" for no catalogue row
    Lines zeilen;             // the position's lines
    // With one position per case the total repeats its amount.
    std::string summe;
  } cases[] = {
      {"rate 0 has no factor", {.anzahl = "3", .einzel = "1.5", .mwst = "0"}, "Modell", "NULL",
       {Preis("21", "0120", "Modell", "1,50", "3,00", "0", "4,50")}, "4,50"},
      {"a rate's hundredth is cut at four decimals", {.einzel = "100", .mwst = "16.6667"}, "Modell", "NULL",
       {Preis("21", "0120", "Modell", "100,00", "1,00", "17", "116,66")}, "116,66"},
      {"the rate is rounded to a whole number", {.einzel = "10", .mwst = "7.5"}, "Modell", "NULL",
       {Preis("21", "0120", "Modell", "10,00", "1,00", "8", "10,75")}, "10,75"},
      {"the quantity keeps its decimals", {.anzahl = "0.5", .einzel = "3.33", .mwst = "0"}, "Modell", "NULL",
       {Preis("21", "0120", "Modell", "3,33", "0,50", "0", "1,67")}, "1,67"},
      {"a price of 1000,00 widens the line", {.einzel = "1000", .mwst = "0"}, "Modell", "NULL",
       {Preis("21", "0120", "Modell", "1000,00", "1,00", "0", "1000,00")}, "1000,00"},
      {"a full description touches the price", {.mwst = "0"}, lang50, "NULL",
       {"21    0120      " + lang50 + " 10,00  1,00   0   10,00"}, "10,00"},
      {"the print code of the catalogue", {.mwst = "0"}, "Modell", "01 20",
       {Preis("21", "01 20", "Modell", "10,00", "1,00", "0", "10,00")}, "10,00"},
      {"an empty print code prints the code", {.mwst = "0"}, "Modell", "",
       {Preis("21", "0120", "Modell", "10,00", "1,00", "0", "10,00")}, "10,00"},
      {"no description row", {.mwst = "0"}, "", "NULL",
       {Preis("21", "0120", "", "10,00", "1,00", "0", "10,00")}, "10,00"},
      {"rendered and kind 4 positions are priced", {.mwst = "0", .labor = "NULL", .typ = 4, .erbracht = "true"},
       "Modell", "NULL", {Preis("21", "0120", "Modell", "10,00", "1,00", "0", "10,00")}, "10,00"},
      {"a third description line is dropped", {.mwst = "0"},
       "Teleskopkrone mit Primaerteil und Sekundaerteil aus hochgoldhaltiger Legierung, vestibulaer keramisch "
       "verblendet",
       "NULL",
       {Preis("21", "0120", "Teleskopkrone mit Primaerteil und Sekundaerteil", "10,00", "1,00", "0", "10,00"),
        std::string(16, ' ') + Links("aus hochgoldhaltiger Legierung, vestibulaer", 50) + std::string(24, ' ')},
       "10,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    leeren();
    beleg();
    Posten p = c.pos;
    // Id 5 is used only when there is a text; otherwise the position keeps id 0 and its
    // description column stays blank.
    if (!c.beschr.empty()) {
      beschreibung(5, c.beschr);
      p.beschr = 5;
    }
    // "NULL" means no catalogue row at all, whereas an empty string inserts a row with an empty
    // print code. Both cases must print the position's own code.
    if (c.drZif != "NULL") katalog(p.ziffer, c.drZif);
    position(p);
    setContext(1, kBeleg);
    // The heading, the rule and the two closing lines are the same for each case, so a case lists
    // just the lines of its position.
    Lines expected = {kPreisKopf, kLang};
    expected.insert(expected.end(), c.zeilen.begin(), c.zeilen.end());
    expected.push_back(kUnter);
    expected.push_back(Gesamt(c.summe));
    EXPECT_EQ(answer("#LabAuftragTab#"), expected);
  }
  // The price has 7 characters in a field of 6 and pushes the rest one column to the right, 91 in
  // all.
  EXPECT_EQ(Preis("21", "0120", "Modell", "1000,00", "1,00", "0", "1000,00").size(), 91u);
  EXPECT_EQ(messages->size(), 0u);
}

// A slip with a metal alone still shows the empty block of services first.
TEST_F(LabAuftrag, OrderListOfOneMetal) {
  beleg();
  beschreibung(1, "Goldlegierung");
  position({.zahn = "21", .ziffer = "0120", .anzahl = "2.5", .beschr = 1, .typ = 3});
  setContext(1, kBeleg);
  // The row is written out by hand: "21    0120      Goldlegierung" has 29 characters and is
  // filled to 74, where the quantity field of 6 begins. The quantity prints as 2,5 here, while the
  // priced list always shows two decimals.
  const Lines expected = {
      "LEISTUNGEN", kBestellKopf, k80, "", "METALL", kBestellKopf, k80,
      "21    0120      Goldlegierung" + std::string(74 - 29, ' ') + "   2,5",
  };
  EXPECT_EQ(expected.back().size(), 80u);
  EXPECT_EQ(kBestellKopf.size(), 80u);
  EXPECT_EQ(answer("#ELabAuftragTab#"), expected);
  expectGeschlossen(true);
}

// Services are types 1 and 2 that are not yet erbracht, where NULL counts like false; metals are
// type 3 whether erbracht or not. Type 4 appears in neither block.
TEST_F(LabAuftrag, OrderListsTakeTheirLaboratorysOpenServicesAndAllItsMetals) {
  beleg();
  katalog("0120", "01 20");
  katalog("0130", "");
  beschreibung(1, "Krone");
  beschreibung(2,
               "Teleskopkrone mit Primaerteil und Sekundaerteil aus hochgoldhaltiger Legierung, vestibulaer "
               "keramisch verblendet");
  // The description breaks at 57 columns: the first line has 51 characters and the next word of 16
  // does not fit. The second line ends after "keramisch", and the remaining word would be a third
  // line, which is dropped.
  const std::string l1 = "Teleskopkrone mit Primaerteil und Sekundaerteil aus";
  const std::string l2 = "hochgoldhaltiger Legierung, vestibulaer keramisch";
  // The tooth names the position; laboratories 1 to 4, an empty one and 5.
  for (const char* labor : {"1", "2", "3", "4"}) {
    const std::string l = labor;
    // Of the five positions per laboratory "s", "m" and "g" are expected. "e" drops out because it
    // is erbracht, "v" because of its type.
    position({.zahn = "s" + l, .ziffer = "0120", .beschr = 1, .labor = l, .typ = 1});
    position({.zahn = "m" + l, .ziffer = "0130", .anzahl = "2.5", .beschr = 1, .labor = l, .typ = 2,
              .erbracht = "false"});
    position({.zahn = "e" + l, .beschr = 1, .labor = l, .typ = 1, .erbracht = "true"});
    position({.zahn = "v" + l, .beschr = 1, .labor = l, .typ = 4});
    position({.zahn = "g" + l, .ziffer = "0140", .beschr = 2, .labor = l, .typ = 3, .erbracht = "true"});
  }
  // These three belong to no order list, having either no laboratory or number 5.
  position({.zahn = "n", .labor = "NULL", .typ = 1});
  position({.zahn = "nm", .labor = "NULL", .typ = 3});
  position({.zahn = "f", .labor = "5", .typ = 1});
  setContext(1, kBeleg);
  // The request for the own list reads laboratory 1, and F1, F2 and F3 read 2, 3 and 4, one more
  // than the digit in the name.
  const struct {
    const char* name;
    std::string l;
  } cases[] = {
      {"#ELabAuftragTab#", "1"}, {"#F1LabAuftragTab#", "2"}, {"#F2LabAuftragTab#", "3"}, {"#F3LabAuftragTab#", "4"}};
  for (const auto& c : cases) {
    // Code 0120 prints as "01 20" from the catalogue, 0130 has an empty print code and 0140 no
    // row, so both print as they are. A second description line leaves tooth, code and quantity
    // blank: 16 + 57 + 7 = 80.
    const Lines expected = BestellListe(
        {Bestell("s" + c.l, "01 20", "Krone", "1"), Bestell("m" + c.l, "0130", "Krone", "2,5")},
        {Bestell("g" + c.l, "0140", l1, "1"), std::string(16, ' ') + Links(l2, 57) + std::string(7, ' ')});
    EXPECT_EQ(answer(c.name), expected) << c.name;
    expectGeschlossen(true);
  }
  // A kind outside the laboratories has the headings only.
  TStringList out;
  // Position "f" does carry laboratory 5, so the empty blocks show that the kind is not simply
  // taken as a laboratory number.
  vergleich().LabAuftragTab(5, &out);
  EXPECT_EQ(out.Lines(), BestellListe({}, {}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(LabAuftrag, ASlipWithoutPositionsOrWithoutRow) {
  for (const bool mitBeleg : {true, false}) {
    SCOPED_TRACE(mitBeleg);
    leeren();
    if (mitBeleg) beleg();
    // The one position belongs to slip 8, so slip 7 has nothing to list.
    position({.beleg = kBeleg + 1});
    setContext(1, kBeleg);
    // A missing slip row is no error for the lists: they print the same frame as for an empty
    // slip, with a total of 0,00 and no message.
    EXPECT_EQ(answer("#LabAuftragTab#"), (Lines{kPreisKopf, kLang, kUnter, Gesamt("0,00")}));
    for (const char* name : {"#ELabAuftragTab#", "#F1LabAuftragTab#", "#F2LabAuftragTab#", "#F3LabAuftragTab#"})
      EXPECT_EQ(answer(name), BestellListe({}, {})) << name;
  }
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(LabAuftrag, SampleLinesWithoutPatient) {
  beleg();
  position({});
  // Patient 0 selects the sample, although slip 7 exists and has a position that could be listed.
  setContext(0, kBeleg);
  const Lines beispiel = {
      "Zahn  Leistung Beschreibung                            Anzahl   Einzel    Gesamt",
      k80,
      "18    001 0    Modell                                  1      0.000,00 000000.00",
      "17    012 0    Einstellung des ...                     2      0.000,00 000000.00",
      "18    903      Gold                                    4      0.000,00 000000.00",
      k80,
      "Summe, EUR                                                             01.560,00",
      "zzgl. 10% Laboraufschlag, EUR                                              60,00",
      k80,
      "Summe Gesamt, EUR                                                          60,00",
  };
  for (const auto& l : beispiel) EXPECT_EQ(l.size(), 80u) << l;
  // All five requests share one sample, the order lists included, and none of them may reach the
  // database.
  for (const char* name :
       {"#LabAuftragTab#", "#ELabAuftragTab#", "#F1LabAuftragTab#", "#F2LabAuftragTab#", "#F3LabAuftragTab#"}) {
    const auto vorher = data().DatabaseRT.RoundTrips();
    EXPECT_EQ(answer(name), beispiel) << name;
    EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher) << name;
  }
}

// The cells of all listed positions come from one lookup of the catalogue and one of the
// descriptions, however many positions there are.
TEST_F(LabAuftrag, OneLookupEachForTheSlipThePositionsAndTheCellsOfTheListedPositions) {
  beleg();
  position({});
  position({.typ = 3});
  position({.labor = "2"});
  setContext(1, kBeleg);
  const struct {
    const char* name;
    std::uint64_t lookups;
  } cases[] = {{"#LabAuftragTab#", 2 + 2}, {"#ELabAuftragTab#", 2 + 2}, {"#F3LabAuftragTab#", 2}};
  for (const auto& c : cases) {
    const auto vorher = data().DatabaseRT.RoundTrips();
    answer(c.name);
    EXPECT_EQ(data().DatabaseRT.RoundTrips() - vorher, c.lookups) << c.name;
  }
}

TEST_F(LabAuftrag, NotesPerLaboratory) {
  // The four texts are the own note and those of the three outside laboratories. Line breaks of
  // both kinds and outer blanks must come back unchanged, with one line break added at the end; an
  // empty note gives no line at all.
  beleg(kBeleg, "Zeile 1\nZeile 2", "", "  Fremd 2  ", "Fremd 3\r\nzweite Zeile");
  setContext(1, kBeleg);
  const struct {
    const char* name;
    Answer answer;
  } cases[] = {
      {"#ELabAuftragNotiz#", {1, "Zeile 1\nZeile 2\r\n"}},
      {"#F1LabAuftragNotiz#", {1, ""}},
      {"#F2LabAuftragNotiz#", {1, "  Fremd 2  \r\n"}},
      {"#F3LabAuftragNotiz#", {1, "Fremd 3\r\nzweite Zeile\r\n"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ask(c.name), c.answer) << c.name;
    EXPECT_FALSE(data().TableLmb.Active()) << c.name;
  }
  // A note of several lines is one entry; any kind beyond the third outside laboratory
  // reads its column.
  const struct {
    signed char art;
    Lines out;
  } direkt[] = {{1, {"Zeile 1\nZeile 2"}}, {2, {}}, {9, {"Fremd 3\r\nzweite Zeile"}}, {0, {"Fremd 3\r\nzweite Zeile"}}};
  for (const auto& c : direkt) {
    TStringList out;
    // The entry put in first must survive, because the note is appended to the list and does not
    // replace it.
    out.Add("davor");
    vergleich().LabAuftragNotiz(c.art, &out);
    Lines expected = {"davor"};
    expected.insert(expected.end(), c.out.begin(), c.out.end());
    // The conversion to int makes a failure print the number and not the character with that code.
    EXPECT_EQ(out.Lines(), expected) << int{c.art};
  }
  // Without a patient the slip's note is still read; a NULL note or a missing slip gives
  // nothing.
  setContext(0, kBeleg);
  // Notes differ from the order lists in this point, which answer with the sample when the patient
  // is 0.
  EXPECT_EQ(ask("#ELabAuftragNotiz#"), (Answer{1, "Zeile 1\nZeile 2\r\n"}));
  leeren();
  beleg();
  setContext(1, kBeleg);
  EXPECT_EQ(ask("#ELabAuftragNotiz#"), (Answer{1, ""}));
  setContext(1, kBeleg + 1);
  EXPECT_EQ(ask("#ELabAuftragNotiz#"), (Answer{1, ""}));
  EXPECT_FALSE(data().TableLmb.Active());
  EXPECT_EQ(messages->size(), 0u);
}

// A quantity that is no number fails the priced list at its second position; a renamed
// column is a field the list asks for and does not find.
TEST_F(LabAuftrag, AFailureEndsTheRequestAndLeavesTheQueriesClosed) {
  // The changed quantity disappears with the rows, but a renamed column outlasts leeren and needs
  // the statement in zurueck.
  const struct {
    const char* name;
    std::string fehler;
    std::string zurueck;
    std::string meldung;  // "" for any text
  } cases[] = {
      {"#LabAuftragTab#", "UPDATE lab_mat_leistung SET lml_anzahl = 'NaN' WHERE lml_zahn = '22'", "", ""},
      {"#F1LabAuftragTab#", "ALTER TABLE lab_mat_leistung RENAME COLUMN lml_erbracht TO alt",
       "ALTER TABLE lab_mat_leistung RENAME COLUMN alt TO lml_erbracht", "TableLml: Field 'lml_erbracht' not found"},
      {"#F2LabAuftragNotiz#", "ALTER TABLE lab_mat_beleg RENAME COLUMN lmb_fremd2_memo TO alt",
       "ALTER TABLE lab_mat_beleg RENAME COLUMN alt TO lmb_fremd2_memo", "TableLmb: Field 'lmb_fremd2_memo' not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    leeren();
    beleg();
    beschreibung(1, "Krone");
    katalog("0120", "");
    // Laboratory 2 is the one that #F1LabAuftragTab# reads, so both positions concern that list as
    // well as the priced one.
    position({.zahn = "21", .beschr = 1, .labor = "2"});
    position({.zahn = "22", .beschr = 1, .labor = "2"});
    // The change has to come after the inserts, since beleg and position name the columns that two
    // of the cases rename.
    exec(c.fehler);
    setContext(1, kBeleg);
    EXPECT_EQ(ask(c.name).kind, 2);
    // Being fatal, this check stops the test before messages()[0] is read from an empty list.
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
    EXPECT_EQ(messages->messages()[0].flags, MB_ICONSTOP);
    EXPECT_FALSE(messages->messages()[0].text.empty());
    if (!c.meldung.empty()) EXPECT_EQ(messages->messages()[0].text, c.meldung);
    // Each case expects exactly one message, so the one just checked must go.
    messages->clear();
    expectGeschlossen(false);
    // A plain request right after the failure shows that the engine still answers.
    EXPECT_EQ(ask("#PatNr#"), (Answer{0, "1\r\n"}));
    // The column needs its old name again before the next case inserts its rows.
    if (!c.zurueck.empty()) exec(c.zurueck);
  }
}

}  // namespace
