// The engine's name table walked against the placeholder names of the documents, and the
// fixed parts of a new engine object.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/NameTable.h"
#include "engine/Vergleich_func.h"
#include "platform/AnsiString.h"

namespace {

// The value names in compare order (written in UTF-8 here): date and time, the special
// placeholders, biller, patient, main insured person, invoice recipient, then invoice,
// dunning, plans, laboratory slips, orthodontics and quality management.
const char* const kWerte[] = {
    "#Zeit#", "#Datum#", "#Tag_dd#", "#Tag_dddd#", "#Monat_mm#", "#Monat_mmmm#", "#Jahr#", "#Datum_Zeit#",
    "#QuartalNr#", "#QuartalJahr#", "#EingabeText#", "#BildUnterschrift#", "#GiroCode#", "#LetzteUnters#",
    "#DateLastLeist#", "#PrGeb#", "#AbrAnrede#", "#AbrTitel#", "#AbrName#", "#AbrVorname#", "#AbrStrasse#",
    "#AbrOrt#", "#AbrPlz#", "#AbrTel1#", "#AbrFax#", "#AbrEmail#", "#AbrIban1#", "#AbrIban2#", "#AbrIban3#",
    "#AbrBic1#", "#AbrBic2#", "#AbrBic3#", "#AbrKtoNr1#", "#AbrKtoNr2#", "#AbrKtoNr3#", "#AbrBlz1#",
    "#AbrBlz2#", "#AbrBlz3#", "#AbrBankbez1#", "#AbrBankbez2#", "#AbrBankbez3#", "#AbrSteuerNr#",
    "#AbrStKzvNr#", "#AbrVertragNr#", "#AbrStName#", "#AbrStTitel#", "#AbrStStrasse#", "#AbrStOrt#",
    "#AbrStTel#", "#PatNr#", "#PatTitel#", "#PatName#", "#PatVorname#", "#PatTVName#", "#PatVName#",
    "#PatGebOrt#", "#PatSex#", "#PatGebDatum#", "#PatOrt#", "#PatStrasse#", "#PatTel1#", "#PatTel2#",
    "#PatFax#", "#PatEmail#", "#PatHandy#", "#PatAnrede#", "#PatAnredeAdresse#", "#PatBriefanrede#",
    "#PatBriefanredeKl#", "#PatTVNameL#", "#PatBeruf#", "#PatArbGeber#", "#PatStammBeh#", "#PatAnzahlRest#",
    "#PatVersichNr#", "#PatKKName#", "#PatKKNummer#", "#PatKKNummer9#", "#PatVSErg#", "#PatVSMArt#",
    "#PatVSRsa#", "#PatVSWOK#", "#PatVSKVKBis#", "#PatBankBez#", "#PatBlz#", "#PatKtoNr#", "#PatIBAN4#",
    "#PatIBAN#", "#PatBIC#", "#PVersichAnrede#", "#PVersichTitel#", "#PVersichName#", "#PVersichVName#",
    "#PVersichGebDat#", "#RechnAnTitel#", "#RechnAnName#", "#RechnAnVorname#", "#RechnAnTVName#",
    "#RechnAnGebDat#", "#RechnAnAnrede#", "#RechnAnBriefanrede#", "#RechnAnBriefanredeKl#",
    "#RechnAnAnredeAdresse#", "#RechnAnStrasse#", "#RechnAnOrt#", "#RechnNr#", "#RechnPlanNr#", "#AnzRaten#",
    "#MwStSatz#", "#Datum01#", "#DatumÄ1#", "#BehandBeginn#", "#BehandEnde#", "#RechnDatum#", "#ZhlgZielDatum#",
    "#ZhlgZielDVerz#", "#ZhlgZielTage#", "#RechnBetrag#", "#TRechnBetrag#", "#RechnAgio#", "#TRechnAgio#",
    "#RechnZins#", "#TRechnZins#", "#RechnGeleistBetrag#", "#TRechnGeleistBetrag#", "#RechnOffenBetrag#",
    "#TRechnOffenBetrag#", "#KVKLesDat#", "#MhngGebührSumme#", "#MhngGebühr1#", "#MhngGebühr2#",
    "#MhngGebühr3#", "#MhngGebühr4#", "#MhngDatum1#", "#MhngDatum2#", "#MhngDatum3#", "#MhngDatum4#",
    "#ZEPlanNr#", "#ZERPlanNr#", "#ZPlBehandler#", "#KvaBemerk1#", "#KvaBemerk2#", "#KvaBemerk3#",
    "#KvaBemerk4#", "#KasZuschuss%#", "#KasZuschuss%R#", "#KasMetall#", "#BetragFZ#", "#ZePlanVom#",
    "#HKPGenDat#", "#HKPHerstOrtVor#", "#HKPHerstOrt#", "#HKP_Antragsnr#", "#KVAKostGesamt#", "#ZusKostGesamt#",
    "#LabBelegNr#", "#ELabBelegNr#", "#BelegPlanVom#", "#BelegPlanNr#", "#ELabBelegVon#", "#ELabBelegBis#",
    "#ELabBelegMetall#", "#KIGnr#", "#KfoRechnLfdNr#", "#QKfo#", "#KKNameKfo#", "#KKNrKfo#", "#VsNrKfo#",
    "#VkGKfo#", "#KKNameKfoPl#", "#KKNrKfoPl#", "#VsNrKfoPl#", "#VkGKfoPl#", "#VsStatKfo#", "#VsStatKfoPl#",
    "#Z2KvkKopf#", "#Z3KfoKvkKopf#", "#Z4KvkKopf#", "#Z5KvkKopf#", "#Z7KfoKvkKopf#", "#AbschlKfo#", "#LeerQ#",
    "#BehPlKfo#", "#VerlKfo#", "#BehBegKfo#", "#BehEndKfo#", "#QMSFreigabeAm#", "#FreigDat#", "#QMOL#", "#OLI#",
    "#QMB1OL#", "#B1I#", "#QMB2OL#", "#B2I#", "#QMB3OL#", "#B3I#",
};

// The block names in compare order.
const char* const kBloecke[] = {
    "#RechnAnAnschr#", "#PatAnschr#", "#KasAnschr#", "#PatHausarzt#", "#PatHArztTName#", "#PatHArztTVName#",
    "#PatHArztAnrede#", "#PatHArztAnrBrief#", "#PatHArztAnrBriefP#", "#PatHArztStrasse#", "#PatHArztPlz#",
    "#PatHArztOrt#", "#PatHausarztT1#", "#PatHausarztT2#", "#PatHausarztF#", "#PatHArztEMail#",
    "#PatÜberweiser#", "#PatÜberwTName#", "#PatÜberwTVName#", "#PatÜberwAnrede#", "#PatÜberwAnrBrief#",
    "#PatÜberwAnrBriefP#", "#PatÜberwPraxisname#", "#PatÜberwStrasse#", "#PatÜberwPlz#", "#PatÜberwOrt#",
    "#PatÜberweiserT1#", "#PatÜberweiserT2#", "#PatÜberweiserF#", "#PatÜberwEMail#", "#RezInh#",
    "#PlanZusStel#", "#RechnBergruendungen#", "#HKP_BEMA#", "#KfoRechnELabBeleg#", "#RechnELabBeleg#",
    "#RechnBetrGgfAnzahl#", "#RechnZahlOderAbbuch#", "#RechnLeistTab#", "#RechnLeistTabM#", "#RechnLeistTabS#",
    "#RechnLeistTabK#", "#RechnLeistTabE#", "#RechnLeistTabES#", "#TRechnLeistTab#", "#TRechnLeistTabM#",
    "#TRechnLeistTabK#", "#TRechnLeistTabE#", "#THkpRechnLeistTab#", "#RechnLeistTabV#", "#RechnDiagnose#",
    "#RechnRatenTab#", "#HKPRechnNotiz#", "#KvaNotiz#", "#ZPlNotiz#", "#HkpRechnLeistTab#",
    "#HkpRechnLeistTabK#", "#HkpKvaTab#", "#InfoRegelvers#", "#AuftragNr#", "#KvaLeistTab#", "#KvaLeistTabK#",
    "#KvaLeistTab§2#", "#KvaLeistTab§2_23#", "#KvaLeistTabE§2_23#", "#KvaLeistTab§2_20#", "#KvaLeistTab§2_17#",
    "#KvaLeistTab§2_18#", "#KvaLeistTabE#", "#TKvaLeistTab#", "#TKvaLeistTab§2#", "#TKvaLeistTab§2_23#",
    "#TKvaLeistTabE§2_23#", "#TKvaLeistTab§2_20#", "#TKvaLeistTab§2_17#", "#TKvaLeistTab§2_18#",
    "#TKvaLeistTabE#", "#MkfKvaTab#", "#MkfLeistTab#", "#TMkfLeistTab#", "#MkfLeistTab§2#",
    "#MkfLeistTab§2_23#", "#MkfLeistTabE§2_23#", "#MkfLeistTab§2_20#", "#MkfLeistTab§2_17#",
    "#MkfLeistTab§2_18#", "#MkfLeistTabK#", "#TMkfLeistTab§2#", "#TMkfLeistTab§2_23#", "#TMkfLeistTabE§2_23#",
    "#TMkfLeistTab§2_20#", "#TMkfLeistTab§2_17#", "#TMkfLeistTab§2_18#", "#TMkfLeistTabK#", "#ProthPlanung#",
    "#ProthPlanungR#", "#ELabListeTab#", "#ELabListeTabD#", "#ELabListeTabN#", "#ELabListeTabDN#",
    "#TELabListeTab#", "#TELabListeTabN#", "#LabListeVTab#", "#LabListeVTabN#", "#TLabListeVTab#",
    "#TLabListeVTabN#", "#LabBefund#", "#TLabBefund#", "#ELabAuftragNotiz#", "#F1LabAuftragNotiz#",
    "#F2LabAuftragNotiz#", "#F3LabAuftragNotiz#", "#LabAuftragTab#", "#ELabAuftragTab#", "#F1LabAuftragTab#",
    "#F2LabAuftragTab#", "#F3LabAuftragTab#", "#ELabKonfErklEU#", "#AbschlLeistBEMA#", "#KfoBemerk#",
    "#KfoAnamnese#", "#KfoDiagnose#", "#KfoTherapie#", "#KfoPrognose#", "#KvaKfoTab#", "#KvaKfoTabE#",
    "#TKvaKfoTab#", "#TKvaKfoTabE#", "#KfoRechnLeistTab#", "#KfoRechnLeistTabE#", "#TKfoRechnLeistTab#",
    "#TKfoRechnLeistTabE#", "#RechnTabKfo#", "#PatDiagnose#", "#PatAnamnese#", "#PatKommentar#",
    "#PatKennzeichen#",
};

// The two lists above, joined with the values first, must match the engine's table position by
// position. A new name therefore has to be entered in both at the same place, and the counts 196,
// 137 and 333 adjusted with it.
TEST(NameTable, HoldsEveryNameOnceInCompareOrderWithItsKind) {
  // The counts are asserted before the walk: 196 and 137 give 333 expected entries, so once the
  // table has 333 as well, the index below stays inside both.
  ASSERT_EQ(std::size(kWerte), 196u);
  ASSERT_EQ(std::size(kBloecke), 137u);
  // Each expected entry is a name in CP1252 and a flag that is true for a block.
  std::vector<std::pair<AnsiString, bool>> erwartet;
  for (const char* n : kWerte) erwartet.emplace_back(Utf8ToCp1252(n), false);
  for (const char* n : kBloecke) erwartet.emplace_back(Utf8ToCp1252(n), true);

  const auto tabelle = namen::Tabelle();
  ASSERT_EQ(tabelle.size(), 333u);
  // Holds views on the names inside the table, not copies. A name entered twice collapses into one
  // element, so the final size falls below 333.
  std::set<std::string_view> verschieden;
  for (std::size_t i = 0; i < tabelle.size(); ++i) {
    // Taken by reference because its address is compared further down.
    const namen::Eintrag& e = tabelle[i];
    verschieden.insert(e.name);
    EXPECT_EQ(AnsiString(e.name), erwartet[i].first) << "position " << i;
    EXPECT_EQ(e.block, erwartet[i].second) << erwartet[i].first;
    // A block entry has no value function and a value entry must have one. An entry with the wrong
    // flag or a forgotten function breaks this equality.
    EXPECT_EQ(e.block, e.wert == nullptr) << erwartet[i].first;
    // The search must return the table's own entry and not merely an equal one. For a name entered
    // twice this also fails at one of the two positions, because the search can return only one
    // address.
    EXPECT_EQ(namen::Finde(erwartet[i].first), &e) << erwartet[i].first;
  }
  // Checked apart from the comparison with the lists: a name repeated by mistake both in a list
  // and in the table would match there position by position.
  EXPECT_EQ(verschieden.size(), 333u);
}

// The names are written as bytes here, independent of the conversion used in the other tests.
// Literals are split where the next character, such as "1", "b" or "2", would be read as part of
// the hexadecimal escape; "h" is no such digit, so the dunning name needs no split.
TEST(NameTable, NamesWithUmlautsAndParagraphSignAreCp1252Bytes) {
  for (const char* n : {"#Datum\xC4" "1#", "#MhngGeb\xFChrSumme#", "#Pat\xDC" "berweiser#", "#KvaLeistTab\xA7" "2#"})
    EXPECT_NE(namen::Finde(n), nullptr) << n;
}

// The lookup compares the full name byte by byte: it neither folds case, nor trims, nor adds
// missing marks. A known block answers one mark and an unknown name another, so a caller can tell
// the two apart.
TEST(NameTable, BlocksAnswerTheMarkAndNearMissesAreUnknown) {
  // Neither the mark of a block nor a near miss reads the data module.
  Vergleich v;
  for (const char* n : kBloecke) EXPECT_EQ(v.GetVarText(Utf8ToCp1252(n)), "#@tabliza#") << n;

  // Values and blocks together, still in UTF-8, because the loop needs both spellings of each
  // name.
  std::vector<std::string> alle(std::begin(kWerte), std::end(kWerte));
  alle.insert(alle.end(), std::begin(kBloecke), std::end(kBloecke));
  int utf8Namen = 0;
  for (const std::string& utf8 : alle) {
    const AnsiString name = Utf8ToCp1252(utf8);
    // Cuts the first and last character, so "#Zeit#" becomes "Zeit".
    const AnsiString ohneMarken = name.substr(1, name.size() - 2);
    // For "#Zeit#" the five variants are "#zeit#", "#Zeit# ", "Zeit", "#Zeit" and "Zeit#". The
    // first differs from the name because each listed name contains at least one capital letter.
    for (const AnsiString& daneben : {AnsiLowerCase(name), name + " ", ohneMarken, "#" + ohneMarken, ohneMarken + "#"})
      EXPECT_EQ(v.GetVarText(daneben), "#@novar#") << utf8 << " as " << daneben;
    // The spellings differ exactly where a name has a character outside ASCII. Such a name is
    // unknown in its UTF-8 form, so the text of a document must be in CP1252 before its names are
    // looked up.
    if (utf8 != name) {
      ++utf8Namen;
      EXPECT_EQ(v.GetVarText(utf8), "#@novar#") << utf8 << " in UTF-8";
    }
  }
  // Made up of 6 value names, 14 with "Ü" and 24 with "§". The count keeps the branch above from
  // being skipped unnoticed, for instance if the conversion returned its input unchanged.
  EXPECT_EQ(utf8Namen, 44);  // the names with "Ä", "ü", "Ü" or "§"
  // The same rule with the UTF-8 bytes spelled out, C3 84 where the table has the one byte C4.
  EXPECT_EQ(v.GetVarText("#Datum\xC3\x84" "1#"), "#@novar#");
  EXPECT_EQ(v.GetVarText(""), "#@novar#");
  EXPECT_EQ(v.GetVarText("#Unbekannt#"), "#@novar#");
}

// State that has to hold straight after construction, before a context is set or a value asked
// for.
TEST(EngineObject, RuleLinesAndEmptyStateAfterConstruction) {
  const Vergleich v;
  // The lines are held by reference to the members of the engine object, which lives until the end
  // of the test, so the members themselves are examined.
  const struct {
    const AnsiString& linie;
    char zeichen;
  } regeln[] = {{v.StrichGleich, '='}, {v.StrichUnter, '_'}, {v.StrichMinus, '-'}, {v.StrichStern, '*'}};
  for (const auto& r : regeln) {
    // Asserted and not merely expected, because the second substr below starts at offset 82 and
    // needs a line at least that long.
    ASSERT_EQ(r.linie.size(), 90u) << r.zeichen;
    EXPECT_EQ(r.linie.substr(0, 82), AnsiString(82, ' ')) << r.zeichen;   // positions 1 to 82
    EXPECT_EQ(r.linie.substr(82), AnsiString(8, r.zeichen)) << r.zeichen;  // positions 83 to 90
  }
  // Unlike the four lines above, these two are drawn over their full width, and the shorter one
  // really has 80 characters and not 90.
  EXPECT_EQ(v.StrichLang, AnsiString(90, '_'));
  EXPECT_EQ(v.Strich80, AnsiString(80, '_'));
  for (const AnsiString& k : v.KasAnschr) EXPECT_EQ(k, "");
  // The buffers are public working fields that requests may leave filled; a new object must start
  // with them empty.
  for (const AnsiString* p : {&v.Puffer1, &v.Puffer2, &v.Puffer3, &v.Puffer4, &v.Puffer5, &v.Puffer6, &v.Puffer7})
    EXPECT_EQ(*p, "");
  EXPECT_TRUE(v.FktBegrText.empty());
  EXPECT_TRUE(v.FktBegrNr.empty());
  EXPECT_EQ(v.EingTextFuer, "");
}

}  // namespace
