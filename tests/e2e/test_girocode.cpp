// The payment code through the loaded library: "#GiroCode#" answers the result kind 7 and
// leaves the picture in the folder of the host's executable, here the test binary's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HostSupport.h"
#include "engine/girocode/QrPruefung.h"
#include "support/PgTest.h"

namespace {

using Lines = std::vector<std::string>;

// One test only: every test of this binary would write the same file.
TEST(HostGiroCode, AnswersKind7AndWritesThePictureBesideTheExecutable) {
  e2e::TempFolder root;
  PgTestDatabase pg;
  const std::string work = root.file("work/");
  e2e::MakeFolder(work);
  e2e::MakeFolder(root.file("db"));
  e2e::WriteBytes(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + root.file("db") +
                                            "\r\nHost=127.0.0.1\r\n");
  e2e::WriteBytes(work + "qxsyst.ini", "[DatenBank]\r\nAlias=" + pg.name() + "\r\nPort=" + std::to_string(pg.port()) +
                                           "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
  ::setenv("PGPASSWORD", pg.password().c_str(), 1);
  pg.exec(
      "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster');"
      "INSERT INTO abrechner (ab_abk, ab_titel, ab_vorname, ab_name, ab_bic1, ab_iban1, ab_bank_blz1, "
      "ab_bank_kto_nr1) VALUES ('abr1', 'Dr.', 'Anna', U&'Z\\00FCrn', 'GENODEF1S01', 'DE12', '50010517', '0123');"
      "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_rabatt, re_anzahlung) "
      "VALUES (7, 'abr1', 49.90, 0, 0)");
  const std::string bild = e2e::ExecutableFolder() + "GiroCode.bmp";
  std::filesystem::remove(bild);

  const Lines open = e2e::Messages([&] { EXPECT_TRUE(e2e::H().openDB(work.c_str())); });
  EXPECT_EQ(open, Lines{e2e::WarnungExeIni()});
  const Lines data = e2e::Messages([&] { EXPECT_TRUE(e2e::H().setData(5, 7, "abr1", 0, 0, "")); });
  EXPECT_EQ(data, Lines{});

  std::vector<char> buf = e2e::Buffer();
  int typ = -1;
  const Lines text = e2e::Messages([&] { EXPECT_TRUE(e2e::H().getText("#GiroCode#", buf.data(), &typ)); });
  EXPECT_EQ(text, Lines{});
  EXPECT_EQ(typ, 7);
  EXPECT_EQ(e2e::Str(buf), "#GiroCode#\r\n");
  ASSERT_TRUE(std::filesystem::is_regular_file(bild));
  EXPECT_EQ(qrpruefung::Decode(bild),
            "BCD\r\n002\r\n2\r\nSCT\r\nGENODEF1S01\r\nDr. Anna Z\xFCrn\r\nDE12500105170123\r\nEUR49.9\r\n\r\n\r\n"
            "Re-Nr. 7, Pat-Nr. 5\r\n");

  std::filesystem::remove(bild);
  std::vector<char> block = e2e::Buffer();
  const Lines blockMsgs = e2e::Messages([&] { EXPECT_TRUE(e2e::H().getTextBlock("#GiroCode#", block.data())); });
  EXPECT_EQ(blockMsgs, Lines{});
  EXPECT_EQ(e2e::Str(block), "<#GiroCode#>7|#GiroCode#\r\n</#GiroCode#>");
  EXPECT_TRUE(std::filesystem::is_regular_file(bild));

  e2e::H().closeDB();
  ::unsetenv("PGPASSWORD");
  std::filesystem::remove(bild);
}

}  // namespace
