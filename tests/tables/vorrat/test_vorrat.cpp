// The batched catalogue lookups: a lookup served from a supply reads as the server would
// answer it, keys it was not asked for still go to the server, the supply ends with its
// owner; and the tables of the long documents (invoices, plans, laboratory lists) send as
// many statements for 360 positions as for 120.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Praxis.h"
#include "data/Vorrat.h"
#include "support/EngineFixture.h"

namespace {

class Vorrat : public DataFixture {
 protected:
  std::uint64_t trips() const { return dm->DatabaseRT.RoundTrips(); }
};

TEST_F(Vorrat, AServedLookupReadsAsTheServersAnswer) {
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_beschr, goz_gruppe) VALUES "
       "('0010', '', 'Untersuchung', 1), ('2080', '208', 'Füllung', 1), ('Ä1', '', 'Beratung', 1)");
  exec("INSERT INTO fbegr_liste (id_fbegr, fbegr_art, fbegr) VALUES (3, 1, 'eins'), (3, 2, 'zwei'), (4, 1, 'vier')");
  TLookupVorrat vorrat(*dm);
  for (const char* k : {"0010", "2080", "Ä1", "9999", "0010"}) vorrat.Text(dm->TableGoz, Cp(k));
  for (const int k : {3, 0}) vorrat.Zahl(dm->TableFBegrListe, k);
  vorrat.Hole();

  const auto vorher = trips();
  ASSERT_TRUE(dm->SucheGoz("2080"));
  EXPECT_EQ(dm->TableGoz.RecordCount(), 1);
  EXPECT_EQ(dm->TableGoz.FieldByName("goz_dr_zif").AsString(), "208");
  EXPECT_EQ(dm->TableGoz.FieldByName("GOZ_BESCHR").AsString(), Cp("Füllung"));
  ASSERT_TRUE(dm->SucheGoz(Cp("Ä1")));
  EXPECT_EQ(dm->TableGoz.FieldByName("goz_beschr").AsString(), "Beratung");
  EXPECT_FALSE(dm->SucheGoz("9999"));
  EXPECT_TRUE(dm->TableGoz.Eof());
  // Both rows of a key, in the order they were stored; a filter keeps to the key's rows.
  ASSERT_TRUE(dm->SucheFBegrListe(3));
  EXPECT_EQ(dm->TableFBegrListe.RecordCount(), 2);
  EXPECT_EQ(dm->TableFBegrListe.FieldByName("fbegr").AsString(), "eins");
  dm->TableFBegrListe.Next();
  EXPECT_EQ(dm->TableFBegrListe.FieldByName("fbegr").AsString(), "zwei");
  dm->TableFBegrListe.SetFilter("fbegr_art=2", [](const TRecord& r) { return r.FieldByName("fbegr_art").AsInteger() == 2; });
  dm->TableFBegrListe.SetFiltered(true);
  EXPECT_EQ(dm->TableFBegrListe.RecordCount(), 1);
  dm->TableFBegrListe.SetFiltered(false);
  EXPECT_EQ(dm->TableFBegrListe.RecordCount(), 2);
  EXPECT_FALSE(dm->SucheFBegrListe(0));
  EXPECT_EQ(trips(), vorher) << "the served lookups asked the server";

  // A key that was not asked for goes to the server.
  EXPECT_TRUE(dm->SucheFBegrListe(4));
  EXPECT_EQ(trips(), vorher + 1);
}

TEST_F(Vorrat, TheSupplyEndsWithItsOwner) {
  exec("INSERT INTO bel_leistung (bel_ziffer, bel_text) VALUES ('0010', 'Modell')");
  {
    TLookupVorrat vorrat(*dm);
    vorrat.Text(dm->TableBel, "0010");
    vorrat.Hole();
  }
  exec("UPDATE bel_leistung SET bel_text = 'neu'");
  const auto vorher = trips();
  ASSERT_TRUE(dm->SucheBel("0010"));
  EXPECT_EQ(dm->TableBel.FieldByName("bel_text").AsString(), "neu");
  EXPECT_EQ(trips(), vorher + 1);
}

TEST_F(Vorrat, AFailedFetchNamesTheLookup) {
  exec("DROP TABLE leist_beschr");
  TLookupVorrat vorrat(*dm);
  vorrat.Zahl(dm->TableIdLeistBeschr, 1);
  try {
    vorrat.Hole();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message.find("TableIdLeistBeschr: "), 0u) << e.Message;
  }
}

// The long documents of the generated practice.
class VorratTabellen : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    std::ifstream in(TPLMERGE_DEMO_DIR "/sprache.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::ofstream out(workDir() + "sprache.ini", std::ios::binary);
    out << text.str();
  }
  std::uint64_t trips() const { return data().DatabaseRT.RoundTrips(); }
  // The round trips of one table of patient `pat`'s document `nr`.
  std::uint64_t fuer(int pat, int nr, const char* name) {
    setContext(pat, nr);
    const auto vorher = trips();
    EXPECT_GT(lines(name).Count(), 0) << name;
    return trips() - vorher;
  }
};

TEST_F(VorratTabellen, StatementsDoNotGrowWithThePositions) {
  // The documents of patient 1 first with 120 positions, then with 360; the catalogues of
  // both practices are the same.
  const struct {
    int (*nr)(int);
    const char* name;
  } tabellen[] = {
      {&praxis::Rechnung, "#RechnLeistTab#"},     {&praxis::HkpRechnung, "#HkpRechnLeistTab#"},
      {&praxis::Kostenplan, "#KvaLeistTab#"},     {&praxis::Kostenplan, "#KVAKostGesamt#"},
      {&praxis::Zusatzplan, "#MkfLeistTab#"},     {&praxis::Zusatzplan, "#ZusKostGesamt#"},
      {&praxis::Laborbeleg, "#LabListeVTab#"},    {&praxis::Laborbeleg, "#LabAuftragTab#"},
      {&praxis::Laborbeleg, "#F1LabAuftragTab#"}, {&praxis::Laborbeleg, "#ELabKonfErklEU#"},
      {&praxis::Laborbeleg, "#ELabBelegMetall#"},
  };
  const char* const dokumente[] = {"patient", "id_adres", "versichertenstatus", "rechnung", "behandlung",
                                   "ze_plan", "zepleist", "zebefund", "f_plan", "f_pleist", "lab_mat_beleg",
                                   "lab_mat_leistung"};
  std::vector<std::uint64_t> kurz;
  for (const int n : {120, 360}) {
    SCOPED_TRACE(n);
    for (const char* t : dokumente) exec(std::string("DELETE FROM ") + t);
    for (const std::string& sql : praxis::Erzeuge({1, n, 5}).sql) {
      bool dokument = false;
      for (const char* t : dokumente) dokument = dokument || sql.rfind(std::string("INSERT INTO ") + t + " ", 0) == 0;
      if (dokument || (n == 120 && sql.rfind("CREATE INDEX", 0) != 0)) exec(sql);
    }
    for (std::size_t i = 0; i < std::size(tabellen); ++i) {
      const std::uint64_t t = fuer(1, tabellen[i].nr(1), tabellen[i].name);
      if (n == 120) kurz.push_back(t);
      else EXPECT_EQ(t, kurz[i]) << tabellen[i].name;
    }
  }
  for (const RecordedMessage& m : messages->messages()) ADD_FAILURE() << m.caption << ": " << m.text;
  messages->clear();
}

}  // namespace
