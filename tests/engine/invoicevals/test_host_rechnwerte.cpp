// Invoice values through the loaded library, as a host asks for them: GetText after
// SetData, kind and text with CR LF, at a fixed clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The defaults (false, -1) differ from each answer expected below, so an unfilled value cannot
// pass for a good one. Equality covers all three fields, and the stream operator lets a failed
// EXPECT_EQ print them.
struct Antwort {
  bool ok = false;
  int typ = -1;
  std::string text;
  friend bool operator==(const Antwort&, const Antwort&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Antwort& a) {
    return os << "{" << a.ok << ", " << a.typ << ", \"" << a.text << "\"}";
  }
};

class HostInvoiceValues : public e2e::HostDbFixture {
 protected:
  // The clock variable is set before the base fixture starts and removed only after its TearDown,
  // so it covers the fixture's whole life. The rows go in before Open().
  void SetUp() override {
    ::setenv("TPLMERGE_CLOCK", "2026-12-26 09:30:05", 1);
    HostDbFixture::SetUp();
    pg->exec(
        "INSERT INTO abrechner (ab_abk, ab_mahngebuer1, ab_zahlungsziel) VALUES ('abr1', 1234.5, 14);"
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, "
        "re_anzahlung, re_zahlungsziel) VALUES (100, 'abr1', 1234.5, 0, 0, 0, 100, '2023-12-31')");
    Open();
  }
  void TearDown() override {
    HostDbFixture::TearDown();
    ::unsetenv("TPLMERGE_CLOCK");
  }

  static Antwort getText(const std::string& name) {
    const e2e::Antwort a = e2e::GetText(name);
    return {a.ok, a.typ, a.text};
  }
};

// The open amount is 1234.5 less the 100 paid, 1134,50; the due date 2023-12-31 gives 01.01.2024,
// the day after. The literal is split after \xFC because the hex escape would otherwise take in
// the "be" that follows.
TEST_F(HostInvoiceValues, ValuesAndFootBlocks) {
  SetContext(1, 100);
  const struct {
    std::string name;
    Antwort antwort;
  } cases[] = {
      {"#RechnBetrag#", {true, 0, "   1234,50\r\n"}},
      {"#TRechnOffenBetrag#", {true, 0, "1134,50\r\n"}},
      {"#MhngGeb\xFChr1#", {true, 0, "1.234,50\r\n"}},
      {"#ZhlgZielDVerz#", {true, 0, "01.01.2024\r\n"}},
      {"#RechnBetrGgfAnzahl#",
       {true, 1, "Rechnungsbetrag       EUR      1234,50\r\nBisher bezahlt        EUR      -100,00\r\n"}},
      {"#RechnZahlOderAbbuch#",
       {true, 1, "Bitte \xFC" "berweisen Sie den offenen Betrag bis zum 31.12.2023 auf das unten angegebene Konto.\r\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(getText(c.name), c.antwort) << c.name;
}

TEST_F(HostInvoiceValues, SampleModeAndTheNextDocument) {
  // Patient 0 selects sample values: the date is that of the fixed clock, and the open amount is
  // 0,00 although invoice 100 has a balance.
  SetContext(0, 100);
  EXPECT_EQ(getText("#RechnDatum#"), (Antwort{true, 0, "26.12.2026\r\n"}));
  EXPECT_EQ(getText("#TRechnOffenBetrag#"), (Antwort{true, 0, "      0,00\r\n"}));
  SetContext(1, 100);
  EXPECT_EQ(getText("#TRechnBetrag#"), (Antwort{true, 0, "1234,50\r\n"}));
  // Corrected in the practice program before the next document of the same invoice.
  pg->exec("UPDATE rechnung SET re_betrag = 99.995");
  // Setting the same numbers again must bring up the changed row; 99.995 appears rounded up as
  // 100,00.
  SetContext(1, 100);
  EXPECT_EQ(getText("#TRechnBetrag#"), (Antwort{true, 0, "100,00\r\n"}));
  // No invoice 999 was inserted; the request still succeeds, with a date of zeros.
  SetContext(1, 999);
  EXPECT_EQ(getText("#KVKLesDat#"), (Antwort{true, 0, "00.00.0000\r\n"}));
}

}  // namespace
