// The block names as the host asks for them: a near miss of any block name is no
// placeholder (kind 2, no lines, no message), whatever context is loaded.
#include <gtest/gtest.h>

#include <vector>

#include "engine/NameTable.h"
#include "support/EngineFixture.h"

namespace {

class BlockDispatch : public EngineFixture {};

TEST_F(BlockDispatch, ANearMissOfABlockNameAnswersKindTwo) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins')");
  int gefragt = 0;
  for (const int patNr : {0, 1}) {
    setContext(patNr, 0);
    for (const namen::Eintrag& e : namen::Tabelle()) {
      if (!e.block) continue;
      const AnsiString name(e.name);
      AnsiString klein = name;
      for (char& c : klein) c = static_cast<char>(cp1252::ToLower(static_cast<unsigned char>(c)));
      std::vector<AnsiString> namen{klein, name + " ", " " + name};
      // The UTF-8 spelling of a name with "Ü" or "§".
      if (Cp1252ToUtf8(name) != name) namen.push_back(Cp1252ToUtf8(name));
      for (const AnsiString& n : namen) {
        EXPECT_EQ(ask(n), (Answer{2, ""})) << n;
        ++gefragt;
      }
    }
  }
  EXPECT_EQ(gefragt, 2 * (137 * 3 + 38));
  EXPECT_EQ(messages->size(), 0u);
}

}  // namespace
