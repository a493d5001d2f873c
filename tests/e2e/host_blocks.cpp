// Block placeholders through the loaded library: GetText answers kind 1 with every line
// followed by CR LF, GetTextBlock the tagged form, for address, note and memo blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using Lines = std::vector<std::string>;

class HostBlocks : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    pg->exec(
        "INSERT INTO ueberweiser (num_ueberweiser, anrede, titel, vorname, name, strasse, plz, ort)"
        " VALUES (7, 'Frau', 'Dr.', 'Eva', U&'J\\00E4ger', 'Marktplatz 1', '54321', 'Kleinstadt');"
        "INSERT INTO patient (pa_pat_nr, pa_name, num_ueberweiser, pa_diagn)"
        " VALUES (5, 'Muster', 7, E'erste\\nzweite');"
        "INSERT INTO ze_plan (plan_nr, notiz, zus_plan1) VALUES (500, 'Plan-Notiz', 600);"
        "INSERT INTO f_plan (plan_nr, notiz) VALUES (600, 'Zusatzplan')");
    Open();
  }

  // The text and the kind of one placeholder.
  static std::pair<std::string, int> Text(const std::string& name) {
    const e2e::Antwort a = Get(name);
    EXPECT_EQ(a.meldungen, Lines{}) << name;
    return {a.text, a.typ};
  }
};

TEST_F(HostBlocks, GetTextAnswersTheLinesOfABlock) {
  SetContext(5, 500);
  using P = std::pair<std::string, int>;
  EXPECT_EQ(Text("#Pat\xDC" "berweiser#"), (P{"Frau\r\nDr. Eva J\xE4ger\r\nMarktplatz 1\r\n54321 Kleinstadt\r\n", 1}));
  EXPECT_EQ(Text("#Pat\xDC" "berwAnrBriefP#"), (P{"Sehr geehrte Frau Kollegin J\xE4ger\r\n", 1}));
  // A memo is one entry: its own line break stays as it is.
  EXPECT_EQ(Text("#PatDiagnose#"), (P{"erste\nzweite\r\n", 1}));
  EXPECT_EQ(Text("#KvaNotiz#"), (P{"Plan-Notiz\r\n", 1}));
  // A block without lines, and a near miss.
  EXPECT_EQ(Text("#HKP_BEMA#"), (P{"", 1}));
  EXPECT_EQ(Text("#patdiagnose#"), (P{"", 2}));
  // The UTF-8 spelling of a CP1252 name is no placeholder.
  EXPECT_EQ(Text("#Pat\xC3\x9C" "berweiser#"), (P{"", 2}));

  SetContext(0, 0);
  EXPECT_EQ(Text("#KasAnschr#"), (P{"Musterkrankenkasse\r\nMusterstrasse 23\r\n01234 MusterOrt\r\n", 1}));
  EXPECT_EQ(Text("#PatAnschr#"), (P{"\r\n\r\n\r\n\r\n", 1}));
  EXPECT_EQ(Text("#PatKennzeichen#"), (P{"test\r\n", 1}));
}

TEST_F(HostBlocks, GetTextBlockAnswersEachNameTagged) {
  e2e::WriteBytes(work + "auftrnr.txt", "\xEF\xBB\xBF" "A-17\r");
  // The additional plan's table takes its total's caption from the language file.
  e2e::WriteBytes(work + "sprache.ini", "[2]\r\n200719=Summe Honorar:\r\n");
  SetContext(5, 500);
  const e2e::Antwort a = GetBlock("#MkfKvaTab#\r\n#KvaNotiz#\r\n#RechnNr#\r\n#AuftragNr#\r\n#PatDiagnose#");
  EXPECT_EQ(a.meldungen, Lines{});
  // The additional plan's table leaves the cost estimate's number in place.
  const std::string mkf = a.text.substr(0, a.text.find("</#MkfKvaTab#>") + 14);
  EXPECT_EQ(mkf.substr(0, 15), "<#MkfKvaTab#>1|");
  EXPECT_EQ(a.text.substr(mkf.size()),
            "<#KvaNotiz#>1|Plan-Notiz\r\n</#KvaNotiz#>"
            "<#RechnNr#>0|500\r\n</#RechnNr#>"
            "<#AuftragNr#>1|A-17\r\n</#AuftragNr#>"
            "<#PatDiagnose#>1|erste\nzweite\r\n</#PatDiagnose#>");
}

}  // namespace
