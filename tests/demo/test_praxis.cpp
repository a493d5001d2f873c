// The generated practice of the benchmark: the same seed gives the same rows, and its
// documents expand without a message, each invoice to the amount the generator stored for
// it (a table that adds up to another amount says so in a message).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Praxis.h"
#include "support/EngineFixture.h"

namespace {

std::string Alles(const praxis::Praxis& p) {
  std::string s;
  for (const std::string& teil : p.sql) s += teil;
  return s;
}

TEST(Praxis, TheSeedDecides) {
  const praxis::Parameter a{4, 30, 11};
  praxis::Parameter b = a;
  b.saat = 12;
  EXPECT_EQ(Alles(praxis::Erzeuge(a)), Alles(praxis::Erzeuge(a)));
  EXPECT_NE(Alles(praxis::Erzeuge(a)), Alles(praxis::Erzeuge(b)));
  EXPECT_EQ(praxis::Erzeuge(a).rechnungsBetragCent.size(), 4u);
}

class PraxisDokumente : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    std::ifstream in(TPLMERGE_DEMO_DIR "/sprache.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::ofstream out(workDir() + "sprache.ini", std::ios::binary);
    out << text.str();
  }
};

TEST_F(PraxisDokumente, ExpandWithoutMessages) {
  const praxis::Parameter param{3, 120, 7};
  const praxis::Praxis p = praxis::Erzeuge(param);
  for (const std::string& sql : p.sql) exec(sql);
  for (int pat = 1; pat <= param.patienten; ++pat) {
    SCOPED_TRACE(pat);
    setContext(pat, praxis::Rechnung(pat));
    const TStringList tabelle = lines("#RechnLeistTab#");
    ASSERT_GE(tabelle.Count(), param.positionen / 2);
    const std::int64_t cent = p.rechnungsBetragCent[static_cast<std::size_t>(pat - 1)];
    char betrag[32];
    std::snprintf(betrag, sizeof betrag, "%lld,%02lld", static_cast<long long>(cent / 100),
                  static_cast<long long>(cent % 100));
    // The grand total line stands before the closing rule.
    EXPECT_NE(tabelle[tabelle.Count() - 2].find(betrag), AnsiString::npos) << tabelle[tabelle.Count() - 2];

    setContext(pat, praxis::HkpRechnung(pat));
    EXPECT_GE(lines("#HkpRechnLeistTab#").Count(), param.positionen);
    setContext(pat, praxis::Kostenplan(pat));
    EXPECT_GE(lines("#KvaLeistTab#").Count(), param.positionen);
    setContext(pat, praxis::Zusatzplan(pat));
    EXPECT_GE(lines("#MkfLeistTab#").Count(), param.positionen);
    setContext(pat, praxis::Laborbeleg(pat));
    EXPECT_GE(lines("#LabListeVTab#").Count(), param.positionen / 2);
    EXPECT_GE(lines("#LabBefund#").Count(), 9);
    EXPECT_GE(lines("#F1LabAuftragTab#").Count(), 7);
    for (const RecordedMessage& m : messages->messages()) ADD_FAILURE() << m.caption << ": " << m.text;
    messages->clear();
  }
}

}  // namespace
