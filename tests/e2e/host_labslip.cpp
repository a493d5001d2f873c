// The laboratory order list, the metals and the declaration of conformity of a slip as a
// host receives them: the loaded library on the throwaway server, and a column the
// practice database lacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HostSupport.h"
#include "support/PgTest.h"

namespace {

using e2e::H;
using Lines = std::vector<std::string>;

std::string Crlf(const Lines& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

class LabSlipHost : public ::testing::Test {
 protected:
  void SetUp() override {
    pg = std::make_unique<PgTestDatabase>();
    work = root.file("work/");
    e2e::MakeFolder(work);
    e2e::MakeFolder(root.file("db"));
    e2e::WriteBytes(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + root.file("db") +
                                              "\r\nHost=127.0.0.1\r\n");
    e2e::WriteBytes(work + "qxsyst.ini", "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" +
                                             std::to_string(pg->port()) + "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
    e2e::WriteBytes(work + "sprache.ini", "[2]\r\n200710a=Gesamtbetrag, EUR\r\n");
    ::setenv("PGPASSWORD", pg->password().c_str(), 1);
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
  void TearDown() override {
    H().closeDB();
    ::unsetenv("PGPASSWORD");
  }
  void open() {
    EXPECT_EQ(e2e::Messages([&] { EXPECT_TRUE(H().openDB(work.c_str())); }), Lines{e2e::WarnungExeIni()});
  }

  e2e::TempFolder root;
  std::unique_ptr<PgTestDatabase> pg;
  std::string work;
};

TEST_F(LabSlipHost, GetTextAnswersTheSlipsBlocksAndMetals) {
  open();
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
    std::vector<char> buf = e2e::Buffer();
    int typ = -1;
    const Lines msgs = e2e::Messages([&] {
      ASSERT_TRUE(H().setData(1, 7, "abr1", 0, 0, ""));
      ASSERT_TRUE(H().getText(c.name, buf.data(), &typ));
    });
    EXPECT_EQ(msgs, Lines{}) << c.name;
    EXPECT_EQ(typ, c.typ) << c.name;
    EXPECT_EQ(e2e::Str(buf), c.text) << c.name;
  }
}

TEST_F(LabSlipHost, AColumnTheDatabaseLacksEndsTheRequest) {
  pg->exec("ALTER TABLE lab_mat_leistung RENAME COLUMN lml_mwst TO lml_mwst_alt");
  open();
  std::vector<char> buf = e2e::Buffer();
  int typ = -1;
  const Lines msgs = e2e::Messages([&] {
    ASSERT_TRUE(H().setData(1, 7, "abr1", 0, 0, ""));
    H().getText("#LabAuftragTab#", buf.data(), &typ);
  });
  EXPECT_EQ(msgs, Lines{e2e::Message("TRohtextReplace::Replace", "TableLml: Field 'lml_mwst' not found")});
  EXPECT_EQ(typ, 2);
  // The next request is answered.
  const Lines weiter = e2e::Messages([&] { ASSERT_TRUE(H().getText("#ELabAuftragNotiz#", buf.data(), &typ)); });
  EXPECT_EQ(weiter, Lines{});
  EXPECT_EQ(typ, 1);
  EXPECT_EQ(e2e::Str(buf), "");
}

}  // namespace
