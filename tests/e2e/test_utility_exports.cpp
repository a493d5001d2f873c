// The five utility exports, called in the loaded library as a C++ host calls them: answers,
// the warnings on standard error, and failures that come back as "", false or 0 with a
// message instead of an exception.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "E2eSupport.h"
#include "tplmerge_utils.hpp"

namespace {

struct Utils {
  decltype(_SucheIniEintrag)* suche = e2e::Export<decltype(_SucheIniEintrag)>("_SucheIniEintrag");
  decltype(_SaveIniEintrag)* save = e2e::Export<decltype(_SaveIniEintrag)>("_SaveIniEintrag");
  decltype(_getm)* getm = e2e::Export<decltype(_getm)>("_getm");
  decltype(_RundeC)* rundeC = e2e::Export<decltype(_RundeC)>("_RundeC");
  decltype(_RundeF)* rundeF = e2e::Export<decltype(_RundeF)>("_RundeF");
};

const Utils& U() {
  static const Utils utils;
  return utils;
}

// The default sink's line for a message; line breaks of the text are written as \n.
std::string Line(const std::string& caption, const std::string& text) { return "tplmerge: " + caption + ": " + text + "\n"; }

const std::string kSchluessel = "Schl\xFCssel";  // CP1252, as the host passes and receives text

}  // namespace

TEST(UtilityExports, SucheIniEintrag) {
  e2e::TempFolder dir;
  const std::string ini = dir.file("qxlocal.ini");
  e2e::WriteBytes(ini, "[DB_PATH]\r\nDatenBank=/srv/db/\r\nLeer=\r\n[Ohne]\r\n");
  const std::string missing = dir.file("fehlt.ini");
  const struct {
    std::string datei, abschnitt, schluessel, want, err;
  } cases[] = {
      {ini, "[DB_PATH]", "datenbank", "/srv/db/", ""},
      {ini, "DB_PATH", "Leer", "", ""},
      {missing, "DB_PATH", "DatenBank", "F#", Line("Warnung", missing + " wurde nicht gefunden!")},
      {ini, "Ohne", "x", "F#", Line("Warnung", ini + " hat keinen Dateiabschnitt Ohne")},
      {ini, "DB_PATH", "Fehlt", "F#", Line("Warnung", ini + "\\n\\n[DB_PATH] hat keinen " + kSchluessel + " Fehlt")},
      // The range error of an empty section stays inside the library.
      {ini, "", "DatenBank", "", Line("_SucheIniEintrag", "Range check error")},
  };
  for (const auto& c : cases) {
    e2e::StderrCapture err;
    EXPECT_EQ(U().suche(c.datei, c.abschnitt, c.schluessel), c.want) << c.abschnitt << "/" << c.schluessel;
    EXPECT_EQ(err.Text(), c.err) << c.abschnitt << "/" << c.schluessel;
  }
}

TEST(UtilityExports, SaveIniEintrag) {
  e2e::TempFolder dir;
  const std::string ini = dir.file("qxlocal.ini");
  e2e::WriteBytes(ini, "; Arbeitsplatz\n[DRUCKER]\r\nDIN-A4=Laser\r\n");
  {
    e2e::StderrCapture err;
    EXPECT_TRUE(U().save(ini, "[drucker]", "DIN-A4b", "Schacht 1"));
    EXPECT_TRUE(U().save(ini, "DRUCKER", "din-a4", "Tinte"));
    EXPECT_EQ(err.Text(), "");
  }
  EXPECT_EQ(e2e::ReadBytes(ini), "; Arbeitsplatz\n[DRUCKER]\r\nDIN-A4=Tinte\r\nDIN-A4b=Schacht 1\r\n");

  const std::string missing = dir.file("fehlt.ini");
  {
    e2e::StderrCapture err;
    EXPECT_FALSE(U().save(missing, "DRUCKER", "k", "v"));
    EXPECT_EQ(err.Text(), Line("Warnung", missing + " wurde nicht gefunden!"));
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  {
    e2e::StderrCapture err;
    EXPECT_FALSE(U().save(ini, "", "k", "v"));
    EXPECT_EQ(err.Text(), Line("_SaveIniEintrag", "Range check error"));
  }
  // A name that would read back as another section or key: false with a message, the file
  // as it was.
  const std::string before = e2e::ReadBytes(ini);
  const struct {
    std::string abschnitt, schluessel;
  } refused[] = {{"DRUCKER", "[Neu]"}, {"DRUCKER", ";k"}, {"DRUCKER", "DIN-A4=x"}, {"DRUCKER]x", "k"}};
  for (const auto& c : refused) {
    e2e::StderrCapture err;
    EXPECT_FALSE(U().save(ini, c.abschnitt, c.schluessel, "v")) << c.schluessel;
    EXPECT_EQ(err.Text().rfind("tplmerge: _SaveIniEintrag: Cannot write the ", 0), 0u) << err.Text();
  }
  EXPECT_EQ(e2e::ReadBytes(ini), before);
}

// The language files lie beside the host's executable, which is this test binary. Only this
// test writes them there, and it removes them again.
TEST(UtilityExports, GetmReadsTheFilesBesideTheExecutable) {
  const std::string folder = e2e::ExecutableFolder();
  const std::string first = folder + "sprache.ini";
  const std::string second = folder + "sprache2.ini";
  struct Cleanup {
    std::string a, b;
    ~Cleanup() {
      std::remove(a.c_str());
      std::remove(b.c_str());
    }
  } cleanup{first, second};
  std::remove(first.c_str());
  std::remove(second.c_str());
  {
    e2e::StderrCapture err;
    EXPECT_EQ(U().getm("5001"), "");
    EXPECT_EQ(U().getm("8001"), "");
    EXPECT_EQ(err.Text(), Line("Warnung", first + " wurde nicht gefunden!") +
                              Line("Warnung", second + " wurde nicht gefunden!"));
  }
  e2e::WriteBytes(first, "[5]\r\n5001=Rechnung\r\n[8]\r\n8001=wrong file\r\n");
  e2e::WriteBytes(second, "[5]\r\n5001=wrong file\r\n[8]\r\n8001=Mahnung\r\n[K]\r\nK1=Kosten\r\n");
  {
    e2e::StderrCapture err;
    EXPECT_EQ(U().getm("5001"), "Rechnung");
    EXPECT_EQ(U().getm("8001"), "Mahnung");
    EXPECT_EQ(U().getm("k1"), "Kosten");
    EXPECT_EQ(U().getm("5002"), "");
    EXPECT_EQ(err.Text(), "");
  }
  {
    e2e::StderrCapture err;
    EXPECT_EQ(U().getm(""), "");
    EXPECT_EQ(err.Text(), Line("_getm", "Range check error"));
  }
}

TEST(UtilityExports, RundeC) {
  const struct {
    std::int64_t wert;
    signed char stellen;
    std::string art;
    std::int64_t want;
  } cases[] = {
      {26750, 2, "", 26800},  {26750, 2, "A", 26800}, {26750, 2, "1234", 26800},
      {26750, 2, "B", 26700}, {-50, 2, "", -100},     {49, 2, "", 0},
  };
  e2e::StderrCapture err;
  for (const auto& c : cases)
    EXPECT_EQ(U().rundeC(tplmerge::Currency{c.wert}, c.stellen, c.art).Val, c.want) << c.wert << " " << c.art;
  EXPECT_EQ(err.Text(), "");

  e2e::StderrCapture overflow;
  EXPECT_EQ(U().rundeC(tplmerge::Currency{INT64_MAX - 10}, 2, "").Val, 0);
  EXPECT_EQ(overflow.Text(), Line("_RundeC", "Currency value out of range"));
}

TEST(UtilityExports, RundeF) {
  {
    e2e::StderrCapture err;
    EXPECT_EQ(U().rundeF(2.345f, 2), 2.35L);
    EXPECT_EQ(U().rundeF(-2.346f, 2), -2.35L);
    EXPECT_EQ(U().rundeF(1.005f, 2), 1.00L);
    EXPECT_EQ(U().rundeF(5.2f, 0), 5.0L);
    EXPECT_EQ(err.Text(), "");
  }
  e2e::StderrCapture err;
  EXPECT_EQ(U().rundeF(1.0f, 9), 0.0L);
  EXPECT_EQ(err.Text(), Line("_RundeF", "'10000000000' is not a valid integer value"));
}
