// The additional-plan table called as the prosthetics invoice and the dispatcher call it:
// the invoice layout, the returned totals, catalogues, justifications, factor texts, and
// the queries it leaves behind.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Exceptions.h"
#include "platform/NumText.h"
#include "support/EngineFixture.h"

namespace {

// The cast to size_t turns a negative count into a huge length, so callers that compute the width,
// such as Sp(85 - size), need a label no longer than that width.
AnsiString Sp(int n) { return AnsiString(static_cast<std::size_t>(n), ' '); }

std::vector<AnsiString> Zeilen(const TStringList& l) { return l.Lines(); }

// Ends at VALUES, so each test appends its own tuples. A tuple needs twelve values in exactly this
// column order, with NULL where a position has no justification, fakult, day or description.
const char* kPosSql =
    "INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, zahn, pnkt_satz, faktor, anzahl, fakt_begr, fakult, "
    "datum, id_beschr) VALUES ";

// Holds what the tests share: language texts, a few catalogue rows, and the one checked way to
// call the table. Plans are not part of the setup; each test inserts its own under its own plan
// number, calls Tabelle and compares the lines and the returned sum, often followed by
// PruefeGeschlossen.
class MkfLeistTabTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal failure inside the base SetUp returns only from that function, so without this test
    // the inserts below would run against a fixture that was not set up.
    if (HasFatalFailure()) return;
    // The entries under [6] are the labels of the justification kinds: 600119 is expected for kind
    // 1, 600120 for kind 2 and 600121 for kind 3. A kind without an entry here, such as 9, prints
    // its text with no label.
    writeSprache(
        "[2]\r\n200710=Gesamtbetrag:\r\n200712=Eigenlabor:\r\n200713=Summe Differenz:\r\n200713b=Summe Honorar:\r\n"
        "200716=Fremdlabor:\r\n200719=Summe Honorar geschätzt:\r\n200720=Summe Honorar GOZ:\r\n"
        "200721=Summe Material:\r\n[6]\r\n600119=Schwierigkeit\r\n600120=Zeitaufwand\r\n600121=Umstand\r\n");
    // The two GOZ rows differ on purpose. 2200 has an empty goz_dr_zif and prints its own code,
    // while 2300 prints S23 instead. The 7 in goz_art_pos also gives 2300 a different rounding
    // from 2200, which the catalogue test relies on.
    exec(
        "INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_gruppe, goz_beschr, goz_art_pos) VALUES"
        " ('2200', '', 1, 'Teilkrone', 0), ('2300', 'S23', 1, 'Sonder', 7);"
        "INSERT INTO bel_leistung (bel_ziffer, bel_beschr) VALUES ('0010', 'Modell');"
        "INSERT INTO faktorbegr VALUES ('ZA', 'erhöhter Zeitaufwand', 2);");
    // Expected in front of the first line of every justification, but not on its continuation
    // lines.
    data().BegruendVZ = "* ";
    setContext(5, 0);
  }

  // Appends to a list that already holds a line, as an embedding table does.
  Currency Tabelle(bool rechnLayout, int planNr, bool tab, bool kForm, bool eigene, signed char schwelle,
                   std::vector<AnsiString>* zeilen = nullptr) {
    TStringList out;
    out.Add("vorher");
    const Currency c = vergleich().MkfLeistTab(rechnLayout, planNr, &out, tab, kForm, eigene, schwelle);
    // The count is tested first so that a call that emptied the list gives a failed expectation
    // rather than an access past the end. The line is then removed, so index 0 in the expected
    // lists is the first line the table itself wrote.
    EXPECT_EQ(out.Count() > 0 ? out[0] : AnsiString(), "vorher");
    out.Delete(0);
    // Replaces the caller's vector as a whole, so one vector can serve several calls in a test
    // without keeping old lines.
    if (zeilen != nullptr) *zeilen = Zeilen(out);
    return c;
  }

  // A GOZ fee of 48,30 dated 5.3.24 with a justification, and a laboratory position of
  // 20,00 without a date.
  void Plan500(int planNr, int planTyp, bool mitLabor = true) {
    // The fee comes from 10,50 x 2,3 x 2 = 48,30. Together with the laboratory position of 20 x 1
    // x 1 the plan yields 68,30, the sum most expectations below rest on.
    const std::string nr = std::to_string(planNr);
    std::string sql = "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (" + nr + ", " + std::to_string(planTyp) + ");" +
                      kPosSql + "(" + nr + ", 1, '1', '2200', '11', 10.5, 2.3, 2, 'ZA', NULL, '2024-03-05', NULL)";
    // Starts with a comma because it continues the VALUES list of the fee row; the statement
    // before it must therefore stay without a closing semicolon.
    if (mitLabor) sql += ",(" + nr + ", 2, '3', '0010', '', 20, 1, 1, NULL, NULL, NULL, NULL)";
    exec(sql);
  }

  // The queries the table reads are closed after every call.
  void PruefeGeschlossen() {
    TDatModRText& d = data();
    for (const TPSQLQuery* q : {&d.TablefPlan, &d.TablefLeist, &d.TableGoz, &d.TableBbz, &d.TableBema, &d.TableBel,
                                &d.TableFaktorbegr, &d.TableIdLeistBeschr, &d.TableFBegrListe})
      EXPECT_FALSE(q->Active()) << q->Name;
    // Closing a query does not by itself clear its filter, so both the filter flag and the text
    // are checked. A filter left behind would hide rows from the next reader of the same query
    // object.
    EXPECT_FALSE(d.TablefLeist.Filtered());
    EXPECT_EQ(d.TablefLeist.FilterText(), "");
  }
};

TEST_F(MkfLeistTabTest, TheInvoiceLayoutAsTheProstheticsInvoiceEmbedsIt) {
  // The text "erhöhter Zeitaufwand" with its prefix and label is 35 characters long and is
  // expected to wrap after "erhöhter", which leaves "Zeitaufwand" as a line of its own.
  const AnsiString begr1 = Cp("* Zeitaufwand: erhöhter");
  // Columns of the fixed layout: the code starts after 19 characters, the description after 28,
  // and the amount ends at 90 (85 + 5 for "48,30"). The justification lines use Sp(28) to stand
  // under the description, and the dashes use Sp(82) + 8 to end at 90 too.
  const AnsiString rechnPos =
      "05.03.24 11" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(35) + "2 2,3" + Sp(8) + "48,30";
  // Without a day, "--.--" and 14 blanks fill the same 19 characters as day, tooth and gap do in
  // the row above, so the code stays in its column.
  const AnsiString rechnLabor = "--.--" + Sp(14) + "0010" + Sp(5) + "Modell" + Sp(38) + "1 1,0" + Sp(8) + "20,00";
  const struct {
    int planTyp;
    const char* summe;
  } cases[] = {{1, "Summe Zahnarzthonorar GOZ:"}, {2, "Summe Zahnarzthonorar Privatbehandlung:"}, {3, "Summe:"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planTyp);
    // Plans inserted in earlier rounds stay in the tables, so each kind gets its own number, 501
    // to 503. Plan 501 is used again further down for the tabbed form.
    const int planNr = 500 + c.planTyp;
    Plan500(planNr, c.planTyp);
    std::vector<AnsiString> z;
    EXPECT_EQ(Tabelle(true, planNr, false, false, false, 0, &z), StrToCurr("68,30"));
    const AnsiString summe = c.summe;
    // The grand total's label depends on the plan kind and varies in length; 85 minus that length
    // keeps the amount ending at 90.
    EXPECT_EQ(z, (std::vector<AnsiString>{rechnPos, Sp(28) + begr1, Sp(28) + "Zeitaufwand", rechnLabor,
                                          Sp(82) + "--------", "Summe Honorar GOZ:" + Sp(67) + "48,30",
                                          Sp(82) + "--------", "Summe Material:" + Sp(70) + "20,00", Sp(82) + "--------",
                                          summe + Sp(85 - static_cast<int>(summe.size())) + "68,30"}));
    PruefeGeschlossen();
  }

  // A plan kind above 3 keeps the standard layout with its head, embedded all the same.
  Plan500(504, 4);
  std::vector<AnsiString> z;
  EXPECT_EQ(Tabelle(true, 504, false, false, false, 0, &z), StrToCurr("68,30"));
  // This layout has no day column but does show the single price, so the widths differ from the
  // invoice: the description starts after 19 characters and amounts end at 88, for example 18 + 65
  // + 5 in the fee total.
  EXPECT_EQ(z, (std::vector<AnsiString>{
                   Cp("Zahn      Leistung Beschreibung / Faktorbegründung          Einfach Anz Faktor    Gesamt  "),
                   AnsiString(90, '_'),
                   "11" + Sp(8) + "2200" + Sp(5) + "Teilkrone" + Sp(34) + "10,50" + Sp(3) + "2 2,3" + Sp(8) + "48,30",
                   Sp(19) + begr1, Sp(19) + "Zeitaufwand",
                   Sp(10) + "0010" + Sp(5) + "Modell" + Sp(37) + "20,00" + Sp(3) + "1 1,0" + Sp(8) + "20,00",
                   Sp(80) + "--------", "Summe Honorar GOZ:" + Sp(65) + "48,30", Sp(80) + "--------",
                   "Summe Material:" + Sp(68) + "20,00", Sp(80) + "--------", "Summe:" + Sp(77) + "68,30"}));

  // The tabbed invoice form.
  EXPECT_EQ(Tabelle(true, 501, true, false, false, 0, &z), StrToCurr("68,30"));
  // Seven fields: day, tooth, code, description, count, factor, amount. Three tabs put a
  // justification under the description and six put the dashes under the amount. The total lines
  // use ten blanks and four tabs instead.
  EXPECT_EQ(z, (std::vector<AnsiString>{"05.03.24\t11\t2200\tTeilkrone\t2\t2,3   \t48,30", "\t\t\t" + begr1,
                                        "\t\t\tZeitaufwand", "--.--   \t\t0010\tModell\t1\t1,0   \t20,00",
                                        "\t\t\t\t\t\t--------", "Summe Honorar GOZ:" + Sp(10) + "\t\t\t\t48,30",
                                        "\t\t\t\t\t\t--------", "Summe Material:" + Sp(10) + "\t\t\t\t20,00",
                                        "\t\t\t\t\t\t--------", "Summe Zahnarzthonorar GOZ:" + Sp(10) + "\t\t\t\t68,30"}));

  // Without material the invoice gets the fee total and nothing after it.
  Plan500(510, 1, false);
  EXPECT_EQ(Tabelle(true, 510, false, false, false, 0, &z), StrToCurr("48,30"));
  // With no material the fee total is already the whole sum, so neither a material line nor a
  // grand total is expected.
  EXPECT_EQ(z, (std::vector<AnsiString>{rechnPos, Sp(28) + begr1, Sp(28) + "Zeitaufwand", Sp(82) + "--------",
                                        "Summe Honorar GOZ:" + Sp(67) + "48,30"}));
  EXPECT_EQ(messages->size(), 0u);
}

// The invoice form prints the day of every position: days that come again, one after the
// other and after others, more different days than a few, and positions without a day.
TEST_F(MkfLeistTabTest, EveryInvoicePositionPrintsItsOwnDay) {
  // The repeats are placed both next to each other and further apart, with null days in between,
  // so a day carried over from an earlier position would show up as a wrong line.
  const char* tage[] = {"2024-03-05", "2024-03-05", "2024-03-06", nullptr,      "2024-03-05", "2024-03-07",
                        "2024-03-08", "2024-03-09", "2024-03-10", "2024-03-06", nullptr,      "2024-03-05",
                        "2025-11-30", "2024-03-10"};
  // Matches the array above index by index; an entry added to one must be added to the other. A
  // missing day is padded to eight characters, the width of a printed one.
  const char* gedruckt[] = {"05.03.24", "05.03.24", "06.03.24", "--.--   ", "05.03.24", "07.03.24", "08.03.24",
                            "09.03.24", "10.03.24", "06.03.24", "--.--   ", "05.03.24", "30.11.25", "10.03.24"};
  std::string sql = "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (520, 1);" + std::string(kPosSql);
  for (std::size_t i = 0; i < std::size(tage); ++i)
    sql += (i == 0 ? "(" : ",(") + std::string("520, ") + std::to_string(i + 1) + ", '3', '0010', '', 20, 1, 1, NULL, NULL, " +
           (tage[i] != nullptr ? "'" + std::string(tage[i]) + "'" : std::string("NULL")) + ", NULL)";
  exec(sql);
  std::vector<AnsiString> z;
  // Fourteen positions of 20,00 each.
  EXPECT_EQ(Tabelle(true, 520, true, false, false, 0, &z), StrToCurr("280,00"));
  // Fatal, because the loop below indexes the lines without a further check. No position has a
  // justification or a long text, so line i belongs to position i.
  ASSERT_GE(z.size(), std::size(tage));
  for (std::size_t i = 0; i < std::size(tage); ++i)
    EXPECT_EQ(z[i], std::string(gedruckt[i]) + "\t\t0010\tModell\t1\t1,0   \t20,00") << "position " << i + 1;
  PruefeGeschlossen();
}

TEST_F(MkfLeistTabTest, TheResultIsFeePlusMaterialInEveryForm) {
  Plan500(501, 1);
  // Plan 502 has a laboratory amount but no positions. In plan 300 the fee rows differ in tooth
  // and in fakult, false on the first and NULL on the second, and the laboratory row has false as
  // well.
  exec("INSERT INTO f_plan (plan_nr, plan_typ, lab_eig) VALUES (502, 1, 5), (300, 1, NULL);" + std::string(kPosSql) +
       "(300, 1, '1', '2200', '11', 10, 3.5, 1, NULL, false, NULL, NULL),"
       "(300, 2, '1', '2200', '12', 10, 3.5, 1, NULL, NULL, NULL, NULL),"
       "(300, 3, '3', '0010', '', 20, 3.5, 1, NULL, false, NULL, NULL)");
  const struct {
    int planNr;
    bool rechn, tab, kForm, eigene;
    signed char schwelle;
    const char* summe;
  } cases[] = {
      {501, false, false, false, true, 0, "68,30"},
      {501, false, true, false, true, 0, "68,30"},
      // Whole units for the fee: 48,30 becomes 48,00; the material stays as it is.
      {501, false, false, true, true, 0, "68,00"},
      {501, true, false, false, false, 0, "68,30"},
      // The differences above 2,3: 12,00 twice; the E form also the laboratory row,
      // whose difference 20 x 1,2 is material.
      {300, false, false, false, true, 23, "24,00"},
      {300, false, false, false, true, -23, "36,00"},
      {502, false, false, false, true, 0, "0,00"},
      {599, false, false, false, true, 0, "0,00"},
      {599, true, false, false, false, 0, "0,00"},
  };
  // For threshold 23 each fee row gives 10 x (3,5 - 2,3) = 12,00, together 24,00. For -23 the
  // expected 36,00 is 12,00 + 24,00: one fee row and the laboratory row. Plan 502 returns 0,00
  // although its 5,00 is printed, and 599 has no plan row at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.planNr) + " " + std::to_string(c.schwelle) + (c.tab ? " T" : "") +
                 (c.kForm ? " K" : "") + (c.rechn ? " R" : ""));
    // Compared as text with two decimals, so a failure shows readable amounts; a difference beyond
    // the second decimal would not be seen here.
    EXPECT_EQ(CurrToStrF(Tabelle(c.rechn, c.planNr, c.tab, c.kForm, c.eigene, c.schwelle), TFloatFormat::ffFixed, 2),
              c.summe);
    PruefeGeschlossen();
  }

  // A plan without positions still has its head and totals, but no grand total.
  std::vector<AnsiString> z;
  Tabelle(false, 502, false, false, true, 0, &z);
  // The 5,00 from lab_eig gets its own line, while the fee total stays at 0,00. The list closes
  // with an empty line where a grand total would otherwise follow.
  EXPECT_EQ(z, (std::vector<AnsiString>{
                   Cp("Zahn      Leistung Beschreibung / Faktorbegründung          Einfach Anz Faktor    Gesamt  "),
                   AnsiString(90, '_'), Sp(80) + "--------", "Summe Honorar GOZ:" + Sp(66) + "0,00",
                   "Eigenlabor:" + Sp(73) + "5,00", ""}));
  // A missing plan writes nothing, embedded or not.
  Tabelle(false, 599, false, false, true, 0, &z);
  EXPECT_EQ(z, std::vector<AnsiString>{});
  Tabelle(true, 599, false, false, false, 0, &z);
  EXPECT_EQ(z, std::vector<AnsiString>{});
}

TEST_F(MkfLeistTabTest, AFailingEVariantLeavesNoFilterAndNoOpenQuery) {
  // The second row holds NaN as its rate, which reads from the database but fails on conversion to
  // an amount, so the error comes in the middle of the loop over the positions, while queries are
  // open.
  exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (301, 1);" + std::string(kPosSql) +
       "(301, 1, '1', '2200', '11', 10, 3.5, 1, NULL, false, NULL, NULL),"
       "(301, 2, '1', '2200', '12', 'NaN', 3.5, 1, NULL, false, NULL, NULL)");
  TStringList out;
  // Called directly rather than through Tabelle, whose list is local and would be lost with the
  // exception. The lines written up to the failure are needed below.
  EXPECT_THROW(vergleich().MkfLeistTab(false, 301, &out, false, false, true, -23), EConvertError);
  PruefeGeschlossen();
  // The first position was written before the failure.
  ASSERT_EQ(out.Count(), 4);
  EXPECT_EQ(out[3].substr(0, 2), "11");
}

TEST_F(MkfLeistTabTest, JustificationsByKeyListNumberAndKind) {
  // A plain key is looked up in faktorbegr, whose last column is the kind that chooses the label.
  // A key starting with "~" is looked up by number in fbegr_liste. The last three rows cover an
  // unknown key, a list number with no row and an empty key.
  exec(
      "INSERT INTO faktorbegr VALUES ('A1', 'schwierige Anatomie', 1), ('A3', 'Notfall', 3), ('A9', 'ohne Art', 9);"
      "INSERT INTO fbegr_liste VALUES (2, 1, 'Listentext'), (0, 1, 'Nulltext');"
      "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (700, 1);" +
      std::string(kPosSql) +
      "(700, 1, '1', '2200', '11', 10, 1, 1, 'A1', NULL, NULL, NULL),"
      "(700, 2, '1', '2200', '11', 10, 1, 1, 'A3', NULL, NULL, NULL),"
      "(700, 3, '1', '2200', '11', 10, 1, 1, 'A9', NULL, NULL, NULL),"
      "(700, 4, '1', '2200', '11', 10, 1, 1, '~2', NULL, NULL, NULL),"
      "(700, 5, '1', '2200', '11', 10, 1, 1, '~x', NULL, NULL, NULL),"
      "(700, 6, '1', '2200', '11', 10, 1, 1, 'ZZ', NULL, NULL, NULL),"
      "(700, 7, '1', '2200', '11', 10, 1, 1, '~9', NULL, NULL, NULL),"
      "(700, 8, '1', '2200', '11', 10, 1, 1, '', NULL, NULL, NULL)");
  std::vector<AnsiString> z;
  Tabelle(false, 700, true, false, true, 0, &z);
  const AnsiString p = "11\t2200\tTeilkrone\t10,00\t1\t1,0   \t10,00";
  // "~x" is no number: the list row 0 answers. A key that is not found writes nothing.
  EXPECT_EQ(z, (std::vector<AnsiString>{p, "\t\t* Schwierigkeit: schwierige", "\t\tAnatomie", p, "\t\t* Umstand: Notfall",
                                        p, "\t\t* ohne Art", p, "\t\t* Listentext", p, "\t\t* Nulltext", p, p, p,
                                        "\t\t\t\t\t\t--------", "Summe Honorar GOZ:" + Sp(10) + "\t\t\t\t80,00", "",
                                        "Gesamtbetrag:" + Sp(10) + "\t\t\t\t80,00", "\t\t\t\t\t\t********"}));
}

TEST_F(MkfLeistTabTest, CataloguesGiveTextGroupAndPrintedCode) {
  // One position per case. Rows 3 and 4 share description 1, so that only the catalogue, 5 or 7,
  // decides between material and fee. Rows 6 and 7 have the same rate and factor, so that only the
  // GOZ kind decides the rounding.
  exec(
      "INSERT INTO bbz_leistungen (bbz_ziffer, bbz_dr_zif, bbz_beschr, bbz_gruppe) VALUES ('B1', 'BB1', 'Brücke', 1);"
      "INSERT INTO leist_beschr VALUES (1, 'Eigene Leistung');"
      "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (710, 1);" +
      std::string(kPosSql) +
      "(710, 1, '2', 'B1', '', 10, 1, 1, NULL, NULL, NULL, NULL),"
      "(710, 2, '1', '9999', '', 10, 1, 1, NULL, NULL, NULL, NULL),"
      "(710, 3, '5', 'E1', '', 10, 1, 1, NULL, NULL, NULL, 1),"
      "(710, 4, '7', 'X7', '', 10, 1, 1, NULL, NULL, NULL, 1),"
      "(710, 5, '3', '0099', '', 10, 1, 1, NULL, NULL, NULL, NULL),"
      "(710, 6, '1', '2300', '', 0.57, 0.5, 1, NULL, NULL, NULL, NULL),"
      "(710, 7, '1', '2200', '', 0.57, 0.5, 1, NULL, NULL, NULL, NULL),"
      "(710, 8, '0', '77', '', 10, 1, 1, NULL, NULL, NULL, NULL),"
      "(710, 9, '2', 'B9', '', 10, 1, 1, NULL, NULL, NULL, NULL)");
  std::vector<AnsiString> z;
  // Own descriptions (5) and laboratory positions (3) are material, found or not; a
  // missing catalogue row prints the code; GOZ kind 7 rounds the unit as money (0,285 ->
  // 0,29), other GOZ fees in single precision (0,28).
  EXPECT_EQ(Tabelle(false, 710, true, false, true, 0, &z), StrToCurr("70,57"));
  EXPECT_EQ(z, (std::vector<AnsiString>{
                   Cp("\tBB1\tBrücke\t10,00\t1\t1,0   \t10,00"), "\t9999\t\t10,00\t1\t1,0   \t10,00",
                   "\tE1\tEigene Leistung\t10,00\t1\t1,0   \t10,00", "\tX7\tEigene Leistung\t10,00\t1\t1,0   \t10,00",
                   "\t0099\t\t10,00\t1\t1,0   \t10,00", "\tS23\tSonder\t0,57\t1\t0,5   \t0,29",
                   "\t2200\tTeilkrone\t0,57\t1\t0,5   \t0,28", "\t77\t\t10,00\t1\t1,0   \t10,00",
                   "\tB9\t\t10,00\t1\t1,0   \t10,00", "\t\t\t\t\t\t--------",
                   "Summe Honorar GOZ:" + Sp(10) + "\t\t\t\t50,57", "\t\t\t\t\t\t--------",
                   "Summe Material:" + Sp(10) + "\t\t\t\t20,00", "", "Gesamtbetrag:" + Sp(10) + "\t\t\t\t70,57",
                   "\t\t\t\t\t\t********"}));
}

TEST_F(MkfLeistTabTest, CountAndFactorTexts) {
  // Rows 1 to 3 and 6 vary the factor with a count of 1; rows 4 and 5 vary the count with a factor
  // of 1. With a rate of 1 the amount shows the plain product.
  exec("INSERT INTO f_plan (plan_nr, plan_typ) VALUES (720, 1);" + std::string(kPosSql) +
       "(720, 1, '1', '2200', '11', 1, 2.35, 1, NULL, NULL, NULL, NULL),"
       "(720, 2, '1', '2200', '11', 1, 10, 1, NULL, NULL, NULL, NULL),"
       "(720, 3, '1', '2200', '11', 1, 2.3456, 1, NULL, NULL, NULL, NULL),"
       "(720, 4, '1', '2200', '11', 1, 1, 0.5, NULL, NULL, NULL, NULL),"
       "(720, 5, '1', '2200', '11', 1, 1, 1.25, NULL, NULL, NULL, NULL),"
       "(720, 6, '1', '2200', '11', 1, 0, 1, NULL, NULL, NULL, NULL)");
  std::vector<AnsiString> z;
  Tabelle(false, 720, true, false, true, 0, &z);
  ASSERT_GE(z.size(), 6u);
  // Drops the total lines, which are not the subject here. The check before it matters because
  // resize would otherwise fill a short result with empty lines.
  z.resize(6);
  const AnsiString p = "11\t2200\tTeilkrone\t1,00\t";
  // A factor shows at least one decimal and is padded to four places after the comma: "2,35" gets
  // two blanks, "10,0" three, "2,3456" none. Counts carry no padding or trailing zeros. Only the
  // amount is rounded, 2,3456 to 2,35.
  EXPECT_EQ(z, (std::vector<AnsiString>{p + "1\t2,35  \t2,35", p + "1\t10,0   \t10,00", p + "1\t2,3456\t2,35",
                                        p + "0,5\t1,0   \t0,50", p + "1,25\t1,0   \t1,25", p + "1\t0,0   \t0,00"}));
}

TEST_F(MkfLeistTabTest, TeethAndDescriptionStopAtTwentyLines) {
  AnsiString zaehne, text;
  // Twenty-one words in each text, one more than the limit. The leading zero keeps them all the
  // same length, so each fills one line of its column and word number equals line number.
  for (int i = 1; i <= 21; ++i) {
    const AnsiString n = (i < 10 ? "0" : "") + std::to_string(i);
    zaehne += "T" + n + "xxxxx ";                 // 8 characters and a blank
    text += "Zeile" + n + AnsiString(31, 'x') + " ";  // 38 characters and a blank
  }
  // The texts are put between SQL quotes as they are, which works because they consist of letters,
  // digits and blanks only.
  exec("INSERT INTO leist_beschr VALUES (2, '" + text + "');"
       "INSERT INTO f_plan (plan_nr, plan_typ) VALUES (730, 1);" +
       kPosSql + "(730, 1, '7', 'X7', '" + zaehne + "', 10, 1, 1, NULL, NULL, NULL, 2)");
  std::vector<AnsiString> z;
  Tabelle(false, 730, true, false, true, 0, &z);
  ASSERT_GE(z.size(), 21u);
  // Code, price, count, factor and amount stand on the first line only; the continuation lines
  // carry just tooth and description, with an empty code field between them.
  EXPECT_EQ(z[0], "T01xxxxx\tX7\tZeile01" + AnsiString(31, 'x') + "\t10,00\t1\t1,0   \t10,00");
  for (int i = 2; i <= 20; ++i) {
    const AnsiString n = (i < 10 ? "0" : "") + std::to_string(i);
    EXPECT_EQ(z[static_cast<std::size_t>(i - 1)], "T" + n + "xxxxx\t\tZeile" + n + AnsiString(31, 'x'));
  }
  EXPECT_EQ(z[20], "\t\t\t\t\t\t--------");
}

}  // namespace
