// The laboratory position list as a host receives it: the loaded library on the
// throwaway server, a slip with one position and the language file of the work folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDbFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Asks the loaded library for one laboratory list and compares the whole text byte for byte. The
// fixture puts the language file into the work folder, then the test inserts the rows, opens the
// library and sets the context before it asks, so rows and captions are all in place when the list
// is built.
class LabListeHost : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    e2e::WriteBytes(work + "sprache.ini",
                    "[2]\r\n200699=Leistungen des Labors\r\n200701=Zwischensumme\r\n200702=Summe brutto, EUR\r\n"
                    "200703=Laborarbeiten\r\n200710a=Gesamtbetrag, EUR\r\n");
  }
};

TEST_F(LabListeHost, GetTextAnswersTheListOfAllPositions) {
  pg->exec(
      "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
      "INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_aufschlag) VALUES (7, 10);"
      "INSERT INTO bel_beschr VALUES (1, 'Aufbissschiene');"
      "INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, lml_einz_betr, lml_anzahl, "
      "lml_id_beschr, lml_typ, lml_mwst, lml_zahn) VALUES (7, '2023-05-10', 1, '0815', 100, 1, 1, 1, 19, '13')");
  Open();
  // Patient 1 and document 7 are the keys of the rows inserted above.
  SetContext(1, 7);
  const e2e::Antwort a = Get("#LabListeVTab#");
  EXPECT_EQ(a.meldungen, Lines{});
  EXPECT_EQ(a.typ, 1);
  const std::string regelUnter = std::string(79, ' ') + "________";
  // The amounts build on each other: 1 x 100,00 is the net sum, 19 % of it is 19,00 and makes
  // 119,00 gross, and the slip's 10 % surcharge is taken from the gross, so 11,90 leads to 130,90.
  const Lines expected = {
      "Leistungen des Labors",
      std::string(90, '_'),
      "Laborarbeiten",
      "13    0815            Aufbissschiene                             100,00   1,00   100,00 19",
      regelUnter,
      "      Zwischensumme                                                              100,00",
      std::string(79, ' ') + "--------",
      "Gesamtsumme netto, EUR                                                           100,00",
      "zzgl. 19 % USt., EUR                                                              19,00",
      "",
      "Summe brutto, EUR                                                                119,00",
      "zzgl. 10% Laboraufschlag                                                          11,90",
      regelUnter,
      "Gesamtbetrag, EUR                                                                130,90",
      "",
  };
  std::string text;
  // The last, empty entry gets its line break too, so the text has to end with a blank line.
  for (const auto& l : expected) text += l + "\r\n";
  EXPECT_EQ(a.text, text);
}

}  // namespace
