// Block placeholders through the loaded library: GetText answers kind 1 with every line
// followed by CR LF, GetTextBlock the tagged form, for address, note and memo blocks.
#include <gtest/gtest.h>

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

class HostBlocks : public ::testing::Test {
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
    ::setenv("PGPASSWORD", pg->password().c_str(), 1);
    pg->exec(
        "INSERT INTO ueberweiser (num_ueberweiser, anrede, titel, vorname, name, strasse, plz, ort)"
        " VALUES (7, 'Frau', 'Dr.', 'Eva', U&'J\\00E4ger', 'Marktplatz 1', '54321', 'Kleinstadt');"
        "INSERT INTO patient (pa_pat_nr, pa_name, num_ueberweiser, pa_diagn)"
        " VALUES (5, 'Muster', 7, E'erste\\nzweite');"
        "INSERT INTO ze_plan (plan_nr, notiz, zus_plan1) VALUES (500, 'Plan-Notiz', 600);"
        "INSERT INTO f_plan (plan_nr, notiz) VALUES (600, 'Zusatzplan')");
    const Lines msgs = Messages([&] { EXPECT_TRUE(H().openDB(work.c_str())); });
    EXPECT_EQ(msgs, Lines{e2e::WarnungExeIni()});
  }
  void TearDown() override {
    H().closeDB();
    ::unsetenv("PGPASSWORD");
  }

  void SetContext(int patNr, int nr, const char* zusatz = "") const {
    const Lines msgs = Messages([&] { EXPECT_TRUE(H().setData(patNr, nr, "abr1", 0, 0, zusatz)); });
    EXPECT_EQ(msgs, Lines{});
  }

  // The text and the kind of one placeholder.
  std::pair<std::string, int> Text(const std::string& name) const {
    auto buf = Buffer();
    int typ = -1;
    const Lines msgs = Messages([&] { EXPECT_TRUE(H().getText(name.c_str(), buf.data(), &typ)) << name; });
    EXPECT_EQ(msgs, Lines{}) << name;
    return {Str(buf), typ};
  }

  e2e::TempFolder root;
  std::unique_ptr<PgTestDatabase> pg;
  std::string work;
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
  auto buf = Buffer();
  bool ok = false;
  const Lines msgs = Messages([&] {
    ok = H().getTextBlock("#MkfKvaTab#\r\n#KvaNotiz#\r\n#RechnNr#\r\n#AuftragNr#\r\n#PatDiagnose#", buf.data());
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(msgs, Lines{});
  // The additional plan's table leaves the cost estimate's number in place.
  const std::string mkf = Str(buf).substr(0, Str(buf).find("</#MkfKvaTab#>") + 14);
  EXPECT_EQ(mkf.substr(0, 15), "<#MkfKvaTab#>1|");
  EXPECT_EQ(Str(buf).substr(mkf.size()),
            "<#KvaNotiz#>1|Plan-Notiz\r\n</#KvaNotiz#>"
            "<#RechnNr#>0|500\r\n</#RechnNr#>"
            "<#AuftragNr#>1|A-17\r\n</#AuftragNr#>"
            "<#PatDiagnose#>1|erste\nzweite\r\n</#PatDiagnose#>");
}

}  // namespace
