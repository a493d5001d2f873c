// The invoice, dunning and payment values and the orthodontic diagnosis columns, asked as
// the host asks them after SetData, on rows each test writes itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Vergleich_func.h"
#include "platform/DateTime.h"
#include "support/EngineFixture.h"

namespace {

// Today for every test: 26.12.2026, 09:30.
constexpr const char* kHeute = "26.12.2026";

// These build the answers the tests expect. A value is kind 0 and ends in CR LF even when its text
// is empty, a block is kind 1, and Block({}) stands for a block without lines, so using the wrong
// helper fails on the kind alone.
Answer Wert(const AnsiString& text) { return Answer{0, text + "\r\n"}; }
Answer Block(std::initializer_list<std::string_view> zeilen) { return Answer{1, Crlf(zeilen)}; }

class InvoiceValues : public EngineFixture {
 protected:
  // The clock is set before the base fixture starts, so anything that asks for the time during
  // start-up already gets the fixed day. A TDateTime counts days with the time as the fraction,
  // which is why the two Val parts can be added: 09:30 adds about 0.396.
  void SetUp() override {
    SetClock([] { return TDateTime(EncodeDate(2026, 12, 26).Val + EncodeTime(9, 30, 0, 0).Val); });
    EngineFixture::SetUp();
  }
  void TearDown() override {
    // The base fixture goes down while the clock is still fixed. The empty function then ends the
    // override, which would otherwise last into later tests of the same process.
    EngineFixture::TearDown();
    SetClock({});
  }

  // Tests read this counter before and after a request: an unchanged count proves the answer came
  // from data already loaded, a higher one proves a new query.
  std::uint64_t trips() { return data().DatabaseRT.RoundTrips(); }

  // A biller with its dunning fees and payment target, a patient, and invoice 100 of the
  // open-amount example with its dates and fields.
  void grunddaten() {
    // The gaps are deliberate: the fourth dunning fee and re_datumae1 are NULL, and the third and
    // fourth dunning dates are not given, so tests can tell an empty column from a missing row.
    // The third fee, 1234567.895, lies on a rounding half.
    exec(
        "INSERT INTO abrechner (ab_abk, ab_name, ab_mahngebuer1, ab_mahngebuer2, ab_mahngebuer3, ab_mahngebuer4, "
        "ab_zahlungsziel) VALUES ('abr1', 'Praxis', 1234.5, 2.5, 1234567.895, NULL, 21);"
        "INSERT INTO patient (pa_pat_nr, pa_name, pa_vorname) VALUES (1, 'Muster', 'Anna');"
        "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, "
        "re_anzahlung, re_datum, re_zahlungsziel, re_behandl_beginn, re_behandl_ende, re_mahn_dat1, re_mahn_dat2, "
        "re_plan_nr, re_raten, re_mwst, re_datum01, re_datumae1) VALUES (100, 'abr1', 100, 5, 1.5, 2, 20, "
        "'2023-12-01', '2023-12-31', '2023-10-02', '2023-11-30', '2024-01-15', '2024-02-29', 7, '3', '19', "
        "'2024-01-05', NULL)");
  }
};

TEST_F(InvoiceValues, AmountsHaveTwoDecimalsAndArePaddedToTen) {
  grunddaten();
  const struct {
    const char* betrag;
    const char* aufgefuellt;
    const char* ohne;
  } cases[] = {
      {"1234.5", "   1234,50", "1234,50"},
      {"1234567.89", "1234567,89", "1234567,89"},      // ten characters: no blank
      {"12345678.9", "12345678,90", "12345678,90"},    // longer: not cut
      {"12.345", "     12,35", "12,35"},               // half away from zero
      {"-12.345", "    -12,35", "-12,35"},
      {"0.005", "      0,01", "0,01"},
      {"-0.005", "     -0,01", "-0,01"},
      {"12.3449", "     12,34", "12,34"},
      {"0", "      0,00", "0,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.betrag);
    // The amount is pasted into the SQL as written, so the test itself never turns 12.345 into a
    // floating-point number that could fall to either side of the half. The UPDATE needs no WHERE
    // because this test has one invoice.
    exec(std::string("UPDATE rechnung SET re_betrag = ") + c.betrag);
    // A context keeps the invoice row it has read, so the changed amount shows only after a new
    // context is set.
    setContext(1, 100);
    EXPECT_EQ(ask("#RechnBetrag#"), Wert(c.aufgefuellt));
    EXPECT_EQ(ask("#TRechnBetrag#"), Wert(c.ohne));
    // The total check of the invoice tables asks for the padded form.
    EXPECT_EQ(vergleich().GetRechnBetrag(100, "re_betrag", false), c.aufgefuellt);
  }
}

// The names with T give the same amount without padding. Blanks fill the other form up to ten
// characters: "88,50" has five, so five blanks go before it.
TEST_F(InvoiceValues, EachAmountColumnAndTheOpenAmount) {
  grunddaten();
  setContext(1, 100);
  const struct {
    const char* name;
    const char* wert;
  } cases[] = {
      {"#RechnBetrag#", "    100,00"},        {"#TRechnBetrag#", "100,00"},
      {"#RechnAgio#", "      2,00"},          {"#TRechnAgio#", "2,00"},
      {"#RechnZins#", "      1,50"},          {"#TRechnZins#", "1,50"},
      {"#RechnGeleistBetrag#", "     20,00"}, {"#TRechnGeleistBetrag#", "20,00"},
      {"#MhngGebührSumme#", "      5,00"},
      // 100 + 5 + 1,50 + 2 - 20
      {"#RechnOffenBetrag#", "     88,50"},   {"#TRechnOffenBetrag#", "88,50"},
  };
  // Cp turns the UTF-8 source text into CP1252, the form in which the engine compares names;
  // without it the name with "ü" would not match.
  for (const auto& c : cases) EXPECT_EQ(ask(Cp(c.name)), Wert(c.wert)) << c.name;

  // Paid more than owed: the minus sign in both forms.
  exec("UPDATE rechnung SET re_betrag = 10, re_mahngebuer = 0, re_zins = 0, re_rabatt = 0, re_anzahlung = 25.5");
  setContext(1, 100);
  EXPECT_EQ(ask("#RechnOffenBetrag#"), Wert("    -15,50"));
  EXPECT_EQ(ask("#TRechnOffenBetrag#"), Wert("-15,50"));
  // The sum is exact; only the text rounds (0,0049 + 0,0001 is 0,005).
  exec("UPDATE rechnung SET re_betrag = 0.0049, re_zins = 0.0001, re_anzahlung = 0");
  // The dunning fee and the Agio column are still 0 from the update before, so only the two small
  // parts count. Rounding each part first would give 0,00 instead of 0,01.
  setContext(1, 100);
  EXPECT_EQ(ask("#TRechnOffenBetrag#"), Wert("0,01"));
}

// Unlike the invoice amounts, the fees carry thousands points and no padding: 1234567.895 becomes
// 1.234.567,90. A NULL fee and a missing biller both give 0,00.
TEST_F(InvoiceValues, DunningFeesOfTheBillerInNumberFormat) {
  grunddaten();
  exec("INSERT INTO abrechner (ab_abk, ab_mahngebuer1) VALUES ('abr2', 0.125)");
  const struct {
    const char* abk;
    const char* gebuehr[4];
  } cases[] = {
      {"abr1", {"1.234,50", "2,50", "1.234.567,90", "0,00"}},
      {"abr2", {"0,13", "0,00", "0,00", "0,00"}},
      {"abr9", {"0,00", "0,00", "0,00", "0,00"}},  // no biller row
  };
  for (const auto& c : cases) {
    // Invoice 100 belongs to abr1 only, so the expected fees of abr2 also show that they depend on
    // the biller row and not on an invoice being found.
    setContext(1, 100, c.abk);
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(ask(Cp("#MhngGebühr" + std::to_string(n) + "#")), Wert(c.gebuehr[n - 1])) << c.abk << " " << n;
  }
  // The biller is read on every call.
  setContext(1, 100);
  // Two requests are measured because one alone would only show that the first call queries; the
  // second shows that nothing is kept from the first.
  const std::uint64_t vorher = trips();
  ask(Cp("#MhngGebühr1#"));
  const std::uint64_t nachEinem = trips();
  ask(Cp("#MhngGebühr1#"));
  EXPECT_GT(nachEinem, vorher);
  EXPECT_GT(trips(), nachEinem);
}

TEST_F(InvoiceValues, DunningDatesAreReadOnEveryCall) {
  grunddaten();
  setContext(1, 100);
  EXPECT_EQ(ask("#MhngDatum1#"), Wert("15.01.2024"));
  EXPECT_EQ(ask("#MhngDatum2#"), Wert("29.02.2024"));
  // Never set: the zero date.
  EXPECT_EQ(ask("#MhngDatum3#"), Wert("30.12.1899"));
  EXPECT_EQ(ask("#MhngDatum4#"), Wert("30.12.1899"));

  // Within the same context a date the practice program has just set is printed.
  exec("UPDATE rechnung SET re_mahn_dat3 = '2024-03-20'");
  // No new context is set after the update, on purpose: a date taken from the kept invoice row
  // would still print 30.12.1899 here.
  const std::uint64_t vorher = trips();
  EXPECT_EQ(ask("#MhngDatum3#"), Wert("20.03.2024"));
  EXPECT_GT(trips(), vorher);

  // No row: today.
  setContext(1, 999);
  // A missing row and an empty column give different texts: today in the first case, day zero of
  // TDateTime, 30.12.1899, in the second.
  for (const char* name : {"#MhngDatum1#", "#MhngDatum2#", "#MhngDatum3#", "#MhngDatum4#"})
    EXPECT_EQ(ask(name), Wert(kHeute)) << name;
}

TEST_F(InvoiceValues, PaymentTargetInDays) {
  grunddaten();
  setContext(1, 100);
  EXPECT_EQ(ask("#ZhlgZielTage#"), Wert("21"));
  // Called directly with true, the getter gives an empty text for patient 1 although the biller
  // row holds 21.
  EXPECT_EQ(vergleich().GetZahlungszielTage("abr1", true), "");
  // A biller without a row: empty with a patient, the sample value without one.
  setContext(1, 100, "abr9");
  EXPECT_EQ(ask("#ZhlgZielTage#"), Wert(""));
  setContext(0, 100, "abr9");
  EXPECT_EQ(ask("#ZhlgZielTage#"), Wert("14"));
  // With patient number 0 the sample value wins over the second argument and over the 21 stored
  // for abr1.
  EXPECT_EQ(vergleich().GetZahlungszielTage("abr1", true), "14");
}

// #ZhlgZielDVerz# is the day after the payment target. Two empty dates behave differently:
// #DatumÄ1# prints the column as text and stays empty, while #RechnDatum#, emptied further down,
// prints day zero.
TEST_F(InvoiceValues, InvoiceDatesAndFields) {
  grunddaten();
  setContext(1, 100);
  const struct {
    const char* name;
    const char* wert;
  } cases[] = {
      {"#RechnNr#", "100"},
      {"#RechnDatum#", "01.12.2023"},
      {"#BehandBeginn#", "02.10.2023"},
      {"#BehandEnde#", "30.11.2023"},
      {"#ZhlgZielDatum#", "31.12.2023"},
      {"#ZhlgZielDVerz#", "01.01.2024"},  // across the year end
      {"#RechnPlanNr#", "7"},
      {"#AnzRaten#", "3"},
      {"#MwStSatz#", "19"},
      {"#Datum01#", "05.01.2024"},
      {"#DatumÄ1#", ""},  // an empty date column as text
  };
  for (const auto& c : cases) EXPECT_EQ(ask(Cp(c.name)), Wert(c.wert)) << c.name;

  // The 29th of February checks that the added day follows the calendar in a leap year: the next
  // day is 01.03.2024. The two NULL columns share the update so that one new context covers all
  // three cases.
  exec("UPDATE rechnung SET re_zahlungsziel = '2024-02-29', re_datum = NULL, re_plan_nr = NULL");
  setContext(1, 100);
  EXPECT_EQ(ask("#ZhlgZielDVerz#"), Wert("01.03.2024"));
  // A date formatted without a test prints the zero date.
  EXPECT_EQ(ask("#RechnDatum#"), Wert("30.12.1899"));
  // An empty plan number stays an empty text and does not turn into 0.
  EXPECT_EQ(ask("#RechnPlanNr#"), Wert(""));
}

// Every value of these themes in sample mode and without the invoice row.
struct Fall {
  const char* name;
  const char* beispiel;  // patient number 0
  const char* ohneZeile;  // invoice 999 of the biller abr9, which has no row either
};
// Two tests walk this table, one for each expectation column. Mind the padding: the T amounts are
// padded in sample mode but not for a missing row, except #TRechnOffenBetrag#, which is padded in
// both. A name added here needs both expectations.
const Fall kFaelle[] = {
    {"#RechnNr#", "999", "999"},
    {"#RechnPlanNr#", "001", ""},
    {"#AnzRaten#", "001", ""},
    {"#MwStSatz#", "001", ""},
    {"#Datum01#", "001", ""},
    {"#DatumÄ1#", "001", ""},
    {"#BehandBeginn#", kHeute, kHeute},
    {"#BehandEnde#", kHeute, kHeute},
    {"#RechnDatum#", kHeute, kHeute},
    {"#ZhlgZielDatum#", kHeute, kHeute},
    {"#ZhlgZielDVerz#", kHeute, kHeute},
    {"#ZhlgZielTage#", "14", ""},
    {"#RechnBetrag#", "      0,00", "      0,00"},
    {"#TRechnBetrag#", "      0,00", "0,00"},
    {"#RechnAgio#", "      0,00", "      0,00"},
    {"#TRechnAgio#", "      0,00", "0,00"},
    {"#RechnZins#", "      0,00", "      0,00"},
    {"#TRechnZins#", "      0,00", "0,00"},
    {"#RechnGeleistBetrag#", "      0,00", "      0,00"},
    {"#TRechnGeleistBetrag#", "      0,00", "0,00"},
    {"#RechnOffenBetrag#", "      0,00", "      0,00"},
    {"#TRechnOffenBetrag#", "      0,00", "      0,00"},
    {"#KVKLesDat#", kHeute, "00.00.0000"},
    {"#MhngGebührSumme#", "      0,00", "      0,00"},
    {"#MhngGebühr1#", "0,00", "0,00"},
    {"#MhngGebühr2#", "0,00", "0,00"},
    {"#MhngGebühr3#", "0,00", "0,00"},
    {"#MhngGebühr4#", "0,00", "0,00"},
    {"#MhngDatum1#", kHeute, kHeute},
    {"#MhngDatum2#", kHeute, kHeute},
    {"#MhngDatum3#", kHeute, kHeute},
    {"#MhngDatum4#", kHeute, kHeute},
};

TEST_F(InvoiceValues, SampleModeReadsNoRow) {
  grunddaten();
  // These rows are bait. Invoice 999 really exists for abr1 and patient 0 has a card slip, so a
  // getter that read the tables in sample mode would print 5,00, an open amount of 4,00 or
  // 05.10.2023.
  exec(
      "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_anzahlung) VALUES (999, 'abr1', 5, 1);"
      "INSERT INTO kr_schein (ks_pat_nr, ks_datum, ks_kvk) VALUES (0, '2023-10-05', true)");
  for (const char* abk : {"abr1", "abr9"}) {
    SCOPED_TRACE(abk);
    setContext(0, 999, abk);
    // The count is taken after setContext, so queries made while setting the context do not
    // matter; from here on not one may follow.
    const std::uint64_t vorher = trips();
    for (const Fall& f : kFaelle) EXPECT_EQ(ask(Cp(f.name)), Wert(f.beispiel)) << f.name;
    // The sample block shows the paid line even at 0,00, whereas a real invoice without a payment
    // gets only the first line.
    EXPECT_EQ(ask("#RechnBetrGgfAnzahl#"),
              Block({"Rechnungsbetrag       EUR         0,00", "Bisher bezahlt        EUR         0,00"}));
    EXPECT_EQ(ask("#RechnZahlOderAbbuch#"), Block({}));
    EXPECT_EQ(trips(), vorher);
  }
}

TEST_F(InvoiceValues, AnInvoiceWithoutARow) {
  grunddaten();
  setContext(1, 999, "abr9");
  for (const Fall& f : kFaelle) EXPECT_EQ(ask(Cp(f.name)), Wert(f.ohneZeile)) << f.name;
  EXPECT_EQ(ask("#RechnBetrGgfAnzahl#"), Block({}));
  EXPECT_EQ(ask("#RechnZahlOderAbbuch#"), Block({}));
  // The number exists, but not for this biller.
  setContext(1, 100, "abr9");
  // An invoice is identified by number and biller together. Matching by number alone would print
  // 100,00 here.
  EXPECT_EQ(ask("#TRechnBetrag#"), Wert("0,00"));
  EXPECT_EQ(ask("#KVKLesDat#"), Wert("00.00.0000"));
  // A missing invoice or biller is an ordinary case: the values fall back to their defaults and
  // the user gets no message.
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(InvoiceValues, TheInvoiceRowIsSharedWithinOneContext) {
  grunddaten();
  exec("UPDATE rechnung SET re_diagnose = 'x', re_kfo_kz = 'K'");
  setContext(1, 100);
  EXPECT_EQ(ask("#TRechnBetrag#"), Wert("100,00"));
  // The first request may query, so counting starts after it. The names that follow cover amounts,
  // dates, a diagnosis column and both blocks. The dunning dates are left out because they query
  // on every call.
  const std::uint64_t vorher = trips();
  for (const char* name : {"#RechnBetrag#", "#TRechnOffenBetrag#", "#RechnDatum#", "#ZhlgZielDVerz#",
                           "#RechnPlanNr#", "#AbschlKfo#", "#RechnBetrGgfAnzahl#", "#RechnZahlOderAbbuch#"})
    ask(name);
  EXPECT_EQ(trips(), vorher) << "a second reader queried the invoice again";
}

TEST_F(InvoiceValues, AnotherBillerOrAnotherContextQueriesAgain) {
  grunddaten();
  // Invoice number 100 now exists twice, with 100 for abr1 and 20 for abr2, so a row kept for the
  // wrong biller shows up as a wrong amount.
  exec("INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag) VALUES (100, 'abr2', 20), (101, 'abr1', 30)");
  setContext(1, 100);
  Vergleich& v = vergleich();
  EXPECT_EQ(v.GetRechnBetrag(100, "re_betrag", true), "100,00");

  // The same number for another biller (the abbreviation compared exactly).
  for (const char* abk : {"abr2", "ABR1", "abr1 "}) {
    // The biller is changed directly, without a new context, so only a comparison of the kept row
    // with the requested biller can cause the new query. "ABR1" and "abr1 " have no row of their
    // own and must give 0,00, not the 100,00 of abr1.
    data().AbrAbk = abk;
    const std::uint64_t vorher = trips();
    EXPECT_EQ(v.GetRechnBetrag(100, "re_betrag", true), std::string(abk) == "abr2" ? "20,00" : "0,00") << abk;
    EXPECT_GT(trips(), vorher) << abk;
  }
  data().AbrAbk = "abr1";
  EXPECT_EQ(v.GetRechnBetrag(100, "re_betrag", true), "100,00");

  // Another number, or the query moved by another reader or closed.
  EXPECT_EQ(v.GetRechnBetrag(101, "re_betrag", true), "30,00");
  // Going back to 100 after 101 shows that the kept row is checked against the requested number.
  // After the Close below, the getter has to open the query again by itself.
  EXPECT_EQ(v.GetRechnBetrag(100, "re_betrag", true), "100,00");
  data().TableRechnung.Close();
  EXPECT_EQ(v.GetRechnBetrag(100, "re_betrag", true), "100,00");

  // A query without a row never counts as the invoice: the row booked meanwhile is found.
  EXPECT_EQ(v.GetRechnBetrag(102, "re_betrag", true), "0,00");
  exec("INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag) VALUES (102, 'abr1', 40)");
  EXPECT_EQ(v.GetRechnBetrag(102, "re_betrag", true), "40,00");

  // Changed between two documents: the next context prints the new amount, also for the
  // same invoice, biller and patient.
  setContext(1, 100);
  EXPECT_EQ(ask("#TRechnBetrag#"), Wert("100,00"));
  // The WHERE names the biller too, since the invoice of abr2 with the same number must stay as it
  // is.
  exec("UPDATE rechnung SET re_betrag = 150, re_anzahlung = 50 WHERE re_rechn_nr = 100 AND re_abrechner_abk = 'abr1'");
  setContext(1, 100);
  EXPECT_EQ(ask("#TRechnBetrag#"), Wert("150,00"));
  // 150 + 5 + 1,50 + 2 - 50 gives 108,50, so the open amount follows the new row as well.
  EXPECT_EQ(ask("#TRechnOffenBetrag#"), Wert("108,50"));
}

// The date comes from the patient's earliest slip with a card read on or after the treatment
// start. Failing that, it is the earliest treatment of this patient and invoice with be_abr_abk
// '1', and failing that the text 00.00.0000. In the first case the 1st is too early, the 12th has
// no card read and the 11th belongs to patient 2, which leaves the 15th.
TEST_F(InvoiceValues, CardReadDate) {
  grunddaten();
  exec("UPDATE rechnung SET re_behandl_beginn = '2026-03-10'");
  const std::string karten = "INSERT INTO kr_schein (ks_pat_nr, ks_datum, ks_kvk) VALUES ";
  const std::string behandlung = "INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum) VALUES ";
  const struct {
    const char* fall;
    std::string sql;
    const char* datum;
  } cases[] = {
      {"the first card read from the start on",
       karten + "(1, '2026-03-01', true), (1, '2026-03-12', false), (1, '2026-03-20', true), (1, '2026-03-15', true), "
                "(2, '2026-03-11', true)",
       "15.03.2026"},
      {"read on the day of the start", karten + "(1, '2026-03-10', true), (1, '2026-03-11', true)", "10.03.2026"},
      {"no card: the earliest treatment of the invoice",
       karten + "(1, '2026-03-01', true), (1, '2026-03-12', false), (1, NULL, true);" + behandlung +
           "(1, 100, '1', '2026-03-18'), (1, 100, '2', '2026-03-05'), (1, 101, '1', '2026-03-04'), "
           "(1, 100, '1', '2026-03-11'), (2, 100, '1', '2026-03-02')",
       "11.03.2026"},
      {"neither", karten + "(1, '2026-03-09', true);" + behandlung + "(1, 100, '2', '2026-03-05')", "00.00.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fall);
    // Both tables are emptied first, so a slip from the case before cannot hide the step to the
    // treatments.
    exec("DELETE FROM kr_schein; DELETE FROM behandlung;" + c.sql);
    setContext(1, 100);
    EXPECT_EQ(ask("#KVKLesDat#"), Wert(c.datum));
    // Both queries must be closed after the request, whichever of them supplied the date.
    EXPECT_FALSE(data().TableVersNachw.Active());
    EXPECT_FALSE(data().TableBehandlung.Active());
  }
}

TEST_F(InvoiceValues, DiagnosisColumns) {
  // Positions 1-29, then 30-31, 32, 33-42, 43-52, 53-62, 63-72.
  const std::string vorn(29, '.');
  // The text is built from pieces in column order, 29 + 2 + 1 + 4 times 10. The check of the
  // length stops the test if a piece is changed and the later ranges would shift.
  const std::string voll = vorn + "AB" + "P" + "BEHPL12345" + "VERL-67890" + "01.02.2024" + "31.12.2025";
  ASSERT_EQ(voll.size(), 72u);
  const struct {
    const char* fall;
    // An empty or NULL text gives blanks and drops the mark from re_kfo_kz, but a text that is
    // merely too short keeps the mark: "kurz" gives "K". At position 32 only "A" is printed among
    // the cases here; "P" gives a blank.
    std::string diagnose;  // NULL for the empty column
    const char* kfoKz;
    const char* werte[6];
  } cases[] = {
      {"full", voll, "K", {"ABK", " ", "BEHPL12345", "VERL-67890", "01.02.2024", "31.12.2025"}},
      {"A at 32", vorn + "12A" + "x", "", {"12", "A", "x", "", "", ""}},
      {"ends inside a range", voll.substr(0, 47), "K", {"ABK", " ", "BEHPL12345", "VERL-", "", ""}},
      {"ends at 30", vorn + "Z", "K", {"ZK", "", "", "", "", ""}},
      {"shorter than 30", "kurz", "K", {"K", "", "", "", "", ""}},
      {"empty", "", "K", {"  ", " ", "  ", "  ", "  ", "  "}},
      {"null", "NULL", "K", {"  ", " ", "  ", "  ", "  ", "  "}},
  };
  // The order must match that of werte, because both are read with the same index.
  const char* namen[] = {"#AbschlKfo#", "#LeerQ#", "#BehPlKfo#", "#VerlKfo#", "#BehBegKfo#", "#BehEndKfo#"};
  exec(
      "INSERT INTO patient (pa_pat_nr) VALUES (1);"
      "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_diagnose, re_kfo_kz) VALUES "
      "(100, 'abr1', 1, '', ''), (101, 'abr1', 2, '" + std::string(72, '9') + "', 'X')");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fall);
    const std::string wert = c.diagnose == "NULL" ? "NULL" : "'" + c.diagnose + "'";
    // The WHERE keeps invoice 101 with its nines and its "X"; the step below relies on them to
    // expose a column read from the wrong row.
    exec("UPDATE rechnung SET re_diagnose = " + wert + ", re_kfo_kz = '" + c.kfoKz + "' WHERE re_rechn_nr = 100");
    // The query still holds another invoice when the columns are the first request.
    setContext(1, 101);
    ask("#TRechnBetrag#");
    setContext(1, 100);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ask(namen[i]), Wert(c.werte[i])) << namen[i];
  }
  // No invoice row: as an empty text.
  setContext(1, 999);
  // Index 1 is #LeerQ#, which is one character wide and so gives one blank instead of two.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ask(namen[i]), Wert(i == 1 ? " " : "  ")) << namen[i];
}

// Each amount follows three blanks and is padded to ten characters, so 12345678,90 with its eleven
// pushes the line one column to the right. The paid line appears only for a payment other than
// zero, with its sign turned: 100 prints as -100,00 and -50 as 50,00.
TEST_F(InvoiceValues, InvoiceAmountWithAmountPaid) {
  grunddaten();
  const struct {
    const char* betrag;
    const char* anzahlung;
    Answer block;
  } cases[] = {
      {"1234.5", "0", Block({"Rechnungsbetrag       EUR      1234,50"})},
      {"1234.5", "NULL", Block({"Rechnungsbetrag       EUR      1234,50"})},
      {"1234.5", "100",
       Block({"Rechnungsbetrag       EUR      1234,50", "Bisher bezahlt        EUR      -100,00"})},
      // A refund booked as a negative payment: no doubled sign.
      {"80", "-50", Block({"Rechnungsbetrag       EUR        80,00", "Bisher bezahlt        EUR        50,00"})},
      {"12345678.9", "0.005",
       Block({"Rechnungsbetrag       EUR   12345678,90", "Bisher bezahlt        EUR        -0,01"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.betrag) + " " + c.anzahlung);
    exec(std::string("UPDATE rechnung SET re_betrag = ") + c.betrag + ", re_anzahlung = " + c.anzahlung);
    setContext(1, 100);
    EXPECT_EQ(ask("#RechnBetrGgfAnzahl#"), c.block);
  }
}

TEST_F(InvoiceValues, PaymentSentence) {
  grunddaten();
  // Only patient 2 has both a bank and the debit flag. The others lack one or both, and NULL
  // counts like 0 and false. The row in id_bank holds only keys for the name, bank code and
  // account number, so the three small tables are needed for the full sentence.
  exec(
      "UPDATE rechnung SET re_zahlungsziel = '2027-01-15';"
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_id_bank, pa_bankeinzug) VALUES "
      "(2, 'Einzug', 3, true), (3, 'OhneBank', 0, true), (4, 'Ueberweist', 3, false), (5, 'Leer', NULL, NULL);"
      "INSERT INTO id_bank (id_bank, id_bez, id_blz, id_kto_nr, iban, bic) VALUES "
      "(3, 1, 1, 1, 'DE02120300000000202051', 'BYLADEM1001');"
      "INSERT INTO bank_bez (id_bank_bez, bez) VALUES (1, 'Sparkasse Musterstadt');"
      "INSERT INTO bank_blz (id_bank_blz, blz) VALUES (1, '12345678');"
      "INSERT INTO bank_kto (id_bank_kto, kto_nr) VALUES (1, '987654')");
  const AnsiString ueberweisung =
      Cp("Bitte überweisen Sie den offenen Betrag bis zum 15.01.2027 auf das unten angegebene Konto.");
  const struct {
    int patNr;
    AnsiString zeile;
  } cases[] = {
      {2, Cp("Der offene Betrag von 88,50 € wird in den nächsten Tagen von dem Konto  Sparkasse Musterstadt, "
             "IBAN DE02120300000000202051 12345678 987654, BIC BYLADEM1001 abgebucht.")},
      {3, ueberweisung},
      {4, ueberweisung},
      {5, ueberweisung},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patNr);
    setContext(c.patNr, 100);
    EXPECT_EQ(ask("#RechnZahlOderAbbuch#"), (Answer{1, c.zeile + "\r\n"}));
  }
  // This checks the expectation itself: the euro sign at index 28 must be the single CP1252 byte
  // 0x80, otherwise the comparison above would have been made with a wrongly converted text.
  ASSERT_EQ(static_cast<unsigned char>(cases[0].zeile[28]), 0x80u);

  // No patient row, no invoice row, sample mode: no line.
  setContext(7, 100);
  EXPECT_EQ(ask("#RechnZahlOderAbbuch#"), Block({}));
  // Patient 2 would be debited, so the empty block is due to the missing invoice alone. Likewise,
  // invoice 100 does exist in the sample-mode case below.
  setContext(2, 999);
  EXPECT_EQ(ask("#RechnZahlOderAbbuch#"), Block({}));
  setContext(0, 100);
  EXPECT_EQ(ask("#RechnZahlOderAbbuch#"), Block({}));
}

}  // namespace
