// The payment code picture while it is replaced: a reader that polls "GiroCode.bmp" beside
// the host's executable during many requests of two invoices finds the whole picture of
// the one or the other every time, never a missing, empty or half-written file. The binary
// lies in a folder of its own, so that no other test writes the same picture.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "HostDbFixture.h"
#include "engine/girocode/QrPruefung.h"

namespace {

using Lines = std::vector<std::string>;

// The bytes of a file, and whether it could be opened.
bool Lies(const std::string& pfad, std::string& bytes) {
  FILE* f = std::fopen(pfad.c_str(), "rb");
  if (f == nullptr) return false;
  bytes.clear();
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return true;
}

using HostGiroCodeReader = e2e::HostDbFixture;

TEST_F(HostGiroCodeReader, APollingReaderSeesTheOldPictureOrTheNewOneWhole) {
  pg->exec(
      "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster'), (6, 'Beispiel');"
      "INSERT INTO abrechner (ab_abk, ab_titel, ab_vorname, ab_name, ab_bic1, ab_iban1) "
      "VALUES ('abr1', 'Dr.', 'Anna', 'Zahn', 'GENODEF1S01', 'DE12500105170123');"
      "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_rabatt, re_anzahlung) "
      "VALUES (7, 'abr1', 49.90, 0, 0), (8, 'abr1', 1234.56, 0, 0)");
  const std::string bild = e2e::ExecutableFolder() + "GiroCode.bmp";
  std::filesystem::remove(bild);
  Open();

  // The picture of each invoice, written once; each decodes to its own payload.
  const struct {
    int patNr, rechnNr;
    const char* betrag;
  } rechnungen[] = {{5, 7, "EUR49.9"}, {6, 8, "EUR1234.56"}};
  std::vector<std::string> bilder;
  for (const auto& r : rechnungen) {
    SetContext(r.patNr, r.rechnNr);
    ASSERT_EQ(Get("#GiroCode#").typ, 7);
    std::string bytes;
    ASSERT_TRUE(Lies(bild, bytes));
    qrpruefung::ExpectPayload(bild, "BCD\r\n002\r\n2\r\nSCT\r\nGENODEF1S01\r\nDr. Anna Zahn\r\n"
                                    "DE12500105170123\r\n" +
                                        std::string(r.betrag) + "\r\n\r\n\r\nRe-Nr. " +
                                        std::to_string(r.rechnNr) + ", Pat-Nr. " + std::to_string(r.patNr) +
                                        "\r\n");
    bilder.push_back(bytes);
  }
  ASSERT_NE(bilder[0], bilder[1]);

  // From here on the picture of invoice 8 is in place, and every request replaces it.
  std::atomic<bool> fertig{false};
  std::atomic<int> gelesen{0};
  std::vector<std::string> falsch;  // what the reader found that is neither picture
  std::thread leser([&] {
    std::string bytes;
    while (!fertig.load()) {
      if (!Lies(bild, bytes)) {
        falsch.emplace_back("missing");
      } else if (bytes != bilder[0] && bytes != bilder[1]) {
        falsch.push_back("torn, " + std::to_string(bytes.size()) + " bytes");
      }
      ++gelesen;
    }
  });
  const int kAnfragen = 200;
  for (int i = 0; i < kAnfragen; ++i) {
    const auto& r = rechnungen[i % 2];
    SetContext(r.patNr, r.rechnNr);
    const e2e::Antwort a = Get("#GiroCode#");
    EXPECT_EQ(a.typ, 7);
    EXPECT_EQ(a.meldungen, Lines{});
  }
  fertig = true;
  leser.join();

  EXPECT_GT(gelesen.load(), kAnfragen);
  if (!falsch.empty()) ADD_FAILURE() << falsch.size() << " of " << gelesen.load() << " reads, first: " << falsch[0];
  std::string zuletzt;
  ASSERT_TRUE(Lies(bild, zuletzt));
  EXPECT_EQ(zuletzt, bilder[1]);
  // No temporary file is left beside the picture.
  for (const auto& e : std::filesystem::directory_iterator(e2e::ExecutableFolder()))
    EXPECT_EQ(e.path().filename().string().find("GiroCode.bmp."), std::string::npos) << e.path();
  std::filesystem::remove(bild);
}

}  // namespace
