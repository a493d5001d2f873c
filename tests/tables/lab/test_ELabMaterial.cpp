// The metals of a laboratory slip and its declaration of conformity against the test
// database: which positions they take, the names with their catalogue texts, the columns
// of the declaration with the batch number in pieces, the missing expiry date, the sample
// answers and the queries left closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LabBelegFixture.h"
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"

namespace {

using namespace labbeleg;

// Asks for the metals of a slip and for its declaration and compares the complete answers. The
// metals come back as one line of names joined by commas, the declaration as a table 90 columns
// wide under a heading and a rule. Each test fills the slip through the fixture and sets patient
// and slip with setContext before it asks. Expected rows are put together by Zeile, and several
// tests then look at the queries, the messages and the number of database round trips.
const std::string kKopf =
    "Material             Hersteller                   Chargen-/Lotnummer   CE-K.   Haltbar bis";
// Parentheses matter: with braces the string would hold the two characters of code 90 and '_'.
const std::string kLang(90, '_');

// A line of the declaration: material 20, manufacturer 28, batch 20, CE mark 10, date 8.
std::string Zeile(const std::string& material, const std::string& hersteller, const std::string& charge,
                  const std::string& ce, const std::string& datum) {
  // The widths and four blanks add up to 90: 20 + 28 + 20 + 10 + 8 + 4. Nothing is cut, so a
  // caller passes text already shortened to its column, and an empty field still fills its width
  // with blanks.
  return Links(material, 20) + " " + Links(hersteller, 28) + " " + Links(charge, 20) + " " + Links(ce, 10) + " " +
         Rechts(datum, 8);
}

class ELabMaterial : public LabBelegTest {
 protected:
  // The queries of the slip, its positions, the descriptions and the catalogue must all be closed
  // once an answer is complete.
  void expectGeschlossen() {
    EXPECT_FALSE(data().TableLmb.Active());
    EXPECT_FALSE(data().TableLml.Active());
    EXPECT_FALSE(data().TableLabBeschr.Active());
    EXPECT_FALSE(data().TableBel.Active());
  }
  // The list is a value answer of kind 0 that ends in a line break even when no metal is found, so
  // an empty list is "\r\n".
  Answer metall(const std::string& text) { return Answer{0, text + "\r\n"}; }
};

// Of the eight positions four are listed: type 3 and laboratory 1 are both required.
TEST_F(ELabMaterial, MetalsOfTheOwnLaboratoryWithTheirCatalogueTexts) {
  beleg();
  beschreibung(1, "Gold");
  beschreibung(2, "Palladium");
  beschreibung(3, "Silber");
  beschreibung(4, "Gips");
  beschreibung(5, "Kobalt");
  beschreibung(6, "Platin");
  // An empty catalogue text adds no parentheses, so M1 prints as plain "Gold".
  katalog("M1", "", "");
  katalog("M2", "", "Legierung");
  katalog("M3", "", "Legierung");
  position({.ziffer = "M1", .beschr = 1, .typ = 3});
  position({.ziffer = "M2", .beschr = 2, .typ = 3});
  // This position and the next three fail one condition each: laboratory 2, type 2, type 1 and no
  // laboratory.
  position({.ziffer = "M3", .beschr = 3, .labor = "2", .typ = 3});
  position({.ziffer = "M2", .beschr = 4, .typ = 2});
  position({.ziffer = "M2", .beschr = 4, .typ = 1});
  position({.ziffer = "M2", .beschr = 3, .labor = "NULL", .typ = 3});
  // NEM and M9 have no catalogue row and print the description alone. They are inserted against
  // the sort order, so Platin before Kobalt in the answer comes from the query.
  position({.ziffer = "NEM", .beschr = 5, .typ = 3});
  position({.ziffer = "M9", .beschr = 6, .typ = 3});
  // In the order of the position query: M1, M2, M9, NEM.
  setContext(1, kBeleg);
  EXPECT_EQ(ask("#ELabBelegMetall#"), metall("Gold, Palladium (Legierung), Platin, Kobalt"));
  expectGeschlossen();
  EXPECT_EQ(messages->size(), 0u);
}

// The expected lists fit a comma that is written only when the text so far is not empty. For {0,
// 0, 1} the text stays empty until "Gold"; for {1, 0, 2} it grows from "Gold" to "Gold, " and then
// to "Gold, , Platin".
TEST_F(ELabMaterial, EmptyNames) {
  // A metal is named by its description id; 0 has no description.
  const struct {
    std::vector<int> beschr;
    std::string liste;
  } cases[] = {
      {{0, 1}, "Gold"},
      {{0, 0, 1}, "Gold"},
      {{1, 0, 2}, "Gold, , Platin"},
      {{1, 0}, "Gold, "},
      {{0}, ""},
  };
  for (const auto& c : cases) {
    // Without this the metals of the case before would still belong to the same slip.
    leeren();
    beleg();
    beschreibung(1, "Gold");
    beschreibung(2, "Platin");
    for (const int b : c.beschr) position({.beschr = b, .typ = 3});
    setContext(1, kBeleg);
    EXPECT_EQ(ask("#ELabBelegMetall#"), metall(c.liste)) << c.liste;
  }
  // A catalogue text without a description still makes a name.
  leeren();
  beleg();
  katalog("0120", "", "Legierung");
  // The default code 0120 finds the catalogue row while description id 0 finds nothing, so the
  // blank before the parenthesis opens the name.
  position({.typ = 3});
  setContext(1, kBeleg);
  EXPECT_EQ(ask("#ELabBelegMetall#"), metall(" (Legierung)"));
}

TEST_F(ELabMaterial, NoSlipNoPositionsAndTheSample) {
  // This position belongs to slip 8 and must not show up in the answers for slip 7.
  position({.beschr = 1, .typ = 3, .beleg = kBeleg + 1});
  beschreibung(1, "Gold");
  setContext(1, kBeleg);
  EXPECT_EQ(ask("#ELabBelegMetall#"), metall(""));
  // With no position at all the declaration is completely empty, without heading or rule; a slip
  // whose positions are merely all passed over still gets both.
  EXPECT_EQ(ask("#ELabKonfErklEU#"), (Answer{1, ""}));
  beleg();
  EXPECT_EQ(ask("#ELabBelegMetall#"), metall(""));
  EXPECT_FALSE(data().TableLmb.Active());
  EXPECT_EQ(ask("#ELabKonfErklEU#"), (Answer{1, ""}));
  EXPECT_FALSE(data().TableLmb.Active());

  // Without a patient: a sample alloy and no declaration, nothing read.
  position({.beschr = 1, .typ = 3});
  // Slip 7 now has a gold position, so an answer of "Gold" would show that the sample had been
  // read from the database.
  setContext(0, kBeleg);
  const auto vorher = data().DatabaseRT.RoundTrips();
  const Answer beispiel = ask("#ELabBelegMetall#");
  EXPECT_EQ(beispiel.kind, 0);
  // More than two characters means that there is text besides the line break.
  EXPECT_GT(beispiel.text.size(), 2u);
  EXPECT_NE(beispiel, metall("Gold"));
  EXPECT_EQ(ask("#ELabKonfErklEU#"), (Answer{1, ""}));
  // One comparison covers both requests above, since the counter was taken before the first of
  // them.
  EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher);
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(ELabMaterial, DeclarationOfAMetalWithALongBatchNumber) {
  beleg();
  beschreibung(1, "Kobalt-Chrom-Molybdaen-Legierung");
  // The batch number has 44 characters and is cut into 20, 20 and 4 without regard to its hyphens.
  // The material of 32 characters breaks after a hyphen instead, because "Kobalt-Chrom-Molybdaen-"
  // would already take 23 of the 20 columns. Manufacturer, CE mark and date stand on the first
  // line only.
  position({.beschr = 1,
            .typ = 3,
            .charge = "LOT2024-0001234567890-ABCDEFGHIJ-KLMNOPQRSTU",
            .herstel = "Dentalmetall GmbH",
            .ce = "CE0123",
            .haltbar = "2027-03-31"});
  setContext(1, kBeleg);
  const Lines expected = {
      kKopf,
      kLang,
      "Kobalt-Chrom-        Dentalmetall GmbH            LOT2024-000123456789 CE0123     31.03.27",
      "Molybdaen-Legierung                               0-ABCDEFGHIJ-KLMNOPQ                    ",
      std::string(50, ' ') + "RSTU" + std::string(36, ' '),
  };
  for (const auto& l : expected) EXPECT_EQ(l.size(), 90u) << l;
  EXPECT_EQ(answer("#ELabKonfErklEU#"), expected);
  expectGeschlossen();
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(ELabMaterial, DeclarationColumns) {
  // A letter of its own for each piece of 20 makes a lost, repeated or swapped piece visible in
  // the expected rows.
  const std::string a(20, 'A'), b(20, 'B'), c3(20, 'C'), d(20, 'D'), e(20, 'E');
  // The rows show the limits of a position: at most four batch pieces and two material lines, with
  // as many lines printed as the longer of the two needs. The manufacturer is cut at 28, while the
  // CE mark is not cut: its 12 characters in a field of 10 move the date two columns to the right.
  const struct {
    const char* was;
    Posten pos;
    std::string beschr;
    Lines zeilen;
  } cases[] = {
      {"a batch of 100 loses its last 20",
       {.typ = 2, .charge = a + b + c3 + d + e, .herstel = "H", .ce = "CE1", .haltbar = "2026-01-05"},
       "Gips",
       {Zeile("Gips", "H", a, "CE1", "05.01.26"), Zeile("", "", b, "", ""), Zeile("", "", c3, "", ""),
        Zeile("", "", d, "", "")}},
      {"a batch of 45 gives three pieces", {.typ = 3, .charge = a + b + "12345"}, "Gold",
       {Zeile("Gold", "", a, "", ""), Zeile("", "", b, "", ""), Zeile("", "", "12345", "", "")}},
      {"the manufacturer is cut to 28",
       {.typ = 3, .charge = "L1", .herstel = "Dentalmetall Gesellschaft mbH & Co. KG", .ce = "CE0123",
        .haltbar = "2027-03-31"},
       "Gold", {Zeile("Gold", "Dentalmetall Gesellschaft mb", "L1", "CE0123", "31.03.27")}},
      {"a long CE mark pushes the date right", {.typ = 3, .ce = "CE0123456789", .haltbar = "2027-03-31"}, "Gold",
       {Links("Gold", 20) + " " + std::string(28, ' ') + " " + std::string(20, ' ') + " CE0123456789 31.03.27"}},
      {"no expiry date gives an empty field", {.typ = 3, .charge = "L1", .herstel = "H", .ce = "CE1"}, "Gold",
       {Zeile("Gold", "H", "L1", "CE1", "")}},
      {"a two-line material with a short batch", {.typ = 3, .charge = a}, "Kobalt-Chrom-Molybdaen-Legierung",
       {Zeile("Kobalt-Chrom-", "", a, "", ""), Zeile("Molybdaen-Legierung", "", "", "", "")}},
      {"a third material line is dropped", {.typ = 3}, "Kobalt-Chrom-Molybdaen-Legierung mit Zusatz von Titan",
       {Zeile("Kobalt-Chrom-", "", "", "", ""), Zeile("Molybdaen-Legierung", "", "", "", "")}},
      {"no description", {.typ = 2, .charge = "L1"}, "", {Zeile("", "", "L1", "", "")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    leeren();
    beleg();
    Posten p = c.pos;
    // Without a description text the id stays 0, for which no row exists, and the material column
    // is left blank.
    if (!c.beschr.empty()) {
      beschreibung(5, c.beschr);
      p.beschr = 5;
    }
    position(p);
    setContext(1, kBeleg);
    Lines expected = {kKopf, kLang};
    expected.insert(expected.end(), c.zeilen.begin(), c.zeilen.end());
    EXPECT_EQ(answer("#ELabKonfErklEU#"), expected);
  }
  EXPECT_EQ(Zeile("", "", "", "", "").size(), 90u);
  EXPECT_EQ(messages->size(), 0u);
}

// Taken are types 2 and 3 of laboratory 1 unless the code is NEM. The comparison heeds case, so
// "nem" is printed, and the exclusion also meets the type 2 position "NEM-Gips".
TEST_F(ELabMaterial, DeclarationTakesTheOwnLaboratorysMaterialsAndMetalsButNotNEM) {
  beleg();
  const struct {
    std::string name;
    std::string ziffer;
    std::string labor;
    int typ;
    // The later date given to Kobalt2 puts it last, whatever its code.
    std::string datum = "2024-03-01";
  } positionen[] = {
      {"Gips", "0120", "1", 2},    {"Gold", "0121", "1", 3},   {"Kobalt", "NEM", "1", 3},
      {"Kobalt2", "nem", "1", 3, "2024-03-02"},                {"Krone", "0122", "1", 1},
      {"Silber", "0123", "2", 3},  {"Ohne", "0124", "NULL", 3}, {"Sonst", "0125", "1", 4},
      {"NEM-Gips", "NEM", "1", 2},
  };
  int id = 0;
  for (const auto& p : positionen) {
    beschreibung(++id, p.name);
    position({.ziffer = p.ziffer, .beschr = id, .labor = p.labor, .typ = p.typ, .datum = p.datum});
  }
  setContext(1, kBeleg);
  const Lines expected = {kKopf, kLang, Zeile("Gips", "", "", "", ""), Zeile("Gold", "", "", "", ""),
                          Zeile("Kobalt2", "", "", "", "")};
  EXPECT_EQ(answer("#ELabKonfErklEU#"), expected);
  expectGeschlossen();
  // The metals list keeps the NEM metal.
  EXPECT_EQ(ask("#ELabBelegMetall#"), metall("Gold, Kobalt, Kobalt2"));

  // Only positions of no interest: the heading and its rule.
  leeren();
  beleg();
  // One position of laboratory 2 is enough for heading and rule, unlike a slip without any
  // position.
  position({.labor = "2", .typ = 3});
  EXPECT_EQ(answer("#ELabKonfErklEU#"), (Lines{kKopf, kLang}));
}

// Makers' names that need converting, repeated and of the same length as another one,
// between names of ASCII alone: each row prints its own maker.
TEST_F(ELabMaterial, DeclarationPrintsEveryRowsMakerOfAnyText) {
  // In UTF-8 both Müller and Möller take the same number of bytes, so a converted name kept by
  // length or by place instead of by content would print the wrong maker.
  beleg();
  beschreibung(1, "Gips");
  const struct {
    const char* herstel;  // UTF-8, as the server holds it
    const char* gedruckt;  // CP1252, as the declaration prints it
  } hersteller[] = {
      {"Dental M\xc3\xbcller GmbH", "Dental M\xfcller GmbH"}, {"Dental M\xc3\xb6ller GmbH", "Dental M\xf6ller GmbH"},
      {"Dental Roth GmbH", "Dental Roth GmbH"},                 {"Dental M\xc3\xbcller GmbH", "Dental M\xfcller GmbH"},
      {"Dental M\xc3\xb6ller GmbH", "Dental M\xf6ller GmbH"}, {"Kr\xc3\xa4mer", "Kr\xe4mer"},
      {"Dental M\xc3\xbcller GmbH", "Dental M\xfcller GmbH"},
  };
  Lines expected = {kKopf, kLang};
  int tag = 0;
  // The counter supplies the day as a single digit and so fixes the row order; the list can hold
  // nine makers at most before the date becomes invalid.
  for (const auto& h : hersteller) {
    ++tag;
    position({.beschr = 1, .typ = 2, .charge = "L" + std::to_string(tag), .herstel = h.herstel,
              .datum = "2024-03-0" + std::to_string(tag)});
    expected.push_back(Zeile("Gips", h.gedruckt, "L" + std::to_string(tag), "", ""));
  }
  setContext(1, kBeleg);
  EXPECT_EQ(answer("#ELabKonfErklEU#"), expected);
  expectGeschlossen();
  EXPECT_EQ(messages->size(), 0u);
}

// The positions taken look up their catalogue rows and descriptions in one request per
// table, however many there are.
TEST_F(ELabMaterial, OneLookupEachForTheSlipThePositionsAndTheTablesOfTheTakenPositions) {
  // Two of the four positions are taken by the declaration and one by the metals list, yet the
  // number of requests does not follow the number of positions.
  beleg();
  position({.typ = 3});
  position({.typ = 2});
  position({.typ = 1});
  position({.labor = "2", .typ = 3});
  setContext(1, kBeleg);
  const struct {
    const char* name;
    std::uint64_t lookups;
  } cases[] = {{"#ELabBelegMetall#", 2 + 2}, {"#ELabKonfErklEU#", 2 + 1}};
  for (const auto& c : cases) {
    const auto vorher = data().DatabaseRT.RoundTrips();
    ask(c.name);
    EXPECT_EQ(data().DatabaseRT.RoundTrips() - vorher, c.lookups) << c.name;
  }
}

}  // namespace
