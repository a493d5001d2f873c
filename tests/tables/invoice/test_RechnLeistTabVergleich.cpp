// The comparison of the invoice's fee positions with their analogous statutory positions:
// the two sides of a line, the count rule, the point value by group and by the patient's
// insurer, and the sums.
#include <gtest/gtest.h>

#include <string>

#include "InvoiceFixture.h"
#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"

namespace {

// Each answer starts with these three lines, so tests that index single lines find the first
// position at index 3.
const char* const kKoepfe[] = {
    "Honorar-Rechnungspositionen             Analog-BEMA-Positionen",
    "Leistung Einfach Faktor Anz.  Gesamt    Leistung Punkte P.Wert Anz.  Gesamt",
    "___________________________________________________________________________",
};
// The dashes stand under the two Gesamt columns, the last field of each side, and the line of sums
// follows them.
constexpr const char* kStrich = "                            --------                               --------";

// Adds the insurer side to the invoice fixture: three insurer kinds with their point values and
// four insurers pointing at them. Patient 1 gets no insured status here; each test sets that
// itself through status().
class RechnLeistTabV : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // inserts would still run on a fixture that was not fully built.
    if (HasFatalFailure()) return;
    // The kassenarten rows name no columns, so they depend on the table's column order: the kind,
    // then six point values. Kind A has six different values, so a wrong pick shows up in the
    // result; B and C differ from it in the first value and are used with group 0 only. K9 points
    // at kind Z, which has no row on purpose.
    exec("INSERT INTO kassenarten VALUES ('A', 1.0, 1.05, 1.1, 1.2, 1.3, 1.4), ('B', 2.0, 0, 0, 0, 0, 0),"
         " ('C', 3.0, 0, 0, 0, 0, 0);"
         "INSERT INTO krankenkassen (kk_kassen_nr, kk_kas_art) VALUES ('K1', 'A'), ('K2', 'B'), ('K3', 'C'),"
         " ('K9', 'Z')");
  }
  // Adds one insured status for patient 1 from the given date. In these tests art 1 acts as a
  // member row and art 3 as a family row.
  void status(const char* abDatum, const char* kasse, int art) const {
    exec(std::string("INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_versich_art) VALUES (1, '") +
         abDatum + "', '" + kasse + "', " + std::to_string(art) + ")");
  }
  // The answer's text with the headings in front.
  static AnsiString MitKoepfen(std::initializer_list<std::string_view> zeilen) {
    AnsiString s;
    for (const char* k : kKoepfe) s += AnsiString(k) + "\r\n";
    return s + Tabelle(zeilen);
  }
};

// Checks which positions get a line and how both sides are calculated. On the left, 10,00 x 2,3 x
// 2 gives 46,00; on the right, 50 points x 1,0500 x 1 gives 52,50.
TEST_F(RechnLeistTabV, GozRowsShowTheirAnalogousBemaPosition) {
  status("2020-01-01", "K1", 1);
  // Rule 1 on the GOZ side with rule 2 on the BEMA side makes the right count 1, although the
  // position itself has a count of 2. Code 001 has an empty analogue, so its right side stays
  // blank.
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_anal_bema, goz_abr_regel) VALUES"
       " ('2020', '', '13a', 1), ('001', '', '', 0);"
       "INSERT INTO bema_leistungen (ba_ziffer, ba_dr_zif, ba_punkte, ba_grup, ba_abr_regel) VALUES"
       " ('13a', '', 50, 2, 2)");
  add({.nr = "2020", .kat = "1", .faktor = "2.3", .anzahl = 2});
  add({.nr = "01"});
  // This row and the next five, up to the one with an empty number, must leave no line in the
  // answer and add nothing to the sums.
  add({.art = 9, .nr = "L1", .kat = "2"});
  add({.art = 10, .nr = "L2", .kat = "2"});
  add({.art = 11, .nr = "L3", .kat = "2"});
  add({.nr = "kfo"});
  add({.art = 3, .nr = "Ident_FB"});
  add({.nr = "", .einfach = "0"});
  // 5,62 x 2,3 is 12,926, which is cut to 12,92 here; the sum of 72,92 relies on that cent.
  add({.nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"});
  // Unlike kinds 9 to 11 above, kind 12 is listed and counted.
  add({.art = 12, .nr = "02", .einfach = "4"});
  open();
  EXPECT_EQ(ask("#RechnLeistTabV#"),
            (Answer{1, MitKoepfen({
                           "2020       10,00    2,3   2    46,00    13a          50 1,0500   1    52,50",
                           "01         10,00    1,0   1    10,00",
                           "001         5,62    2,3   1    12,92",
                           "02          4,00    1,0   1     4,00",
                           kStrich,
                           "                               72,92                                  52,50",
                       })}));
  EXPECT_EQ(messages->size(), 0u);
  Vergleich& v = vergleich();
  // Puffer1 and Puffer2 hold the left and right sums, Puffer3 and Puffer4 the point value and
  // amount of a single analogous position.
  EXPECT_EQ(v.Puffer1, "72,92");
  EXPECT_EQ(v.Puffer2, "52,50");
  EXPECT_EQ(v.Puffer3, "1,0500");
  EXPECT_EQ(v.Puffer4, "52,50");
  TDatModRText& d = data();
  // The answer must leave none of these queries open.
  for (const TPSQLQuery* q : {&d.TableBema, &d.TableGoz, &d.TableBbz, &d.TableBehandlung, &d.TableVersStat,
                              &d.TableKrKassen, &d.TableKasArt})
    EXPECT_FALSE(q->Active()) << q->Name;
}

// Covers the printed number, the other count rules and positions without an analogue. A filled
// dr_zif replaces the code, as with B1d and 13B; an empty one leaves the code itself, as with 13c.
TEST_F(RechnLeistTabV, PrintNumbersCountRulesAndRowsWithoutAnalogue) {
  status("2020-01-01", "K1", 1);
  // 2030 names the analogue 99x, which has no BEMA row, so its right side must stay blank. The
  // rule pairs 1/1, 2/1 and 2/2 all carry the position's own count over to the right.
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_anal_bema, goz_abr_regel) VALUES"
       " ('2030', '', '99x', 1), ('3000', '', '13b', 2), ('3010', '', '13c', 2);"
       "INSERT INTO bbz_leistungen (bbz_ziffer, bbz_dr_zif, bbz_anal_bema, bbz_abr_regel) VALUES ('B1', 'B1d', '13b', 1);"
       "INSERT INTO bema_leistungen (ba_ziffer, ba_dr_zif, ba_punkte, ba_grup, ba_abr_regel) VALUES"
       " ('13b', '13B', 20, 3, 1), ('13c', '', 10, 6, 2), ('06', '6a', 0, 0, 0)");
  // The negative single fee is printed as 10,00 and also enters the sum as a positive amount.
  add({.nr = "05", .einfach = "-10"});
  add({.nr = "B1", .kat = "2", .einfach = "20", .faktor = "1.5", .anzahl = 3});
  add({.nr = "2030", .kat = "1"});
  // Marked "#-", or of kind 12, a three-digit GOZ row is rounded instead of cut.
  add({.nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3", .bemerk = "#-"});
  add({.art = 12, .nr = "001", .kat = "1", .einfach = "5.62", .faktor = "2.3"});
  // The surcharge counts per unit: (10,00 + 1,50) x 2 gives 23,00, while the Einfach column still
  // shows 10,00.
  add({.nr = "3000", .kat = "1", .anzahl = 2, .zuschlag = "1.5"});
  add({.nr = "3010", .kat = "1", .anzahl = 2});
  // With no category given, 06 takes its printed number 6a from the BEMA table but gets no right
  // side.
  add({.nr = "06", .einfach = "3"});
  open();
  EXPECT_EQ(ask("#RechnLeistTabV#"),
            (Answer{1, MitKoepfen({
                           "05         10,00    1,0   1    10,00",
                           "B1d        20,00    1,5   3    90,00    13B          20 1,1000   3    66,00",
                           "2030       10,00    1,0   1    10,00",
                           "001         5,62    2,3   1    12,93",
                           "001         5,62    2,3   1    12,93",
                           "3000       10,00    1,0   2    23,00    13B          20 1,1000   2    44,00",
                           "3010       10,00    1,0   2    20,00    13c          10 1,4000   2    28,00",
                           "6a          3,00    1,0   1     3,00",
                           kStrich,
                           "                              181,86                                 138,00",
                       })}));
  // Both buffers keep the values of 3010, the last line with an analogue; the line for 06 after it
  // does not reset them.
  EXPECT_EQ(vergleich().Puffer3, "1,4000");
  EXPECT_EQ(vergleich().Puffer4, "28,00");
}

// Groups 2 to 6 pick the second to sixth point value of the insurer kind. Every other group
// tested, 0, 1, 7 and -1, falls back to the first.
TEST_F(RechnLeistTabV, TheGroupChoosesThePointValue) {
  status("2020-01-01", "K1", 1);
  const struct {
    int gruppe;
    const char* zeile;
  } cases[] = {
      {0, "z0          1,00    1,0   1     1,00    g0           10 1,0000   1    10,00"},
      {1, "z1          1,00    1,0   1     1,00    g1           10 1,0000   1    10,00"},
      {2, "z2          1,00    1,0   1     1,00    g2           10 1,0500   1    10,50"},
      {3, "z3          1,00    1,0   1     1,00    g3           10 1,1000   1    11,00"},
      {4, "z4          1,00    1,0   1     1,00    g4           10 1,2000   1    12,00"},
      {5, "z5          1,00    1,0   1     1,00    g5           10 1,3000   1    13,00"},
      {6, "z6          1,00    1,0   1     1,00    g6           10 1,4000   1    14,00"},
      {7, "z7          1,00    1,0   1     1,00    g7           10 1,0000   1    10,00"},
      {-1, "zm          1,00    1,0   1     1,00    gm           10 1,0000   1    10,00"},
  };
  for (const auto& c : cases) {
    // Group -1 gets the suffix m, giving the codes zm and gm.
    const std::string n = c.gruppe < 0 ? "m" : std::to_string(c.gruppe);
    exec("INSERT INTO goz_leistungen (goz_ziffer, goz_anal_bema) VALUES ('z" + n + "', 'g" + n + "');" +
         "INSERT INTO bema_leistungen (ba_ziffer, ba_punkte, ba_grup) VALUES ('g" + n + "', 10, " +
         std::to_string(c.gruppe) + ")");
    const std::string nr = "z" + n;
    add({.nr = nr.c_str(), .kat = "1", .einfach = "1"});
  }
  open();
  const TStringList l = lines("#RechnLeistTabV#");
  // Three headings, nine positions, the dashes and the sums make 14 lines. The check is fatal
  // because the loop below indexes into the list.
  ASSERT_EQ(l.Count(), 3 + static_cast<int>(std::size(cases)) + 2);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(l[3 + static_cast<int>(i)], cases[i].zeile) << "group " << cases[i].gruppe;
}

// The newest member row decides even when a family row is newer; with no member row, the oldest
// row does. A break anywhere between status, insurer and insurer kind gives a point value of 0 and
// still prints the analogous position, without a message.
TEST_F(RechnLeistTabV, TheInsurerComesFromTheNewestMemberRowElseTheOldest) {
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_anal_bema) VALUES ('z0', 'g0');"
       "INSERT INTO bema_leistungen (ba_ziffer, ba_punkte, ba_grup) VALUES ('g0', 10, 0)");
  add({.nr = "z0", .kat = "1", .einfach = "1"});
  struct Status {
    const char* ab;
    const char* kasse;
    int art;
  };
  // The first point value tells which insurer was chosen: 1,0000 for K1, 2,0000 for K2 and 3,0000
  // for K3. In the third case K2 must win, being newer than K1 and a member row, unlike K3.
  const struct {
    const char* fall;
    std::vector<Status> rows;
    const char* zeile;
  } cases[] = {
      {"member row before a family row", {{"2019-01-01", "K1", 1}, {"2022-01-01", "K2", 3}},
       "z0          1,00    1,0   1     1,00    g0           10 1,0000   1    10,00"},
      {"no member row: the oldest", {{"2019-01-01", "K1", 3}, {"2022-01-01", "K2", 3}},
       "z0          1,00    1,0   1     1,00    g0           10 1,0000   1    10,00"},
      {"the newest member row", {{"2019-01-01", "K1", 1}, {"2021-01-01", "K2", 1}, {"2023-01-01", "K3", 3}},
       "z0          1,00    1,0   1     1,00    g0           10 2,0000   1    20,00"},
      {"no status row", {}, "z0          1,00    1,0   1     1,00    g0           10 0,0000   1     0,00"},
      {"insurer kind missing", {{"2019-01-01", "K9", 1}},
       "z0          1,00    1,0   1     1,00    g0           10 0,0000   1     0,00"},
      {"insurer missing", {{"2019-01-01", "K8", 1}},
       "z0          1,00    1,0   1     1,00    g0           10 0,0000   1     0,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fall);
    // The fee position and its analogue stay the same for all cases; only the status rows are
    // replaced, so none may be left from the case before.
    exec("DELETE FROM versichertenstatus");
    for (const Status& s : c.rows) status(s.ab, s.kasse, s.art);
    open();
    const TStringList l = lines("#RechnLeistTabV#");
    ASSERT_EQ(l.Count(), 6);
    EXPECT_EQ(l[3], c.zeile);
  }
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTabV, WithoutRowsOnlyHeadingsAndZeroSums) {
  // With this context there are no positions to list, yet the dashes and both sums of 0,00 are
  // still printed.
  setContext(0, 0);
  EXPECT_EQ(ask("#RechnLeistTabV#"),
            (Answer{1, MitKoepfen({kStrich, "                                0,00                                   0,00"})}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(RechnLeistTabV, ADatabaseErrorAnswersKind2) {
  status("2020-01-01", "K1", 1);
  add({.nr = "01"});
  open();
  // The table is dropped only after open(), so the failure happens while the answer is being
  // built, when the point value is looked up.
  exec("DROP TABLE kassenarten");
  // Only the kind is compared, not the text. The error must reach the user as exactly one stop
  // dialog and not leave ask() as an exception.
  EXPECT_EQ(ask("#RechnLeistTabV#").kind, 2);
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_EQ(messages->messages()[0].flags, MB_ICONSTOP);
  messages->clear();
}

}  // namespace
