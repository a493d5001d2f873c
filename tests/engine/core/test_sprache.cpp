// Language texts of the work folder, the word wrap and the small text tests every table
// uses.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>
#include <thread>

#include "engine/Vergleich_func.h"
#include "data/DatModRohT.h"
#include "platform/Files.h"
#include "support/EngineFixture.h"
#include "support/TestSupport.h"

namespace {

class EngineTexts : public EngineFixture {
 protected:
  // Text 200710 while the work folder is another one, whose file holds "Anderer Ordner";
  // the work folder is set back after it.
  AnsiString TextImAnderenOrdner(Vergleich& v) {
    TempDir anderer;
    anderer.write("sprache.ini", "[2]\r\n200710=Anderer Ordner\r\n");
    const AnsiString bisher = data().ArbVerz;
    data().ArbVerz = anderer.path();
    const AnsiString text = v.GetSprachText("200710");
    data().ArbVerz = bisher;
    return text;
  }
};

TEST_F(EngineTexts, TheFirstCharacterChoosesFileAndSection) {
  writeSprache("[2]\r\n200710=Rechnungsbetrag\r\n200710a=Gesamtbetrag, EUR\r\n[6]\r\n600119=Kennz1\r\n");
  writeSprache("[7]\r\n700001=Sieben\r\n[A]\r\nA1=Buchstabe\r\n", "sprache2.ini");
  Vergleich& v = vergleich();
  const struct {
    const char* id;
    const char* text;
  } cases[] = {
      {"200710", "Rechnungsbetrag"}, {"200710a", "Gesamtbetrag, EUR"}, {"200710A", "Gesamtbetrag, EUR"},
      {"600119", "Kennz1"},          {"700001", "Sieben"},             {"A1", "Buchstabe"},
      {"a1", "Buchstabe"},           {"200711", ""},                   {"300001", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(v.GetSprachText(c.id), c.text) << c.id;
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(EngineTexts, AMissingFileIsReportedOnEveryCall) {
  writeSprache("[7]\r\n700001=Sieben\r\n", "sprache2.ini");
  Vergleich& v = vergleich();
  EXPECT_EQ(v.GetSprachText("200710"), "");
  EXPECT_EQ(v.GetSprachText("200713"), "");
  ASSERT_EQ(messages->size(), 2u);
  for (const RecordedMessage& m : messages->messages()) {
    EXPECT_EQ(m.caption, "Warnung");
    EXPECT_EQ(m.text, workDir() + "sprache.ini wurde nicht gefunden!");
    EXPECT_EQ(m.flags, 0u);  // an OK button, no icon
  }
  EXPECT_EQ(v.GetSprachText("700001"), "Sieben");
}

// The engine keeps what it read of a language file, but every call still sees the file
// as it is now: rewritten in place (after the stamp of the first version has settled),
// replaced by a rename, in another work folder, or gone.
TEST_F(EngineTexts, AChangedFileOrFolderIsReadAgain) {
  writeSprache("[2]\r\n200710=Alt\r\n");
  Vergleich& v = vergleich();
  EXPECT_EQ(v.GetSprachText("200710"), "Alt");
  // A stamp of the last second could be that of the next write too; this one no longer.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(v.GetSprachText("200710"), "Alt");
  writeSprache("[2]\r\n200710=Neu\r\n");  // the same size, the same file
  EXPECT_EQ(v.GetSprachText("200710"), "Neu");
  // A new file renamed over the old one, as the target's file calls replace a file.
  ReplaceFileContent(work->file("sprache.ini"), "[2]\r\n200710=Ersetzt\r\n");
  EXPECT_EQ(v.GetSprachText("200710"), "Ersetzt");

  EXPECT_EQ(TextImAnderenOrdner(v), "Anderer Ordner");
  EXPECT_EQ(v.GetSprachText("200710"), "Ersetzt");

  ASSERT_EQ(std::remove(work->file("sprache.ini").c_str()), 0);
  EXPECT_EQ(v.GetSprachText("200710"), "");
  EXPECT_EQ(v.GetSprachText("200710"), "");
  EXPECT_EQ(messages->size(), 2u);
  writeSprache("[2]\r\n200710=Wieder da\r\n");
  EXPECT_EQ(v.GetSprachText("200710"), "Wieder da");
}

// A call of the host looks at the file once, with its first text: what changes during the
// call is seen by the next one; a file missing at that look is reported for every text.
TEST_F(EngineTexts, OneCallOfTheHostLooksAtTheFileOnce) {
  writeSprache("[2]\r\n200710=Alt\r\n200713=Honorar\r\n");
  Vergleich& v = vergleich();
  v.NeuerAufruf();
  EXPECT_EQ(v.GetSprachText("200710"), "Alt");
  writeSprache("[2]\r\n200710=Neu\r\n200713=Honorar\r\n");
  EXPECT_EQ(v.GetSprachText("200710"), "Alt");
  v.NeuerAufruf();
  EXPECT_EQ(v.GetSprachText("200710"), "Neu");
  EXPECT_EQ(v.GetSprachText("200713"), "Honorar");
  ASSERT_EQ(std::remove(work->file("sprache.ini").c_str()), 0);
  EXPECT_EQ(v.GetSprachText("200710"), "Neu");
  EXPECT_EQ(messages->size(), 0u);
  v.NeuerAufruf();
  EXPECT_EQ(v.GetSprachText("200710"), "");
  writeSprache("[2]\r\n200710=Wieder da\r\n");
  EXPECT_EQ(v.GetSprachText("200713"), "");
  EXPECT_EQ(messages->size(), 2u);
  v.NeuerAufruf();
  EXPECT_EQ(v.GetSprachText("200710"), "Wieder da");
  // Another work folder is looked at within the call that names it.
  EXPECT_EQ(TextImAnderenOrdner(v), "Anderer Ordner");
  EXPECT_EQ(v.GetSprachText("200710"), "Wieder da");
}

TEST_F(EngineTexts, AnEmptyIdIsARangeError) {
  EXPECT_THROW(vergleich().GetSprachText(""), ERangeError);
}

TEST_F(EngineTexts, WordWrapCases) {
  const AnsiString text41 = "Eine Phrase von 25 Zeich, Fuenfzehnbuchst";  // comma at 25, blank at 26
  ASSERT_EQ(text41.size(), 41u);
  const struct {
    AnsiString text;
    int breite;
    int max;
    std::vector<AnsiString> lines;
  } cases[] = {
      {text41, 30, 3, {"Eine Phrase von 25 Zeich,", "Fuenfzehnbuchst", ""}},
      {"abcdefghijKLMNO", 10, 3, {"abcdefghij", "KLMNO", ""}},
      // The rest after a full line starts with a blank and has no other break within the
      // width: the cut would fall on that blank and give an empty line, which ends the
      // tables' lines. The blank goes instead and the wrap goes on.
      {"abcde fghijklmnopq", 5, 4, {"abcde", "fghij", "klmno", "pq"}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD EFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", 30, 3,
       {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "EFGHIJKLMNOPQRSTUVWXYZABCDEFGH", "IJ"}},
      {"abcde   fghijklmnopq", 5, 5, {"abcde", "fghij", "klmno", "pq", ""}},
      {"abcde\r\n fghij", 5, 3, {"abcde", "fghij", ""}},
      {"   abcdefgh", 5, 3, {"abcde", "fgh", ""}},
      // Blanks before a break within the width give a line as before.
      {"abcde  fg hijkl", 5, 3, {"abcde", "fg", "hijkl"}},
      // A blank at the very end ends the text.
      {"abcde ", 5, 2, {"abcde", ""}},
      {"eins zwei drei vier", 5, 2, {"eins", "zwei"}},
      {"a/b-c,d.e;f:g", 2, 7, {"a/", "b-", "c,", "d.", "e;", "f:", "g"}},
      {"", 10, 2, {"", ""}},
      {"text", 0, 2, {"", ""}},
      {"  kurz  ", 10, 1, {"kurz"}},
  };
  Vergleich& v = vergleich();
  for (const auto& c : cases) {
    std::array<AnsiString, 8> z;
    z.fill("alt");
    v.TextUmbruch(c.text, z.data(), static_cast<signed char>(c.max), static_cast<signed char>(c.breite));
    for (int i = 0; i < c.max; ++i) EXPECT_EQ(z[i], c.lines[i]) << c.text << " line " << i;
    EXPECT_EQ(z[c.max], "alt") << "wrote past its lines: " << c.text;
  }
}

// The word wrap written plainly, one step after the other: at most `max` trimmed lines
// (negative: no limit) cut after the last separator within the width, else at the width;
// a rest that has nothing but blanks before its cut loses those blanks instead of giving
// an empty line.
std::vector<AnsiString> UmbruchVorbild(AnsiString rest, int max, int breite) {
  std::vector<AnsiString> zeilen;
  if (breite < 1) return zeilen;
  const auto w = static_cast<std::size_t>(breite);
  while (!rest.empty() && (max < 0 || static_cast<int>(zeilen.size()) < max)) {
    std::size_t cut = rest.size();
    if (rest.size() > w) {
      cut = w;
      for (std::size_t i = w; i >= 1; --i)
        if (AnsiString(" /-,.;:").find(rest[i - 1]) != AnsiString::npos) {
          cut = i;
          break;
        }
    }
    const AnsiString z = Trim(rest.substr(0, cut));
    if (z.empty() && rest.size() > w) {
      while (!rest.empty() && static_cast<unsigned char>(rest[0]) <= ' ') rest.erase(0, 1);
      continue;
    }
    zeilen.push_back(z);
    rest.erase(0, cut);
  }
  return zeilen;
}

TEST_F(EngineTexts, WordWrapOfRandomTextsAsThePlainSteps) {
  Vergleich& v = vergleich();
  std::mt19937 zufall(34);
  const std::string zeichen = "abcXYZ09     /-,.;:\r\n\t\x01\xe4\xa0\xff";
  for (int runde = 0; runde < 20000; ++runde) {
    AnsiString text;
    const auto laenge = zufall() % 90;
    for (std::size_t i = 0; i < laenge; ++i) text.push_back(zeichen[zufall() % zeichen.size()]);
    const int breite = static_cast<int>(zufall() % 45) - 2;
    const int maxZeilen = static_cast<int>(zufall() % 34) - 1;
    SCOPED_TRACE("\"" + text + "\" width " + std::to_string(breite) + ", lines " + std::to_string(maxZeilen));

    // The array: its lines, then empty entries up to maxZeilen; nothing after those.
    std::vector<AnsiString> soll = UmbruchVorbild(text, maxZeilen, breite);
    soll.resize(static_cast<std::size_t>(std::max(maxZeilen, 0)));
    std::vector<AnsiString> z(soll.size() + 1, "alt");
    v.TextUmbruch(text, z.data(), static_cast<signed char>(maxZeilen), static_cast<signed char>(breite));
    soll.push_back("alt");
    ASSERT_EQ(z, soll);

    TStringList l;
    l.Add("alt");
    v.TextUmbruchListe(text, &l, static_cast<signed char>(breite));
    ASSERT_EQ(l.Lines(), UmbruchVorbild(text, -1, breite));
  }
  // The text one of the entries: the entries are emptied first, so nothing is left.
  std::array<AnsiString, 3> z{"eins zwei", "drei", "vier"};
  v.TextUmbruch(z[1], z.data(), 3, 5);
  EXPECT_EQ(z, (std::array<AnsiString, 3>{"", "", ""}));
}

TEST_F(EngineTexts, TheListFormHasNoLimitAndClearsTheList) {
  Vergleich& v = vergleich();
  TStringList l;
  l.Add("alt");
  v.TextUmbruchListe("eins zwei drei vier", &l, 5);
  EXPECT_EQ(l.Text(), "eins\r\nzwei\r\ndrei\r\nvier\r\n");
  v.TextUmbruchListe("abcde   fghij", &l, 5);
  EXPECT_EQ(l.Text(), "abcde\r\nfghij\r\n");
  // The last line keeps what it held: a blank after a full line is an empty last line.
  v.TextUmbruchListe("abcde ", &l, 5);
  EXPECT_EQ(l.Text(), "abcde\r\n\r\n");
  v.TextUmbruchListe("", &l, 5);
  EXPECT_EQ(l.Count(), 0);
  v.TextUmbruchListe("text", &l, 0);
  EXPECT_EQ(l.Count(), 0);
}

TEST_F(EngineTexts, TextTrennenAndIstDreistelligeNr) {
  Vergleich& v = vergleich();
  EXPECT_EQ(v.TextTrennen("ohne Marke"), "ohne Marke");
  EXPECT_EQ(v.TextTrennen("^ am Anfang"), "");
  EXPECT_EQ(v.TextTrennen("vorn ^ mitte ^ hinten"), "vorn ");
  EXPECT_EQ(v.TextTrennen("kein^Blank"), "kein^Blank");
  const struct {
    const char* text;
    bool drei;
  } cases[] = {{"001", true}, {"010", true}, {"123", true}, {"000", false},
               {"12", false}, {"1234", false}, {"12a", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(v.IstDreistelligeNr(c.text), c.drei) << c.text;
}

TEST_F(EngineTexts, TheHostSeesValuesBlocksAndUnknownNames) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name, pa_vorname) VALUES (1, 'Müller', 'Anna')");
  setContext(1, 0);
  EXPECT_EQ(ask("#PatName#"), (Answer{0, Cp("Müller\r\n")}));
  EXPECT_EQ(ask("#PatNr#"), (Answer{0, "1\r\n"}));
  EXPECT_EQ(ask("#patname#"), (Answer{2, ""}));
  EXPECT_EQ(ask("#PatName# "), (Answer{2, ""}));
  EXPECT_EQ(ask("#Unbekannt#"), (Answer{2, ""}));
}

}  // namespace
