// The engine object without a database: construction and its forms, the folder rule, the
// configuration files, the document search modes, the connection step and the loading
// when the data module is missing or not connected, and the messages' flags.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "forms/vorbereit.h"
#include "interface/ReplaceContainer.h"
#include "interface/RohtextReplace.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "tplmerge.h"

namespace {

// The executable's folder holds a qxlocal.ini with Syst_INI, so that the preparation form
// has nothing to warn about, unless a test wants the warning.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe.write("qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + exe.path() + "\r\n");
    SetExeFolder(exe.path());
  }
  void TearDown() override { SetExeFolder(""); }

  std::unique_ptr<TRohtextReplace> Make() {
    auto e = std::make_unique<TRohtextReplace>();
    EXPECT_EQ(messages.size(), 0u);
    messages.clear();
    return e;
  }

  TempDir exe;
  TempDir dir;
  MessageRecorder messages;
};

TEST_F(EngineTest, ANewEngineObjectHasItsDefaultsAndItsThreeObjects) {
  auto e = Make();
  EXPECT_EQ(e->PatNr, 0);
  EXPECT_EQ(e->RechnNr, 0);
  EXPECT_EQ(e->DataFlag, 0);
  EXPECT_EQ(e->FormArt, 0);
  EXPECT_EQ(e->AbrAbk, "abr1");
  for (const AnsiString* s : {&e->Alias, &e->ArbVerz, &e->RohtextVerz, &e->SystIniVerz, &e->DatenbankVerz,
                              &e->LocalIniDatei, &e->SystIniDatei, &e->ZusatzText})
    EXPECT_EQ(*s, "");
  ASSERT_NE(e->DatMod, nullptr);
  EXPECT_EQ(DatModRText, e->DatMod.get());
  EXPECT_NE(e->Vergl, nullptr);
  EXPECT_NE(FormVorbereit, nullptr);
}

// The engine object owns its placeholder engine and its data module: nothing frees them by
// hand, on no way out.
static_assert(std::is_same_v<decltype(TRohtextReplace::Vergl), std::unique_ptr<Vergleich>>);
static_assert(std::is_same_v<decltype(TRohtextReplace::DatMod), std::unique_ptr<TDatModRText>>);

TEST_F(EngineTest, ThePreparationFormWarnsAboutTheExecutablesQxlocalIni) {
  SetExeFolder(dir.path());
  TRohtextReplace e;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.messages()[0].caption, "Warnung");
  EXPECT_EQ(messages.messages()[0].text, dir.path() + "qxlocal.ini wurde nicht gefunden!");
  EXPECT_EQ(messages.messages()[0].flags, MB_OK);
}

// Each engine object makes a preparation form; the newest replaces the one before, and the
// engine object leaves it behind when it goes.
TEST_F(EngineTest, ANewEngineObjectReplacesThePreparationForm) {
  auto first = Make();
  TFormVorbereit* const firstForm = FormVorbereit;
  auto second = Make();
  EXPECT_NE(FormVorbereit, nullptr);
  EXPECT_NE(FormVorbereit, firstForm);
  TFormVorbereit* const secondForm = FormVorbereit;
  second.reset();
  first.reset();
  EXPECT_EQ(FormVorbereit, secondForm);
  EXPECT_EQ(DatModRText, nullptr);
}

TEST(EngineFolders, AddBackslashTrimsAndAddsOneSeparator) {
  const struct {
    AnsiString in, out;
  } cases[] = {
      {"/srv/work", "/srv/work/"}, {"/srv/work/", "/srv/work/"}, {"  /srv/work  ", "/srv/work/"},
      {"\t/srv/work\r\n", "/srv/work/"}, {"", ""}, {"   ", ""}, {"/", "/"}, {"rel", "rel/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TRohtextReplace::AddBackslash(NativePath(c.in)), NativePath(c.out)) << '"' << c.in << '"';
}

TEST_F(EngineTest, ReadConfigTakesTheFoldersAndTheAlias) {
  const AnsiString work = dir.mkdir("work");
  const AnsiString syst = dir.mkdir("syst");
  // Section and key names without regard to case; values trimmed by the INI file.
  dir.write(NativePath("work/qxlocal.ini"), "[db_path]\r\ndatenbank = " + NativePath("/srv/db") +
                                                " \r\nSYST_INI=" + syst.substr(0, syst.size() - 1) +
                                                "\r\nRohtexte=" + NativePath("/srv/vorlagen") + "\r\n");
  dir.write("syst/qxsyst.ini", "[DATENBANK]\r\nalias=Praxis\r\n");
  auto e = Make();
  e->SetArbVerz("  " + work.substr(0, work.size() - 1) + "  ");
  EXPECT_EQ(e->ArbVerz, work);
  EXPECT_EQ(e->LocalIniDatei, work + "qxlocal.ini");
  EXPECT_EQ(e->DatenbankVerz, NativePath("/srv/db/"));
  EXPECT_EQ(e->SystIniVerz, syst);
  EXPECT_EQ(e->SystIniDatei, syst + "qxsyst.ini");
  EXPECT_EQ(e->RohtextVerz, NativePath("/srv/vorlagen/"));
  EXPECT_EQ(e->Alias, "Praxis");
  EXPECT_EQ(messages.size(), 0u);
}

TEST_F(EngineTest, ReadConfigStopsAtAMissingFile) {
  const AnsiString work = dir.mkdir("work");
  auto e = Make();
  e->Alias = "vorher";
  e->RohtextVerz = NativePath("/alt/");
  e->ReadConfig(work);
  EXPECT_EQ(e->LocalIniDatei, work + "qxlocal.ini");
  EXPECT_EQ(e->RohtextVerz, NativePath("/alt/"));
  EXPECT_EQ(e->SystIniDatei, "");
  dir.write(NativePath("work/qxlocal.ini"), "[DB_PATH]\r\nSyst_INI=" + NativePath("/nonexistent/syst") +
                                                "\r\nRohtexte=" + NativePath("/v") + "\r\n");
  e->ReadConfig(work);
  EXPECT_EQ(e->RohtextVerz, NativePath("/v/"));
  EXPECT_EQ(e->DatenbankVerz, "");
  EXPECT_EQ(e->SystIniDatei, NativePath("/nonexistent/syst/qxsyst.ini"));
  EXPECT_EQ(e->Alias, "vorher");
}

// The start-up takes the database folder as the key holds it, over what ReadConfig made.
TEST_F(EngineTest, TheStartUpKeepsTheDatabaseFolderAsWritten) {
  const AnsiString syst = dir.mkdir("syst");
  dir.write(NativePath("work/qxlocal.ini"),
            "[DB_PATH]\r\nSyst_INI=" + syst + "\r\nDatenBank=" + NativePath("/srv/db") + "\r\n");
  dir.write(NativePath("syst/qxsyst.ini"), "[DatenBank]\r\nAlias=Praxis2\r\n");
  TRohtextReplace* engine = nullptr;
  RohtextVorbereiten(dir.path() + "work", engine);
  std::unique_ptr<TRohtextReplace> owner(engine);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->ArbVerz, dir.path() + NativePath("work/"));
  EXPECT_EQ(engine->DatenbankVerz, NativePath("/srv/db"));
  EXPECT_EQ(engine->Alias, "Praxis2");
  EXPECT_EQ(messages.size(), 0u);
}

TEST_F(EngineTest, SucheDokDateiTriesTheExtensionsOfItsMode) {
  for (const char* f : {"a", "a.doc", "b.odt", "c.xml", "c.txt", "d.sdw", "e.rtf", "e.txt", "f.doc", "g.sxw"})
    dir.write(f, "x");
  auto e = Make();
  const struct {
    const char* name;
    int modus;
    const char* want;
  } cases[] = {
      {"a", 0, "a"},     {"a", 1, "a"},         {"a", 2, "a"},     {"a", 7, "a"},
      {"b", 0, "b"},     {"b", 1, "b.odt"},     {"b", 2, "b"},
      {"c", 0, "c.txt"}, {"c", 1, "c.txt"},     {"c", 2, "c.txt"},
      {"d", 0, "d"},     {"d", 1, "d.sdw"},     {"e", 0, "e.rtf"}, {"e", 2, "e.txt"},
      {"g", 1, "g.sxw"}, {"x", 1, "x"},
      // A mode not in the table tests nothing.
      {"f", 3, "f"},     {"f", -1, "f"},        {"f", 0, "f.doc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(e->SucheDokDatei(dir.path() + c.name, c.modus), dir.path() + c.want) << c.name << " " << c.modus;
  }
}

TEST_F(EngineTest, ReplaceSetsNameAndKindAndStartsFromAnEmptyContainer) {
  auto e = Make();
  TReplaceContainer out;
  out.Add("alt");
  out.ErgebnisTyp = 5;
  e->Replace("#DUPLIKAT#", &out, 0);
  EXPECT_EQ(out.VarName, "#DUPLIKAT#");
  EXPECT_EQ(out.ErgebnisTyp, 6);
  EXPECT_EQ(out.Text(), "\r\n");
  e->Replace("#GibtEsNicht#", &out, 0);
  EXPECT_EQ(out.VarName, "#GibtEsNicht#");
  EXPECT_EQ(out.ErgebnisTyp, 2);
  EXPECT_EQ(out.Count(), 0);
}

TEST_F(EngineTest, ReplaceHandsTheSearchModeToTheDocumentSearch) {
  dir.write(NativePath("KOPF/Brief.odt"), "x");
  auto e = Make();
  e->RohtextVerz = dir.path();
  TReplaceContainer out;
  e->Replace("#KOPF#Brief", &out, 1);
  EXPECT_EQ(out.Text(), dir.path() + NativePath("KOPF/Brief.odt") + "\r\n");
  e->Replace("#KOPF#Brief", &out, 0);
  EXPECT_EQ(out.Text(), dir.path() + NativePath("KOPF/Brief") + "\r\n");
}

// Without its placeholder engine the object still answers the special names.
TEST_F(EngineTest, WithoutThePlaceholderEngineOtherNamesAreUnknown) {
  auto e = Make();
  e->Vergl.reset();
  TReplaceContainer out;
  e->Replace("#BildUnterschrift#", &out, 0);
  EXPECT_EQ(out.ErgebnisTyp, 2);
  e->Replace("#DUPLIKAT#", &out, 0);
  EXPECT_EQ(out.ErgebnisTyp, 6);
  EXPECT_EQ(messages.size(), 0u);
}

// Without a data module there is nothing to connect or load; the diagnostic text shows the
// null pointer instead of a crash.
TEST_F(EngineTest, WithoutTheDataModuleConnectingAndLoadingFail) {
  const AnsiString work = dir.mkdir("work");
  dir.write("qxsyst.ini", "[DatenBank]\r\nAlias=x\r\n");
  auto e = Make();
  e->DatMod.reset();
  e->ArbVerz = work;
  e->DatenbankVerz = work;
  e->SystIniDatei = dir.path() + "qxsyst.ini";
  EXPECT_FALSE(e->OpenDatabase());
  EXPECT_FALSE(e->Update());
  EXPECT_FALSE(e->AddKarteiEintrag(1, "t", TDateTime(1.0), TDateTime(1.0), "ab"));
  AnsiString name = "n", vorname = "v";
  TDateTime geb(5.0);
  EXPECT_FALSE(e->GetPatient(1, name, geb, vorname));
  EXPECT_EQ(name, "n");
  EXPECT_EQ(e->GetEmailAddresse(1), "");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages.messages()[0].caption, "TRohtextReplace::OpenDatabase");
  EXPECT_EQ(messages.messages()[0].text, "Assigning parameters error\nDatModRText=0\n");
  EXPECT_EQ(messages.messages()[0].flags, MB_ICONSTOP);
  EXPECT_EQ(messages.messages()[1].caption, "TRohtextReplace::Update");
  EXPECT_EQ(messages.messages()[1].text,
            "Assigning parameters error\nDatModRText=0\nSchließen Sie alle VELORIS-Programme und starten Sie "
            "PgSetup.exe im Programmverzeichnis von Zantro"_cp);
  EXPECT_EQ(messages.messages()[1].flags, MB_ICONSTOP);
}

// Update copies the context before it loads, and goes on after a failed invoice query.
TEST_F(EngineTest, UpdateCopiesTheContextIntoTheDataModule) {
  const struct {
    int flag;
    bool setDataFlag;
  } cases[] = {{0, false}, {1, true}, {256, false}, {257, true}, {-1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    auto e = Make();
    e->ArbVerz = "/srv/work/";
    e->SetPatNr(12);
    e->SetRechnNr(345);
    e->SetAbrAbk("abr2");
    e->SetDataFlag(c.flag);
    e->SetFormArt(11);
    e->SetZusatzText("Zusatz");
    e->DatMod->SetDataFlag = !c.setDataFlag;
    // Not connected: the invoice query and the loading both fail.
    EXPECT_FALSE(e->Update());
    ASSERT_GE(messages.size(), 2u);
    for (const auto& m : messages.messages()) {
      EXPECT_EQ(m.caption, "TRohtextReplace::Update");
      EXPECT_EQ(m.flags, MB_ICONSTOP);
    }
    messages.clear();
    const TDatModRText& dm = *e->DatMod;
    EXPECT_EQ(dm.PatNr, 12);
    EXPECT_EQ(dm.RechnNr, 345);
    EXPECT_EQ(dm.AbrAbk, "abr2");
    EXPECT_EQ(dm.ArbVerz, "/srv/work/");
    EXPECT_EQ(dm.SetDataFlag, c.setDataFlag);
    EXPECT_EQ(dm.Nr2, 11);
    EXPECT_EQ(dm.ZusatzText, "Zusatz");
  }
}

TEST_F(EngineTest, MessagesOfPrinterAndDocumentFoldersCarryTheirIcons) {
  const AnsiString db = dir.mkdir("db");
  dir.write("db/PatDoc", "im Weg");
  auto e = Make();
  e->ArbVerz = dir.path();
  e->LocalIniDatei = dir.path() + "fehlt/qxlocal.ini";
  EXPECT_EQ(e->GetDruckerName(), "");
  EXPECT_FALSE(e->GetDruckerDuplex());
  dir.write("qxlocal.ini", "[DB_PATH]\r\nDatenBank=" + db + "\r\n");
  AnsiString pfad = "p", kartei = "k";
  EXPECT_FALSE(e->CreateZantroDocName(1, "/q/a.rtf", pfad, kartei));
  EXPECT_EQ(pfad, "");
  EXPECT_EQ(kartei, "");
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages.messages()[0].caption, "TRohtextReplace::GetPrinterName");
  EXPECT_EQ(messages.messages()[0].flags, MB_ICONSTOP);
  EXPECT_EQ(messages.messages()[1].caption, "TRohtextReplace::GetDruckerDuplex");
  EXPECT_EQ(messages.messages()[1].flags, MB_ICONSTOP);
  EXPECT_EQ(messages.messages()[2].caption, "Create_Zantro_DocName/Die Verzeichnisse konnten nicht angelegt werden!");
  EXPECT_EQ(messages.messages()[2].flags, MB_OK);
}

// The exports are compiled into this test: the window handle of the application object.
TEST(HostExports, TheWindowHandleIsSavedAndPutBack) {
  int own = 0, host = 0, other = 0;
  Application().Handle = &own;
  RestoreApplicationHandle();  // nothing saved yet: the handle becomes null
  EXPECT_EQ(Application().Handle, nullptr);
  Application().Handle = &own;
  SetApplicationHandle(&host);
  EXPECT_EQ(Application().Handle, &host);
  RestoreApplicationHandle();
  EXPECT_EQ(Application().Handle, &own);
  // A second call saves the handle then in force.
  SetApplicationHandle(&host);
  SetApplicationHandle(&other);
  EXPECT_EQ(Application().Handle, &other);
  RestoreApplicationHandle();
  EXPECT_EQ(Application().Handle, &host);
  Application().Handle = nullptr;
}

}  // namespace
