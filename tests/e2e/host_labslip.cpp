// The laboratory order list, the metals and the declaration of conformity of a slip as a
// host receives them: the loaded library on the throwaway server, and a column the
// practice database lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Every line gets its CR LF, the last one too, as in the answers compared with it.
std::string Crlf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

class LabSlipHost : public e2e::HostDbFixture {
 protected:
  // The base SetUp comes first because work and pg are used right after it.
  void SetUp() override {
    HostDbFixture::SetUp();
    e2e::WriteBytes(work + "sprache.ini", "[2]\r\n200710a=Gesamtbetrag, EUR\r\n");
    // The two positions differ on purpose: 0120 has type 1 and no material data, 0121 has type 3
    // with lot, maker and CE mark. Just the second turns up among the metals and in the
    // declaration; its missing expiry date leaves that column blank.
    pg->exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO lab_mat_beleg (lmb_lfd_nr) VALUES (7);"
        "INSERT INTO bel_beschr VALUES (1, 'Vollgusskrone'), (2, 'Goldlegierung');"
        "INSERT INTO bel_leistung (bel_ziffer, bel_dr_zif, bel_text) VALUES ('0121', '', 'Typ 4');"
        "INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, lml_einz_betr, lml_anzahl, "
        "lml_id_beschr, lml_typ, lml_mwst, lml_zahn, lml_charge, cha_herstel, cha_ce, cha_haltbar_bis) VALUES "
        "(7, '2024-03-01', 1, '0120', 10, 2, 1, 1, 19, '21', NULL, NULL, NULL, NULL),"
        "(7, '2024-03-02', 1, '0121', 1.5, 1, 2, 3, 7, '23', 'LOT-1', 'Dentalmetall GmbH', 'CE0123', NULL)");
  }
};

// Amounts include the tax of their position: 2 x 10 x 1.19 = 23.80 and 1.5 x 1.07 = 1.605, rounded
// to 1.61, which gives the sum 25.41. The metal's "(Typ 4)" is the bel_text of code 0121.
TEST_F(LabSlipHost, GetTextAnswersTheSlipsBlocksAndMetals) {
  Open();
  // The kind differs by block: 1 for the two laid-out tables, 0 for the metal line.
  const struct {
    const char* name;
    int typ;
    std::string text;
  } cases[] = {
      {"#LabAuftragTab#", 1,
       Crlf({"Zahn  Leistung Beschreibung                                       Einzel  Anz. USt  Betrag",
             std::string(90, '_'),
             "21    0120      Vollgusskrone                                      10,00  2,00  19   23,80",
             "23    0121      Goldlegierung                                       1,50  1,00   7    1,61",
             std::string(82, ' ') + std::string(8, '_'),
             "Gesamtbetrag, EUR                                                                    25,41"})},
      {"#ELabBelegMetall#", 0, "Goldlegierung (Typ 4)\r\n"},
      {"#ELabKonfErklEU#", 1,
       Crlf({"Material             Hersteller                   Chargen-/Lotnummer   CE-K.   Haltbar bis",
             std::string(90, '_'),
             "Goldlegierung        Dentalmetall GmbH            LOT-1                CE0123             "})},
  };
  for (const auto& c : cases) {
    // The context is set anew for each case, so no block relies on what an earlier one has read.
    SetContext(1, 7);
    const e2e::Antwort a = Get(c.name);
    EXPECT_EQ(a.meldungen, Lines{}) << c.name;
    EXPECT_EQ(a.typ, c.typ) << c.name;
    EXPECT_EQ(a.text, c.text) << c.name;
  }
}

TEST_F(LabSlipHost, AColumnTheDatabaseLacksEndsTheRequest) {
  // Renaming keeps the rows and takes away just the name, so the request fails at the lookup of
  // the field and not for want of data.
  pg->exec("ALTER TABLE lab_mat_leistung RENAME COLUMN lml_mwst TO lml_mwst_alt");
  Open();
  SetContext(1, 7);
  const e2e::Antwort fehler = e2e::GetText("#LabAuftragTab#");
  // The message must name both the table object and the field, and the kind 2 marks the failed
  // request.
  EXPECT_EQ(fehler.meldungen, Lines{e2e::Message("TRohtextReplace::Replace", "TableLml: Field 'lml_mwst' not found")});
  EXPECT_EQ(fehler.typ, 2);
  // The next request is answered.
  const e2e::Antwort weiter = Get("#ELabAuftragNotiz#");
  // No new context is set after the failure, so this also shows that the old one still serves. An
  // empty note is a normal answer: kind 1, empty text and no message.
  EXPECT_EQ(weiter.meldungen, Lines{});
  EXPECT_EQ(weiter.typ, 1);
  EXPECT_EQ(weiter.text, "");
}

}  // namespace
