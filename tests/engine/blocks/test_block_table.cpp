// The block names of the name table against the list of block placeholders: compare order,
// the builder each one runs and the arguments it passes, and the near misses that are no
// placeholder at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/NameTable.h"
#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"

namespace {

// Holds the expected block placeholders and compares them with the live name table from three
// sides. The table's block entries are walked in step with the list, which pins order, names and
// builder calls; then each name is looked up through Vergleich, and finally slightly altered names
// are looked up and must find nothing. The list is the common source for all of it, so a new
// placeholder is added there once and the other tests pick it up.
struct Block {
  // Counts from 1 and equals the position in the list plus one. A row put in the middle shifts the
  // number of every row after it.
  int nr;
  const char* name;  // UTF-8 here; the table holds CP1252
  // The call as namen::Aufruf() spells it, compared as plain text, so blanks, quotes and letter
  // case count. "#PatHArztEMail#" passes "email" but "#PatÜberwEMail#" passes "Email", and both
  // spellings must stay. Neighbouring names often differ in one argument only: "#KvaLeistTab#" has
  // 0 after the list where "#TKvaLeistTab#" has 1, and "#KvaLeistTab§2_23#" passes 23 where
  // "#KvaLeistTabE§2_23#" passes -23. Entries that begin with "inline" describe the work in words,
  // since no single builder call stands for them.
  const char* aufruf;
};

// "number" is the context's document number, "patient" its patient, "list" the answer.
const Block kBloecke[] = {
      {1, "#RechnAnAnschr#", "inline RechnAnAnschr"},
      {2, "#PatAnschr#", "inline PatAnschr"},
      {3, "#KasAnschr#", "inline KasAnschr"},
      {4, "#PatHausarzt#", "GetArztAnschrift(patient, list, 1, \"\")"},
      {5, "#PatHArztTName#", "GetArztAnschrift(patient, list, 1, \"tn\")"},
      {6, "#PatHArztTVName#", "GetArztAnschrift(patient, list, 1, \"tvn\")"},
      {7, "#PatHArztAnrede#", "GetArztAnschrift(patient, list, 1, \"anrede\")"},
      {8, "#PatHArztAnrBrief#", "GetArztAnschrift(patient, list, 1, \"anrede_brief\")"},
      {9, "#PatHArztAnrBriefP#", "GetArztAnschrift(patient, list, 1, \"anrede_brief_p\")"},
      {10, "#PatHArztStrasse#", "GetArztAnschrift(patient, list, 1, \"strasse\")"},
      {11, "#PatHArztPlz#", "GetArztAnschrift(patient, list, 1, \"plz\")"},
      {12, "#PatHArztOrt#", "GetArztAnschrift(patient, list, 1, \"ort\")"},
      {13, "#PatHausarztT1#", "GetArztAnschrift(patient, list, 1, \"tel1\")"},
      {14, "#PatHausarztT2#", "GetArztAnschrift(patient, list, 1, \"tel2\")"},
      {15, "#PatHausarztF#", "GetArztAnschrift(patient, list, 1, \"fax\")"},
      {16, "#PatHArztEMail#", "GetArztAnschrift(patient, list, 1, \"email\")"},
      {17, "#PatÜberweiser#", "GetArztAnschrift(patient, list, 2, \"\")"},
      {18, "#PatÜberwTName#", "GetArztAnschrift(patient, list, 2, \"tn\")"},
      {19, "#PatÜberwTVName#", "GetArztAnschrift(patient, list, 2, \"tvn\")"},
      {20, "#PatÜberwAnrede#", "GetArztAnschrift(patient, list, 2, \"anrede\")"},
      {21, "#PatÜberwAnrBrief#", "GetArztAnschrift(patient, list, 2, \"anrede_brief\")"},
      {22, "#PatÜberwAnrBriefP#", "GetArztAnschrift(patient, list, 2, \"anrede_brief_p\")"},
      {23, "#PatÜberwPraxisname#", "GetArztAnschrift(patient, list, 2, \"anschr_zus\")"},
      {24, "#PatÜberwStrasse#", "GetArztAnschrift(patient, list, 2, \"strasse\")"},
      {25, "#PatÜberwPlz#", "GetArztAnschrift(patient, list, 2, \"plz\")"},
      {26, "#PatÜberwOrt#", "GetArztAnschrift(patient, list, 2, \"ort\")"},
      {27, "#PatÜberweiserT1#", "GetArztAnschrift(patient, list, 2, \"tel1\")"},
      {28, "#PatÜberweiserT2#", "GetArztAnschrift(patient, list, 2, \"tel2\")"},
      {29, "#PatÜberweiserF#", "GetArztAnschrift(patient, list, 2, \"fax\")"},
      {30, "#PatÜberwEMail#", "GetArztAnschrift(patient, list, 2, \"Email\")"},
      {31, "#RezInh#", "inline file of the additional text"},
      {32, "#PlanZusStel#", "inline file of the additional text"},
      {33, "#RechnBergruendungen#", "inline side file(\"FktBegr.txt\")"},
      {34, "#HKP_BEMA#", "inline side file(\"hkp_bema.txt\")"},
      {35, "#KfoRechnELabBeleg#", "inline side file(\"KfoELBeleg.txt\")"},
      {36, "#RechnELabBeleg#", "inline side file(\"ELabPos.txt\")"},
      {37, "#RechnBetrGgfAnzahl#", "RechnBetragGgfAnzahlung(number, list)"},
      {38, "#RechnZahlOderAbbuch#", "ZahlOderAbbuch(number, list)"},
      {39, "#RechnLeistTab#", "RechnLeistTab(number, list, 1, 0, 0, 0, 0)"},
      {40, "#RechnLeistTabM#", "RechnLeistTab(number, list, 1, 0, 0, 0, 1)"},
      {41, "#RechnLeistTabS#", "RechnLeistTab(number, list, 1, 0, 0, 1, 0)"},
      {42, "#RechnLeistTabK#", "RechnLeistTab(number, list, 2, 0, 0, 0, 0)"},
      {43, "#RechnLeistTabE#", "RechnLeistTab(number, list, 3, 0, 0, 0, 0)"},
      {44, "#RechnLeistTabES#", "RechnLeistTab(number, list, 3, 0, 0, 1, 0)"},
      {45, "#TRechnLeistTab#", "RechnLeistTab(number, list, 1, 0, 1, 0, 0)"},
      {46, "#TRechnLeistTabM#", "RechnLeistTab(number, list, 1, 0, 1, 0, 1)"},
      {47, "#TRechnLeistTabK#", "RechnLeistTab(number, list, 2, 0, 1, 0, 0)"},
      {48, "#TRechnLeistTabE#", "RechnLeistTab(number, list, 3, 0, 1, 0, 0)"},
      {49, "#THkpRechnLeistTab#", "HkpRechnLeistTab(number, list, 1, 1)"},
      {50, "#RechnLeistTabV#", "RechnLeistTabVergleich(number, list)"},
      {51, "#RechnDiagnose#", "GetRechnDiagnose(number, list)"},
      {52, "#RechnRatenTab#", "GetRechnRatenTab(list)"},
      {53, "#HKPRechnNotiz#", "GetHkpRechnNotiz(list, number)"},
      {54, "#KvaNotiz#", "GetKvaNotiz(list, number)"},
      {55, "#ZPlNotiz#", "GetZPlNotiz(list, number)"},
      {56, "#HkpRechnLeistTab#", "HkpRechnLeistTab(number, list, 1, 0)"},
      {57, "#HkpRechnLeistTabK#", "HkpRechnLeistTab(number, list, 2, 0)"},
      {58, "#HkpKvaTab#", "inline file of the additional text"},
      {59, "#InfoRegelvers#", "inline side file(\"anlageHKP.txt\")"},
      {60, "#AuftragNr#", "inline side file(\"auftrnr.txt\")"},
      {61, "#KvaLeistTab#", "KvaLeistTab(number, list, 0, 0, 1, 1)"},
      {62, "#KvaLeistTabK#", "KvaLeistTab(number, list, 0, 0, 1, 0)"},
      {63, "#KvaLeistTab§2#", "KvaLeistTab(number, list, 0, 35, 1, 1)"},
      {64, "#KvaLeistTab§2_23#", "KvaLeistTab(number, list, 0, 23, 1, 1)"},
      {65, "#KvaLeistTabE§2_23#", "KvaLeistTab(number, list, 0, -23, 1, 1)"},
      {66, "#KvaLeistTab§2_20#", "KvaLeistTab(number, list, 0, 20, 1, 1)"},
      {67, "#KvaLeistTab§2_17#", "KvaLeistTab(number, list, 0, 17, 1, 1)"},
      {68, "#KvaLeistTab§2_18#", "KvaLeistTab(number, list, 0, 18, 1, 1)"},
      {69, "#KvaLeistTabE#", "KvaLeistTab(number, list, 0, 0, 0, 1)"},
      {70, "#TKvaLeistTab#", "KvaLeistTab(number, list, 1, 0, 1, 1)"},
      {71, "#TKvaLeistTab§2#", "KvaLeistTab(number, list, 1, 35, 1, 1)"},
      {72, "#TKvaLeistTab§2_23#", "KvaLeistTab(number, list, 1, 23, 1, 1)"},
      {73, "#TKvaLeistTabE§2_23#", "KvaLeistTab(number, list, 1, -23, 1, 1)"},
      {74, "#TKvaLeistTab§2_20#", "KvaLeistTab(number, list, 1, 20, 1, 1)"},
      {75, "#TKvaLeistTab§2_17#", "KvaLeistTab(number, list, 1, 17, 1, 1)"},
      {76, "#TKvaLeistTab§2_18#", "KvaLeistTab(number, list, 1, 18, 1, 1)"},
      {77, "#TKvaLeistTabE#", "KvaLeistTab(number, list, 1, 0, 0, 1)"},
      {78, "#MkfKvaTab#",
       "inline MkfKvaTab: GetZusPlan1, then MkfLeistTab(0, additional-plan number, list, 0, 1, 1, 0)"},
      {79, "#MkfLeistTab#", "MkfLeistTab(0, number, list, 0, 0, 1, 0)"},
      {80, "#TMkfLeistTab#", "MkfLeistTab(0, number, list, 1, 0, 1, 0)"},
      {81, "#MkfLeistTab§2#", "MkfLeistTab(0, number, list, 0, 0, 1, 35)"},
      {82, "#MkfLeistTab§2_23#", "MkfLeistTab(0, number, list, 0, 0, 1, 23)"},
      {83, "#MkfLeistTabE§2_23#", "MkfLeistTab(0, number, list, 0, 0, 1, -23)"},
      {84, "#MkfLeistTab§2_20#", "MkfLeistTab(0, number, list, 0, 0, 1, 20)"},
      {85, "#MkfLeistTab§2_17#", "MkfLeistTab(0, number, list, 0, 0, 1, 17)"},
      {86, "#MkfLeistTab§2_18#", "MkfLeistTab(0, number, list, 0, 0, 1, 18)"},
      {87, "#MkfLeistTabK#", "MkfLeistTab(0, number, list, 0, 1, 1, 0)"},
      {88, "#TMkfLeistTab§2#", "MkfLeistTab(0, number, list, 1, 0, 1, 35)"},
      {89, "#TMkfLeistTab§2_23#", "MkfLeistTab(0, number, list, 1, 0, 1, 23)"},
      {90, "#TMkfLeistTabE§2_23#", "MkfLeistTab(0, number, list, 1, 0, 1, -23)"},
      {91, "#TMkfLeistTab§2_20#", "MkfLeistTab(0, number, list, 1, 0, 1, 20)"},
      {92, "#TMkfLeistTab§2_17#", "MkfLeistTab(0, number, list, 1, 0, 1, 17)"},
      {93, "#TMkfLeistTab§2_18#", "MkfLeistTab(0, number, list, 1, 0, 1, 18)"},
      {94, "#TMkfLeistTabK#", "MkfLeistTab(0, number, list, 1, 1, 1, 0)"},
      {95, "#ProthPlanung#", "ProthPlanung(list, 0)"},
      {96, "#ProthPlanungR#", "ProthPlanung(list, 1)"},
      {97, "#ELabListeTab#", "LabListeTab(number, list, 1, 0, 0, 0, 0, 0)"},
      {98, "#ELabListeTabD#", "LabListeTab(number, list, 1, 0, 0, 0, 1, 0)"},
      {99, "#ELabListeTabN#", "LabListeTab(number, list, 1, 1, 0, 0, 0, 0)"},
      {100, "#ELabListeTabDN#", "LabListeTab(number, list, 1, 1, 0, 0, 1, 0)"},
      {101, "#TELabListeTab#", "LabListeTab(number, list, 1, 0, 1, 0, 0, 0)"},
      {102, "#TELabListeTabN#", "LabListeTab(number, list, 1, 1, 1, 0, 0, 0)"},
      {103, "#LabListeVTab#", "LabListeTab(number, list, 2, 0, 0, 0, 0, 0)"},
      {104, "#LabListeVTabN#", "LabListeTab(number, list, 2, 1, 0, 0, 0, 0)"},
      {105, "#TLabListeVTab#", "LabListeTab(number, list, 2, 0, 1, 0, 0, 0)"},
      {106, "#TLabListeVTabN#", "LabListeTab(number, list, 2, 1, 1, 0, 0, 0)"},
      {107, "#LabBefund#", "LabBefund(list, 0)"},
      {108, "#TLabBefund#", "LabBefund(list, 1)"},
      {109, "#ELabAuftragNotiz#", "LabAuftragNotiz(1, list)"},
      {110, "#F1LabAuftragNotiz#", "LabAuftragNotiz(2, list)"},
      {111, "#F2LabAuftragNotiz#", "LabAuftragNotiz(3, list)"},
      {112, "#F3LabAuftragNotiz#", "LabAuftragNotiz(4, list)"},
      {113, "#LabAuftragTab#", "LabAuftragTab(0, list)"},
      {114, "#ELabAuftragTab#", "LabAuftragTab(1, list)"},
      {115, "#F1LabAuftragTab#", "LabAuftragTab(2, list)"},
      {116, "#F2LabAuftragTab#", "LabAuftragTab(3, list)"},
      {117, "#F3LabAuftragTab#", "LabAuftragTab(4, list)"},
      {118, "#ELabKonfErklEU#", "ELabKonfErklEU(list, 0)"},
      {119, "#AbschlLeistBEMA#", "AbschlLeistBEMA(list)"},
      {120, "#KfoBemerk#", "KfoPlanMemo(\"bemerk\", list)"},
      {121, "#KfoAnamnese#", "KfoPlanMemo(\"anamnese\", list)"},
      {122, "#KfoDiagnose#", "KfoPlanMemo(\"diagnose\", list)"},
      {123, "#KfoTherapie#", "KfoPlanMemo(\"therapie\", list)"},
      {124, "#KfoPrognose#", "KfoPlanMemo(\"geraete\", list)"},
      {125, "#KvaKfoTab#", "KvaKfoTab(list, 1, 0)"},
      {126, "#KvaKfoTabE#", "KvaKfoTab(list, 0, 0)"},
      {127, "#TKvaKfoTab#", "KvaKfoTab(list, 1, 1)"},
      {128, "#TKvaKfoTabE#", "KvaKfoTab(list, 0, 1)"},
      {129, "#KfoRechnLeistTab#", "RechnLeistTab(number, list, 1, 3, 0, 0, 0)"},
      {130, "#KfoRechnLeistTabE#", "RechnLeistTab(number, list, 3, 3, 0, 0, 0)"},
      {131, "#TKfoRechnLeistTab#", "RechnLeistTab(number, list, 1, 3, 1, 0, 0)"},
      {132, "#TKfoRechnLeistTabE#", "RechnLeistTab(number, list, 3, 3, 1, 0, 0)"},
      {133, "#RechnTabKfo#", "RechnTabKfo(number, list)"},
      {134, "#PatDiagnose#", "inline memo(\"PatDiagnose\")"},
      {135, "#PatAnamnese#", "inline memo(\"PatAnamnese\")"},
      {136, "#PatKommentar#", "inline memo(\"PatKommentar\")"},
      {137, "#PatKennzeichen#", "inline PatKennzeichen"},
};

// Picks the entries with the block flag and keeps them in table order, which the order test relies
// on. It collects pointers to the table's entries and not copies, so that they can be compared by
// address with what namen::Finde() returns.
std::vector<const namen::Eintrag*> BlockEintraege() {
  std::vector<const namen::Eintrag*> b;
  for (const namen::Eintrag& e : namen::Tabelle())
    if (e.block) b.push_back(&e);
  return b;
}

// Walks table and list by the same index, so a name that was added, dropped or moved shows up even
// when every single entry is right in itself.
TEST(BlockTable, EveryBlockNameInCompareOrderWithItsBuilderAndArguments) {
  const std::vector<const namen::Eintrag*> b = BlockEintraege();
  // Fatal on purpose: the loop indexes kBloecke by the size of b, and with more entries in the
  // table than in the list it would read past the end.
  ASSERT_EQ(b.size(), std::size(kBloecke));
  for (std::size_t i = 0; i < b.size(); ++i) {
    const Block& k = kBloecke[i];
    // Checks the list against itself. With a wrong number the messages below would name the wrong
    // row, so the test stops here.
    ASSERT_EQ(k.nr, static_cast<int>(i) + 1);
    // The list is UTF-8 and the table CP1252, so "Ü" and "§" have to be converted before the bytes
    // can match.
    EXPECT_EQ(b[i]->name, Cp(k.name)) << k.nr;
    EXPECT_EQ(namen::Aufruf(*b[i]), k.aufruf) << k.nr << " " << k.name;
    // Compares addresses, not names: the lookup must arrive at this very entry. Another entry of
    // the same name that was found first would fail here, although its name is equal.
    EXPECT_EQ(namen::Finde(Cp(k.name)), b[i]) << k.nr;
  }
}

// Spells the bytes out instead of using Cp(), so the check does not depend on the conversion that
// the other tests use.
TEST(BlockTable, TheNamesAreCp1252Bytes) {
  // The literal is split because a hex escape takes in every hex digit that follows: "\xDCb" would
  // be read as one escape, as would "\xA72" in the names below.
  EXPECT_NE(namen::Finde("#Pat\xDC" "berweiser#"), nullptr);
  EXPECT_NE(namen::Finde("#KvaLeistTab\xA7" "2_23#"), nullptr);
  EXPECT_NE(namen::Finde("#TMkfLeistTabE\xA7" "2_23#"), nullptr);
}

// For a block name GetVarText() does not give the text itself but the marker "#@tabliza#"; the
// lines come from GetVarBlock(). A plain Vergleich is enough, without the engine fixture and its
// tables.
TEST(BlockTable, TheLookupAnswersTablizaForEveryBlockName) {
  Vergleich v;
  for (const Block& k : kBloecke) EXPECT_EQ(v.GetVarText(Cp(k.name)), "#@tabliza#") << k.nr;
}

// Lower case (CP1252 letters included), a trailing blank, and the UTF-8 bytes of a name
// with "Ü" or "§".
std::vector<AnsiString> BeinaheNamen(const Block& k) {
  // Converted first and lowered afterwards, because the lowering goes byte by byte: "Ü" has to be
  // the single byte DC to become FC.
  AnsiString klein = Cp(k.name);
  // Where char is signed, a byte such as DC is negative; the cast turns it into 220 before it is
  // widened.
  for (char& c : klein) c = static_cast<char>(cp1252::ToLower(static_cast<unsigned char>(c)));
  // The lower-case form is a near miss only because every name in the list has at least one
  // capital letter. A name without any would come out unchanged and be found.
  std::vector<AnsiString> n{klein, Cp(k.name) + " "};
  // The raw UTF-8 form is added only where it differs from the CP1252 one. For a pure ASCII name
  // both are the same bytes, and the "near miss" would be the valid name. With "Ü" they differ: C3
  // 9C against DC.
  if (Cp(k.name) != k.name) n.emplace_back(k.name);
  return n;
}

// Names must match byte for byte, so each altered form has to fail in both entry points:
// GetVarText() answers "#@novar#" and GetVarBlock() adds no line.
TEST(BlockTable, ANearMissIsNoPlaceholder) {
  Vergleich v;
  int utf8 = 0;
  for (const Block& k : kBloecke) {
    // The local variable hides the namespace of the same name for plain use; a qualified namen::
    // would still find the namespace.
    const std::vector<AnsiString> namen = BeinaheNamen(k);
    // Three forms mean that the name has a letter outside ASCII, since the third is the UTF-8 one.
    utf8 += namen.size() == 3 ? 1 : 0;
    for (const AnsiString& n : namen) {
      EXPECT_EQ(v.GetVarText(n), "#@novar#") << k.nr << " " << n;
      // The dispatcher runs nothing for it either.
      TStringList out;
      // The list is new for each form, so a line left by an earlier call cannot be mistaken for
      // one of this call.
      v.GetVarBlock(&out, n);
      EXPECT_EQ(out.Count(), 0) << k.nr;
    }
  }
  // Guards the loop above: if the conversion no longer changed these names, the UTF-8 forms would
  // drop out and fewer checks would run without a failure. The 14 are rows 17 to 30; the 24 are
  // six names in each of four groups, rows 63 to 68, 71 to 76, 81 to 86 and 88 to 93. A new name
  // with such a letter has to be added to this sum.
  EXPECT_EQ(utf8, 14 + 24);  // the "Ü" names and the "§" names
}

}  // namespace
