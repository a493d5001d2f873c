// The prosthetics invoice after a treatment and cost plan as a host receives it: the loaded
// library on the throwaway server, its checks as message lines, and a column the practice
// database lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using Lines = std::vector<std::string>;

// n must not be negative: the cast would turn it into a huge length and the string constructor
// would throw.
std::string Sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// Pads on the right up to breite; a longer text comes back uncut and pushes what follows to the
// right.
std::string Links(const std::string& text, int breite) {
  return static_cast<int>(text.size()) < breite ? text + Sp(breite - static_cast<int>(text.size())) : text;
}
// 79 columns of text, a blank and 10 columns of right-aligned amount make 90. "30,50" gets 5
// blanks in front; an amount of more than 10 characters would hand Sp a negative count.
std::string Betrag(const std::string& text, const std::string& betrag) {
  return Links(text, 79) + " " + Sp(10 - static_cast<int>(betrag.size())) + betrag;
}
std::string Crlf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

const std::string kLang(90, '_');
// 82 blanks and 8 dashes end at column 90, under the last digit of an amount. It has to stand
// before kSumme, which copies it during static initialization in order of definition.
const std::string kMinus = Sp(82) + "--------";

// The summary of the plan below in both fixed forms.
const Lines kSumme = {Betrag("BEMA-Honorar (1,0000 x 30,50)", "30,50"),
                      Betrag("Eigenlabor", "100,00"),
                      kMinus,
                      Betrag("Summe", "130,50"),
                      Betrag("Kassenzuschuss", "-50,00"),
                      kMinus,
                      Betrag("Eigenanteil", "80,50"),
                      Sp(81) + "========="};

// The tests call OpenRechnung themselves instead of finding the library open after SetUp, so a
// test can change the schema before OpenDB.
class HkpHost : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    // The captions of section 2 return in the summary lines, the two words of section 5 in the
    // message of the amount check. The file can be written only after the base SetUp, which sets
    // work.
    e2e::WriteBytes(work + "sprache.ini",
                    "[2]\r\n200269=BEMA-Honorar\r\n200273=Eigenlabor\r\n200275=Summe\r\n200276=Kassenzuschuss\r\n"
                    "200282=Eigenanteil\r\n[5]\r\n500316=Achtung\r\n500317=weicht ab\r\n");
    // Plan 7 of kind "1": 20 and 10,5 points at the point value 1, own laboratory 100,
    // subsidy 50; the invoice states 80.
    pg->exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_plan_nr) VALUES (100, 'abr1', 80, 7);"
        "INSERT INTO ze_plan (plan_nr, hkp_art, punktwert, lab_eig, betr_zuschuss, zahgoz) VALUES (7, '1', 1, 100, 50, 0);"
        "INSERT INTO bema_leistungen (ba_ziffer, ba_beschr) VALUES ('19', 'Provisorium'), ('20b', 'Einzelkrone');"
        "INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, v_n, pnkt_satz, anzahl) VALUES"
        " (7, 1, '11', '19', true, 20, 1), (7, 2, '21', '20b', true, 10.5, 1)");
  }
  // OpenDB and the context of patient 1 and invoice 100.
  void OpenRechnung() const {
    Open();
    SetContext(1, 100);
  }
};

// 20 + 10.5 = 30.5 points at 1.0000 give 30,50; with the laboratory's 100 that is 130,50, and less
// the subsidy of 50 it is 80,50. The invoice row holds 80, so the check reports a difference.
TEST_F(HkpHost, TheTableInItsThreeFormsWithTheCheckOfTheInvoiceAmount) {
  OpenRechnung();
  // The caption is empty, so the line starts "tplmerge: : ". The amounts appear in short form,
  // 80,5 and 80, not with two decimals as in the table.
  const std::string pruefung = e2e::Message("", "Achtung\n\nEigenanteil weicht ab\n\n(80,5 : 80)");
  const e2e::Antwort a = Get("#HkpRechnLeistTab#");
  EXPECT_EQ(a.meldungen, Lines{pruefung});
  EXPECT_EQ(a.typ, 1);
  // Whole points print without decimals: "20" with 15 blanks and "10,50" with 12 both fill 17
  // columns, so the two rows end at the same column.
  Lines voll = {
      "Datum    Zahn      Leistung Beschreibung/                             Anz Faktor/   Betrag",
      "                            Faktorbegr\xFCndung                              Punkte    EUR",
      kLang,
      Sp(28) + "Zahnarzthonorar gem\xE4\xDF BEMA",
      "",
      Sp(9) + "11" + Sp(8) + "19" + Sp(7) + "Provisorium" + Sp(33) + "1 20" + Sp(15),
      Sp(9) + "21" + Sp(8) + "20b" + Sp(6) + "Einzelkrone" + Sp(33) + "1 10,50" + Sp(12),
      Sp(74) + "--------",
      Links("Zwischensumme Punkte BEMA:", 73) + " 30,50",
      "",
      kLang,
  };
  // The long form ends with the very lines that make up the whole short form, hence the shared
  // kSumme.
  voll.insert(voll.end(), kSumme.begin(), kSumme.end());
  EXPECT_EQ(a.text, Crlf(voll));

  // The short and the tab form in one request, then a value of the invoice row the table
  // left open.
  const e2e::Antwort b = GetBlock("#HkpRechnLeistTabK#\r\n#THkpRechnLeistTab#\r\n#RechnPlanNr#");
  // Each of the two tables runs the amount check again, so one request brings the message twice;
  // the plan number adds none.
  EXPECT_EQ(b.meldungen, (Lines{pruefung, pruefung}));
  // The tab form splits the fee line: the caption stands alone in the first column and the
  // calculation, point value times points, follows two tabs later.
  const std::string tab = Crlf({
      "\t\t\tZahnarzthonorar gem\xE4\xDF BEMA",
      "",
      "   \t11\t19\tProvisorium\t1\t20\t\t",
      "   \t21\t20b\tEinzelkrone\t1\t10,50\t\t",
      "\t\t\t\t\t--------",
      "Zwischensumme Punkte BEMA:\t\t\t30,50",
      kLang,
      "BEMA-Honorar\t\t(Punktwert 1,0000 x 30,50 Punkte)\t\t\t30,50",
      "Eigenlabor\t\t\t\t100,00",
      "\t\t\t\t\t\t--------",
      "Summe\t\t\t\t\t130,50",
      "Kassenzuschuss\t\t\t\t-50,00",
      "\t\t\t\t\t\t--------",
      "Eigenanteil\t\t\t\t\t80,50",
      "\t\t\t\t\t\t=========",
  });
  EXPECT_EQ(b.text, "<#HkpRechnLeistTabK#>1|" + Crlf(kSumme) + "</#HkpRechnLeistTabK#><#THkpRechnLeistTab#>1|" + tab +
                        "</#THkpRechnLeistTab#><#RechnPlanNr#>0|7\r\n</#RechnPlanNr#>");
}

TEST_F(HkpHost, AColumnTheDatabaseLacksEndsTheRequest) {
  // Renaming keeps the column's data but takes away the name the library asks for. It happens
  // before OpenDB, so the library meets the changed table from the start.
  pg->exec("ALTER TABLE zepleist RENAME COLUMN v_n TO v_n_alt");
  OpenRechnung();
  // Called without the fixture's Get, which would also expect the export to return true; this test
  // checks the message and the kind.
  const e2e::Antwort fehler = e2e::GetText("#HkpRechnLeistTabK#");
  EXPECT_EQ(fehler.meldungen,
            Lines{e2e::Message("TRohtextReplace::Replace", "TableZePlanLeist: Field 'v_n' not found")});
  EXPECT_EQ(fehler.typ, 2);
  // The next request is answered.
  const e2e::Antwort weiter = Get("#RechnPlanNr#");
  // No new SetData comes in between: the context of invoice 100 survives the failed request and
  // still yields its plan 7.
  EXPECT_EQ(weiter.meldungen, Lines{});
  EXPECT_EQ(weiter.typ, 0);
  EXPECT_EQ(weiter.text, "7\r\n");
}

}  // namespace
