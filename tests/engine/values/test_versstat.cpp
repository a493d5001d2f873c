// The insurance status valid at the treatment start of an invoice or at the issue date of
// an orthodontic plan, in the fixed-width forms of the orthodontic forms, and the status
// value composed from it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Uhr.h"
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"

namespace {

using Opt = std::optional<std::string>;

// Keeps an absent value apart from an empty one: nullopt becomes NULL and an empty string becomes
// ''. Several cases below depend on that difference.
std::string Sql(const Opt& v) { return v ? "'" + *v + "'" : "NULL"; }

// One status row with defaults that make it valid in 2022 and give the plain old-form line. A test
// names only the fields it varies; designated initializers must follow the order of declaration,
// so the members cannot be rearranged freely.
struct Status {
  std::string ab = "2020-01-01";
  Opt kasNr = "123456789";
  // Empty by default, so the status line falls back to the insurer number.
  Opt karte = "";
  Opt versNr = "A123456789";
  Opt mart = "1";
  Opt ergaen = "1";
  Opt bezeichnung = "Kasse";
  Opt vknr = "";
  // NULL by default, meaning a card without an expiry date.
  Opt gueltigBis;
  Opt karteArt = "1";
};

// Fixture for status rows, invoices and plans. Its clock stands in 2024, late enough for the
// filler "0"; tests of the older blank filler move it back.
class InsuranceStatus : public EngineFixture {
 protected:
  // A status row of the patient (UTF-8 texts).
  void status(int patNr, const Status& s) {
    exec("INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_kasnr_karte, vs_versicherten_nr,"
         " vs_mart, vs_ergaen, vs_kas_bezeichnung, vs_vknr, vs_kvk_gueltig_bis, vs_karte_art) VALUES (" +
         std::to_string(patNr) + ", '" + s.ab + "', " + Sql(s.kasNr) + ", " + Sql(s.karte) + ", " + Sql(s.versNr) +
         ", " + Sql(s.mart) + ", " + Sql(s.ergaen) + ", " + Sql(s.bezeichnung) + ", " + Sql(s.vknr) + ", " +
         Sql(s.gueltigBis) + ", " + Sql(s.karteArt) + ")");
  }
  // A patient with an invoice (number 1, biller abr1) and an orthodontic plan (number 1)
  // both dated 01.01.2022, and one status row.
  void patientMit(int patNr, const Status& s) {
    // Invoice and plan both take the patient's number, so setContext(n, n) finds either of them.
    // Their date in 2022 lies after the default start of the status row, which makes that row the
    // valid one.
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (" + std::to_string(patNr) + ", 'P');"
         "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_behandl_beginn) VALUES (" +
         std::to_string(patNr) + ", 'abr1', '2022-01-01');"
         "INSERT INTO kfo_plan (pat_nr, plan_nr, ausgestellt) VALUES (" + std::to_string(patNr) + ", " +
         std::to_string(patNr) + ", '2022-01-01')");
    status(patNr, s);
  }
  Answer text(const std::string& utf8) { return Answer{0, Cp(utf8) + "\r\n"}; }
  // Covers the two queries that a request opens and closes itself. The invoice query is not among
  // them, because it stays open after a request.
  void expectQueriesClosed() {
    EXPECT_FALSE(data().TableVersStat.Active());
    EXPECT_FALSE(data().TableKfoPlan.Active());
  }

  FesteUhr uhr{2024, 3, 25};
};

// Pads a name to the 28 characters of the form field. The name must not be longer than that, since
// the unsigned difference would wrap around.
std::string Name28(const std::string& s) { return s + std::string(28 - s.size(), ' '); }

TEST_F(InsuranceStatus, TheRowValidAtTheTreatmentStart) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei');"
       "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_behandl_beginn) VALUES"
       " (1, 'abr1', '2021-06-30'), (2, 'abr1', '2021-07-01'), (3, 'abr1', '2019-12-31'),"
       " (4, 'abr2', '2021-07-01'), (5, 'abr1', NULL)");
  Status s;
  s.ab = "2021-07-01";
  s.bezeichnung = "Zweite Kasse";
  status(1, s);  // the later row first: the query orders them
  s.ab = "2020-01-01";
  s.bezeichnung = "Erste Kasse";
  status(1, s);
  // Another patient's older row never applies.
  s.ab = "2010-01-01";
  s.bezeichnung = "Fremde Kasse";
  status(2, s);
  // Where no row applies the answer is one blank, not 28: the padding belongs to a name that was
  // read.
  const struct {
    int rechnNr;
    std::string wert;
  } cases[] = {
      {1, Name28("Erste Kasse")},
      {2, Name28("Zweite Kasse")},
      {3, " "},  // before every row
      {4, " "},  // the invoice belongs to another biller
      {5, " "},  // no treatment start: 30.12.1899
      {6, " "},  // no invoice
  };
  for (const auto& c : cases) {
    setContext(1, c.rechnNr);
    EXPECT_EQ(ask("#KKNameKfo#"), text(c.wert)) << c.rechnNr;
    expectQueriesClosed();
  }
  // The invoice query stays on the invoice it read.
  setContext(1, 2);
  // Asked only for its effect on the invoice query, which must still stand on invoice 2
  // afterwards; the request is then repeated on that open query.
  ask("#VsNrKfo#");
  ASSERT_TRUE(data().TableRechnung.Active());
  EXPECT_EQ(data().TableRechnung.FieldByName("re_rechn_nr").AsInteger(), 2);
  EXPECT_EQ(ask("#VsNrKfo#"), text("A123456789"));
  EXPECT_EQ(messages->size(), 0u);
}

// The plan values use the same rule for the valid row, with the issue date in place of the
// treatment start and today's date when that is NULL.
TEST_F(InsuranceStatus, ThePlanDateOrTodayForAPlanNotIssued) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei');"
       "INSERT INTO kfo_plan (pat_nr, plan_nr, ausgestellt) VALUES"
       " (1, 10, NULL), (1, 11, '2021-05-05'), (2, 13, '2024-01-01')");
  Status s;
  // The row from June 2024 lies after the clock's 25.03.2024 and must not be chosen yet, although
  // it is the newest.
  for (const auto& [ab, name] : {std::pair{"2020-01-01", "Alt"}, {"2024-01-01", "Heute"}, {"2024-06-01", "Zukunft"}}) {
    s.ab = ab;
    s.bezeichnung = name;
    status(1, s);
  }
  const struct {
    int planNr;
    std::string wert;
  } cases[] = {
      {10, Name28("Heute")},  // no issue date: the row valid on 25.03.2024
      {11, Name28("Alt")},
      {12, " "},  // no such plan
      {13, " "},  // another patient's plan
  };
  for (const auto& c : cases) {
    setContext(1, c.planNr);
    EXPECT_EQ(ask("#KKNameKfoPl#"), text(c.wert)) << c.planNr;
    expectQueriesClosed();
  }
  // The clock moves to the very day on which the last row begins, and the same plan without an
  // issue date now answers that row.
  uhr.stelle(2024, 6, 1, 0, 0, 0);
  setContext(1, 10);
  EXPECT_EQ(ask("#KKNameKfoPl#"), text(Name28("Zukunft")));
  EXPECT_EQ(messages->size(), 0u);
}

// The date is shortened to month and two-digit year. A missing date gives five blanks, the same
// width as "12.25", so the fields after it on the form keep their place.
TEST_F(InsuranceStatus, CardValidityAsMonthAndYear) {
  Status s;
  s.gueltigBis = "2025-12-31";
  patientMit(1, s);
  s.gueltigBis.reset();
  patientMit(2, s);
  const struct {
    int patNr;
    const char* wert;
  } cases[] = {{1, "12.25"}, {2, "     "}};
  for (const auto& c : cases) {
    setContext(c.patNr, c.patNr);
    EXPECT_EQ(ask("#VkGKfo#"), text(c.wert)) << c.patNr;
    EXPECT_EQ(ask("#VkGKfoPl#"), text(c.wert)) << c.patNr;
  }
}

// The line has three parts: the insurer number filled to ten characters, the insured number filled
// to twelve with a blank after it, and the kind with supplement and fillers. For ordinary lengths
// that is 30 characters with the kind at position 24; parts that are too long push the rest to the
// right.
TEST_F(InsuranceStatus, StatusLineOfTheInsurerNumber) {
  // The supplement takes two places after the kind, then four fillers follow: "6" gives 1, 06,
  // 0000 and "12" gives 1, 12, 0000. "1", "0" and an empty supplement are not shown and leave two
  // fillers. A card number counts only with exactly nine characters; with any other filled length,
  // characters 4 to 10 of a 12-digit insurer number are used, so 101234567890 becomes 2345678, and
  // a 7-digit one is taken whole.
  const struct {
    const char* was;
    Status s;
    std::string zeile;
  } cases[] = {
      // Old form, empty card number: "10" and characters 4 to 9 of the 9-character number
      // with one blank, the insured number filled to 22, the kind and six fillers.
      {"old, example", Status{}, "10456789  A123456789   1000000"},
      {"old, card number NULL", Status{.karte = std::nullopt}, "10456789  A123456789   1000000"},
      {"old, card number of 9", Status{.kasNr = "1234567", .karte = "987654321", .versNr = "V1", .mart = "2",
                                       .ergaen = "0"},
       "987654321 V1           2000000"},
      {"old, card number of another length, 12 digits",
       Status{.kasNr = "101234567890", .karte = "12345", .versNr = "V", .mart = "1"},
       "2345678   V            1000000"},
      {"old, card number of another length, 7 digits", Status{.kasNr = "1234567", .karte = "123", .versNr = "V"},
       "1234567   V            1000000"},
      // New form: the card number and the supplement are not read.
      {"new form", Status{.kasNr = "104361234567", .karte = "987654321", .versNr = "X000000001", .mart = "5",
                          .ergaen = "6"},
       "3612345   X000000001   5000000"},
      {"old, supplement 6", Status{.ergaen = "6"}, "10456789  A123456789   1060000"},
      {"old, supplement 12", Status{.ergaen = "12"}, "10456789  A123456789   1120000"},
      {"old, supplement empty", Status{.ergaen = ""}, "10456789  A123456789   1000000"},
      {"old, supplement of three", Status{.ergaen = "123"}, "10456789  A123456789   11230000"},
      {"long parts are not cut", Status{.kasNr = "1", .karte = "1234567890", .versNr = "123456789012345"},
       "1         123456789012345 1000000"},
      {"no kind", Status{.mart = std::nullopt}, "10456789  A123456789   0000000"},
  };
  // The patient number is the position of the case, starting at 1. Both loops must count alike so
  // that each expectation meets its own row.
  int patNr = 0;
  for (const auto& c : cases) patientMit(++patNr, c.s);
  patNr = 0;
  for (const auto& c : cases) {
    ++patNr;
    setContext(patNr, patNr);
    EXPECT_EQ(ask("#KKNrKfo#"), text(c.zeile)) << c.was;
  }
  expectQueriesClosed();
}

// Today's date decides the filler, not the date of the invoice: rows and invoices stay the same
// and only the clock crosses from 30 June to 1 July 2018. The supplement "6" keeps its place
// either way, behind a blank or a zero.
TEST_F(InsuranceStatus, BeforeJuly2018TheFillerIsABlank) {
  patientMit(1, Status{});
  patientMit(2, Status{.ergaen = "6"});
  const struct {
    int jahr, monat, tag, patNr;
    const char* zeile;
  } cases[] = {
      {2018, 6, 30, 1, "10456789  A123456789   1      "},
      {2018, 6, 30, 2, "10456789  A123456789   1 6    "},
      {2018, 7, 1, 1, "10456789  A123456789   1000000"},
      {2018, 7, 1, 2, "10456789  A123456789   1060000"},
  };
  for (const auto& c : cases) {
    uhr.stelle(c.jahr, c.monat, c.tag, 0, 0, 0);
    setContext(c.patNr, c.patNr);
    EXPECT_EQ(ask("#KKNrKfo#"), text(c.zeile)) << c.tag << "." << c.monat << " patient " << c.patNr;
  }
}

// The name fills 28 places, of which at most 27 carry text, so a name of exactly 28 also loses its
// last character. The code follows only if it has exactly two characters; with one or three it is
// left out and the value ends after 28.
TEST_F(InsuranceStatus, InsurerNameWithItsTwoCharacterCode) {
  const struct {
    Opt name;
    Opt vknr;
    std::string wert;
  } cases[] = {
      {"Betriebskrankenkasse Müller & Söhne GmbH", "AB", "Betriebskrankenkasse Müller AB"},  // 40: 27 and a blank
      {"AOK Niedersachsen Hannover-1", "AB", "AOK Niedersachsen Hannover- AB"},          // exactly 28
      {"AOK Niedersachsen Hannover-1", "ABC", "AOK Niedersachsen Hannover- "},           // a code of 3
      {"Kasse Süd", "A", "Kasse Süd                   "},
      {"Kasse", std::nullopt, Name28("Kasse")},
      {std::nullopt, "12", Name28("") + "12"},
  };
  int patNr = 0;
  // Each case differs in name and code only; all other fields keep the defaults of the row.
  for (const auto& c : cases) patientMit(++patNr, Status{.bezeichnung = c.name, .vknr = c.vknr});
  patNr = 0;
  for (const auto& c : cases) {
    ++patNr;
    setContext(patNr, patNr);
    EXPECT_EQ(ask("#KKNameKfo#"), text(c.wert)) << c.wert;
    EXPECT_EQ(ask("#KKNameKfoPl#"), text(c.wert)) << c.wert;
  }
  setContext(1, 1);
  // 28 places for the name, two for the code and two for the line end. Counted in UTF-8, the
  // umlaut would add a byte and the field would be cut one letter too early.
  EXPECT_EQ(ask("#KKNameKfo#").text.size(), 30u + 2u);  // CP1252: one byte per umlaut
}

// The plan form takes characters 4 to 10 of the insurer number and adds no padding: 104361234567
// gives 3612345 and 12345 gives just 45. With three characters or fewer nothing is left, and the
// answer is an empty value, not a blank.
TEST_F(InsuranceStatus, InsurerNumberOfThePlanFormAndTheInsuredNumber) {
  const struct {
    Opt kasNr;
    const char* wert;
  } cases[] = {{"104361234567", "3612345"}, {"123456789", "456789"}, {"12345", "45"}, {"123", ""}, {std::nullopt, ""}};
  int patNr = 0;
  for (const auto& c : cases) {
    ++patNr;
    // Each patient gets an insured number of its own, so a value read from another patient's row
    // would be noticed.
    patientMit(patNr, Status{.kasNr = c.kasNr, .versNr = "V" + std::to_string(patNr)});
  }
  patNr = 0;
  for (const auto& c : cases) {
    ++patNr;
    setContext(patNr, patNr);
    EXPECT_EQ(ask("#KKNrKfoPl#"), text(c.wert)) << c.wert;
    EXPECT_EQ(ask("#VsNrKfoPl#"), text("V" + std::to_string(patNr)));
    EXPECT_EQ(ask("#VsNrKfo#"), text("V" + std::to_string(patNr)));
  }
}

// Five characters: the kind, two for the supplement and two fillers. "6" gives 1, 06, 00 and "12"
// gives 1, 12, 00. The supplement is used only if the card kind is exactly "1"; "2", NULL and "1 "
// with a trailing blank all drop it.
TEST_F(InsuranceStatus, StatusValueOfTheCardKindAndSupplement) {
  const struct {
    Opt karteArt;
    Opt ergaen;
    const char* wert;
  } cases[] = {
      {"1", "1", "10000"}, {"1", "0", "10000"}, {"1", "6", "10600"}, {"1", "12", "11200"},
      // An empty supplement takes two fillers like "1" and "0": five characters.
      {"1", "", "10000"},  {"1", std::nullopt, "10000"},
      {"2", "6", "10000"}, {std::nullopt, "6", "10000"}, {"1 ", "6", "10000"},
  };
  int patNr = 0;
  for (const auto& c : cases) patientMit(++patNr, Status{.ergaen = c.ergaen, .karteArt = c.karteArt});
  patNr = 0;
  for (const auto& c : cases) {
    ++patNr;
    setContext(patNr, patNr);
    EXPECT_EQ(ask("#VsStatKfo#"), text(c.wert)) << patNr;
    EXPECT_EQ(ask("#VsStatKfoPl#"), text(c.wert)) << patNr;
    // Composing the value leaves the two fillers in this public buffer, so its content after the
    // request is part of what is checked.
    EXPECT_EQ(vergleich().Puffer1, "00");
  }
  expectQueriesClosed();

  // Before July 2018 the same rows are answered with blanks as fillers.
  uhr.stelle(2018, 6, 30);
  const struct {
    int patNr;
    // The numbers refer to the positions in the list above: 3 has supplement "6", 4 has "12", 5 an
    // empty one and 7 a card of kind "2".
    const char* wert;
  } vorher[] = {{1, "1    "}, {3, "1 6  "}, {4, "112  "}, {5, "1    "}, {7, "1    "}};
  for (const auto& c : vorher) {
    setContext(c.patNr, c.patNr);
    EXPECT_EQ(ask("#VsStatKfo#"), text(c.wert)) << c.patNr;
    EXPECT_EQ(vergleich().Puffer1, "  ");
  }
}

// The patient exists but has no status row, invoice or plan. The composed value still keeps its
// five places, whereas the single fields shrink to one blank.
TEST_F(InsuranceStatus, WithoutARowTheStatusValueIsBuiltFromBlanks) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins')");
  setContext(1, 1);
  // Every field answers one blank: no card kind "1", the kind a blank.
  EXPECT_EQ(ask("#VsStatKfo#"), text(" 0000"));
  EXPECT_EQ(ask("#KKNrKfo#"), text(" "));
  EXPECT_EQ(ask("#VkGKfoPl#"), text(" "));
}

// Leaving the two queries open after an error would disturb the requests that follow, so they are
// closed on this way out too.
TEST_F(InsuranceStatus, TheQueriesAreClosedAlsoAfterAFailure) {
  patientMit(1, Status{});
  setContext(1, 1);  // the context loading reads the column too
  // Renamed only after the context is set; done earlier, the loading would already meet the
  // missing column.
  exec("ALTER TABLE versichertenstatus RENAME COLUMN vs_vknr TO vs_vknr_alt");
  EXPECT_EQ(ask("#KKNameKfoPl#"), (Answer{2, ""}));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_EQ(messages->messages()[0].text, "TableVersStat: Field 'vs_vknr' not found");
  expectQueriesClosed();
  // The next request opens them again.
  EXPECT_EQ(ask("#VsNrKfoPl#"), text("A123456789"));
  // This value does not need the renamed column and succeeds, which shows that the failure before
  // it left nothing behind.
  EXPECT_EQ(ask("#VsNrKfo#"), text("A123456789"));
  expectQueriesClosed();
}

}  // namespace
