// Values of the engine as a host receives them from the loaded library: the text with CR LF
// and kind 0, a block's kind 1, an unknown name's kind 2, at a clock fixed for the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using Lines = std::vector<std::string>;

struct Antwort {
  int typ = -1;
  std::string text;
  friend bool operator==(const Antwort&, const Antwort&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Antwort& a) { return os << a.typ << " \"" << a.text << '"'; }
};

class HostValues : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    ::setenv("TPLMERGE_CLOCK", "2024-03-25 14:05:09", 1);
  }
  void TearDown() override {
    HostDbFixture::TearDown();
    ::unsetenv("TPLMERGE_CLOCK");
  }

  void Open(int patNr, int rechnNr) const {
    HostDbFixture::Open();
    SetContext(patNr, rechnNr);
  }

  static Antwort Frage(const char* name) {
    const e2e::Antwort a = Get(name);
    EXPECT_EQ(a.meldungen, Lines{}) << name;
    return {a.typ, a.text};
  }
};

TEST_F(HostValues, ContextDateAndQuarterValues) {
  pg->exec(
      "INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_rechn_an_name) VALUES"
      " (5, 'Dr.', U&'M\\00FCller', 'Hans', 'Schmidt');"
      "INSERT INTO abrechner (ab_abk, ab_iban1, ab_bank_blz1, ab_bank_kto_nr1) VALUES"
      " ('abr1', 'DE12', '50010517', '0648489890')");
  Open(5, 0);
  const struct {
    const char* name;
    Antwort wert;
  } cases[] = {
      {"#Datum_Zeit#", {0, "25.03.2024 14:05:09\r\n"}},
      {"#Monat_mmmm#", {0, "M\xE4rz\r\n"}},
      {"#QuartalJahr#", {0, "I/2024\r\n"}},
      {"#PatTVNameL#", {0, "f\xFCr Dr. Hans M\xFCller\r\n"}},
      {"#AbrIban1#", {0, "DE12 5001 0517 0648 4898 90\r\n"}},
      {"#PatNr#", {0, "5\r\n"}},
      {"#PrGeb#", {0, "\r\n"}},
      {"#LetzteUnters#", {0, "--.--.----\r\n"}},
      // A block whose file is absent: kind 1 and no lines.
      {"#AuftragNr#", {1, ""}},
      {"#PatNR#", {2, ""}},
      {"#Datum\xC3\x84" "1#", {2, ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Frage(c.name), c.wert) << c.name;
}

TEST_F(HostValues, OrthodonticAndQualityManagementValues) {
  pg->exec(
      "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster');"
      "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_behandl_beginn) VALUES (3, 'abr1', '2023-05-15');"
      "INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_kasnr_karte, vs_versicherten_nr,"
      " vs_mart, vs_ergaen, vs_karte_art) VALUES (5, '2020-01-01', '123456789', '', 'A123456789', 1, '', '1');"
      "INSERT INTO qxsyst VALUES ('SYSTEM', 'KZV_Bezirk', '3')");
  Open(5, 3);
  const std::string fehlt = db + "/Extra/qmleitung.txt ist nicht vorhanden!\r\n";
  const struct {
    const char* name;
    Antwort wert;
  } cases[] = {
      {"#KKNrKfo#", {0, "10456789  A123456789   1000000\r\n"}},
      {"#VsStatKfo#", {0, "10000\r\n"}},
      {"#QKfo#", {0, "2/2023\r\n"}},
      {"#Z7KfoKvkKopf#", {0, "003123456 999999991  25.03.24\r\n"}},
      {"#QMOL#", {0, fehlt}},
      {"#FreigDat#", {0, "--.--.----\r\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Frage(c.name), c.wert) << c.name;
}

// A stored text that reads like one of the engine's own answers is a value like any other:
// the kind comes from the name asked, and the picture a former invoice left is not
// inserted in place of a name.
TEST_F(HostValues, StoredTextsThatReadLikeTheEnginesMarksAreValues) {
  pg->exec(
      "INSERT INTO plz_liste VALUES (1, '12345'); INSERT INTO ort_liste VALUES (1, 'Musterstadt');"
      "INSERT INTO id_adres (id_adres, id_plz, id_ort, strasse) VALUES (1, 1, 1, '#@novar#');"
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_vorname, pa_id_adres) VALUES (5, '#GiroCode#', '#@tabliza#', 1)");
  const std::string bild = e2e::ExecutableFolder() + "GiroCode.bmp";
  e2e::WriteBytes(bild, "Bild einer anderen Rechnung");
  Open(5, 0);
  const struct {
    const char* name;
    const char* wert;
  } cases[] = {
      {"#PatName#", "#GiroCode#"},
      {"#PatVorname#", "#@tabliza#"},
      {"#PatStrasse#", "#@novar#"},
  };
  std::string namen, erwartet;
  for (const auto& c : cases) {
    EXPECT_EQ(Frage(c.name), (Antwort{0, std::string(c.wert) + "\r\n"})) << c.name;
    namen += std::string(c.name) + "\r\n";
    erwartet += std::string("<") + c.name + ">0|" + c.wert + "\r\n</" + c.name + ">";
  }
  const e2e::Antwort block = GetBlock(namen);
  EXPECT_EQ(block.meldungen, Lines{});
  EXPECT_EQ(block.text, erwartet);
  EXPECT_EQ(e2e::ReadBytes(bild), "Bild einer anderen Rechnung");
  std::filesystem::remove(bild);
}

// Without a dialog driver the signature pad closes at once, as by its close button, and
// saves nothing: no signature is inserted, neither one an earlier request left beside the
// executable nor one in the work folder.
TEST_F(HostValues, ASignaturePadClosedWithoutOkInsertsNoSignature) {
  pg->exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (5, 'Muster')");
  const std::string beiExe = e2e::ExecutableFolder() + "b_u.bmp";
  const std::string imArbVerz = work + "b_u.bmp";
  e2e::WriteBytes(beiExe, "Unterschrift eines anderen Patienten");
  e2e::WriteBytes(imArbVerz, "Unterschrift eines anderen Patienten");
  Open(5, 0);
  EXPECT_EQ(Frage("#BildUnterschrift#"), (Antwort{0, "\r\n"}));
  const e2e::Antwort block = GetBlock("#BildUnterschrift#");
  EXPECT_EQ(block.meldungen, Lines{});
  EXPECT_EQ(block.text, "<#BildUnterschrift#>0|\r\n</#BildUnterschrift#>");
  EXPECT_EQ(e2e::ReadBytes(beiExe), "Unterschrift eines anderen Patienten");
  EXPECT_EQ(e2e::ReadBytes(imArbVerz), "Unterschrift eines anderen Patienten");
  std::filesystem::remove(beiExe);
}

}  // namespace
