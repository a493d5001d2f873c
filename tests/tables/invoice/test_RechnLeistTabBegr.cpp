// The fee-invoice table's factor justifications (numbered or as text, in the plain form and
// forms K and E), the orthodontic own-laboratory receipt, and the side files FktBegr.txt,
// ELabPos.txt and KfoELBeleg.txt with the blocks that read them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/DatModRohT.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Sprintf.h"
#include "support/Dateirechte.h"
#include "support/System.h"
#include "InvoiceFixture.h"

namespace {

// The fee head again, as UTF-8. The expected lines of this suite are assembled from the helpers
// below, whose fixed widths have to match the columns of this head.
constexpr const char* kKopf =
    "Datum      Zähne       Leistung Beschreibung/Begründung         Einfach Fakt  Anz   Gesamt";
// Heads the justification list in FktBegr.txt, behind the prefix "Bgr.". In the table itself the
// list stands under "BEGRÜNDUNGEN" instead.
constexpr const char* kWeitere =
    "Weitere Ausführungen, soweit in Spalte Begründungen (Bgr.) Kennzeichen gesetzt wurde";

// Lines (CP1252) each followed by CR LF.
AnsiString Z(std::initializer_list<AnsiString> lines) {
  // The lines are joined as they are, without conversion, so a caller has to pass text with
  // umlauts through Cp() first.
  AnsiString s;
  for (const AnsiString& l : lines) s += l + "\r\n";
  return s;
}
// Converts before padding. An umlaut takes two bytes in UTF-8 but one in CP1252, so padding the
// UTF-8 text would come out one blank short for each umlaut. Longer text is kept whole, since the
// size never drops below its own.
AnsiString Links(std::string_view utf8, std::size_t n) {
  AnsiString s = Cp(utf8);
  s.resize(std::max(n, s.size()), ' ');
  return s;
}
// Compares before subtracting, because the sizes are unsigned: a text longer than n would
// otherwise wrap around to a huge number of blanks. Such a text is returned without padding.
AnsiString Rechts(std::string_view s, std::size_t n) {
  return AnsiString(s.size() < n ? n - s.size() : 0, ' ') + AnsiString(s);
}
// The main line of a position and a total line of the table.
AnsiString Haupt(const char* datum, const char* nr, const char* einfach, const char* faktor, const char* betrag) {
  // The widths add up to 90 columns and put the description at column 32. The teeth and
  // description stay empty and the count is fixed at 1, so this helper only suits single-unit
  // positions without either.
  return Sprintf("%-10s %-11s %-8s %-30s %8s %-6s %2s%9s", datum, "", nr, "", einfach, faktor, "1", betrag);
}
// 79 columns of caption, a blank and 10 of amount give the same 90 columns as a position, which
// lines up the right edges of the amounts.
AnsiString Summe(std::string_view caption, std::string_view betrag) {
  return Links(caption, 79) + " " + Rechts(betrag, 10);
}
// A justification line under a position, after the prefix "Bgr.".
AnsiString Bgr(const char* text) { return AnsiString(32, ' ') + "Bgr." + Cp(text); }
// A line of the list "BEGRÜNDUNGEN" in the fixed form.
AnsiString Liste(std::string_view label, std::string_view text) { return Links(label, 10) + "\t" + Links(text, 79); }

// The laboratory list's rules and total lines.
AnsiString Regel(char c) { return AnsiString(79, ' ') + AnsiString(8, c); }
// 77 + 1 + 9 makes 87 columns, the right edge of the rule above it. The laboratory list is
// narrower here than the invoice table because the tax rate follows the amount.
AnsiString LabSumme(std::string_view caption, std::string_view betrag) {
  return Links(caption, 77) + " " + Rechts(betrag, 9);
}

// Adds justification texts and the settings for numbered justifications to the invoice fixture,
// and reads the side files byte for byte. Tests change the settings or rows they need and then
// call open().
class Begruendungen : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    // Ends here when the base SetUp failed fatally, as that failure does not stop this function by
    // itself.
    if (HasFatalFailure()) return;
    // The captions come from this language file, so the expected totals and labels depend on it.
    // Kennz1 is the label of justification kind 1, and 2020 is entered as the number of the GOZ
    // list.
    writeSprache(
        "[2]\r\n200028=,2020,\r\n200699=Leistungen des Labors\r\n200701=Zwischensumme\r\n"
        "200702=Summe brutto, EUR\r\n200703=Laborarbeiten\r\n200707=Summe Labor\r\n200710=Rechnungsbetrag\r\n"
        "200712=Summe Praxislabor\r\n200713=Summe Honorar\r\n200720=Honorar (E)\r\n200721=Labor (E)\r\n"
        "200722=Praxislabor (E)\r\n200723=Fremdlabor (E)\r\n200724=GOZ-Liste (E)\r\n"
        "[5]\r\n500316=Achtung\r\n500317=weicht ab\r\n[6]\r\n600119=Kennz1\r\n600120=Kennz2\r\n600121=Kennz3\r\n");
    // Id 7 is of kind 4 and prints its text alone. Ids 8 and 9 share kind 1 and print "Kennz1: "
    // before the text, which makes it possible to tell numbering by id from numbering by kind.
    exec("INSERT INTO qxsyst VALUES ('SYSTEM', 'BegruendR', '1'), ('SYSTEM', 'BegruendVZ', 'Bgr.');"
         "INSERT INTO fbegr_liste VALUES (7, 4, 'Schwierige Anatomie'), (8, 1, 'Zeitaufwand'), (9, 1, 'Material')");
    // The connection step reads these settings; this engine was connected before the rows
    // existed, so they are read again through the data module.
    data().BegruendR = data().SucheSystEintrag("SYSTEM", "BegruendR", "") == "1";
    data().BegruendVZ = data().SucheSystEintrag("SYSTEM", "BegruendVZ", "");
  }

  // Returns the raw bytes, so line ends and CP1252 characters are compared as written. Where an
  // absent file has to be told from an empty one, the tests ask gibt() as well.
  AnsiString datei(const char* name) const { return ReadFileBytes(work->file(name)); }
  bool gibt(const char* name) const { return FileExists(work->file(name)); }

  // Three positions of one day with the justifications given.
  void drei(int a, int b, int c) {
    // Positions 01 to 03 of 10,00 each, so the invoice amount is 30 for every test that adds
    // nothing else.
    add({.nr = "01", .begr = a});
    add({.nr = "02", .begr = b});
    add({.nr = "03", .begr = c});
  }
};

TEST_F(Begruendungen, PlainFormNumbersUnderThePositionsAndListsAfterTheTotal) {
  rechnung("30");
  // Id 7 twice, then 8: the first two positions must share number 1, and 8 becomes number 2. The
  // list therefore has two entries for three positions.
  drei(7, 7, 8);
  open();
  EXPECT_EQ(ask("#RechnLeistTab#"), (Answer{1, Z({
                                                   Cp(kKopf),
                                                   strichLang,
                                                   Haupt("01.02.24", "01", "10,00", "1,0", "10,00"),
                                                   Bgr("1"),
                                                   Haupt("", "02", "10,00", "1,0", "10,00"),
                                                   Bgr("1"),
                                                   Haupt("", "03", "10,00", "1,0", "10,00"),
                                                   Bgr("2"),
                                                   strichMinus,
                                                   Summe("Summe Honorar", "30,00"),
                                                   "",
                                                   Summe("Rechnungsbetrag", "30,00"),
                                                   strichGleich,
                                                   "",
                                                   Cp("BEGRÜNDUNGEN"),
                                                   Liste("1)", "Schwierige Anatomie"),
                                                   Liste("2)", "Kennz1: Zeitaufwand"),
                                               })}));
  // The table holds the list: its file is written empty, and its block adds nothing.
  ASSERT_TRUE(gibt("FktBegr.txt"));
  // Existing but empty is a state of its own: numbers were given, yet the list already stands in
  // the table. Without numbering the file is not written at all.
  EXPECT_EQ(datei("FktBegr.txt"), "");
  EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, ""}));

  // The tab form: label and text in two fields.
  const TStringList t = lines("#TRechnLeistTab#");
  // Guards the indexing from the end, where Count() - 3 would otherwise go negative on a table
  // that came out short.
  ASSERT_GE(t.Count(), 4);
  // Three empty fields come first, for date, teeth and number, so the reference lands in the
  // description field.
  EXPECT_EQ(t[1], "\t\t\tBgr.1");
  EXPECT_EQ(t[t.Count() - 3], Cp("BEGRÜNDUNGEN"));
  EXPECT_EQ(t[t.Count() - 2], "1)\tSchwierige Anatomie");
  EXPECT_EQ(t[t.Count() - 1], "2)\tKennz1: Zeitaufwand");
  EXPECT_EQ(datei("FktBegr.txt"), "");
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Begruendungen, FormEPrintsTheNumberInTheSingleValueColumnAndListsIntoTheFile) {
  rechnung("30");
  drei(7, 7, 8);
  open();
  // Form E hides the single value and uses its column for the reference, left-aligned as "1)" in
  // eight characters. There is no line under the position and no list in the table, which is why
  // the list goes into the file.
  EXPECT_EQ(ask("#RechnLeistTabE#"), (Answer{1, Z({
                                                    Haupt("01.02.24", "01", "1)      ", "1,0", "10,00"),
                                                    Haupt("", "02", "1)      ", "1,0", "10,00"),
                                                    Haupt("", "03", "2)      ", "1,0", "10,00"),
                                                    strichMinus,
                                                    Summe("Honorar (E)", "30,00"),
                                                    strichMinus,
                                                })}));
  // In the fixed form the label is padded to 10 characters and the text to 79, with a tab between
  // them. The head line is the exception and ends without padding.
  const AnsiString fixed = Z({
      Links("Bgr.", 10) + "\t" + Cp(kWeitere),
      Liste("1)", "Schwierige Anatomie"),
      Liste("2)", "Kennz1: Zeitaufwand"),
  });
  EXPECT_EQ(datei("FktBegr.txt"), fixed);
  EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, fixed}));

  const AnsiString tab = Z({"Bgr.\t" + Cp(kWeitere), "1)\tSchwierige Anatomie", "2)\tKennz1: Zeitaufwand"});
  // The second table replaces the file in its own layout. The block returns the file's text as it
  // stands, so its form follows the table built last and not the name of the block.
  EXPECT_EQ(ask("#TRechnLeistTabE#").kind, 1);
  EXPECT_EQ(datei("FktBegr.txt"), tab);
  EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, tab}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Begruendungen, FormKNumbersTheKindsOfJustification) {
  rechnung("30");
  // Ids 8 and 9 are both of kind 1 and share number 1, and the list names the kind without a text.
  // Id 7 is of kind 4 and gets neither a line nor a number, so counting starts at the second
  // position.
  drei(7, 8, 9);
  open();
  EXPECT_EQ(ask("#RechnLeistTabK#"), (Answer{1, Z({
                                                    Cp(kKopf),
                                                    strichLang,
                                                    Haupt("01.02.24", "01", "10,00", "1,0", "10,00"),
                                                    Haupt("", "02", "10,00", "1,0", "10,00"),
                                                    Bgr("1"),
                                                    Haupt("", "03", "10,00", "1,0", "10,00"),
                                                    Bgr("1"),
                                                    strichMinus,
                                                    Summe("Summe Honorar", "30,00"),
                                                    "",
                                                    Summe("Rechnungsbetrag", "30,00"),
                                                    strichGleich,
                                                    "",
                                                    Cp("BEGRÜNDUNGEN"),
                                                    Liste("1)", "Kennz1:"),
                                                })}));
  EXPECT_EQ(datei("FktBegr.txt"), "");
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Begruendungen, ALongTextContinuesUnderFiveBlanks) {
  // Up to "starken" the text has 73 characters; the next word would pass the limit of 79, so it
  // moves to a second line.
  exec("INSERT INTO fbegr_liste VALUES (10, 4, "
       "'Erschwerte Bedingungen durch deutlich eingeschränkte Mundöffnung, starken Würgereflex und Blutungen.')");
  rechnung("10");
  add({.nr = "01", .begr = 10});
  open();
  const TStringList l = lines("#RechnLeistTab#");
  ASSERT_GE(l.Count(), 2);
  EXPECT_EQ(l[l.Count() - 2], Liste("1)", "Erschwerte Bedingungen durch deutlich eingeschränkte Mundöffnung, starken"));
  // The continuation has no label, but ten blanks and the tab keep its text under the text of the
  // first line.
  EXPECT_EQ(l[l.Count() - 1], AnsiString(10, ' ') + "\t" + Links("Würgereflex und Blutungen.", 79));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Begruendungen, AnEmptyTextGetsNoNumberAndEqualTextsGetTwo) {
  // Id 12 repeats the text of id 7 under another id. It gets number 2 and its own list entry, so
  // entries are matched by id and not by text.
  exec("INSERT INTO fbegr_liste VALUES (11, 4, ''), (12, 4, 'Schwierige Anatomie')");
  rechnung("40");
  drei(7, 11, 12);
  // Handled like the empty text: the position prints normally, with no line below it and no entry
  // in the list.
  add({.nr = "04", .begr = 99});  // no such justification
  open();
  EXPECT_EQ(ask("#RechnLeistTab#"), (Answer{1, Z({
                                                   Cp(kKopf),
                                                   strichLang,
                                                   Haupt("01.02.24", "01", "10,00", "1,0", "10,00"),
                                                   Bgr("1"),
                                                   Haupt("", "02", "10,00", "1,0", "10,00"),
                                                   Haupt("", "03", "10,00", "1,0", "10,00"),
                                                   Bgr("2"),
                                                   Haupt("", "04", "10,00", "1,0", "10,00"),
                                                   strichMinus,
                                                   Summe("Summe Honorar", "40,00"),
                                                   "",
                                                   Summe("Rechnungsbetrag", "40,00"),
                                                   strichGleich,
                                                   "",
                                                   Cp("BEGRÜNDUNGEN"),
                                                   Liste("1)", "Schwierige Anatomie"),
                                                   Liste("2)", "Schwierige Anatomie"),
                                               })}));
  // Form E refers to number 0 for a justification without a number.
  const TStringList e = lines("#RechnLeistTabE#");
  // Form E fills its reference column at every position, so both the empty and the unknown
  // justification show "0)". The counting is not disturbed by it: id 12 still gets 2.
  ASSERT_GE(e.Count(), 4);
  EXPECT_EQ(e[0], Haupt("01.02.24", "01", "1)      ", "1,0", "10,00"));
  EXPECT_EQ(e[1], Haupt("", "02", "0)      ", "1,0", "10,00"));
  EXPECT_EQ(e[2], Haupt("", "03", "2)      ", "1,0", "10,00"));
  EXPECT_EQ(e[3], Haupt("", "04", "0)      ", "1,0", "10,00"));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Begruendungen, WithoutNumberingTheTextStandsUnderThePosition) {
  // Set directly in the data module, as this engine reads the setting when it connects and the
  // stored row still says 1.
  data().BegruendR = false;
  rechnung("20");
  add({.nr = "01", .begr = 7});
  add({.nr = "02", .begr = 8});
  open();
  // The end of the table is the same for the plain form and form K, and no "BEGRÜNDUNGEN" list
  // follows the closing rule.
  const AnsiString plainEnde = Z({strichMinus, Summe("Summe Honorar", "20,00"), "",
                                  Summe("Rechnungsbetrag", "20,00"), strichGleich});
  EXPECT_EQ(ask("#RechnLeistTab#"), (Answer{1, Z({Cp(kKopf), strichLang, Haupt("01.02.24", "01", "10,00", "1,0", "10,00"),
                                                   Bgr("Schwierige Anatomie"), Haupt("", "02", "10,00", "1,0", "10,00"),
                                                   Bgr("Kennz1: Zeitaufwand")}) +
                                                    plainEnde}));
  // Form K names the kind alone.
  EXPECT_EQ(ask("#RechnLeistTabK#"),
            (Answer{1, Z({Cp(kKopf), strichLang, Haupt("01.02.24", "01", "10,00", "1,0", "10,00"),
                          Haupt("", "02", "10,00", "1,0", "10,00"), Bgr("Kennz1:")}) +
                           plainEnde}));
  // Without numbers the single value column stays empty, and the text moves under the position as
  // in the plain form.
  EXPECT_EQ(ask("#RechnLeistTabE#"),
            (Answer{1, Z({Haupt("01.02.24", "01", "", "1,0", "10,00"), Bgr("Schwierige Anatomie"),
                          Haupt("", "02", "", "1,0", "10,00"), Bgr("Kennz1: Zeitaufwand"), strichMinus,
                          Summe("Honorar (E)", "20,00"), strichMinus})}));
  // Nothing numbered, nothing to list.
  EXPECT_FALSE(gibt("FktBegr.txt"));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Begruendungen, EveryTableNumbersFromOne) {
  rechnung("20");
  exec("INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag) VALUES (101, 'abr1', 10)");
  add({.nr = "01", .begr = 7});
  add({.nr = "02", .begr = 8});
  // Id 8 is number 2 on invoice 100 but must become number 1 on invoice 101, where it is the only
  // justification.
  add({.nr = "03", .rechnNr = 101, .begr = 8});
  open();
  const AnsiString file100 =
      Z({Links("Bgr.", 10) + "\t" + Cp(kWeitere), Liste("1)", "Schwierige Anatomie"), Liste("2)", "Kennz1: Zeitaufwand")});
  // Building the same table twice shows that the numbers and the list are reset: otherwise the
  // second file would go on at 3 or hold its entries twice.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
    EXPECT_EQ(datei("FktBegr.txt"), file100) << i;
  }
  setContext(1, 101);
  const TStringList l = lines("#RechnLeistTab#");
  ASSERT_GE(l.Count(), 4);
  EXPECT_EQ(l[3], Bgr("1"));
  EXPECT_EQ(l[l.Count() - 1], Liste("1)", "Kennz1: Zeitaufwand"));
  EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
  EXPECT_EQ(datei("FktBegr.txt"), Z({Links("Bgr.", 10) + "\t" + Cp(kWeitere), Liste("1)", "Kennz1: Zeitaufwand")}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Begruendungen, FormEWritesTheOwnLaboratoryIntoItsFile) {
  rechnung("26.25");
  // One unit is 10.10 x 1.2995 = 13.12495.
  add({.art = 9, .nr = "0120", .kat = "2", .einfach = "10.10", .faktor = "1.2995", .anzahl = 2});
  open();
  // The position itself is missing from the table; its sum alone appears, and the row moves to the
  // side file.
  EXPECT_EQ(ask("#RechnLeistTabE#"),
            (Answer{1, Z({Summe("Praxislabor (E)", "26,25"), strichMinus})}));
  // Row and total differ by a cent on purpose of the two calculations: the row doubles the unit
  // amount 13,13 to 26,26, while the total rounds 26.2499 to 26,25. The stored invoice amount goes
  // with the total.
  const AnsiString position = "01.02.24               0120                                       10,10         2    26,26";
  const AnsiString fixed = Z({
      "Praxislabor",
      Cp("Datum      Zähne       Leistung Beschreibung                    Einfach    Anzahl   Gesamt"),
      strichLang,
      position,
      strichGleich,
      Summe("Summe Praxislabor", "26,25"),
  });
  EXPECT_EQ(datei("ELabPos.txt"), fixed);
  EXPECT_EQ(ask("#RechnELabBeleg#"), (Answer{1, fixed}));
  // No position has a justification, so the other side file is not created, not even empty.
  EXPECT_FALSE(gibt("FktBegr.txt"));

  // The tab form keeps the caption, header and rules, and tabs the position and the total.
  EXPECT_EQ(ask("#TRechnLeistTabE#").kind, 1);
  // Mixed layout: a reader of this file cannot split every line at tabs, as the head is still
  // aligned with blanks.
  EXPECT_EQ(datei("ELabPos.txt"), Z({
                                      "Praxislabor",
                                      Cp("Datum      Zähne       Leistung Beschreibung                    Einfach    "
                                         "Anzahl   Gesamt"),
                                      strichLang,
                                      "01.02.24\t\t0120\t\t10,10\t\t2\t26,26",
                                      strichGleich,
                                      "Summe Praxislabor\t\t\t\t\t26,25",
                                  }));
  EXPECT_EQ(messages->size(), 0u);
}

// A BEMA laboratory row with a negative single value prints it without its sign and the
// plain form sums it so; form E's sums, its own-laboratory file and the total check take
// the same value as the printed column.
TEST_F(Begruendungen, FormESumsTheSingleValuesItPrints) {
  // 2.50 + 3.00 + 4.00. Taken with their signs the three rows would come to -1.50, so the check
  // would report a difference if one form kept a sign.
  rechnung("9.50");
  add({.art = 9, .nr = "L1", .kat = "0", .einfach = "-2.50"});
  add({.art = 10, .nr = "L2", .kat = "0", .einfach = "-3"});
  add({.art = 9, .nr = "L3", .kat = "1", .einfach = "4"});
  open();
  // Laboratory rows repeat the date on each line. With factor and count both 1, the single value
  // equals the amount, so one argument fills both columns.
  const auto zeile = [](const char* nr, const char* betrag) {
    return Sprintf("%-10s %-11s %-8s %-30s %8s %-6s %2s%9s", "01.02.24", "", nr, "", betrag, "", "1", betrag);
  };
  // Without fee rows there is no fee total: the laboratory part follows straight after the head
  // and its rule.
  EXPECT_EQ(ask("#RechnLeistTab#"),
            (Answer{1, Z({Cp(kKopf), strichLang, "", "Labor und Materialien",
                          Cp("Datum      Zähne       Leistung Beschreibung/Begründung         Einfach    Anzahl   Gesamt"),
                          strichLang, zeile("L1", "2,50"), zeile("L2", "3,00"), zeile("L3", "4,00"), strichUnter,
                          Summe("Summe Labor", "9,50"), "", Summe("Rechnungsbetrag", "9,50"), strichGleich})}));
  EXPECT_EQ(messages->size(), 0u);

  // Kind 9 gives 2,50 + 4,00 for the own laboratory and kind 10 gives 3,00 for the outside one.
  // The sums with no rows behind them are left out.
  EXPECT_EQ(ask("#RechnLeistTabE#"),
            (Answer{1, Z({Summe("Praxislabor (E)", "6,50"), Summe("Fremdlabor (E)", "3,00"), strichMinus})}));
  EXPECT_EQ(datei("ELabPos.txt"),
            Z({"Praxislabor",
               Cp("Datum      Zähne       Leistung Beschreibung                    Einfach    Anzahl   Gesamt"),
               strichLang, zeile("L1", "2,50"), zeile("L3", "4,00"), strichGleich, Summe("Summe Praxislabor", "6,50")}));
  EXPECT_EQ(messages->size(), 0u) << "the grand total of form E is the invoice amount";
}

TEST_F(Begruendungen, TheBlocksShowOnlyWhatThisContextsTableWrote) {
  const struct {
    const char* block;
    const char* datei;
  } seiten[] = {
      {"#RechnBergruendungen#", "FktBegr.txt"},
      {"#RechnELabBeleg#", "ELabPos.txt"},
      {"#KfoRechnELabBeleg#", "KfoELBeleg.txt"},
  };
  // 10.00 for the fee and 26.25 for the own laboratory, so the total check adds no message to the
  // last assertion.
  rechnung("36.25");
  add({.nr = "01", .begr = 7});
  add({.art = 9, .nr = "0120", .kat = "2", .einfach = "10.10", .faktor = "1.2995", .anzahl = 2});
  open();
  // Left by another invoice.
  for (const auto& s : seiten) work->write(s.datei, "1) alt\r\n");
  // The files exist, but no table was built in this context yet. The blocks must go by what was
  // written here and not by whether a file is found.
  for (const auto& s : seiten) EXPECT_EQ(ask(s.block), (Answer{1, ""})) << s.block;

  EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
  EXPECT_EQ(ask("#RechnBergruendungen#"),
            (Answer{1, Z({Links("Bgr.", 10) + "\t" + Cp(kWeitere), Liste("1)", "Schwierige Anatomie")})}));
  const Answer labor = ask("#RechnELabBeleg#");
  // The caption's 11 characters and CR LF make 13 bytes. Checking it first makes sure that the
  // comparison with the file below is not between two empty texts.
  EXPECT_EQ(labor.text.substr(0, 13), "Praxislabor\r\n");
  EXPECT_EQ(labor.text, datei("ELabPos.txt"));
  // Not an orthodontic invoice: the old receipt is gone.
  EXPECT_FALSE(gibt("KfoELBeleg.txt"));
  EXPECT_EQ(ask("#KfoRechnELabBeleg#"), (Answer{1, ""}));

  // Another invoice of the patient: the files are not its own.
  setContext(1, 101);
  // The files from the table above are still on disk, which shows that changing the invoice is
  // enough to make the blocks empty.
  for (const auto& s : seiten) EXPECT_EQ(ask(s.block), (Answer{1, ""})) << s.block;
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(Begruendungen, ATableWithoutContentDeletesTheFilesAndSampleModeTouchesNone) {
  const char* const namen[] = {"FktBegr.txt", "ELabPos.txt", "KfoELBeleg.txt"};
  // All three files are given old content, so a deletion as well as an overwrite would be noticed.
  for (const char* n : namen) work->write(n, "alt\r\n");
  // Patient 0 gives the sample form. It has no rows of its own and must therefore not remove files
  // that a real table wrote.
  setContext(0, 100);
  for (const char* name : {"#RechnLeistTab#", "#RechnLeistTabE#", "#KfoRechnLeistTabE#", "#TKfoRechnLeistTab#"})
    EXPECT_EQ(ask(name).kind, 1) << name;
  for (const char* n : namen) EXPECT_EQ(datei(n), "alt\r\n") << n;

  rechnung("10");
  add({.nr = "01"});
  open();
  EXPECT_EQ(ask("#RechnLeistTab#").kind, 1);
  // Nothing is numbered and there is no laboratory, so the real table leaves none of the files,
  // whichever form wrote them before.
  for (const char* n : namen) EXPECT_FALSE(gibt(n)) << n;
  EXPECT_EQ(messages->size(), 0u);
}

// Linux: the folder that refuses the write also refuses root there.
TEST_F(Begruendungen, AFailedWriteAnswersKind2AndLeavesTheOldFileUnshownLinux) {
  rechnung("10");
  add({.nr = "01", .begr = 7});
  open();
  EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
  const AnsiString alt = datei("FktBegr.txt");
  // Fatal, because the rest of the test compares against this content as the known earlier state.
  ASSERT_EQ(ask("#RechnBergruendungen#"), (Answer{1, alt}));
  {
    // The file already holds what the table writes: it stays and counts as written.
    OhneDateirechte ohne;
    // The folder is read-only until the block ends, where nurLesen is destroyed before ohne. Kind
    // 1 is possible here just because equal content needs no write.
    NurLesen nurLesen(workDir());
    EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
    EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, alt}));
  }
  // A second justification: the list the table writes now differs from the file.
  exec("UPDATE rechnung SET re_betrag = 20 WHERE re_rechn_nr = 100");
  add({.nr = "02", .begr = 8});
  open();
  {
    OhneDateirechte ohne;
    NurLesen nurLesen(workDir());
    EXPECT_EQ(ask("#RechnLeistTabE#").kind, 2);
  }
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  // The text names the full path and the system's reason, so the expected value is built from the
  // test's own folder.
  EXPECT_EQ(messages->messages()[0].text,
            "Cannot create file \"" + work->file("FktBegr.txt") + "\". Permission denied");
  EXPECT_EQ(messages->messages()[0].flags, MB_ICONSTOP);
  messages->clear();
  // No half file, and the file of the table before is not this table's.
  EXPECT_EQ(datei("FktBegr.txt"), alt);
  // The file can still be read, but it describes one justification while the invoice now has two.
  // Showing it would print the wrong list, so the block stays empty after a failed write.
  EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, ""}));
  // With the folder writable again, the same request succeeds without another open() and makes the
  // block available again.
  EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
  const AnsiString neu = datei("FktBegr.txt");
  EXPECT_NE(neu, alt);
  EXPECT_NE(neu.find(Cp("Zeitaufwand")), AnsiString::npos);
  EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, neu}));
  EXPECT_EQ(messages->size(), 0u);
}

// Windows: another program that holds the side file open keeps it from being replaced.
TEST_F(Begruendungen, ASideFileHeldOpenAnswersKind2AndLeavesTheOldFileUnshownWindows) {
  rechnung("10");
  add({.nr = "01", .begr = 7});
  open();
  EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
  const AnsiString alt = datei("FktBegr.txt");
  ASSERT_EQ(ask("#RechnBergruendungen#"), (Answer{1, alt}));
  {
    // The file already holds what the table writes: it stays and counts as written.
    const HeldOpen reader(work->file("FktBegr.txt"));
    EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
    EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, alt}));
  }
  // A second justification: the list the table writes now differs from the file.
  exec("UPDATE rechnung SET re_betrag = 20 WHERE re_rechn_nr = 100");
  add({.nr = "02", .begr = 8});
  open();
  {
    const HeldOpen reader(work->file("FktBegr.txt"));
    EXPECT_EQ(ask("#RechnLeistTabE#").kind, 2);
  }
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_EQ(messages->messages()[0].text,
            "Cannot create file \"" + work->file("FktBegr.txt") + "\". Permission denied");
  messages->clear();
  EXPECT_EQ(datei("FktBegr.txt"), alt);
  // The old list is still on disk, unchanged, but must not be shown as that of the table that
  // failed.
  EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, ""}));
  EXPECT_EQ(ask("#RechnLeistTabE#").kind, 1);
  const AnsiString neu = datei("FktBegr.txt");
  EXPECT_NE(neu.find(Cp("Zeitaufwand")), AnsiString::npos);
  EXPECT_EQ(ask("#RechnBergruendungen#"), (Answer{1, neu}));
  EXPECT_EQ(messages->size(), 0u);
}

// An orthodontic invoice over 01.01. to 31.03.2024 with its plan 5, whose laboratory slip
// 7 holds the positions of a test.
class KfoBeleg : public Begruendungen {
 protected:
  void SetUp() override {
    Begruendungen::SetUp();
    if (HasFatalFailure()) return;
    // Written out instead of using rechnung(), since the plan and the treatment period are needed
    // too. The receipt is reached from the invoice through plan 5 to slip 7. The amount 31.40 is
    // the fee of 10.00 plus 20.00 of laboratory work with 7 % tax, 21.40.
    exec("INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_plan_nr, re_behandl_beginn, "
         "re_behandl_ende) VALUES (100, 'abr1', 31.40, 5, '2024-01-01', '2024-03-31');"
         "INSERT INTO kfo_plan (pat_nr, plan_nr, beleg_nr) VALUES (1, 5, 7);"
         "INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_aufschlag) VALUES (7, 0)");
    add({.nr = "01"});
  }
  // The date and the amount are inserted into the statement as SQL text. A caller therefore brings
  // its own quotes, as in "'2024-02-15'", and can also pass NULL or 'NaN'.
  void position(const char* datum, int labor, bool erbracht, const char* betrag) {
    // Each row belongs to slip 7 with count 1, tax rate 7 and tooth 13. The running number is
    // raised before use, so it starts at 1 and no two positions of a test share it.
    exec(std::string("INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, zaehler, "
                     "lml_erbracht, lml_einz_betr, lml_anzahl, lml_id_beschr, lml_typ, lml_mwst, lml_zahn) VALUES "
                     "(7, ") +
         datum + ", " + std::to_string(labor) + ", '0815', " + std::to_string(++zaehler_) + ", " +
         (erbracht ? "true" : "false") + ", " + betrag + ", 1, 0, 1, 7, '13')");
  }
  // The positions that must not count: after the end, outside laboratory, not rendered.
  void fremde() {
    // Three different amounts, so a wrong total tells which position slipped in: with tax they
    // would add 53,50, 32,10 or 42,80.
    position("'2024-04-01'", 1, true, "50");
    position("'2024-02-15'", 2, true, "30");
    position("'2024-02-15'", 1, false, "40");
  }

  // The own-laboratory list of the one position of 20,00 at 7 %.
  const AnsiString liste = Z({
      "Leistungen des Labors",
      strichLang,
      "Laborarbeiten",
      Sprintf("%-5s %-9s %-5s %-40s  %7s %6s %8s %2s", "13", "0815", "", "", "20,00", "1,00", "20,00", "7"),
      Regel('_'),
      LabSumme("      Zwischensumme", "20,00"),
      Regel('-'),
      LabSumme("Gesamtsumme netto, EUR", "20,00"),
      LabSumme("zzgl. 7 % USt., EUR", "1,40"),
      Regel('-'),
      LabSumme("Summe brutto, EUR", "21,40"),
      " ",
  });
  // The fee part that the tests of this class have in common, up to the fee total. What follows it
  // depends on whether there is a receipt.
  const AnsiString honorar =
      Z({Cp(kKopf), strichLang, Haupt("01.02.24", "01", "10,00", "1,0", "10,00"), strichMinus,
         Summe("Summe Honorar", "10,00")});

 private:
  int zaehler_ = 0;
};

TEST_F(KfoBeleg, TheOwnLaboratoryOfTheTreatmentPeriodJoinsTheInvoice) {
  position("'2024-03-31'", 1, true, "20");  // the last day of the period counts
  fremde();
  open();
  // In the plain form the list stands inside the table, between the fee total and the grand total,
  // under the caption "Eigenlabor".
  EXPECT_EQ(ask("#KfoRechnLeistTab#"),
            (Answer{1, honorar + Z({"", "Eigenlabor"}) + liste +
                           Z({"", Summe("Rechnungsbetrag", "31,40"), strichGleich})}));
  // The laboratory table is shared through the data module. A filter left on it would hide rows
  // from whatever reads it next, so both the switch and the text must be reset.
  EXPECT_FALSE(data().TableLml.Filtered());
  EXPECT_EQ(data().TableLml.FilterText(), "");
  EXPECT_FALSE(gibt("KfoELBeleg.txt"));
  EXPECT_EQ(messages->size(), 0u) << "the receipt is part of the grand total";

  // Form E: the receipt goes to its file, its total into the own-laboratory sum.
  work->write("ELabPos.txt", "alt\r\n");
  // The receipt's gross total counts as own laboratory although the invoice has no kind 9 row.
  EXPECT_EQ(ask("#KfoRechnLeistTabE#"),
            (Answer{1, Z({Haupt("01.02.24", "01", "", "1,0", "10,00"), strichMinus, Summe("Honorar (E)", "10,00"),
                          Summe("Praxislabor (E)", "21,40"), strichMinus})}));
  // The list is the same as in the table, but the file has its own caption and an empty line
  // before it.
  const AnsiString beleg = Z({"Eigenlaborbeleg", ""}) + liste;
  EXPECT_EQ(datei("KfoELBeleg.txt"), beleg);
  EXPECT_EQ(ask("#KfoRechnELabBeleg#"), (Answer{1, beleg}));
  EXPECT_FALSE(gibt("ELabPos.txt")) << "no own-laboratory rows of the invoice itself";
  EXPECT_FALSE(data().TableLml.Filtered());
  EXPECT_EQ(messages->size(), 0u);

  // Any other table removes the receipt.
  EXPECT_EQ(ask("#RechnLeistTab#").kind, 1);
  EXPECT_FALSE(gibt("KfoELBeleg.txt"));
  messages->clear();
}

// The receipt keeps the treatment period unless the additional text holds two short dates
// of real days; a blank typed between the dates, a short day or an impossible day is no
// range and no longer empties the receipt.
TEST_F(KfoBeleg, TheReceiptTakesARangeOnlyOfTwoShortDatesOfRealDays) {
  position("'2024-03-31'", 1, true, "20");
  fremde();
  // The result for the invoice's own period. A text that is not accepted as a range must give
  // exactly this, without a message.
  const Answer voll{1, honorar + Z({"", "Eigenlabor"}) + liste + Z({"", Summe("Rechnungsbetrag", "31,40"), strichGleich})};
  // Each text has 20 or 21 characters and looks almost like two dates: a blank between them, a
  // blank or a missing zero in a day, 31 February, and 29 February in 2023, which is no leap year.
  const char* const keinZeitraum[] = {
      "29.02.2024 31.03.2024", " 1.03.202431.03.2024", "1.3.2024  31.03.2024", "01.03.20241.4.2024  ",
      "31.02.202431.03.2024",  "29.02.202331.03.2024",
  };
  for (const char* zusatz : keinZeitraum) {
    setContext(1, 100, "abr1", zusatz);
    EXPECT_EQ(ask("#KfoRechnLeistTab#"), voll) << zusatz;
    EXPECT_EQ(messages->size(), 0u) << zusatz;
  }
  // Two dates replace the period inside the list (the position not yet rendered counts
  // then, the outside laboratory's still does not); the wrong way round they list nothing.
  const struct {
    const char* zusatz;
    const char* gesamt;
  } zeitraeume[] = {{"01.01.202431.03.2024", "74,20"}, {"31.03.202401.01.2024", "10,00"}};
  for (const auto& z : zeitraeume) {
    SCOPED_TRACE(z.zusatz);
    setContext(1, 100, "abr1", z.zusatz);
    const TStringList l = lines("#KfoRechnLeistTab#");
    // The grand total is the last line but one, followed by the closing rule. Comparing positions
    // also fails when the line is missing.
    EXPECT_EQ(l.IndexOf(Summe("Rechnungsbetrag", z.gesamt)), l.Count() - 2);
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_NE(messages->messages()[0].text.find("(Rechn.Betrag) 31,40 <> " + AnsiString(z.gesamt)), AnsiString::npos);
    messages->clear();
  }
}

TEST_F(KfoBeleg, WithoutAPositiveSumThereIsNoReceipt) {
  // Without the receipt the fee is the whole invoice, so a matching amount keeps the total check
  // silent.
  exec("UPDATE rechnung SET re_betrag = 10");
  const AnsiString ohne = honorar + Z({"", Summe("Rechnungsbetrag", "10,00"), strichGleich});
  const struct {
    const char* datum;
    int labor;
    bool erbracht;
    const char* betrag;
  } cases[] = {
      {"'2024-02-15'", 1, true, "0"},  {"'2024-04-01'", 1, true, "20"}, {"'2023-12-31'", 1, true, "20"},
      {"'2024-02-15'", 2, true, "20"}, {"'2024-02-15'", 1, false, "20"}, {"NULL", 1, true, "20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.datum) + " " + std::to_string(c.labor) + " " + c.betrag);
    // Leaves the one position of this round on the slip, so no earlier case can supply a sum.
    exec("DELETE FROM lab_mat_leistung");
    position(c.datum, c.labor, c.erbracht, c.betrag);
    open();
    EXPECT_EQ(ask("#KfoRechnLeistTab#"), (Answer{1, ohne}));
    EXPECT_EQ(ask("#KfoRechnLeistTabE#").kind, 1);
    EXPECT_FALSE(gibt("KfoELBeleg.txt"));
    EXPECT_FALSE(data().TableLml.Filtered());
    EXPECT_EQ(messages->size(), 0u);
  }
  // No plan, or a plan without slip: nothing either.
  position("'2024-02-15'", 1, true, "20");
  // The updates build on each other: first the plan loses its slip, then the invoice loses its
  // plan as well.
  for (const char* sql : {"UPDATE kfo_plan SET beleg_nr = NULL", "UPDATE rechnung SET re_plan_nr = NULL"}) {
    exec(sql);
    open();
    EXPECT_EQ(ask("#KfoRechnLeistTab#"), (Answer{1, ohne})) << sql;
  }
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(KfoBeleg, AFailureInsideTheReceiptLeavesNoFilter) {
  // The position meets all conditions of the receipt, so the bad amount is met while the list is
  // being summed, after the filter has been set.
  position("'2024-02-15'", 1, true, "'NaN'");
  open();
  EXPECT_EQ(ask("#KfoRechnLeistTab#").kind, 2);
  EXPECT_EQ(messages->size(), 1u);
  messages->clear();
  // The error leaves the receipt early, and the filter has to be taken back on that path too.
  EXPECT_FALSE(data().TableLml.Filtered());
  EXPECT_EQ(data().TableLml.FilterText(), "");
  // With a valid amount the same invoice gives the full table again, which shows that the failed
  // request left nothing behind that disturbs the next one.
  exec("UPDATE lab_mat_leistung SET lml_einz_betr = 20");
  open();
  EXPECT_EQ(ask("#KfoRechnLeistTab#"), (Answer{1, honorar + Z({"", "Eigenlabor"}) + liste +
                                                        Z({"", Summe("Rechnungsbetrag", "31,40"), strichGleich})}));
  EXPECT_EQ(messages->size(), 0u);
}

}  // namespace
