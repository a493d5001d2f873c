// The values of the orthodontic forms composed by the lookup (card imprint lines, the
// parts of the additional text, the quarter of the treatment start), the quality-
// management values, and the names whose getters other parts of the engine bring.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Uhr.h"
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"

namespace {

class OrthodonticValues : public EngineFixture {
 protected:
  Answer text(const std::string& utf8) { return Answer{0, Cp(utf8) + "\r\n"}; }
  // As a member, the clock is set while the fixture is constructed, before SetUp runs, and given
  // back when the fixture is destroyed after TearDown. A test that needs another day calls stelle
  // on it.
  FesteUhr uhr{2024, 3, 25};
};

TEST_F(OrthodonticValues, ImprintLinesOfNameAndStreetAreCutTo30) {
  // The address addition "Hinterhaus" is stored only to show that the street line leaves it out.
  exec(
      "INSERT INTO plz_liste VALUES (1, '12345'); INSERT INTO ort_liste VALUES (1, 'Musterstadt');"
      "INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse) VALUES"
      " (10, 1, 1, 'Hinterhaus', 'Friedrich-Wilhelm-Straße 123 a b'), (11, 1, 1, 'Hinterhaus', 'Kurzweg 1');"
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_id_adres) VALUES"
      " (1, 'Müller-Lüdenscheidt von Großenhains', 10), (2, 'Kurzname10', 11)");
  const struct {
    int patNr;
    const char* name;
    const char* strasse;
  } cases[] = {
      // 35 characters with umlauts and "ß" before the cut, each one CP1252 byte.
      {1, "Müller-Lüdenscheidt von Großen", "Friedrich-Wilhelm-Straße 123 a"},
      {2, "Kurzname10", "Kurzweg 1"},  // shorter texts stay, without the address addition
  };
  for (const auto& c : cases) {
    setContext(c.patNr, 0);
    EXPECT_EQ(ask("#Z2KvkKopf#"), text(c.name)) << c.patNr;
    EXPECT_EQ(ask("#Z4KvkKopf#"), text(c.strasse)) << c.patNr;
  }
  setContext(1, 0);
  // The size counts CP1252 bytes plus CR LF. The cut name has two "ü" and one "ß", so in UTF-8 it
  // would take 33 bytes and a cut made there would come too early.
  EXPECT_EQ(ask("#Z2KvkKopf#").text.size(), 30u + 2u);
}

// Title and first name are cut or padded to 21, then come one blank and the date with a two-digit
// year: 21 + 1 + 8 = 30. "Dr. Hans" has 8 characters, so 14 blanks stand before 29.02.80. The
// surname is not part of this line.
TEST_F(OrthodonticValues, ImprintLineOfTheNamesAndTheBirthDate) {
  exec(
      "INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_geb_datum) VALUES"
      " (1, 'Dr.', 'N', 'Hans', '1980-02-29'), (2, 'Prof. Dr. med.', 'N', 'Karl-Heinz Friedrich', '2001-12-03'),"
      " (3, 'Dr.', 'N', 'Hans-Jürgen Peter', '1999-01-15')");
  const struct {
    int patNr;
    const char* zeile;
    const char* geb;
  } cases[] = {
      {1, "Dr. Hans              29.02.80", "29.02.1980"},
      {2, "Prof. Dr. med. Karl-H 03.12.01", "03.12.2001"},  // cut to 21, one blank
      {3, "Dr. Hans-Jürgen Peter 15.01.99", "15.01.1999"},  // exactly 21: one blank
  };
  for (const auto& c : cases) {
    setContext(c.patNr, 0);
    const Answer a = ask("#Z3KfoKvkKopf#");
    EXPECT_EQ(a, text(c.zeile)) << c.patNr;
    EXPECT_EQ(a.text.size(), 30u + 2u) << c.patNr;
    // The birth date rests in the insurer-address record meanwhile.
    EXPECT_EQ(vergleich().KasAnschr[11], c.geb);
  }
}

// Postal code and place are cut to 24 and padded to 25, so the month and year of the card's
// validity always start in column 26 when there is a date. "12345 Musterstadt" has 17 characters
// and gets 8 blanks.
TEST_F(OrthodonticValues, ImprintLineOfThePlacePutsTheCardValidityInColumn26) {
  exec(
      "INSERT INTO plz_liste VALUES (1, '12345'); INSERT INTO ort_liste VALUES (1, 'Musterstadt'), "
      "(2, 'Garmisch-Partenkirchen-Oberland'), (3, 'Bad Königshofen i.');"
      "INSERT INTO id_adres (id_adres, id_plz, id_ort, strasse) VALUES (1, 1, 1, 's'), (2, 1, 2, 's'), (3, 1, 3, 's');"
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_id_adres) VALUES (1, 'a', 1), (2, 'b', 2), (3, 'c', 3);"
      "INSERT INTO kfo_plan (pat_nr, plan_nr, ausgestellt) VALUES (1, 5, '2024-01-10'), (2, 5, '2024-01-10'),"
      " (3, 5, '2024-01-10');"
      "INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kvk_gueltig_bis) VALUES"
      " (1, '2020-01-01', '2025-12-31'), (2, '2020-01-01', '2026-03-31'), (3, '2020-01-01', NULL)");
  const struct {
    int patNr, planNr;
    const char* zeile;
  } cases[] = {
      {1, 5, "12345 Musterstadt        12.25"},
      {2, 5, "12345 Garmisch-Partenkir 03.26"},  // cut to 24
      {3, 5, "12345 Bad Königshofen i.      "},  // exactly 24: one blank, then five for no date
      {1, 6, "12345 Musterstadt         "},  // no such plan: one blank
  };
  for (const auto& c : cases) {
    // For this line the second number of the context is the plan number. Patient 1 with plan 6
    // therefore finds no plan, and the validity stays out although a card date is stored.
    setContext(c.patNr, c.planNr);
    const Answer a = ask("#Z5KvkKopf#");
    EXPECT_EQ(a, text(c.zeile)) << c.patNr << "/" << c.planNr;
  }
  setContext(1, 5);
  // Column 26 is index 25 when counted from zero.
  EXPECT_EQ(ask("#Z5KvkKopf#").text.substr(25, 5), "12.25");
  EXPECT_FALSE(data().TableKfoPlan.Active());
  EXPECT_FALSE(data().TableVersStat.Active());
}

TEST_F(OrthodonticValues, ImprintLineOfDistrictPractitionerAndToday) {
  exec(
      "INSERT INTO qxsyst VALUES ('SYSTEM', 'KZV_Bezirk', '13');"
      "INSERT INTO abrechner (ab_abk, ab_stempel_kzv_nr) VALUES ('abr1', '654321')");
  // Patient number 0 does not stop the biller and the settings from being read: the line still
  // carries 654321 from the row of abr1. District 13 is filled up to three digits, 013.
  setContext(0, 0);
  EXPECT_EQ(ask("#Z7KfoKvkKopf#"), text("013654321 999999991  25.03.24"));
  // The biller's sample practitioner number; the district from the settings.
  setContext(0, 0, "abr9");
  EXPECT_EQ(ask("#Z7KfoKvkKopf#"), text("013123456 999999991  25.03.24"));
  // Without the setting the district becomes 000. The clock is moved as well, so the last part is
  // shown to be today's date and not a fixed text.
  exec("DELETE FROM qxsyst");
  uhr.stelle(2025, 1, 2);
  setContext(0, 0, "abr9");
  EXPECT_EQ(ask("#Z7KfoKvkKopf#"), text("000123456 999999991  02.01.25"));
}

// The running number is what follows the first "LfdNr": a blank if the mark is missing, empty if
// nothing follows it. The other two values are characters 1 to 10 and 11 to 20, whatever they
// contain; anything after the twentieth is dropped, as "Rest" shows.
TEST_F(OrthodonticValues, PartsOfTheAdditionalText) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'a')");
  const struct {
    const char* zusatz;
    const char* lfdNr;
    const char* von;
    const char* bis;
  } cases[] = {
      {"Kfo-Rechnung LfdNr12", "12", "Kfo-Rechnu", "ng LfdNr12"},
      {"LfdNr12", "12", "LfdNr12", ""},
      {"", " ", "", ""},
      {"ohne Nummer", " ", "ohne Numme", "r"},
      {"lfdnr12", " ", "lfdnr12", ""},  // the mark is case-sensitive
      {"RechnungLfdNr", "", "RechnungLf", "dNr"},
      {"LfdNr1 LfdNr2", "1 LfdNr2", "LfdNr1 Lfd", "Nr2"},
      {"01.02.202431.03.2024", " ", "01.02.2024", "31.03.2024"},  // a slip's two halves
      {"01.02.2024XY", " ", "01.02.2024", "XY"},                  // 12 characters
      {"01.02.2024", " ", "01.02.2024", ""},
      {"01.02.202431.03.2024Rest", " ", "01.02.2024", "31.03.2024"},
  };
  for (const auto& c : cases) {
    setContext(1, 4711, "abr1", c.zusatz);
    EXPECT_EQ(ask("#KfoRechnLfdNr#"), text(c.lfdNr)) << '"' << c.zusatz << '"';
    EXPECT_EQ(ask("#ELabBelegVon#"), text(c.von)) << '"' << c.zusatz << '"';
    EXPECT_EQ(ask("#ELabBelegBis#"), text(c.bis)) << '"' << c.zusatz << '"';
    // The slip number is the number given with the context, so it stays 4711 whatever the
    // additional text says. The last check shows that patient 0 gets the given number too, not a
    // sample.
    EXPECT_EQ(ask("#LabBelegNr#"), text("4711"));
    EXPECT_EQ(ask("#ELabBelegNr#"), text("4711"));
  }
  setContext(0, 12);
  EXPECT_EQ(ask("#LabBelegNr#"), text("12"));
}

// The dates sit on the edges of the quarters, such as 31.03. and 01.07. An empty start date counts
// as 30.12.1899 and gives 4/1899, while a missing invoice gives a single blank. Patient number 0
// does not switch this value to a sample.
TEST_F(OrthodonticValues, QuarterOfTheTreatmentStart) {
  exec(
      "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_behandl_beginn) VALUES"
      " (1, 'abr1', '2023-05-15'), (2, 'abr1', NULL), (3, 'abr1', '2023-01-01'), (4, 'abr1', '2023-12-31'),"
      " (5, 'abr1', '2023-07-01'), (6, 'abr2', '2023-05-15'), (8, 'abr1', '2023-03-31')");
  const struct {
    int rechnNr;
    const char* wert;
  } cases[] = {
      {1, "2/2023"}, {2, "4/1899"}, {3, "1/2023"}, {4, "4/2023"}, {5, "3/2023"}, {8, "1/2023"},
      {6, " "},  // another biller's invoice
      {7, " "},  // no invoice
  };
  for (const auto& c : cases) {
    setContext(0, c.rechnNr);
    EXPECT_EQ(ask("#QKfo#"), text(c.wert)) << c.rechnNr;
  }
  // The invoice query stays on the invoice it read, and is asked again on every call.
  setContext(0, 1);
  EXPECT_EQ(ask("#QKfo#"), text("2/2023"));
  // The query has to be open before its field can be read, so a failure here ends the test instead
  // of running into the next line.
  ASSERT_TRUE(data().TableRechnung.Active());
  EXPECT_EQ(data().TableRechnung.FieldByName("re_rechn_nr").AsInteger(), 1);
  // No new context follows the update, so the changed quarter proves that the row was read again.
  exec("UPDATE rechnung SET re_behandl_beginn='2023-10-02' WHERE re_rechn_nr=1");
  EXPECT_EQ(ask("#QKfo#"), text("4/2023"));
}

class QualityManagement : public EngineFixture {
 protected:
  Answer text(const std::string& utf8) { return Answer{0, Cp(utf8) + "\r\n"}; }
  // The bytes go into the file as given, without Cp, because the file itself holds CP1252 text.
  void leitung(const std::string& bytes) { work->write("Extra/qmleitung.txt", bytes); }
  // The position in this list is the line of the file that the name prints, counted from zero:
  // #QMOL# prints the first line, #B3I# the eighth.
  const char* const namen[8] = {"#QMOL#", "#OLI#", "#QMB1OL#", "#B1I#", "#QMB2OL#", "#B2I#", "#QMB3OL#", "#B3I#"};
};

// Here the second number of the context is the document number. A document without a date gives an
// empty text, an unknown document the dashes.
TEST_F(QualityManagement, ReleaseDateOfTheDocument) {
  exec("INSERT INTO qm_dokum VALUES (7, '2023-04-05'), (8, NULL)");
  const struct {
    int docNr;
    const char* wert;
  } cases[] = {{7, "05.04.2023"}, {8, ""}, {9, "--.--.----"}};
  for (const auto& c : cases) {
    setContext(0, c.docNr);
    EXPECT_EQ(ask("#QMSFreigabeAm#"), text(c.wert)) << c.docNr;
    EXPECT_EQ(ask("#FreigDat#"), text(c.wert)) << c.docNr;
    EXPECT_FALSE(data().Query1.Active());
  }
}

TEST_F(QualityManagement, ReleaseDateClosesItsQueryAfterAFailure) {
  // Renaming the column makes the query fail while the table stays in place. The INSERT gives no
  // column names, so it still works after the renaming.
  exec("ALTER TABLE qm_dokum RENAME COLUMN last_edit TO last_edit_alt; INSERT INTO qm_dokum VALUES (7, NULL)");
  setContext(0, 7);
  // A failed query is answered with kind 2 and no text, just as an unknown name would be; only the
  // message tells the two apart. The query must be closed even on this path.
  EXPECT_EQ(ask("#FreigDat#"), (Answer{2, ""}));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_FALSE(data().Query1.Active());
}

TEST_F(QualityManagement, LinesOfTheGuidelineFile) {
  setContext(0, 0);
  // The path is checked first because the missing-file text is built from it and the test later
  // deletes the file under that name.
  ASSERT_EQ(data().QmLeitungDatei, workDir() + NativePath("Extra/qmleitung.txt"));
  const std::string fehlt = data().QmLeitungDatei + " ist nicht vorhanden!";
  const struct {
    const char* was;
    std::string inhalt;  // CP1252 bytes
    bool datei;
    // A name whose line lies past the end of the file gives "?", while an empty line inside the
    // file stays empty. CR LF, LF and CR alone each end a line, so the mixed file has six lines
    // and the last two names give "?".
    std::vector<std::string> werte;
  } cases[] = {
      {"seven lines", "Z0\r\nZ1\r\nZ2\r\nZ3\r\nZ4\r\nZ5\r\nZ6\r\n", true, {"Z0", "Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "?"}},
      {"empty file", "", true, {"?", "?", "?", "?", "?", "?", "?", "?"}},
      {"mixed line ends and an empty line", "a\r\nb\nc\rd\r\n\r\nQualit\xE4tsziel", true,
       {"a", "b", "c", "d", "", "Qualitätsziel", "?", "?"}},
      {"no file", "", false, {fehlt, fehlt, fehlt, fehlt, fehlt, fehlt, fehlt, fehlt}},
  };
  for (const auto& c : cases) {
    if (c.datei) leitung(c.inhalt);
    else std::filesystem::remove(data().QmLeitungDatei);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ask(namen[i]), text(c.werte[i])) << c.was << ": " << namen[i];
  }
  // Read anew on every call.
  leitung("eins\r\n");
  EXPECT_EQ(ask("#QMOL#"), text("eins"));
  leitung("zwei\r\n");
  EXPECT_EQ(ask("#QMOL#"), text("zwei"));
  // Even the missing file raised no message; its notice is given only as the text of the value.
  EXPECT_EQ(messages->size(), 0u);
}

// These names get their values from the plan, laboratory and note parts of the engine;
// whatever those answer, each is a value name, answered as one line of kind 0.
TEST_F(OrthodonticValues, NamesOfOtherPartsAreValues) {
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'a')");
  setContext(1, 1);
  for (const char* n :
       {"#ZEPlanNr#", "#ZERPlanNr#", "#KvaBemerk1#", "#KvaBemerk2#", "#KvaBemerk3#", "#KvaBemerk4#", "#KasZuschuss%#",
        "#KasZuschuss%R#", "#KasMetall#", "#BetragFZ#", "#ZePlanVom#", "#HKPGenDat#", "#HKPHerstOrtVor#",
        "#HKPHerstOrt#", "#HKP_Antragsnr#", "#KVAKostGesamt#", "#ZusKostGesamt#", "#KIGnr#", "#ELabBelegMetall#",
        "#BelegPlanVom#", "#BelegPlanNr#", "#ZPlBehandler#"}) {
    // The single line may be empty: the test fixes only the kind and the number of lines, not the
    // text.
    const TStringList l = lines(n);
    EXPECT_EQ(ask(n).kind, 0) << n;
    EXPECT_EQ(l.Count(), 1) << n;
  }
}

}  // namespace
