// Invoice values through the loaded library, as a host asks for them: GetText after
// SetData, kind and text with CR LF, at a fixed clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HostSupport.h"
#include "support/PgTest.h"

namespace {

using e2e::Buffer;
using e2e::H;
using e2e::Messages;
using e2e::Str;
using Lines = std::vector<std::string>;

struct Antwort {
  bool ok = false;
  int typ = -1;
  std::string text;
  friend bool operator==(const Antwort&, const Antwort&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Antwort& a) {
    return os << "{" << a.ok << ", " << a.typ << ", \"" << a.text << "\"}";
  }
};

class HostInvoiceValues : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TPLMERGE_CLOCK", "2026-12-26 09:30:05", 1);
    pg = std::make_unique<PgTestDatabase>();
    work = root.file("work/");
    e2e::MakeFolder(work);
    e2e::MakeFolder(root.file("db"));
    e2e::WriteBytes(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + root.file("db") +
                                              "\r\nHost=127.0.0.1\r\n");
    e2e::WriteBytes(work + "qxsyst.ini", "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" +
                                             std::to_string(pg->port()) + "\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
    ::setenv("PGPASSWORD", pg->password().c_str(), 1);
    pg->exec(
        "INSERT INTO abrechner (ab_abk, ab_mahngebuer1, ab_zahlungsziel) VALUES ('abr1', 1234.5, 14);"
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, "
        "re_anzahlung, re_zahlungsziel) VALUES (100, 'abr1', 1234.5, 0, 0, 0, 100, '2023-12-31')");
    const Lines msgs = Messages([&] { EXPECT_TRUE(H().openDB(work.c_str())); });
    EXPECT_EQ(msgs, Lines{e2e::WarnungExeIni()});
  }
  void TearDown() override {
    H().closeDB();
    ::unsetenv("PGPASSWORD");
    ::unsetenv("TPLMERGE_CLOCK");
  }

  void setData(int patNr, int rechnNr) const {
    const Lines msgs = Messages([&] { EXPECT_TRUE(H().setData(patNr, rechnNr, "abr1", 0, 0, "")); });
    EXPECT_EQ(msgs, Lines{});
  }

  static Antwort getText(const std::string& name) {
    std::vector<char> buf = Buffer();
    Antwort a;
    a.ok = H().getText(name.c_str(), buf.data(), &a.typ);
    a.text = Str(buf);
    return a;
  }

  e2e::TempFolder root;
  std::unique_ptr<PgTestDatabase> pg;
  std::string work;
};

TEST_F(HostInvoiceValues, ValuesAndFootBlocks) {
  setData(1, 100);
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
  setData(0, 100);
  EXPECT_EQ(getText("#RechnDatum#"), (Antwort{true, 0, "26.12.2026\r\n"}));
  EXPECT_EQ(getText("#TRechnOffenBetrag#"), (Antwort{true, 0, "      0,00\r\n"}));
  setData(1, 100);
  EXPECT_EQ(getText("#TRechnBetrag#"), (Antwort{true, 0, "1234,50\r\n"}));
  // Corrected in the practice program before the next document of the same invoice.
  pg->exec("UPDATE rechnung SET re_betrag = 99.995");
  setData(1, 100);
  EXPECT_EQ(getText("#TRechnBetrag#"), (Antwort{true, 0, "100,00\r\n"}));
  setData(1, 999);
  EXPECT_EQ(getText("#KVKLesDat#"), (Antwort{true, 0, "00.00.0000\r\n"}));
}

}  // namespace
