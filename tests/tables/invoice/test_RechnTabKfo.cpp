// The orthodontic reimbursement invoice against the test database: the flat-rate form, the
// itemised form with its accompanying and orthodontic parts, how treatment rows and
// own-laboratory positions are sorted and summed, the shares, the empty answers and the
// state of the queries afterwards.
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

// These numbers tie the inserted rows together: invoice 5 of patient 1 names plan 3, and plan 3
// names slip 7. The defaults "3" in rechnung() and "7" in plan() repeat kPlan and kBeleg as text,
// so a change here has to be made there too.
constexpr int kPat = 1;
constexpr int kRechnung = 5;
constexpr int kPlan = 3;
constexpr int kBeleg = 7;

// Field helpers for golden lines: the strings are CP1252 already, widths count bytes.
std::string L(const std::string& s, std::size_t w) { return s.size() < w ? s + std::string(w - s.size(), ' ') : s; }
// Pads on the left. Like L it never cuts: a value longer than its column comes back whole and
// pushes the rest of the golden line to the right, which the comparison then shows.
std::string R(const std::string& s, std::size_t w) { return s.size() < w ? std::string(w - s.size(), ' ') + s : s; }

// A full-width rule. The builder's lines are 90 bytes wide, so the three short rules below use 82
// blanks plus 8 characters to end in the same column as the amounts.
const std::string kLang(90, '_');
const std::string kUnter = std::string(82, ' ') + std::string(8, '_');
const std::string kMinus = std::string(82, ' ') + std::string(8, '-');
const std::string kStern = std::string(82, ' ') + std::string(8, '*');
const std::string kKopfPunkte =
    "Beschreibung                                          EDV-Nr Anz Geb.-Nr. Punkte    Gesamt";
const std::string kKopfSach =
    "Beschreibung                                                 Anz Geb.-Nr Einfach    Gesamt";
const std::string kKopfBel =
    "Beschreibung                                    BEL-Nr. Kateg.  Anz.  Einfach    Gesamt St";
const std::string kKopfMat =
    "Beschreibung                                    MAT-Nr. Kateg.  Anz.  Einfach    Gesamt St";
// Heading of the accompanying part of the itemised form. It is pure ASCII and needs no conversion,
// whereas the orthodontic heading below holds an umlaut and has to go through Cp to become one
// byte.
const std::string kBegleit = "BEGLEITLEISTUNGEN OHNE VERSICHERTENANTEIL";
const std::string kKfo = Cp("KIEFERORTHOPÄDISCHE KOSTENERSTATTUNGSLEISTUNGEN");

// "%80s %9s" and "%77s %9s" of a caption written in UTF-8.
std::string S80(const std::string& utf8, const std::string& betrag) { return R(Cp(utf8), 80) + " " + R(betrag, 9); }
// Used within the own-laboratory block, where a VAT column follows the amounts. 77 + 1 + 9 puts
// the end of the amount in column 87, under the amounts of the position lines, while S80 ends in
// column 90.
std::string S77(const std::string& utf8, const std::string& betrag) { return R(Cp(utf8), 77) + " " + R(betrag, 9); }
// "%-53s %-6s %3d %-8s %6s %9d" and the material line "%-53s %-6s %3d %-8s %6s %9s".
std::string Punkte(const std::string& beschr, const std::string& edv, int anz, const std::string& ziffer,
                   const std::string& punkte, int ganz) {
  // Column sum: 53 + 1 + 6 + 1 + 3 + 1 + 8 + 1 + 6 + 1 + 9 = 90. The points are passed as already
  // rounded text and the row total as a whole number, because the expected line shows rounded
  // figures even where the sums use exact ones. An edv of "" or " " gives the same six blanks.
  return L(beschr, 53) + " " + L(edv, 6) + " " + R(std::to_string(anz), 3) + " " + L(ziffer, 8) + " " + R(punkte, 6) +
         " " + R(std::to_string(ganz), 9);
}
std::string Sach(const std::string& beschr, int anz, const std::string& ziffer, const std::string& einzel,
                 const std::string& gesamt) {
  // Same columns as Punkte with the EDV field left blank, but the last two fields are money with a
  // decimal comma, so they are passed as text.
  return L(beschr, 53) + " " + L("", 6) + " " + R(std::to_string(anz), 3) + " " + L(ziffer, 8) + " " + R(einzel, 6) +
         " " + R(gesamt, 9);
}
// "%50s %4d %17s %6s %9s"
std::string PunktSumme(int punkte, const std::string& text, const std::string& wert, const std::string& betrag) {
  // Again 90 wide: 50 + 1 + 4 + 1 + 17 + 1 + 6 + 1 + 9. The caption in text is shorter than its 17
  // characters and is set against the point value to its right.
  return R("Gesamtsumme Punkte:", 50) + " " + R(std::to_string(punkte), 4) + " " + R(text, 17) + " " + R(wert, 6) +
         " " + R(betrag, 9);
}
// "%74s%3d %2s %9s" and the insured share.
Lines Anteile(int zuschuss, const std::string& kasse, const std::string& versichert) {
  // The percent sign and colon fill the two-character field, so 74 + 3 + 4 + 9 = 90. Both forms
  // end their reimbursement part with this pair of lines, which is why the tests append it with
  // the operator below.
  return {R("Kassenanteil ", 74) + R(std::to_string(zuschuss), 3) + " %: " + R(kasse, 9),
          S80("Versichertenanteil:", versichert)};
}

// Lets an expected answer be put together from blocks. The left operand is taken by value, so the
// lines are added to a copy and the block passed in stays unchanged.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using sql::Q;
// An empty string stands for SQL NULL here, so a column written through this helper can't be given
// an empty text.
std::string Nullbar(const std::string& s) { return s.empty() ? std::string("NULL") : Q(s); }

// One treatment row as a test describes it; designated initialisers override just what matters.
// Points and factor are text so that the exact decimals, signs and fractions reach the database as
// written. beschr and bemerk are keys into the description and remark lists, and the default 0
// prints nothing because no test stores an entry 0.
struct Zeile {
  int art = 0;
  std::string ziffer = "01";
  std::string punkte = "10";
  int anzahl = 1;
  std::string faktor = "1";
  int beschr = 0;
  int bemerk = 0;
};

// One position of a laboratory slip. With the defaults it is billable: typ 1 is a laboratory
// service (2 is a material), labor 1 is the own laboratory, it is rendered, and its date lies
// inside the invoice period. A test therefore changes one field to see a position drop out.
struct Pos {
  std::string ziffer = "001 0";
  int typ = 1;
  std::string einzel = "25";
  std::string anzahl = "1";
  std::string mwst = "19";
  std::string datum = "2023-03-01";  // "" for none
  std::string erbracht = "true";     // "" for none
  int labor = 1;
  int beschr = 0;
};

// Each helper writes one row into one table, and a test composes an invoice from them before it
// sets the context and asks for the answer. The rows refer to each other by the numbers at the
// top, so leaving one helper out is how a test produces a missing patient, slip or description.
class KfoRechnung : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the language file would be written on a fixture that isn't ready.
    if (HasFatalFailure()) return;
    // The service lists that sort point rows: 500510 holds the IP numbers, 500513 those printed as
    // a bare number, 500514 the orthodontic ones. A number in none of them, such as 13a, is
    // counted as KCH. Each entry stands between commas, including the first and last.
    writeSprache("[5]\r\n500510=,01,\r\n500513=,Ä1,\r\n500514=,119,120,\r\n");
  }
  // The free text decides on the grand total of the itemised form: it is printed when the text
  // contains >KE KFO BEMA< in capitals, at whatever position.
  void patient(const std::string& sonstiges = "") {
    exec("INSERT INTO patient (pa_pat_nr, pa_name, pa_sonstiges) VALUES (" + std::to_string(kPat) + ", 'Muster', " +
         Q(sonstiges) + ")");
  }
  // The period from 1 January to 30 June 2023 limits which laboratory positions are billed, both
  // days included. The plan number is text so that "" can store NULL. Length and character 32 of
  // the diagnosis choose between the flat-rate and the itemised form.
  void rechnung(const std::string& diagnose = "", const std::string& kfoKz = "", const std::string& planNr = "3") {
    exec("INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_plan_nr, re_behandl_beginn, re_behandl_ende, "
         "re_diagnose, re_kfo_kz) VALUES (" +
         std::to_string(kRechnung) + ", 'abr1', " + (planNr.empty() ? std::string("NULL") : planNr) +
         ", '2023-01-01', '2023-06-30', " + Q(diagnose) + ", " + Q(kfoKz) + ")");
  }
  // zuschuss is the insurer's share in percent and pauschale selects the caption of the flat-rate
  // form. An empty belegNr stores NULL, a plan without a laboratory slip.
  void plan(int zuschuss, int pauschale = 1, const std::string& belegNr = "7", int planNr = kPlan) {
    exec("INSERT INTO kfo_plan (pat_nr, plan_nr, zuschuss, pauschale, beleg_nr) VALUES (" + std::to_string(kPat) +
         ", " + std::to_string(planNr) + ", " + std::to_string(zuschuss) + ", " + std::to_string(pauschale) + ", " +
         (belegNr.empty() ? std::string("NULL") : belegNr) + ")");
  }
  // Treatment rows of the invoice, in the order of insertion.
  void zeile(const Zeile& z) {
    // Every row is stamped one minute later than the one before, starting at 08:01, so the time of
    // day reproduces the order of insertion. Equal times would leave the order of the printed rows
    // open.
    ++uhrzeit_;
    exec("INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart, "
         "be_leistungsziffer, be_einfachsatz_punkte, be_anzahl, be_faktor, be_id_leist_beschr, be_id_bemerk) VALUES (" +
         std::to_string(kPat) + ", " + std::to_string(kRechnung) +
         ", '1', '2023-02-01', '2023-02-01 08:00:00'::timestamp + interval '" +
         std::to_string(uhrzeit_) + " minutes', " + std::to_string(z.art) + ", " + Q(z.ziffer) + ", " + Q(z.punkte) +
         ", " + std::to_string(z.anzahl) + ", " + Q(z.faktor) + ", " + std::to_string(z.beschr) + ", " +
         std::to_string(z.bemerk) + ")");
  }
  void beschreibung(int id, const std::string& text) {
    // The statement names no columns, so the values go into the first two columns of leist_beschr;
    // the table's column order matters here, as it does for bel_beschr further down.
    exec("INSERT INTO leist_beschr VALUES (" + std::to_string(id) + ", " + Q(text) + ")");
  }
  // The flag says whether the remark may appear on an invoice; with false the row prints without
  // it.
  void bemerkung(int id, const std::string& text, bool rechnung) {
    exec("INSERT INTO bemerk_liste (id_bemerk, bemerk, rechnung) VALUES (" + std::to_string(id) + ", " + Q(text) +
         ", " + (rechnung ? "true" : "false") + ")");
  }
  // drZif, when not empty, replaces the service number both on paper and in the sorting; nr goes
  // into the EDV-Nr column.
  void bema(const std::string& ziffer, const std::string& drZif, const std::string& nr) {
    exec("INSERT INTO bema_leistungen (ba_ziffer, ba_dr_zif, ba_nr) VALUES (" + Q(ziffer) + ", " + Q(drZif) + ", " +
         Q(nr) + ")");
  }
  void beleg(int nr = kBeleg) { exec("INSERT INTO lab_mat_beleg (lmb_lfd_nr) VALUES (" + std::to_string(nr) + ")"); }
  // The running number keeps positions with equal service numbers apart and rises across slips, so
  // a second slip never repeats one. Date and rendered flag can be NULL, which takes the position
  // off the invoice.
  void position(const Pos& p, int beleg = kBeleg) {
    exec("INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, zaehler, lml_erbracht, "
         "lml_einz_betr, lml_anzahl, lml_id_beschr, lml_typ, lml_mwst) VALUES (" +
         std::to_string(beleg) + ", " + Nullbar(p.datum) + ", " + std::to_string(p.labor) + ", " + Q(p.ziffer) + ", " +
         std::to_string(++zaehler_) + ", " + (p.erbracht.empty() ? std::string("NULL") : p.erbracht) + ", " +
         Q(p.einzel) + ", " + Q(p.anzahl) + ", " + std::to_string(p.beschr) + ", " + std::to_string(p.typ) + ", " +
         Q(p.mwst) + ")");
  }
  void laborBeschreibung(int id, const std::string& text) {
    exec("INSERT INTO bel_beschr VALUES (" + std::to_string(id) + ", " + Q(text) + ")");
  }
  // Fills the category column of the laboratory lines. Services are looked up with the blank taken
  // out of their number ("001 0" finds "0010"), materials with the number as it stands.
  void katalog(const std::string& ziffer, const std::string& kateg) {
    exec("INSERT INTO bel_leistung (bel_ziffer, bel_kateg) VALUES (" + Q(ziffer) + ", " + Q(kateg) + ")");
  }

  // The answer's lines; every line of a block ends with CR LF.
  Lines answer() { return EngineFixture::answer("#RechnTabKfo#"); }
  // What the builder leaves behind on every way out.
  void expectAufgeraeumt() {
    // A filter left on TableLml would hide positions from whoever reads the slip next. The checks
    // don't stop at the first failure, so one run names every query that stayed open.
    // TableRechnung isn't in the list because it is meant to stay on the invoice.
    TDatModRText& d = data();
    EXPECT_FALSE(d.TableLml.Filtered());
    EXPECT_EQ(d.TableLml.FilterText(), "");
    for (const TPSQLQuery* q : {&d.TableKfoPlan, &d.TableBehandlung, &d.TableLmb, &d.TableLml, &d.TableLabBeschr,
                                &d.TableBel, &d.TableBema, &d.TableIdLeistBeschr})
      EXPECT_FALSE(q->Active()) << q->Name;
  }

 private:
  // GoogleTest builds a new fixture object for each test, so both counters start at zero there,
  // but they go on rising through the cases of a loop.
  int uhrzeit_ = 0;
  int zaehler_ = 0;
};

// The diagnosis text of a flat-rate invoice: "P" at 32, the amounts in hundredths at 73-79
// and 80-89.
std::string Pauschaldiagnose(const std::string& betrag1 = "0012345", const std::string& betrag2 = "0000000000") {
  // 72 blanks bring the first amount to character 73; index 31 is character 32. "0012345" in
  // hundredths is 123,45. Both arguments must keep their 7 and 10 characters, or the second field
  // shifts.
  std::string s(72, ' ');
  s[31] = 'P';
  return s + betrag1 + betrag2;
}

// The captions follow pauschale: 2, 3 and 4 have their own, 1 and the unknown 7 share the simplest
// one. In these cases laboratory costs appear where the code contains B or E. For "B" that gives
// 123,45 + 50,00 + 20,00 = 193,45, of which 80 % is 154,76 and the rest 38,69.
TEST_F(KfoRechnung, FlatRateForm) {
  const struct {
    int pauschale;
    const char* kfoKz;
    bool fremd;  // a kind-310 row of 20,00 besides the own laboratory's 50,00
    Lines expected;
  } cases[] = {
      // Laboratory costs not allowed: neither appears.
      {3, "A", true,
       Lines{L("Pauschalberechnung hoher Schwierigkeitsgrad", 80) + "    123,45", kUnter,
             S80("Gesamtbetrag für Kostenerstattungsleistungen:", "123,45"), ""} +
           Anteile(80, "98,76", "24,69")},
      // The own laboratory with its net sum: its 19 % VAT is not billed here.
      {3, "xE", false,
       Lines{L("Pauschalberechnung hoher Schwierigkeitsgrad", 80) + "    123,45", "",
             L("Mat.- und Lab.-Kosten Zahnarztlabor", 80) + "     50,00", kUnter,
             S80("Gesamtbetrag für Kostenerstattungsleistungen:", "173,45"), ""} +
           Anteile(80, "138,76", "34,69")},
      {2, "B", true,
       Lines{L("Pauschalberechnung mittlerer Schwierigkeitsgrad", 80) + "    123,45", "",
             L("Mat.- und Lab.-Kosten Zahnarztlabor", 80) + "     50,00",
             L("Mat.- und Lab.-Kosten Fremdlabor", 80) + "     20,00", kUnter,
             S80("Gesamtbetrag für Kostenerstattungsleistungen:", "193,45"), ""} +
           Anteile(80, "154,76", "38,69")},
      {4, "xF", true,
       Lines{L("Pauschalberechnung Erwachsener-Behandlung", 80) + "    123,45", kUnter,
             S80("Gesamtbetrag für Kostenerstattungsleistungen:", "123,45"), ""} +
           Anteile(80, "98,76", "24,69")},
      {1, "", true,
       Lines{L("Pauschalberechnung einfacher Schwierigkeitsgrad", 80) + "    123,45", kUnter,
             S80("Gesamtbetrag für Kostenerstattungsleistungen:", "123,45"), ""} +
           Anteile(80, "98,76", "24,69")},
      {7, "ABE", false,
       Lines{L("Pauschalberechnung einfacher Schwierigkeitsgrad", 80) + "    123,45", "",
             L("Mat.- und Lab.-Kosten Zahnarztlabor", 80) + "     50,00", kUnter,
             S80("Gesamtbetrag für Kostenerstattungsleistungen:", "173,45"), ""} +
           Anteile(80, "138,76", "34,69")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kfoKz) + " " + std::to_string(c.pauschale));
    // All cases share one database. Without emptying it, rows of the previous case would be added
    // to the sums and the same patient and invoice would be there twice.
    exec("DELETE FROM patient; DELETE FROM rechnung; DELETE FROM kfo_plan; DELETE FROM behandlung; "
         "DELETE FROM lab_mat_beleg; DELETE FROM lab_mat_leistung");
    // The marker is set on purpose: none of the expected blocks has a grand total, so the
    // flat-rate form pays no attention to it.
    patient(">KE KFO BEMA<");
    rechnung(Pauschaldiagnose(), c.kfoKz);
    plan(80, c.pauschale);
    // The work lists are not printed in this form.
    zeile({.ziffer = "01", .punkte = "10"});
    zeile({.ziffer = "119", .punkte = "100"});
    if (c.fremd) zeile({.art = 310, .ziffer = "L1", .punkte = "20"});
    beleg();
    position({.einzel = "50"});
    setContext(kPat, kRechnung);
    EXPECT_EQ(answer(), c.expected);
    EXPECT_EQ(messages->size(), 0u);
    expectAufgeraeumt();
  }
}

// The two forms are told apart by their first line. The outside-laboratory row is needed for the
// itemised cases, because an itemised invoice without any amount gives no lines at all and there
// would be nothing to compare.
TEST_F(KfoRechnung, WhichFormTheDiagnosisChooses) {
  patient();
  plan(50);
  zeile({.art = 310, .ziffer = "L1", .punkte = "20"});
  const std::string itemised = kKfo;
  const std::string flat = L("Pauschalberechnung einfacher Schwierigkeitsgrad", 80) + "    123,45";
  std::string kleinP = Pauschaldiagnose();
  // Everything but the case of the letter matches a flat-rate diagnosis, so this shows that a
  // small p is not accepted.
  kleinP[31] = 'p';
  const struct {
    std::string diagnose;
    std::string first;
  } cases[] = {
      {Pauschaldiagnose(), flat},
      {Pauschaldiagnose("  12345", "0000000000"), flat},
      {kleinP, itemised},
      {std::string(31, ' '), itemised},
      {"", itemised},
      // Only character 32 counts; the amount fields of an itemised invoice are not read.
      {std::string(31, ' ') + "X" + std::string(10, ' '), itemised},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diagnose);
    exec("DELETE FROM rechnung");
    rechnung(c.diagnose);
    setContext(kPat, kRechnung);
    const Lines l = answer();
    // Stops the test before l[0] would read from an empty vector.
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], c.first);
    EXPECT_EQ(messages->size(), 0u);
  }
}

// Both amount fields are converted once character 32 is P, even though the second is zero in the
// other tests. Cutting at 79 characters keeps the first field (73 to 79) and leaves the second
// empty; a text ending at the P leaves the first empty.
TEST_F(KfoRechnung, FlatAmountsThatAreNoNumberFailTheRequest) {
  patient();
  plan(80);
  beleg();
  position({});
  const struct {
    std::string diagnose;
    std::string message;
  } cases[] = {
      // The text ends before the second field, or before the first.
      {Pauschaldiagnose().substr(0, 79), "'' is not a valid floating point value"},
      {std::string(31, ' ') + "P", "'' is not a valid floating point value"},
      {Pauschaldiagnose("12x4567"), "'12x4567' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diagnose);
    exec("DELETE FROM rechnung");
    rechnung(c.diagnose, "xE");
    setContext(kPat, kRechnung);
    // Kind 2 marks a failed request, in contrast to 0 for an answer and 1 for an empty one. The
    // conversion error doesn't escape to the caller but arrives as exactly one message.
    EXPECT_EQ(ask("#RechnTabKfo#").kind, 2);
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
    EXPECT_EQ(messages->messages()[0].text, c.message);
    // The next case again expects exactly one message, so the list has to be empty before it
    // starts.
    messages->clear();
    expectAufgeraeumt();
    // Another placeholder answers normally straight afterwards, so the failure is confined to the
    // one request.
    EXPECT_EQ(ask("#PatNr#"), (Answer{0, "1\r\n"}));
  }
}

// 2 x 12,5 = 25 points at 1,05 make 26,25, while the row shows the single value rounded to 13:
// totals use the exact points. The 9 points of Ä1 are neither printed nor summed. Without an
// orthodontic part there are no shares and no grand total, although the patient carries the
// marker.
TEST_F(KfoRechnung, AccompanyingServicesOnly) {
  patient(">KE KFO BEMA<");
  rechnung();
  plan(80);
  beschreibung(1, "Beratung");
  bema("01", "", "E01");
  zeile({.ziffer = "01", .punkte = "12.5", .anzahl = 2, .faktor = "1.05", .beschr = 1});
  zeile({.ziffer = "Ä1", .punkte = "9", .beschr = 1});
  setContext(kPat, kRechnung);
  const Lines expected = {
      kBegleit,
      "",
      kKopfPunkte,
      kLang,
      std::string(65, ' ') + Cp("Ä1") + "      ",
      L("Beratung", 53) + " E01      2 01           13        25",
      kUnter,
      R("Gesamtsumme Punkte:", 50) + " " + "  25   x IP-Punktwert: 1,0500     26,25",
      "",
      kUnter,
      S80("Gesamtbetrag für Sachleistungen:", "26,25"),
      kLang,
      "",
  };
  const Lines l = answer();
  EXPECT_EQ(l, expected);
  // The line-by-line checks below index into l, so a wrong length must end the test here.
  ASSERT_EQ(l.size(), expected.size());
  // Ä is the single byte C4 in CP1252 and the number column begins after 65 bytes. In UTF-8 the
  // letter would take two bytes and every later column would move.
  EXPECT_EQ(l[4].find('\xC4'), 65u);
  EXPECT_EQ(l[5].size(), 90u);
  EXPECT_EQ(messages->size(), 0u);
  expectAufgeraeumt();
}

TEST_F(KfoRechnung, HowTreatmentRowsAreSortedAndSummed) {
  // "01" and "Ä1" also stand in the KFO list: the IP and the number-only lists come first.
  writeSprache("[5]\r\n500510=,01,\r\n500513=,Ä1,\r\n500514=,119,01,Ä1,120,\r\n");
  patient();
  rechnung();
  plan(80);
  bema("01", "", "E01");
  // "02" itself is in no list. Its replacement "01" is in the IP list, so the row counts as IP and
  // not as KCH.
  bema("02", "01", "E02");  // printed and sorted as "01"
  beschreibung(1, "Beratung");
  beschreibung(2, "Abformung");
  // Every rule of the sorting has a row here, in mixed order, so that the printed order comes from
  // the sorting and not from the insertion. Skipped rows carry 50 points, which would show in a
  // sum at once if one slipped through.
  const Zeile rows[] = {
      {.ziffer = "01", .punkte = "10", .faktor = "1", .beschr = 1},           // IP
      {.art = 3, .ziffer = "13a", .punkte = "20", .anzahl = 3, .faktor = "0.9", .beschr = 2},  // KCH
      {.ziffer = "kzvi", .punkte = "50"},                                       // skipped
      {.art = 5, .ziffer = "IDENT_FB", .punkte = "50"},                         // skipped
      {.ziffer = "", .punkte = "50"},                                           // skipped
      {.art = 12, .ziffer = "99", .punkte = "50"},                              // another kind: skipped
      {.art = 12, .ziffer = "98", .punkte = "-4"},                              // negative: a material cost
      {.art = 8, .ziffer = "M1", .punkte = "12.5", .anzahl = 2, .beschr = 2},  // material cost
      {.art = 5, .ziffer = "02", .punkte = "7.5", .anzahl = 2, .faktor = "1.1"},  // IP, its value wins
      {.ziffer = "kfo", .punkte = "1", .faktor = "2"},                          // KFO value, no line
      {.art = 8, .ziffer = "KFO", .punkte = "3"},                               // a material, no value
      {.ziffer = "13b", .punkte = "-5"},                                        // negative points: material
      {.art = 0, .ziffer = "Ä1", .punkte = "7"},                                // number only
  };
  for (const auto& z : rows) zeile(z);
  setContext(kPat, kRechnung);
  // IP: 10 + 2 x 7,5 = 25 points, all at the last row's value 1,1, make 27,50. KCH: 3 x 20 at 0,9
  // make 54,00. Materials: 4 + 25 + 3 + 5 = 37,00 with signs dropped. Together 118,50. The bare Ä1
  // comes first although it was inserted last, and the KFO value alone starts no orthodontic part.
  const Lines expected = {
      kBegleit,
      "",
      kKopfPunkte,
      kLang,
      std::string(65, ' ') + Cp("Ä1") + "      ",
      Punkte("Beratung", "E01", 1, "01", "10", 10),
      Punkte("", "E02", 2, "01", "8", 15),
      kUnter,
      PunktSumme(25, " x IP-Punktwert:", "1,1000", "27,50"),
      Punkte("Abformung", " ", 3, "13a", "20", 60),
      kUnter,
      PunktSumme(60, " x KCH-Punktwert:", "0,9000", "54,00"),
      "",
      "Sonstige Sachkosten",
      kKopfSach,
      kLang,
      Sach("", 1, "98", "4,00", "4,00"),
      Sach("Abformung", 2, "M1", "12,50", "25,00"),
      Sach("", 1, "KFO", "3,00", "3,00"),
      Sach("", 1, "13b", "5,00", "5,00"),
      kUnter,
      S80("Gesamtsumme sonstige Sachkosten:", "37,00"),
      kUnter,
      S80("Gesamtbetrag für Sachleistungen:", "118,50"),
      kLang,
      "",
  };
  EXPECT_EQ(answer(), expected);
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(KfoRechnung, ContinuationAndRemarkLines) {
  patient();
  rechnung();
  plan(80);
  // Twelve lines of 49 letters: the first in the row, the next nine below, two dropped.
  std::string lang;
  // Two 49-letter words don't fit into the 53-character column, so each word takes a line of its
  // own, which makes the number of lines easy to count.
  for (char c = 'A'; c < 'A' + 12; ++c) lang += std::string(49, c) + " ";
  beschreibung(1, lang);
  beschreibung(2, "Kurz");
  // 41 characters; with the next word of 21 the line would exceed the 50 allowed for a remark, so
  // it wraps there. The text from the ^ onwards is left out of the expected lines: it stays off
  // the invoice.
  const std::string teil1 = "Die Spange bitte jede Nacht tragen und am";
  bemerkung(1, teil1 + " Zahnbürstenreinigung. ^ Nur für die Praxis", true);
  bemerkung(2, "Nicht auf die Rechnung", false);
  zeile({.ziffer = "13a", .punkte = "10", .beschr = 1, .bemerk = 1});
  zeile({.ziffer = "13b", .punkte = "10", .beschr = 2, .bemerk = 2});
  // No remark 99 exists. The row has to print like one without a remark, not fail.
  zeile({.ziffer = "13c", .punkte = "10", .beschr = 2, .bemerk = 99});
  zeile({.art = 8, .ziffer = "M1", .punkte = "2", .beschr = 2, .bemerk = 1});
  setContext(kPat, kRechnung);
  Lines kch = {Punkte(std::string(49, 'A'), " ", 1, "13a", "10", 10)};
  // B to J are the nine continuation lines; K and L, the last two words, must not appear. Each is
  // padded to the width of the description column.
  for (char c = 'B'; c <= 'J'; ++c) kch.push_back(L(std::string(49, c), 53));
  kch.push_back(" > " + L(teil1, 50));
  kch.push_back(" > " + L(Cp("Zahnbürstenreinigung."), 50));
  kch.push_back(Punkte("Kurz", " ", 1, "13b", "10", 10));
  kch.push_back(Punkte("Kurz", " ", 1, "13c", "10", 10));
  const Lines l = answer();
  // The first four lines are the part's heading, an empty line, the column heading and the rule.
  // The size check keeps the iterators below inside the vector.
  ASSERT_GE(l.size(), 4 + kch.size());
  EXPECT_EQ(Lines(l.begin() + 4, l.begin() + 4 + static_cast<long>(kch.size())), kch);
  const Lines material = {Sach("Kurz", 1, "M1", "2,00", "2,00"), " > " + L(teil1, 50),
                          " > " + L(Cp("Zahnbürstenreinigung."), 50)};
  const auto it = std::find(l.begin(), l.end(), kKopfSach);
  ASSERT_NE(it, l.end());
  // The two skipped lines are the column heading and its rule; the material row and its two remark
  // lines follow.
  EXPECT_EQ(Lines(it + 2, it + 5), material);
}

// A word longer than the rest of the line after several blanks: the description goes on
// on the next lines instead of ending at an empty one.
TEST_F(KfoRechnung, ADescriptionPrintsWholeAfterBlanksThatFollowAFullLine) {
  patient();
  rechnung();
  plan(80);
  // The 53 letters fill the column exactly, so the blanks fall on the line break. The 60 letters
  // after them are too long for one line and are split into 53 and 7.
  beschreibung(1, std::string(53, 'A') + "   " + std::string(60, 'B'));
  zeile({.ziffer = "13a", .punkte = "10", .beschr = 1});
  setContext(kPat, kRechnung);
  const Lines kch = {Punkte(std::string(53, 'A'), " ", 1, "13a", "10", 10), std::string(53, 'B'),
                     L(std::string(7, 'B'), 53)};
  const Lines l = answer();
  ASSERT_GE(l.size(), 4 + kch.size());
  EXPECT_EQ(Lines(l.begin() + 4, l.begin() + 4 + static_cast<long>(kch.size())), kch);
}

TEST_F(KfoRechnung, ItemisedWithOrthodonticPartAndGrandTotal) {
  patient("xx>KE KFO BEMA<yy");
  // A diagnosis shorter than 32 characters has no P at its place, so this is the itemised form.
  rechnung("kurz");
  plan(80);
  beschreibung(1, "Abformmaterial");
  beschreibung(2, "Behandlung im Oberkiefer");
  bema("119", "", "K119");
  zeile({.art = 8, .ziffer = "M1", .punkte = "9", .anzahl = 2, .beschr = 1});
  zeile({.ziffer = "119", .punkte = "100", .beschr = 2});
  // This row prints no line of its own; it supplies the orthodontic point value 1,2000 that the
  // sum of the 119 row is multiplied by.
  zeile({.ziffer = "KFO", .punkte = "1", .faktor = "1.2"});
  zeile({.art = 310, .ziffer = "L1", .punkte = "40"});
  beleg();
  laborBeschreibung(1, "Modell");
  laborBeschreibung(2, "Kunststoff");
  // The catalogue holds the number without the blank, and the printed line shows it that way too.
  katalog("0010", "A");
  position({.ziffer = "001 0", .einzel = "25", .anzahl = "1.5", .beschr = 1});
  // A material keeps the blank of its number.
  position({.ziffer = "901 1", .typ = 2, .einzel = "10", .mwst = "7", .beschr = 2});
  setContext(kPat, kRechnung);
  // The accompanying part's heading and its closing empty line, with no point rows between.
  const Lines expected = {
      kBegleit,
      "",
      "",
      "Sonstige Sachkosten",
      kKopfSach,
      kLang,
      Sach("Abformmaterial", 2, "M1", "9,00", "18,00"),
      kUnter,
      S80("Gesamtsumme sonstige Sachkosten:", "18,00"),
      kUnter,
      S80("Gesamtbetrag für Sachleistungen:", "18,00"),
      kLang,
      "",
      kKfo,
      "",
      kKopfPunkte,
      kLang,
      Punkte("Behandlung im Oberkiefer", "K119", 1, "119", "100", 100),
      kUnter,
      PunktSumme(100, " x KFO-Punktwert:", "1,2000", "120,00"),
      S80("Mat.- und Lab.-Kosten Fremdlabor:", "40,00"),
      "Mat.- und Lab.-Kosten Zahnarztlabor",
      kKopfBel,
      kLang,
      "Modell                                          0010     A      1.50    25,00     37,50 19",
      kMinus,
      S77("Zwischensumme BEL-Leistungen:", "37,50"),
      "",
      kKopfMat,
      kLang,
      "Kunststoff                                      901 1           1.00    10,00     10,00  7",
      kMinus,
      S77("Zwischensumme Materialien:", "10,00"),
      kUnter,
      S77("Summe netto Zahnarztlabor:", "47,50"),
      S77("7% USt. auf netto € 10,00", "0,70"),
      S77("19% USt. auf netto € 37,50", "7,13"),
      kUnter,
      S80("Gesamtbetrag für Kostenerstattungsleistungen:", "215,33"),
      R("Kassenanteil ", 74) + " 80 %:    172,26",
      S80("Versichertenanteil:", "43,07"),
      kUnter,
      S80("Gesamtbetrag für Kostenerstattungs- und Begleitleistungen:", "233,33"),
      kStern,
  };
  // Reimbursement part: 120,00 + 40,00 + 47,50 + 0,70 + 7,13 = 215,33, where 19 % of 37,50 is
  // 7,125 and rounds up. 80 % is 172,264, so the insurer pays 172,26 and the insured the remaining
  // 43,07. The 18,00 of accompanying services stay out of the shares and join in the grand total,
  // 233,33.
  const Lines l = answer();
  EXPECT_EQ(l, expected);
  EXPECT_EQ(messages->size(), 0u);
  // The euro sign is one byte: the caption still ends in column 77.
  EXPECT_NE(std::find(l.begin(), l.end(), R("19% USt. auf netto \x80 37,50", 77) + "      7,13"), l.end());
  expectAufgeraeumt();
  // The invoice stays the current row of TableRechnung.
  EXPECT_TRUE(data().TableRechnung.Active());
  EXPECT_EQ(data().TableRechnung.FieldByName("re_rechn_nr").AsInteger(), kRechnung);
}

TEST_F(KfoRechnung, APointValueThatNoRowGaveIsZero) {
  patient();
  rechnung();
  plan(80);
  // The row has the default factor 1, yet the value prints as 0,0000: unlike IP and KCH rows, an
  // orthodontic row doesn't bring a point value, a KFO row has to. The points are still listed,
  // and the zero total is split as usual.
  zeile({.ziffer = "120", .punkte = "50"});
  setContext(kPat, kRechnung);
  const Lines expected = Lines{kKfo,
                               "",
                               kKopfPunkte,
                               kLang,
                               Punkte("", " ", 1, "120", "50", 50),
                               kUnter,
                               PunktSumme(50, " x KFO-Punktwert:", "0,0000", "0,00"),
                               kUnter,
                               S80("Gesamtbetrag für Kostenerstattungsleistungen:", "0,00")} +
                         Anteile(80, "0,00", "0,00");
  EXPECT_EQ(answer(), expected);
}

// The insured share is the remainder, not a second percentage: 100,01 at 50 % gives 50,01 and
// 50,00, where rounding both would add up to 100,02. Likewise 3 x 33,33 = 99,99 at 33 % gives
// 32,9967, so 33,00 and 66,99. The marker in small letters prints no grand total.
TEST_F(KfoRechnung, Shares) {
  const struct {
    const char* punkte;
    int anzahl;
    int zuschuss;
    const char* sonstiges;
    const char* gesamt;
    const char* kasse;
    const char* versichert;
    bool grand;
  } cases[] = {
      {"100.01", 1, 50, "", "100,01", "50,01", "50,00", false},  // 50,005 rounds away from zero
      {"-100.01", 1, 50, ">ke kfo bema<", "100,01", "50,01", "50,00", false},  // the sign is dropped
      {"33.33", 3, 33, ">KE KFO BEMA<", "99,99", "33,00", "66,99", true},
      {"10", 1, 0, "", "10,00", "0,00", "10,00", false},
      {"10", 1, 100, "", "10,00", "10,00", "0,00", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.punkte);
    exec("DELETE FROM patient; DELETE FROM rechnung; DELETE FROM kfo_plan; DELETE FROM behandlung");
    patient(c.sonstiges);
    rechnung();
    plan(c.zuschuss);
    // An outside-laboratory row adds its amount without point rows, so the total is exactly the
    // figure under test.
    zeile({.art = 310, .ziffer = "L1", .punkte = c.punkte, .anzahl = c.anzahl});
    setContext(kPat, kRechnung);
    Lines expected = Lines{kKfo,
                           "",
                           kKopfPunkte,
                           kLang,
                           S80("Mat.- und Lab.-Kosten Fremdlabor:", c.gesamt),
                           kUnter,
                           S80("Gesamtbetrag für Kostenerstattungsleistungen:", c.gesamt)} +
                     Anteile(c.zuschuss, c.kasse, c.versichert);
    // There are no accompanying services here, so the grand total repeats the reimbursement total.
    if (c.grand)
      expected = expected +
                 Lines{kUnter, S80("Gesamtbetrag für Kostenerstattungs- und Begleitleistungen:", c.gesamt), kStern};
    EXPECT_EQ(answer(), expected);
  }
}

TEST_F(KfoRechnung, OwnLaboratoryPositionsOfTheTreatmentPeriod) {
  patient();
  rechnung();
  plan(80);
  beleg();
  // Two entries that differ by the blank alone: the service must find category A, the material
  // category M. Looking both up the same way would give one of them the wrong letter.
  katalog("0010", "A");
  katalog("001 0", "M");
  // Three positions are billable, the first two on the limits of the period, and each N position
  // fails one condition. X1 at 0 % still counts in the net sum, only its VAT line is missing.
  const Pos positions[] = {
      {.ziffer = "001 0", .anzahl = "1.5", .datum = "2023-01-01"},                     // first day
      {.ziffer = "001 0", .typ = 2, .einzel = "3", .anzahl = "2", .mwst = "7.5", .datum = "2023-06-30"},  // last day
      {.ziffer = "X1", .einzel = "5", .mwst = "0", .datum = "2023-04-01"},             // 0 %: no VAT line
      {.ziffer = "N1", .datum = "2023-07-01"},                                          // a day after the end
      {.ziffer = "N2", .datum = "2022-12-31"},                                          // a day before the start
      {.ziffer = "N3", .erbracht = "false"},                                            // not rendered
      {.ziffer = "N4", .erbracht = ""},
      {.ziffer = "N5", .labor = 2},                                                     // outside laboratory
      {.ziffer = "N6", .datum = ""},
  };
  for (const auto& p : positions) position(p);
  // Another slip's positions are not the plan's.
  beleg(8);
  position({.ziffer = "N7"}, 8);
  setContext(kPat, kRechnung);
  // Builds a position line with an empty description, 90 wide in total. The amount ends in column
  // 87, in line with S77, and the VAT rate takes the last two places.
  const auto eigen = [](const std::string& nr, const std::string& kateg, const std::string& anz,
                        const std::string& einzel, const std::string& betrag, const std::string& satz) {
    return L("", 47) + " " + L(nr, 8) + " " + L(kateg, 5) + " " + R(anz, 5) + " " + R(einzel, 8) + " " + R(betrag, 9) +
           " " + R(satz, 2);
  };
  // Net 37,50 + 5,00 + 6,00 = 48,50. The 7,5 % material is taxed at 7 %, 0,42 and not 0,45; with
  // 7,13 the total is 56,05, split into 44,84 and 11,21.
  const Lines expected = Lines{kKfo,
                               "",
                               kKopfPunkte,
                               kLang,
                               "Mat.- und Lab.-Kosten Zahnarztlabor",
                               kKopfBel,
                               kLang,
                               eigen("0010", "A", "1.50", "25,00", "37,50", "19"),
                               eigen("X1", "", "1.00", "5,00", "5,00", "0"),
                               kMinus,
                               S77("Zwischensumme BEL-Leistungen:", "42,50"),
                               "",
                               kKopfMat,
                               kLang,
                               // 7,5 % prints rounded and counts under 7 %.
                               eigen("001 0", "M", "2.00", "3,00", "6,00", "8"),
                               kMinus,
                               S77("Zwischensumme Materialien:", "6,00"),
                               kUnter,
                               S77("Summe netto Zahnarztlabor:", "48,50"),
                               S77("7% USt. auf netto € 6,00", "0,42"),
                               S77("19% USt. auf netto € 37,50", "7,13"),
                               kUnter,
                               S80("Gesamtbetrag für Kostenerstattungsleistungen:", "56,05")} +
                         Anteile(80, "44,84", "11,21");
  EXPECT_EQ(answer(), expected);
  expectAufgeraeumt();
  // All nine positions of slip 7 are visible again, including the six that weren't billed, so the
  // selection made for the invoice is gone from the table.
  ASSERT_TRUE(data().SucheLml(kBeleg));
  EXPECT_EQ(data().TableLml.RecordCount(), 9);
  // The query was opened by the test itself and is closed again before the next request works with
  // it.
  data().TableLml.Close();

  // A plan without a slip number has no positions, even where a slip 0 exists.
  exec("UPDATE kfo_plan SET beleg_nr = NULL; INSERT INTO lab_mat_beleg (lmb_lfd_nr) VALUES (0); "
       "UPDATE lab_mat_leistung SET lml_lfd_nr = 0");
  setContext(kPat, kRechnung);
  // With all positions moved to slip 0, a NULL slip number read as 0 would find them. Nothing else
  // is billable, so the block is empty.
  EXPECT_EQ(answer(), Lines{});
}

TEST_F(KfoRechnung, AFailureOnTheWayLeavesNoFilterAndClosedQueries) {
  // Three different places to fail: the price of a laboratory position, the points of a treatment
  // row, and a catalogue table that can't be queried. The clean-up has to hold for each of them.
  const char* failures[] = {
      "UPDATE lab_mat_leistung SET lml_einz_betr = 'NaN'",
      "UPDATE behandlung SET be_einfachsatz_punkte = 'NaN'",
      "DROP TABLE bel_leistung",
  };
  for (const char* failure : failures) {
    SCOPED_TRACE(failure);
    exec("DELETE FROM patient; DELETE FROM rechnung; DELETE FROM kfo_plan; DELETE FROM behandlung; "
         "DELETE FROM lab_mat_beleg; DELETE FROM lab_mat_leistung");
    patient();
    rechnung();
    plan(80);
    zeile({.ziffer = "119", .punkte = "100"});
    beleg();
    position({});
    // Comes after the inserts, since the two updates change rows that must already exist.
    exec(failure);
    setContext(kPat, kRechnung);
    EXPECT_EQ(ask("#RechnTabKfo#").kind, 2);
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
    // The wording depends on where the failure arose, so the test asks just for some text.
    EXPECT_FALSE(messages->messages()[0].text.empty());
    messages->clear();
    expectAufgeraeumt();
    EXPECT_EQ(ask("#PatNr#"), (Answer{0, "1\r\n"}));
    // Puts back the table dropped by the last case; for the others the statement does nothing. It
    // keeps the list working if the drop is moved further up.
    exec("CREATE TABLE IF NOT EXISTS bel_leistung (bel_ziffer text PRIMARY KEY, bel_dr_zif text, bel_kateg text, "
         "bel_text text, bel_beschr text, bel_nur_charge bool)");
  }
}

// The invoice has a flat-rate diagnosis, allowed laboratory costs and billable rows, so the single
// value that differs in each case is what empties the answer. An invoice is found by number and
// biller together, as the "abr2" case shows.
TEST_F(KfoRechnung, NoPatientInvoiceOrPlanGivesAnEmptyBlock) {
  const struct {
    const char* what;
    int patNr;
    int rechnNr;
    const char* abr;
    const char* planNr;  // re_plan_nr of the invoice, "" for NULL
  } cases[] = {
      {"sample mode", 0, kRechnung, "abr1", "3"},
      {"no patient row", 2, kRechnung, "abr1", "3"},
      {"no invoice of that number", kPat, kRechnung + 1, "abr1", "3"},
      {"no invoice of that biller", kPat, kRechnung, "abr2", "3"},
      {"no plan of that number", kPat, kRechnung, "abr1", "4"},
      {"an invoice without plan number", kPat, kRechnung, "abr1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exec("DELETE FROM patient; DELETE FROM rechnung; DELETE FROM kfo_plan; DELETE FROM behandlung; "
         "DELETE FROM lab_mat_beleg; DELETE FROM lab_mat_leistung");
    patient(">KE KFO BEMA<");
    rechnung(Pauschaldiagnose(), "xE", c.planNr);
    plan(80);
    plan(80, 1, "7", 0);  // plan 0 never stands in
    zeile({.art = 310, .ziffer = "L1", .punkte = "40"});
    beleg();
    position({});
    setContext(c.patNr, c.rechnNr, c.abr);
    // Kind 1 with no text is an empty answer, not an error, hence no message either.
    EXPECT_EQ(ask("#RechnTabKfo#"), (Answer{1, ""}));
    EXPECT_EQ(messages->size(), 0u);
    expectAufgeraeumt();

    // The list is emptied first.
    TStringList out;
    out.Add("alt");
    // Calls the builder directly with a list that already holds a line. Even when it gives up
    // early it must clear the list, or the old line would end up in the text.
    vergleich().RechnTabKfo(c.rechnNr, &out);
    EXPECT_EQ(out.Count(), 0);
  }
  // Without a patient the database is not asked.
  setContext(0, kRechnung);
  // The counter is read after the context is set, so the comparison covers the request alone.
  const auto vorher = data().DatabaseRT.RoundTrips();
  EXPECT_EQ(ask("#RechnTabKfo#"), (Answer{1, ""}));
  EXPECT_EQ(data().DatabaseRT.RoundTrips(), vorher);
}

}  // namespace
