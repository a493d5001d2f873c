// The batched catalogue lookups: a lookup served from a supply reads as the server would
// answer it, keys it was not asked for still go to the server, the supply ends with its
// owner; the tables of the long documents (invoices, plans, laboratory lists) send as
// many statements for 360 positions as for 120; and one context reads the rows of a
// document once.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Praxis.h"
#include "data/Vorrat.h"
#include "interface/RohtextReplace.h"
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

// Every table fetches its own keys: one supply after another of the same catalogue, on
// the connection and on one made anew, after a fetch that failed, each reads the rows as
// they are now, in one request.
TEST_F(Vorrat, EachSupplyFetchesItsOwnKeysOnce) {
  exec("INSERT INTO bel_leistung (bel_ziffer, bel_text) VALUES ('0010', 'Modell'), ('0020', 'Abdruck')");
  const struct {
    const char* schritt;  // what happens before the supply
    const char* key;
    const char* text;     // the row's text, nullptr: no row
  } faelle[] = {
      {"", "0010", "Modell"},
      {"update", "0010", "neu"},
      {"", "0020", "Abdruck"},
      {"reconnect", "0020", "Abdruck"},
      {"", "0030", nullptr},
      {"fail", "0010", "neu"},
  };
  for (const auto& f : faelle) {
    const std::string schritt = f.schritt;
    if (schritt == "update") exec("UPDATE bel_leistung SET bel_text = 'neu' WHERE bel_ziffer = '0010'");
    if (schritt == "reconnect") {
      dm->DatabaseRT.SetConnected(false);
      dm->DatabaseRT.SetConnected(true);
    }
    if (schritt == "fail") {
      exec("ALTER TABLE bel_leistung RENAME TO bel_weg");
      TLookupVorrat vorrat(*dm);
      vorrat.Text(dm->TableBel, f.key);
      EXPECT_THROW(vorrat.Hole(), EDatabaseError);
      exec("ALTER TABLE bel_weg RENAME TO bel_leistung");
    }
    TLookupVorrat vorrat(*dm);
    vorrat.Text(dm->TableBel, f.key);
    auto vorher = trips();
    vorrat.Hole();
    EXPECT_EQ(trips(), vorher + 1) << f.key << " " << schritt;
    vorher = trips();
    EXPECT_EQ(dm->SucheBel(f.key), f.text != nullptr) << f.key << " " << schritt;
    if (f.text != nullptr) EXPECT_EQ(dm->TableBel.FieldByName("bel_text").AsString(), f.text) << f.key << " " << schritt;
    EXPECT_EQ(trips(), vorher) << f.key << " " << schritt;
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
      {&praxis::Rechnung, "#RechnLeistTab#"},     {&praxis::Rechnung, "#RechnLeistTabV#"},
      {&praxis::HkpRechnung, "#HkpRechnLeistTab#"},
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

// Within one context the rows of a document are read once: the tables and totals after
// the first read no row again, in the same call of the host or a later one, however many
// positions there are. The next SetData reads them anew, and sees what changed meanwhile.
TEST_F(VorratTabellen, ADocumentsRowsAreReadOncePerContext) {
  for (const std::string& sql : praxis::Erzeuge({1, 40, 5}).sql) exec(sql);
  // As SetData begins a context: the rows of the last one go, then the context loads.
  const auto neuerKontext = [&](int pat, int nr) {
    engine().NeuerAufruf(true);
    setContext(pat, nr);
  };
  const struct {
    int (*nr)(int);
    std::vector<const char*> namen;  // the first reads the rows, the others none
  } dokumente[] = {
      {&praxis::Rechnung, {"#RechnLeistTab#", "#RechnDiagnose#"}},
      {&praxis::Kostenplan, {"#KvaLeistTab#", "#KVAKostGesamt#", "#KvaLeistTabK#"}},
      {&praxis::Zusatzplan, {"#MkfLeistTab#", "#ZusKostGesamt#"}},
      {&praxis::Laborbeleg, {"#LabListeVTab#", "#ELabKonfErklEU#", "#ELabBelegMetall#", "#LabAuftragTab#"}},
  };
  for (const auto& d : dokumente) {
    neuerKontext(1, d.nr(1));
    std::vector<AnsiString> erste;
    for (std::size_t i = 0; i < d.namen.size(); ++i) {
      const auto vorher = trips();
      erste.push_back(ask(d.namen[i]).text);
      if (i == 0) EXPECT_GT(trips(), vorher) << d.namen[i];
      else EXPECT_EQ(trips(), vorher) << d.namen[i] << " read rows again";
    }
    // The next call of the same context answers every name as before from the same rows.
    engine().NeuerAufruf();
    auto vorher = trips();
    for (std::size_t i = 0; i < d.namen.size(); ++i) EXPECT_EQ(ask(d.namen[i]).text, erste[i]) << d.namen[i];
    EXPECT_EQ(trips(), vorher) << "the next call read rows again";
    // A new context: the first table reads its rows again and answers as before.
    neuerKontext(1, d.nr(1));
    vorher = trips();
    EXPECT_EQ(ask(d.namen[0]).text, erste[0]) << d.namen[0];
    EXPECT_GT(trips(), vorher) << d.namen[0];
  }
  // The comparison with the statutory positions after the fee table reads only what the
  // fee table has no use for: the insurer and the analogous BEMA positions.
  neuerKontext(1, praxis::Rechnung(1));
  auto vorher = trips();
  const AnsiString vergleich = ask("#RechnLeistTabV#").text;
  const auto allein = trips() - vorher;
  neuerKontext(1, praxis::Rechnung(1));
  ask("#RechnLeistTab#");
  vorher = trips();
  EXPECT_EQ(ask("#RechnLeistTabV#").text, vergleich);
  EXPECT_LT(trips() - vorher, allein);
  for (const RecordedMessage& m : messages->messages()) ADD_FAILURE() << m.caption << ": " << m.text;
  messages->clear();

  // A position changed within a context.
  neuerKontext(1, praxis::Kostenplan(1));
  const AnsiString summe = ask("#KVAKostGesamt#").text;
  exec("UPDATE zepleist SET anzahl = anzahl + 1 WHERE plan_nr = " + std::to_string(praxis::Kostenplan(1)));
  engine().NeuerAufruf();
  EXPECT_EQ(ask("#KVAKostGesamt#").text, summe) << "the context answers from the rows it read";
  neuerKontext(1, praxis::Kostenplan(1));
  EXPECT_NE(ask("#KVAKostGesamt#").text, summe) << "the next context reads them anew";
  messages->clear();
}

}  // namespace
