// A part of the hostile practice through the loaded library, as a host asks it: every
// placeholder name in one GetTextBlock per context, and each one through GetText in one
// context. Every answer is tagged with a kind its name can have, every message line carries
// a caption of the engine's own, no failure escapes a request, and the document number
// stays the context's.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "HostDbFixture.h"
#include "HostileSupport.h"
#include "engine/NameTable.h"

namespace {

using e2e::H;
using Lines = std::vector<std::string>;

// The caption of a message line "tplmerge: <caption>: <text>".
std::string Ueberschrift(const std::string& zeile) {
  const std::string vorn = "tplmerge: ";
  if (zeile.rfind(vorn, 0) != 0) return "<no message line: " + zeile.substr(0, 80) + ">";
  const auto ende = zeile.find(": ", vorn.size());
  return ende == std::string::npos ? zeile : zeile.substr(vorn.size(), ende - vorn.size());
}

class HostilePracticeHost : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    pg->exec(hostile::PraxisSql());
    // The database folder is the work folder, with the guideline in its Extra folder.
    e2e::MakeFolder(work + "Extra");
    e2e::WriteBytes(work + "qxlocal.ini", e2e::LocalIni(work, work));
    e2e::WriteBytes(work + "qxsyst.ini", e2e::SystIni(*pg, "", "0"));
    e2e::WriteBytes(work + "sprache.ini", hostile::SpracheIni());
    static constexpr char kLeitung[] = "Zeile\0mit NUL\r\n#|%s\r\n";
    e2e::WriteBytes(work + "Extra/qmleitung.txt", std::string(kLeitung, sizeof kLeitung - 1));
    Open();
    for (const namen::Eintrag& e : namen::Tabelle()) {
      namen.emplace_back(e.name);
      bloecke.push_back(e.block);
    }
  }

  // The context; a patient whose rows the class library cannot read fails its load.
  void Kontext(int patNr, int nr, const char* abr, const std::string& zusatz) {
    bool ok = false;
    const Lines msgs = e2e::Messages([&] { ok = H().setData(patNr, nr, abr, 0, 0, zusatz.c_str()); });
    for (const std::string& m : msgs) EXPECT_EQ(Ueberschrift(m), "TRohtextReplace::Update") << m;
    EXPECT_EQ(ok, msgs.empty()) << patNr << "/" << nr;
  }

  // The kinds a name can answer: its own, or 2 after a failure. Without a dialog driver
  // the signature pad saves nothing, so its name answers the empty value.
  static bool KindPasst(const std::string& name, bool block, int kind) {
    if (kind == 2) return true;
    if (name == "#GiroCode#") return kind == 7 || kind == 0;
    return kind == (block ? 1 : 0);
  }

  // The messages of one call: only the engine's captions, and as many failure messages as
  // answers of kind 2.
  static void PruefeMeldungen(const Lines& msgs, int fehlschlaege, const std::string& wo) {
    int ersetzt = 0;
    for (const std::string& m : msgs) {
      const std::string u = Ueberschrift(m);
      EXPECT_TRUE(u == "TRohtextReplace::Replace" || u == "Warnung" || u.empty()) << wo << ": " << m.substr(0, 200);
      if (u == "TRohtextReplace::Replace") ++ersetzt;
    }
    EXPECT_EQ(ersetzt, fehlschlaege) << wo;
  }

  static std::string RechnNr() {
    const e2e::Antwort a = Get("#RechnNr#");
    EXPECT_EQ(a.typ, 0);
    return a.text.substr(0, a.text.size() - 2);
  }

  std::vector<std::string> namen;
  std::vector<bool> bloecke;
  long anfragen = 0;
};

TEST_F(HostilePracticeHost, EveryNameInOneBlockPerContext) {
  struct K {
    int patNr, nr;
    const char* abr;
  };
  const K kontexte[] = {{0, 0, "abr1"}, {1, 1, "abr1"}, {1, 3, "abr1"}, {2, 2, "abr2"}, {3, 6, "zz9"},
                        {4, 4, "abr1"}, {5, 5, "abr1"}, {6, 8, "abr1"}, {1, 7, ""},     {4, INT_MIN, "abr1"}};
  const std::string zusaetze[] = {"", "01.01.200031.12.2030#|\x01%s"};
  std::string alle;
  for (const std::string& n : namen) alle += n + "\r\n";
  // The answers of a whole template portion; the tables of this practice are long.
  std::vector<char> puffer(64u << 20);

  for (const K& k : kontexte) {
    for (const std::string& zusatz : zusaetze) {
      const std::string wo = std::to_string(k.patNr) + "/" + std::to_string(k.nr) + "/" + k.abr + "/" + zusatz;
      Kontext(k.patNr, k.nr, k.abr, zusatz);
      bool ok = false;
      const Lines msgs = e2e::Messages([&] { ok = H().getTextBlock(alle.c_str(), puffer.data()); });
      EXPECT_TRUE(ok) << wo;
      anfragen += static_cast<long>(namen.size());

      // "<name>kind|text</name>" for every name, in order.
      const std::string antwort(puffer.data());
      std::size_t pos = 0;
      int fehlschlaege = 0;
      for (std::size_t i = 0; i < namen.size(); ++i) {
        const std::string auf = "<" + namen[i] + ">";
        const std::string zu = "</" + namen[i] + ">";
        ASSERT_EQ(antwort.compare(pos, auf.size(), auf), 0) << wo << ": " << namen[i] << " at " << pos;
        const std::size_t strich = antwort.find('|', pos + auf.size());
        ASSERT_NE(strich, std::string::npos) << wo << ": " << namen[i];
        const int kind = std::stoi(antwort.substr(pos + auf.size(), strich - pos - auf.size()));
        EXPECT_TRUE(KindPasst(namen[i], bloecke[i], kind)) << wo << ": " << namen[i] << " kind " << kind;
        if (kind == 2) ++fehlschlaege;
        const std::size_t ende = antwort.find(zu, strich);
        ASSERT_NE(ende, std::string::npos) << wo << ": " << namen[i];
        pos = ende + zu.size();
      }
      EXPECT_EQ(pos, antwort.size()) << wo;
      PruefeMeldungen(msgs, fehlschlaege, wo);
      EXPECT_EQ(RechnNr(), std::to_string(k.nr)) << wo;
    }
  }
  std::cout << "[ hostile  ] through the library: " << anfragen << " requests in GetTextBlock\n";
}

TEST_F(HostilePracticeHost, EveryNameOnItsOwn) {
  std::vector<char> puffer(16u << 20);
  for (const int nr : {1, 6}) {
    Kontext(1, nr, "abr1", "");
    for (std::size_t i = 0; i < namen.size(); ++i) {
      int kind = -1;
      bool ok = false;
      const Lines msgs = e2e::Messages([&] { ok = H().getText(namen[i].c_str(), puffer.data(), &kind); });
      ++anfragen;
      EXPECT_TRUE(ok) << namen[i];
      EXPECT_TRUE(KindPasst(namen[i], bloecke[i], kind)) << namen[i] << " kind " << kind;
      PruefeMeldungen(msgs, kind == 2 ? 1 : 0, namen[i]);
    }
    EXPECT_EQ(RechnNr(), std::to_string(nr));
  }
  std::cout << "[ hostile  ] through the library: " << anfragen << " requests in GetText\n";
}

// A NUL byte in a file the engine reads would end the host's view of the answer there: in
// GetTextBlock every placeholder after it would be lost. It reaches the host as a blank.
TEST_F(HostilePracticeHost, ANulInAFileReachesTheHostAsABlank) {
  static constexpr char kMitNul[] = "vor\0nach\r\n";
  e2e::WriteBytes(work + "Extra/qmleitung.txt", std::string(kMitNul, sizeof kMitNul - 1));
  const std::string rezept = root.file("rezept.txt");
  e2e::WriteBytes(rezept, std::string(kMitNul, sizeof kMitNul - 1));
  Kontext(2, 1, "abr1", rezept);

  std::vector<char> puffer(4096, 'x');
  int kind = -1;
  EXPECT_EQ(e2e::Messages([&] { EXPECT_TRUE(H().getText("#QMOL#", puffer.data(), &kind)); }), Lines{});
  EXPECT_EQ(std::string(puffer.data()), "vor nach\r\n");
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(e2e::Messages([&] { EXPECT_TRUE(H().getTextBlock("#QMOL#\r\n#RezInh#\r\n#PatNr#", puffer.data())); }),
            Lines{});
  EXPECT_EQ(std::string(puffer.data()),
            "<#QMOL#>0|vor nach\r\n</#QMOL#><#RezInh#>1|vor nach\r\n</#RezInh#><#PatNr#>0|2\r\n</#PatNr#>");
}

// A session ended by the server in the middle of a table, through the loaded library: the
// table fails with its message, and the later names of the same portion connect anew and
// answer as before; so does the host's next call.
class FaultsHost : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    pg->exec(hostile::StoerPraxisSql());
    pg->exec(hostile::StoerAnsichten());
    // The database folder is the work folder.
    e2e::WriteBytes(work + "qxlocal.ini", e2e::LocalIni(work, work));
    e2e::WriteBytes(work + "sprache.ini", "[2]\r\n200710a=Gesamt\r\n200713=Honorar\r\n");
    Open();
    SetContext(1, 1);
  }

  // The tagged answer of a portion and the messages shown meanwhile.
  std::pair<std::string, Lines> Portion(const char* namen) {
    std::vector<char> puffer(1u << 20);
    const Lines msgs = e2e::Messages([&] { EXPECT_TRUE(H().getTextBlock(namen, puffer.data())); });
    return {std::string(puffer.data()), msgs};
  }
};

TEST_F(FaultsHost, TheNextCallAnswersAgainAfterTheSessionEnded) {
  const char* namen = "#KvaLeistTab#\r\n#PatName#\r\n#ELabListeTab#";
  const auto [vorher, ruhig] = Portion(namen);
  EXPECT_EQ(ruhig, Lines{});
  ASSERT_NE(vorher.find("<#KvaLeistTab#>1|Zahn"), std::string::npos) << vorher;
  ASSERT_NE(vorher.find("<#ELabListeTab#>1|"), std::string::npos) << vorher;

  pg->exec("INSERT INTO stoerung VALUES ('goz_leistungen', '2200', 'abbruch')");
  // The rows of a context are kept until the next SetData: the new context reads them anew.
  SetContext(1, 1);
  const auto [gestoert, meldungen] = Portion(namen);
  // The table stops at its second position; the name that needs no database still
  // answers, and the later table, on a new connection, answers as before: one name of the
  // portion failed, one message.
  EXPECT_NE(gestoert.find("<#KvaLeistTab#>2|"), std::string::npos) << gestoert;
  EXPECT_NE(gestoert.find("<#PatName#>0|Muster\r\n</#PatName#>"), std::string::npos) << gestoert;
  const std::size_t labor = vorher.find("<#ELabListeTab#>");
  EXPECT_EQ(gestoert.substr(gestoert.find("<#ELabListeTab#>")), vorher.substr(labor)) << gestoert;
  ASSERT_EQ(meldungen.size(), 1u);
  EXPECT_EQ(Ueberschrift(meldungen[0]), "TRohtextReplace::Replace") << meldungen[0];

  pg->exec("DELETE FROM stoerung");
  const auto [nachher, wieder] = Portion(namen);
  EXPECT_EQ(nachher, vorher);
  EXPECT_EQ(wieder, Lines{});
}

}  // namespace
