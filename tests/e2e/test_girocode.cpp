// The payment code through the loaded library: "#GiroCode#" answers the result kind 7 and
// leaves the picture in the folder of the host's executable, here the test binary's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostDbFixture.h"
#include "engine/girocode/QrPruefung.h"

namespace {

using Lines = std::vector<std::string>;

using HostGiroCode = e2e::HostDbFixture;

// One test only: every test of this binary would write the same file.
TEST_F(HostGiroCode, AnswersKind7AndWritesThePictureBesideTheExecutable) {
  pg->exec(
      "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster');"
      "INSERT INTO abrechner (ab_abk, ab_titel, ab_vorname, ab_name, ab_bic1, ab_iban1, ab_bank_blz1, "
      "ab_bank_kto_nr1) VALUES ('abr1', 'Dr.', 'Anna', U&'Z\\00FCrn', 'GENODEF1S01', 'DE12', '50010517', '0123');"
      "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_rabatt, re_anzahlung) "
      "VALUES (7, 'abr1', 49.90, 0, 0)");
  const std::string bild = e2e::ExecutableFolder() + "GiroCode.bmp";
  std::filesystem::remove(bild);

  Open();
  SetContext(5, 7);

  const e2e::Antwort text = Get("#GiroCode#");
  EXPECT_EQ(text.meldungen, Lines{});
  EXPECT_EQ(text.typ, 7);
  EXPECT_EQ(text.text, "#GiroCode#\r\n");
  ASSERT_TRUE(std::filesystem::is_regular_file(bild));
  qrpruefung::ExpectPayload(
      bild, "BCD\r\n002\r\n2\r\nSCT\r\nGENODEF1S01\r\nDr. Anna Z\xFCrn\r\nDE12500105170123\r\nEUR49.9\r\n\r\n\r\n"
            "Re-Nr. 7, Pat-Nr. 5\r\n");

  std::filesystem::remove(bild);
  const e2e::Antwort block = GetBlock("#GiroCode#");
  EXPECT_EQ(block.meldungen, Lines{});
  EXPECT_EQ(block.text, "<#GiroCode#>7|#GiroCode#\r\n</#GiroCode#>");
  EXPECT_TRUE(std::filesystem::is_regular_file(bild));

  std::filesystem::remove(bild);
}

}  // namespace
