// The host interface of the loaded library without a database: the inert state before
// OpenDB, the checks of OpenDB, the special placeholders, the tagged answer of
// GetTextBlock, the printer settings, the document names, and random placeholder names.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostSupport.h"
#include "support/Dateirechte.h"

namespace {

using e2e::Buffer;
using e2e::H;
using e2e::Message;
using e2e::Messages;
using e2e::Str;
using e2e::WarnungExeIni;
using Lines = std::vector<std::string>;

// The workstation's clock, fixed for the document names, and a print spooler that is not
// there; both before the library is loaded.
const bool kUmgebung = [] {
  ::setenv("TPLMERGE_CLOCK", "2026-12-26 09:30:05", 1);
  ::setenv("CUPS_SERVER", "/nonexistent/tplmerge-e2e/cups.sock", 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  return true;
}();

struct Answer {
  bool ok = false;
  int typ = -1;
  std::string text;
};

Answer Get(const std::string& name, std::size_t size = 1 << 20) {
  std::vector<char> buf = Buffer(size);
  Answer a;
  a.ok = H().getText(name.c_str(), buf.data(), &a.typ);
  a.text = Str(buf);
  return a;
}

struct BlockAnswer {
  bool ok = false;
  std::string text;
};

BlockAnswer GetBlock(const std::string& names, std::size_t size = 1 << 20) {
  std::vector<char> buf = Buffer(size);
  BlockAnswer a;
  a.ok = H().getTextBlock(names.c_str(), buf.data());
  a.text = Str(buf);
  return a;
}

std::string Entry(const std::string& name, int typ, const std::string& text) {
  return "<" + name + ">" + std::to_string(typ) + "|" + text + "</" + name + ">";
}

// A workstation: work folder with qxlocal.ini, database folder, template folder with KOPF
// and FUSS, and a folder for qxsyst.ini that holds none, so that OpenDB stops before it
// would connect and leaves the engine object in place.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = root.file("work/");
    db = root.file("db");
    tpl = root.file("tpl");
    syst = root.file("syst/");
    for (const auto& d : {work, db, tpl + "/KOPF", tpl + "/FUSS", syst}) e2e::MakeFolder(d);
  }
  void TearDown() override { H().closeDB(); }

  // DatenBank and Rohtexte without a trailing separator: the library adds it where needed.
  void WriteLocalIni(const std::string& drucker = "") const {
    e2e::WriteBytes(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + syst + "\r\nDatenBank=" + db +
                                              "\r\nRohtexte=" + tpl + "\r\n" + drucker);
  }

  // Opens the engine object; the database is not reached.
  void Open() const {
    const Lines msgs = Messages([&] { EXPECT_FALSE(H().openDB(work.c_str())); });
    EXPECT_EQ(msgs, (Lines{WarnungExeIni(), Message("TRohtextReplace::OpenDatabase",
                                                    "qxsyst.ini wurde nicht gefunden.\n\nPfad: " + syst +
                                                        "qxsyst.ini")}));
  }

  e2e::TempFolder root;
  std::string work, db, tpl, syst;
};

// ---------------------------------------------------------------------------------------
// Before OpenDB and after CloseDB

void ExpectInert() {
  const auto& h = H();
  const Lines msgs = Messages([&] {
    auto buf = Buffer();
    int typ = 77;
    EXPECT_FALSE(h.getText("#DUPLIKAT#", buf.data(), &typ));
    EXPECT_FALSE(h.getText("#<ZAHN>#", buf.data(), &typ));
    EXPECT_EQ(Str(buf), e2e::kUnberuehrt);
    EXPECT_EQ(typ, 77);
    EXPECT_FALSE(h.getTextBlock("#DUPLIKAT#", buf.data()));
    EXPECT_FALSE(h.getTextBlock("", buf.data()));
    EXPECT_EQ(Str(buf), e2e::kUnberuehrt);

    auto pfad = Buffer(), kartei = Buffer();
    EXPECT_FALSE(h.createZantroDocName(1, "/q/Brief.rtf", pfad.data(), kartei.data()));
    EXPECT_FALSE(h.createArchivDocName(1, "/q/Brief.rtf", pfad.data(), kartei.data(), false));
    EXPECT_FALSE(h.createArchivDocName(1, "/q/Brief.rtf", pfad.data(), kartei.data(), true));
    EXPECT_EQ(Str(pfad), e2e::kUnberuehrt);
    EXPECT_EQ(Str(kartei), e2e::kUnberuehrt);

    EXPECT_FALSE(h.addKarteiEintrag(1, "Text", "26.12.2026", "09:30", "ab"));
    auto name = Buffer(), vorname = Buffer(), geb = Buffer();
    EXPECT_FALSE(h.getPatient(1, name.data(), vorname.data(), geb.data()));
    int patNr = 42;
    EXPECT_FALSE(h.patSuchen(&patNr, name.data(), vorname.data(), geb.data()));
    EXPECT_EQ(patNr, 42);
    for (const auto* b : {&name, &vorname, &geb}) EXPECT_EQ(Str(*b), e2e::kUnberuehrt);

    for (auto* f : {h.getEmailAddresse}) {
      auto out = Buffer();
      f(1, out.data());
      EXPECT_EQ(Str(out), "");
    }
    for (auto* f : {h.getDruckerName, h.getDruckerSchacht1, h.getDruckerSchacht2}) {
      auto out = Buffer();
      f(out.data());
      EXPECT_EQ(Str(out), "");
    }
    EXPECT_FALSE(h.getDruckerDuplex());
    EXPECT_FALSE(h.setData(1, 2, "abr1", 0, 0, ""));
    h.processMessages();
    h.closeDB();
    h.closeDB();
  });
  EXPECT_EQ(msgs, Lines{});
}

TEST(HostBeforeOpenDB, EveryExportIsInertAndSilent) { ExpectInert(); }

TEST_F(HostTest, AfterCloseDBEveryExportIsInertAgain) {
  WriteLocalIni();
  Open();
  ASSERT_TRUE(Get("#DUPLIKAT#").ok);
  H().closeDB();
  ExpectInert();
}

TEST(HostBeforeOpenDB, WindowHandleCanBeSetAndRestoredInAnyState) {
  int window = 0;
  const Lines msgs = Messages([&] {
    H().restoreApplicationHandle();
    H().setApplicationHandle(&window);
    H().setApplicationHandle(&window);
    H().restoreApplicationHandle();
  });
  EXPECT_EQ(msgs, Lines{});
}

// A null pointer for a required argument is answered as a failure; nothing is written.
TEST_F(HostTest, NullArgumentsAreFailuresNotCrashes) {
  WriteLocalIni();
  Open();
  const auto& h = H();
  const Lines msgs = Messages([&] {
    auto buf = Buffer(), other = Buffer(), third = Buffer();
    int typ = 77;
    EXPECT_FALSE(h.getText(nullptr, buf.data(), &typ));
    EXPECT_FALSE(h.getText("#DUPLIKAT#", nullptr, &typ));
    EXPECT_FALSE(h.getText("#DUPLIKAT#", buf.data(), nullptr));
    EXPECT_FALSE(h.getText("#<ZAHN>#", buf.data(), nullptr));
    EXPECT_EQ(typ, 77);
    EXPECT_FALSE(h.getTextBlock(nullptr, buf.data()));
    EXPECT_FALSE(h.getTextBlock("#DUPLIKAT#", nullptr));
    EXPECT_FALSE(h.createZantroDocName(1, nullptr, buf.data(), other.data()));
    EXPECT_FALSE(h.createZantroDocName(1, "/q/a.rtf", nullptr, other.data()));
    EXPECT_FALSE(h.createZantroDocName(1, "/q/a.rtf", buf.data(), nullptr));
    EXPECT_FALSE(h.createArchivDocName(1, nullptr, buf.data(), other.data(), false));
    EXPECT_FALSE(h.createArchivDocName(1, "/q/a.rtf", nullptr, other.data(), false));
    EXPECT_FALSE(h.createArchivDocName(1, "/q/a.rtf", buf.data(), nullptr, true));
    EXPECT_FALSE(h.addKarteiEintrag(1, nullptr, "26.12.2026", "09:30", "ab"));
    EXPECT_FALSE(h.addKarteiEintrag(1, "Text", nullptr, "09:30", "ab"));
    EXPECT_FALSE(h.addKarteiEintrag(1, "Text", "26.12.2026", nullptr, "ab"));
    EXPECT_FALSE(h.addKarteiEintrag(1, "Text", "26.12.2026", "09:30", nullptr));
    EXPECT_FALSE(h.getPatient(1, nullptr, other.data(), third.data()));
    EXPECT_FALSE(h.getPatient(1, buf.data(), nullptr, third.data()));
    EXPECT_FALSE(h.getPatient(1, buf.data(), other.data(), nullptr));
    EXPECT_FALSE(h.patSuchen(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(h.setData(1, 2, nullptr, 0, 0, ""));
    EXPECT_FALSE(h.setData(1, 2, "abr1", 0, 0, nullptr));
    h.getEmailAddresse(1, nullptr);
    h.getDruckerName(nullptr);
    h.getDruckerSchacht1(nullptr);
    h.getDruckerSchacht2(nullptr);
    // A null work folder leaves the open engine object as it is.
    EXPECT_FALSE(h.openDB(nullptr));
    for (const auto* b : {&buf, &other, &third}) EXPECT_EQ(Str(*b), e2e::kUnberuehrt);
  });
  EXPECT_EQ(msgs, Lines{});
  const Answer a = Get("#DUPLIKAT#");
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.typ, 6);
}

// ---------------------------------------------------------------------------------------
// OpenDB

TEST_F(HostTest, EachCheckOfOpenDatabaseFailsWithItsOwnMessage) {
  const std::string od = "TRohtextReplace::OpenDatabase";
  const std::string ohneSyst = "[DB_PATH]\r\nSyst_INI=" + syst + "\r\nDatenBank=" + db + "\r\n";
  const struct {
    const char* what;
    std::string localIni;  // empty: no qxlocal.ini
    std::string arbVerz;
    std::string text;
  } cases[] = {
      {"no work folder", "", "", "Es wurde kein Arbeitsverzeichnis angegeben"},
      {"a work folder of blanks", "", "   ", "Es wurde kein Arbeitsverzeichnis angegeben"},
      // Without qxlocal.ini every folder but the work folder stays empty.
      {"no qxlocal.ini", "", work, "Das Datenbankverzeichnis existiert nicht!\n\nPfad: "},
      // The database folder is shown as the key holds it, without a separator added.
      {"missing database folder", "[DB_PATH]\r\nSyst_INI=" + syst + "\r\nDatenBank=" + root.file("fehlt") + "\r\n",
       work, "Das Datenbankverzeichnis existiert nicht!\n\nPfad: " + root.file("fehlt")},
      {"missing qxsyst.ini", ohneSyst, work, "qxsyst.ini wurde nicht gefunden.\n\nPfad: " + syst + "qxsyst.ini"},
      // The work folder is trimmed and gets its separator, so qxlocal.ini is found.
      {"work folder with blanks and no separator", ohneSyst, "  " + work.substr(0, work.size() - 1) + "\t ",
       "qxsyst.ini wurde nicht gefunden.\n\nPfad: " + syst + "qxsyst.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(work + "qxlocal.ini");
    if (!c.localIni.empty()) e2e::WriteBytes(work + "qxlocal.ini", c.localIni);
    const Lines msgs = Messages([&] { EXPECT_FALSE(H().openDB(c.arbVerz.c_str())); });
    EXPECT_EQ(msgs, (Lines{WarnungExeIni(), Message(od, c.text)}));
    // A false answer leaves the engine object in place: the library is open.
    const Answer a = Get("#DUPLIKAT#");
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.typ, 6);
    H().closeDB();
  }
}

TEST_F(HostTest, AFailedConnectionIsReportedByTheDataModule) {
  WriteLocalIni();
  // Port 1 on the loopback: nothing listens there, the connection is refused at once.
  e2e::WriteBytes(syst + "qxsyst.ini", "[DatenBank]\r\nAlias=keine\r\nPort=1\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
  const Lines msgs = Messages([&] { EXPECT_FALSE(H().openDB(work.c_str())); });
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0], WarnungExeIni());
  const std::string caption = "tplmerge: tplmerge.dll - TDatModRText::NamenZuord (4): ";
  EXPECT_EQ(msgs[1].substr(0, caption.size()), caption);
  EXPECT_EQ(Get("#DUPLIKAT#").typ, 6);
}

TEST_F(HostTest, OpenDBAgainWithoutCloseDBReplacesTheEngineObject) {
  WriteLocalIni();
  Open();
  Open();
  EXPECT_EQ(Get("#DUPLIKAT#").typ, 6);
  H().closeDB();
  H().closeDB();
  EXPECT_FALSE(Get("#DUPLIKAT#").ok);
}

// ---------------------------------------------------------------------------------------
// GetText and Replace

TEST_F(HostTest, ZahnIsAnsweredByTheExportWithoutRegardToCase) {
  WriteLocalIni();
  Open();
  for (const char* name : {"#<Zahn>#", "#<ZAHN>#", "#<zahn>#", "#<zAhN>#"}) {
    SCOPED_TRACE(name);
    const Answer a = Get(name);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.typ, 0);
    EXPECT_EQ(a.text, "Zahn");
  }
  EXPECT_EQ(Get("#<Zahn>").typ, 2);
}

TEST_F(HostTest, SpecialPlaceholdersWithRealHeaderAndFooterFiles) {
  WriteLocalIni();
  for (const char* f : {"KOPF/Plain", "KOPF/Brief.doc", "KOPF/Order.rtf", "KOPF/Order.txt", "KOPF/Nur.odt",
                        "KOPF/Beide", "KOPF/Beide.doc", "FUSS/Std.txt", "FUSS/Std.rtf.txt"})
    e2e::WriteBytes(tpl + "/" + f, "{\\rtf1}");
  // A folder of the name is no document.
  e2e::MakeFolder(tpl + "/KOPF/Ordner.doc");
  Open();
  const std::string kopf = tpl + "/KOPF/", fuss = tpl + "/FUSS/";
  const struct {
    std::string name;
    int typ;
    std::string text;
  } cases[] = {
      {"#KOPF#Plain", 4, kopf + "Plain\r\n"},
      {"#KOPF#Brief", 4, kopf + "Brief.doc\r\n"},
      {"#KOPF#Order", 4, kopf + "Order.rtf\r\n"},
      {"#KOPF#Beide", 4, kopf + "Beide\r\n"},
      {"#KOPF#Nur", 4, kopf + "Nur\r\n"},  // ".odt" is not tried for a header
      {"#KOPF#Ordner", 4, kopf + "Ordner\r\n"},
      {"#KOPF#Fehlt", 4, kopf + "Fehlt\r\n"},
      {"#KOPF# Brief", 4, kopf + " Brief\r\n"},  // the rest is taken as it stands
      {"#KOPF2#Brief", 4, kopf + "Brief.doc\r\n"},
      {"#FUSS#Std", 4, fuss + "Std.txt\r\n"},
      {"#FUSS#Std.rtf", 4, fuss + "Std.rtf.txt\r\n"},
      {"#FUSS#Brief", 4, fuss + "Brief\r\n"},
      // A marker inside the name decides; the characters removed are those at its front.
      {"ab#KOPF#Brief", 4, kopf + "F#Brief\r\n"},
      // The compare order decides between two markers, not their place in the name.
      {"#FUSS#x#KOPF#", 4, kopf + "x#KOPF#\r\n"},
      {"#KOPF##FUSS#", 4, kopf + "#FUSS#\r\n"},
      {"#KOPF_BILD# /bilder/logo.bmp ", 5, "/bilder/logo.bmp\r\n"},
      {"#KOPF_BILD#   ", 5, ""},
      {"#BILD# <  /bilder/praxis foto.bmp  > ", 5, "/bilder/praxis foto.bmp\r\n"},
      {"#BILD#", 5, ""},
      {"#BILD#/ohne/klammern.bmp", 5, "/ohne/klammern.bmp\r\n"},
      {"#BILD# <a<b>c>d", 5, "a<b>c\r\n"},
      {"#BILD# <zwei\r\nzeilen>", 5, "zwei\r\nzeilen\r\n"},
      {"#DUPLIKAT#", 6, "\r\n"},
      {"Kopie #DUPLIKAT# hier", 6, "\r\n"},
      // Without a dialog driver the pad closes at once and saves nothing to insert.
      {"#BildUnterschrift#", 0, "\r\n"},
      // Markers are compared with regard to case.
      {"#kopf#Brief", 2, ""},
      {"#GibtEsNicht#", 2, ""},
      {"", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a;
    const Lines msgs = Messages([&] { a = Get(c.name); });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.typ, c.typ);
    EXPECT_EQ(a.text, c.text);
  }
}

// ---------------------------------------------------------------------------------------
// GetTextBlock

TEST_F(HostTest, GetTextBlockAnswersEveryLineInOneTaggedString) {
  WriteLocalIni();
  e2e::WriteBytes(tpl + "/KOPF/Brief.rtf", "{\\rtf1}");
  Open();
  const std::string dup = Entry("#DUPLIKAT#", 6, "\r\n");
  const std::string unbekannt = Entry("#Unbekannt#", 2, "");
  const struct {
    std::string what, names, answer;
  } cases[] = {
      {"empty list", "", ""},
      {"one line break: one empty name", "\r\n", Entry("", 2, "")},
      {"empty line between two names: three names", "#DUPLIKAT#\r\n\r\n#Unbekannt#", dup + Entry("", 2, "") + unbekannt},
      {"LF only, final break adds no name", "#DUPLIKAT#\n\n#Unbekannt#\n", dup + Entry("", 2, "") + unbekannt},
      {"CR only", "#DUPLIKAT#\r\r#Unbekannt#", dup + Entry("", 2, "") + unbekannt},
      {"names are not trimmed", " #DUPLIKAT# ", Entry(" #DUPLIKAT# ", 6, "\r\n")},
      {"header and picture", "#KOPF#Brief\r\n#BILD# <x.bmp>\r\n#BILD#",
       Entry("#KOPF#Brief", 4, tpl + "/KOPF/Brief.rtf\r\n") + Entry("#BILD# <x.bmp>", 5, "x.bmp\r\n") +
           Entry("#BILD#", 5, "")},
      {"a name twice", "#DUPLIKAT#\r\n#DUPLIKAT#", dup + dup},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BlockAnswer a;
    const Lines msgs = Messages([&] { a = GetBlock(c.names); });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.text, c.answer);
  }
}

// ---------------------------------------------------------------------------------------
// Printer settings

// The printer keys of the form kinds 0 to 14.
const char* const kDruckerKeys[] = {"DIN-A4", "Kleinformul", "RezPrivat", "AU",      "RisAufkl",
                                    "Manuel", "HKP",         "PAR",       "KFB",     "KFO",
                                    "Statist", "Rechnung",   "PraxGeb",   "Fax",     "TermZettel"};

bool DuplexWieA4(int art) { return art == 3 || (art >= 6 && art <= 10); }

void SetFormArt(int art) {
  // No database is connected: SetData reports that and answers false, but the form kind
  // is set all the same.
  Messages([&] { H().setData(0, 0, "abr1", 0, art, ""); });
}

TEST_F(HostTest, EveryFormKindReadsItsPrinterTrayAndDuplexKeys) {
  std::string drucker = "[DRUCKER]\r\n";
  for (int k = 0; k < 15; ++k) {
    const std::string key = kDruckerKeys[k];
    drucker += key + "=Drucker " + key + "\r\n" + key + "b=Schacht1 " + key + "\r\n" + key + "b2=Schacht2 " + key +
               "\r\n";
    // The kinds that take DIN-A4's duplex setting have an own key of the other value.
    const bool own = DuplexWieA4(k) ? false : (k % 2 == 0);
    drucker += key + "d=" + (own ? "1" : "0") + "\r\n";
  }
  WriteLocalIni(drucker);
  Open();
  // Until the first SetData the form kind is 0.
  {
    auto buf = Buffer();
    H().getDruckerName(buf.data());
    EXPECT_EQ(Str(buf), "Drucker DIN-A4");
  }
  for (int art = -1; art <= 15; ++art) {
    SCOPED_TRACE(art);
    SetFormArt(art);
    const int k = (art < 0 || art > 14) ? 0 : art;
    const std::string key = kDruckerKeys[k];
    const bool duplex = DuplexWieA4(k) ? true : (k % 2 == 0);
    auto name = Buffer(), s1 = Buffer(), s2 = Buffer();
    bool d = false;
    const Lines msgs = Messages([&] {
      H().getDruckerName(name.data());
      H().getDruckerSchacht1(s1.data());
      H().getDruckerSchacht2(s2.data());
      d = H().getDruckerDuplex();
    });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_EQ(Str(name), "Drucker " + key);
    EXPECT_EQ(Str(s1), "Schacht1 " + key);
    EXPECT_EQ(Str(s2), "Schacht2 " + key);
    EXPECT_EQ(d, duplex);
  }
}

TEST_F(HostTest, DuplexValuesAreIntegersAlsoInHexadecimal) {
  WriteLocalIni();
  Open();
  const struct {
    const char* entry;  // nullptr: no key
    bool duplex;
  } cases[] = {
      {"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"0x10", true}, {"0x0", false},
      {"ja", false}, {"", false}, {nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry ? c.entry : "(missing)");
    // The file is read anew on every call.
    WriteLocalIni(c.entry ? std::string("[DRUCKER]\r\nDIN-A4d=") + c.entry + "\r\n" : std::string());
    EXPECT_EQ(H().getDruckerDuplex(), c.duplex);
  }
}

TEST_F(HostTest, AnEmptyOrBlankPrinterFallsBackToTheDefaultPrinter) {
  WriteLocalIni();
  Open();
  // No print spooler answers here, so the default printer is the empty name.
  const struct {
    const char* drucker;
    std::string name, schacht1;
  } cases[] = {
      {"DIN-A4=\"   \"\r\nDIN-A4b=\"   \"", "", "   "},
      {"DIN-A4=", "", ""},
      {"", "", ""},
      // A configured name goes out as it stands.
      {"DIN-A4=\" Laser 2 \"\r\nDIN-A4b=Unten", " Laser 2 ", "Unten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drucker);
    WriteLocalIni(std::string("[DRUCKER]\r\n") + c.drucker + "\r\n");
    auto name = Buffer(), s1 = Buffer();
    const auto start = std::chrono::steady_clock::now();
    H().getDruckerName(name.data());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    H().getDruckerSchacht1(s1.data());
    EXPECT_EQ(Str(name), c.name);
    EXPECT_EQ(Str(s1), c.schacht1);
  }
}

// A spooler that accepts the connection and never answers must not hold up the host.
TEST_F(HostTest, ASilentPrintSpoolerDoesNotHang) {
  WriteLocalIni("[DRUCKER]\r\nDIN-A4=\r\n");
  Open();
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(s, 4), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string server = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  const std::string home = root.file("home");
  e2e::MakeFolder(home);
  std::string name = "unset";
  std::chrono::steady_clock::duration took{};
  // The spooler client keeps its server per thread: a new thread reads the setting anew.
  std::thread([&] {
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    auto buf = Buffer();
    const auto start = std::chrono::steady_clock::now();
    H().getDruckerName(buf.data());
    took = std::chrono::steady_clock::now() - start;
    name = Str(buf);
  }).join();
  ::close(s);
  EXPECT_EQ(name, "");
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(HostTest, WithoutQxlocalIniEveryPrinterCallShowsItsMessage) {
  const Lines open = Messages([&] { EXPECT_FALSE(H().openDB(work.c_str())); });
  EXPECT_EQ(open, (Lines{WarnungExeIni(), Message("TRohtextReplace::OpenDatabase",
                                                  "Das Datenbankverzeichnis existiert nicht!\n\nPfad: ")}));
  const std::string text = "Die Datei 'qxlocal.ini' konnte nicht gefunden werden.Dateipfad: " + work + "qxlocal.ini";
  auto name = Buffer(), s1 = Buffer(), s2 = Buffer();
  bool duplex = true;
  const Lines msgs = Messages([&] {
    for (int i = 0; i < 2; ++i) {
      H().getDruckerName(name.data());
      H().getDruckerSchacht1(s1.data());
      H().getDruckerSchacht2(s2.data());
      duplex = H().getDruckerDuplex();
    }
  });
  const Lines one = {Message("TRohtextReplace::GetPrinterName", text), Message("TRohtextReplace::GetDruckerSchacht1", text),
                     Message("TRohtextReplace::GetDruckerSchacht2", text),
                     Message("TRohtextReplace::GetDruckerDuplex", text)};
  Lines twice = one;
  twice.insert(twice.end(), one.begin(), one.end());
  EXPECT_EQ(msgs, twice);
  EXPECT_EQ(Str(name), "");
  EXPECT_EQ(Str(s1), "");
  EXPECT_EQ(Str(s2), "");
  EXPECT_FALSE(duplex);
}

TEST_F(HostTest, WithoutQxlocalIniTheDocumentNamesAnswerFalseSilently) {
  const Lines open = Messages([&] { EXPECT_FALSE(H().openDB(work.c_str())); });
  ASSERT_EQ(open.size(), 2u);
  auto pfad = Buffer(), kartei = Buffer();
  const Lines msgs = Messages([&] {
    EXPECT_FALSE(H().createZantroDocName(123, "/q/Brief.rtf", pfad.data(), kartei.data()));
  });
  EXPECT_EQ(msgs, Lines{});
  EXPECT_EQ(Str(pfad), "");
  EXPECT_EQ(Str(kartei), "");
}

// ---------------------------------------------------------------------------------------
// Document names at 09:30:05 on 26 December 2026

TEST_F(HostTest, PracticeDocumentNames) {
  WriteLocalIni();
  Open();
  const std::string patDoc = db + "/PatDoc/";
  const struct {
    int patNr;
    std::string quelle, name, kartei;
  } cases[] = {
      {123, "/quelle/Brief.rtf", "b123_261226093005.rtf", "Brief.rtf#PatDoc#b123_261226093005.rtf"},
      {123, "/quelle/Brief", "b123_261226093005", "Brief#PatDoc#b123_261226093005"},
      {7, "/q.d/Brief.v2.rtf", "b7_261226093005.rtf", "Brief.v2.rtf#PatDoc#b7_261226093005.rtf"},
      {0, "Brief.doc", "b0_261226093005.doc", "Brief.doc#PatDoc#b0_261226093005.doc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quelle);
    auto pfad = Buffer(), kartei = Buffer();
    const Lines msgs = Messages([&] {
      EXPECT_TRUE(H().createZantroDocName(c.patNr, c.quelle.c_str(), pfad.data(), kartei.data()));
    });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_EQ(Str(pfad), patDoc + c.name);
    EXPECT_EQ(Str(kartei), c.kartei);
  }
  // The folder is made on the way, and each name answered is reserved as an empty file.
  EXPECT_TRUE(std::filesystem::is_directory(patDoc));
  for (const auto& c : cases) EXPECT_EQ(e2e::ReadBytes(patDoc + c.name), "") << c.name;
}

// The name answered never names an existing file: the time stamp steps forward a second
// at a time past every name that is taken, by a document the host wrote in the same
// second, by a file or a folder; the record-card text names the name answered.
TEST_F(HostTest, APracticeDocumentNameNeverNamesAnExistingFile) {
  WriteLocalIni();
  Open();
  const std::string patDoc = db + "/PatDoc/";
  e2e::MakeFolder(patDoc + "b5_261226093006.rtf");  // a folder of the name
  e2e::WriteBytes(patDoc + "b5_261226093007.rtf", "vorhanden");
  const struct {
    const char* quelle;
    const char* name;
  } cases[] = {
      {"/q/Brief.rtf", "b5_261226093005.rtf"},
      // The same second: the first document's name is taken once the host wrote it.
      {"/q/Rechnung.rtf", "b5_261226093008.rtf"},
      // Another extension is another name.
      {"/q/Brief.doc", "b5_261226093005.doc"},
      {"/q/Brief.rtf", "b5_261226093009.rtf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quelle);
    auto pfad = Buffer(), kartei = Buffer();
    const Lines msgs = Messages([&] { EXPECT_TRUE(H().createZantroDocName(5, c.quelle, pfad.data(), kartei.data())); });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_EQ(Str(pfad), patDoc + c.name);
    EXPECT_EQ(Str(kartei), std::filesystem::path(c.quelle).filename().string() + "#PatDoc#" + c.name);
    e2e::WriteBytes(Str(pfad), std::string("Dokument ") + c.quelle);
  }
  EXPECT_EQ(e2e::ReadBytes(patDoc + "b5_261226093007.rtf"), "vorhanden");
  EXPECT_TRUE(std::filesystem::is_directory(patDoc + "b5_261226093006.rtf"));
}

// Names run on past the minute, the hour and the day.
TEST_F(HostTest, ATakenNameStepsItsTimeStampAcrossMinuteHourAndDay) {
  WriteLocalIni();
  Open();
  const std::string patDoc = db + "/PatDoc/";
  const struct {
    const char* uhr;
    const char* frei;
  } cases[] = {
      {"2026-12-26 09:30:59", "b5_261226093100.rtf"},
      {"2026-12-26 09:59:59", "b5_261226100000.rtf"},
      {"2026-12-31 23:59:59", "b5_010127000000.rtf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uhr);
    ::setenv("TPLMERGE_CLOCK", c.uhr, 1);
    auto pfad = Buffer(), kartei = Buffer();
    EXPECT_TRUE(H().createZantroDocName(5, "/q/Brief.rtf", pfad.data(), kartei.data()));
    EXPECT_TRUE(H().createZantroDocName(5, "/q/Brief.rtf", pfad.data(), kartei.data()));
    EXPECT_EQ(Str(pfad), patDoc + c.frei);
  }
  ::setenv("TPLMERGE_CLOCK", "2026-12-26 09:30:05", 1);
}

// A name that cannot be reserved answers false with a message naming the first path
// tried: every name of the hour ahead taken, or a folder the library may not write to.
TEST_F(HostTest, APracticeDocumentNameThatCannotBeReservedIsReported) {
  WriteLocalIni();
  Open();
  const std::string patDoc = db + "/PatDoc/";
  e2e::MakeFolder(patDoc);
  const std::string erster = patDoc + "b5_261226093005.rtf";
  const std::string caption = "Create_Zantro_DocName/Die Datei konnte nicht angelegt werden!";
  {
    const NurLesen nurLesen(patDoc);
    const OhneDateirechte ohne;
    auto pfad = Buffer(), kartei = Buffer();
    const Lines msgs =
        Messages([&] { EXPECT_FALSE(H().createZantroDocName(5, "/q/Brief.rtf", pfad.data(), kartei.data())); });
    ASSERT_EQ(msgs.size(), 1u);
    const std::string start = Message(caption, "Pfad=" + erster + "\nCannot create file \"" + erster + "\". ");
    EXPECT_EQ(msgs[0].substr(0, start.size()), start);
    EXPECT_GT(msgs[0].size(), start.size());  // followed by the reason
    EXPECT_EQ(Str(pfad), "");
    EXPECT_EQ(Str(kartei), "");
  }
  // 3600 names: 09:30:05 up to 10:30:04.
  for (int s = 0; s < 3600; ++s) {
    char name[32];
    const int t = 9 * 3600 + 30 * 60 + 5 + s;
    std::snprintf(name, sizeof name, "b5_261226%02d%02d%02d.rtf", t / 3600, t / 60 % 60, t % 60);
    e2e::WriteBytes(patDoc + name, "");
  }
  auto pfad = Buffer(), kartei = Buffer();
  const Lines msgs =
      Messages([&] { EXPECT_FALSE(H().createZantroDocName(5, "/q/Brief.rtf", pfad.data(), kartei.data())); });
  EXPECT_EQ(msgs, Lines{Message(caption, "Pfad=" + erster +
                                             "\nDie Dateinamen der n\xE4"
                                             "chsten 3600 Sekunden sind vergeben.")});
  EXPECT_EQ(Str(pfad), "");
  EXPECT_EQ(Str(kartei), "");
  // Nothing past the hour was made.
  EXPECT_FALSE(std::filesystem::exists(patDoc + "b5_261226103005.rtf"));
}

// Two hosts that ask at the same moment, many times over, never get the same name: each
// name is reserved by creating its file, which only one of them can do.
TEST_F(HostTest, TwoProcessesAskingAtOnceGetDistinctNames) {
  WriteLocalIni();
  Open();
  constexpr int kProzesse = 2;
  constexpr int kAnfragen = 100;
  int los[2];
  ASSERT_EQ(::pipe(los), 0);
  struct Kind {
    pid_t pid = -1;
    int lesen = -1;
  } kinder[kProzesse];
  for (Kind& k : kinder) {
    int aus[2];
    ASSERT_EQ(::pipe(aus), 0);
    k.pid = ::fork();
    ASSERT_GE(k.pid, 0);
    if (k.pid == 0) {
      ::close(los[1]);
      ::close(aus[0]);
      char c;
      // Both start when the parent closes the pipe.
      if (::read(los[0], &c, 1) != 0) ::_exit(2);
      std::string pfade;
      for (int i = 0; i < kAnfragen; ++i) {
        auto pfad = Buffer(), kartei = Buffer();
        if (!H().createZantroDocName(7, "/q/Brief.rtf", pfad.data(), kartei.data())) ::_exit(3);
        pfade += Str(pfad) + "\n";
      }
      const bool ok = ::write(aus[1], pfade.data(), pfade.size()) == static_cast<ssize_t>(pfade.size());
      ::_exit(ok ? 0 : 4);
    }
    ::close(aus[1]);
    k.lesen = aus[0];
  }
  ::close(los[0]);
  ::close(los[1]);
  std::set<std::string> alle;
  for (Kind& k : kinder) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(k.lesen, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(k.lesen);
    int status = 0;
    ASSERT_EQ(::waitpid(k.pid, &status, 0), k.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const Lines pfade = e2e::Lines(text);
    EXPECT_EQ(pfade.size(), static_cast<std::size_t>(kAnfragen));
    for (const std::string& p : pfade) {
      EXPECT_TRUE(alle.insert(p).second) << "given twice: " << p;
      EXPECT_TRUE(std::filesystem::is_regular_file(p)) << p;
    }
  }
  EXPECT_EQ(alle.size(), static_cast<std::size_t>(kProzesse * kAnfragen));
  // The clock stands still: the names are those of the first 200 seconds from 09:30:05 on.
  std::set<std::string> erwartet;
  for (int s = 0; s < kProzesse * kAnfragen; ++s) {
    const int t = 9 * 3600 + 30 * 60 + 5 + s;
    char name[32];
    std::snprintf(name, sizeof name, "b7_261226%02d%02d%02d.rtf", t / 3600, t / 60 % 60, t % 60);
    erwartet.insert(db + "/PatDoc/" + name);
  }
  EXPECT_EQ(alle, erwartet);
}

TEST_F(HostTest, PracticeDocumentFailures) {
  const struct {
    const char* what;
    std::string localIni;
    bool patDocIsAFile;  // else: no message
  } cases[] = {
      {"database folder missing", "[DB_PATH]\r\nDatenBank=" + root.file("fehlt") + "\r\n", false},
      {"no database folder entry", "[DB_PATH]\r\n", false},
      {"PatDoc cannot be made", "[DB_PATH]\r\nDatenBank=" + db + "\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::WriteBytes(work + "qxlocal.ini", c.localIni);
    if (c.patDocIsAFile) e2e::WriteBytes(db + "/PatDoc", "im Weg");
    Messages([&] { H().openDB(work.c_str()); });
    auto pfad = Buffer(), kartei = Buffer();
    const Lines msgs = Messages([&] {
      EXPECT_FALSE(H().createZantroDocName(1, "/q/Brief.rtf", pfad.data(), kartei.data()));
    });
    if (c.patDocIsAFile) {
      ASSERT_EQ(msgs.size(), 1u);
      const std::string start =
          Message("Create_Zantro_DocName/Die Verzeichnisse konnten nicht angelegt werden!", "Pfad=" + db + "/PatDoc/\n");
      EXPECT_EQ(msgs[0].substr(0, start.size()), start);
      EXPECT_GT(msgs[0].size(), start.size());  // followed by the reason
    } else {
      EXPECT_EQ(msgs, Lines{});
    }
    EXPECT_EQ(Str(pfad), "");
    EXPECT_EQ(Str(kartei), "");
    H().closeDB();
  }
}

class ArchivTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    archiv = root.file("archiv");
    e2e::MakeFolder(archiv);
    e2e::MakeFolder(work + "QXArchiv");
    e2e::WriteBytes(work + "QXArchiv/configuration.ini", "[Archiv]\r\nPath=" + archiv + "\r\n");
    WriteLocalIni();
    Open();
  }
  std::string archiv;
};

TEST_F(ArchivTest, NewArchiveDocumentsGetTheTimeStampBeforeTheLastDot) {
  const std::string dok = archiv + "/Patienten/123/Dokumente/";
  const struct {
    std::string quelle, name;
  } cases[] = {
      {"/q/Brief.rtf", "Brief_26122026_093005.rtf"},
      {"/q/a.b.c.rtf", "a.b.c_26122026_093005.rtf"},
      {"/q/Brief", "Brief_26122026_093005.rtf"},
      {"/q.x/Brief", "Brief_26122026_093005.rtf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quelle);
    auto pfad = Buffer(), kartei = Buffer();
    const Lines msgs = Messages([&] {
      EXPECT_TRUE(H().createArchivDocName(123, c.quelle.c_str(), pfad.data(), kartei.data(), false));
    });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_EQ(Str(pfad), dok + c.name);
    EXPECT_EQ(Str(kartei), "|P|Dokumente/" + c.name);
    // The name answered is reserved as an empty file; each case starts without it.
    EXPECT_EQ(e2e::ReadBytes(dok + c.name), "");
    std::filesystem::remove(dok + c.name);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dok));
}

// Within one second one source name gives one archive name: a second document steps its
// time stamp forward past the names that are taken.
TEST_F(ArchivTest, ANewArchiveDocumentNameNeverNamesAnExistingFile) {
  const std::string dok = archiv + "/Patienten/123/Dokumente/";
  e2e::MakeFolder(dok);
  e2e::WriteBytes(dok + "Brief_26122026_093006.rtf", "vorhanden");
  const struct {
    const char* quelle;
    const char* name;
  } cases[] = {
      {"/q/Brief.rtf", "Brief_26122026_093005.rtf"},
      {"/anders/Brief.rtf", "Brief_26122026_093007.rtf"},
      // Without an extension the name gets ".rtf" and meets the same names.
      {"/q/Brief", "Brief_26122026_093008.rtf"},
      {"/q/Brief.doc", "Brief_26122026_093005.doc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quelle);
    auto pfad = Buffer(), kartei = Buffer();
    const Lines msgs = Messages([&] {
      EXPECT_TRUE(H().createArchivDocName(123, c.quelle, pfad.data(), kartei.data(), false));
    });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_EQ(Str(pfad), dok + c.name);
    EXPECT_EQ(Str(kartei), std::string("|P|Dokumente/") + c.name);
    EXPECT_TRUE(std::filesystem::is_regular_file(dok + c.name));
  }
  EXPECT_EQ(e2e::ReadBytes(dok + "Brief_26122026_093006.rtf"), "vorhanden");
}

TEST_F(ArchivTest, ExistingArchiveDocumentsGetTheirPathRelativeToThePatientFolder) {
  const struct {
    std::string quelle;
    bool ok;
    std::string kartei;
  } cases[] = {
      {archiv + "/Patienten/123/Dokumente/x.rtf", true, "|P|Dokumente/x.rtf"},
      // Folder names are compared without regard to case.
      {archiv + "/patienten/123/Sub/y.doc", true, "|P|Sub/y.doc"},
      {archiv + "/Patienten/124/z.rtf", true, "|P|../124/z.rtf"},
      {archiv + "/Patienten/123/direkt.rtf", true, "|P|direkt.rtf"},
      // A path that shares no root with the folder stays as it is.
      {"z.rtf", true, "|P|z.rtf"},
      // The patient folder itself has no relative path.
      {archiv + "/Patienten/123/", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quelle);
    auto pfad = Buffer(), kartei = Buffer();
    const Lines msgs = Messages([&] {
      EXPECT_EQ(H().createArchivDocName(123, c.quelle.c_str(), pfad.data(), kartei.data(), true), c.ok);
    });
    EXPECT_EQ(msgs, Lines{});
    EXPECT_EQ(Str(pfad), c.ok ? c.quelle : "");
    EXPECT_EQ(Str(kartei), c.kartei);
  }
  // Nothing is made for a document that already lies in the archive.
  EXPECT_FALSE(std::filesystem::exists(archiv + "/Patienten"));
}

TEST_F(ArchivTest, MissingArchiveConfigurationOrRootAnswersFalseSilently) {
  const struct {
    const char* what;
    const char* config;  // nullptr: no configuration.ini
  } cases[] = {
      {"no configuration.ini", nullptr},
      {"no Path key", "[Archiv]\r\n"},
      {"root folder missing", "[Archiv]\r\nPath=/nonexistent/tplmerge-archiv\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(work + "QXArchiv/configuration.ini");
    if (c.config) e2e::WriteBytes(work + "QXArchiv/configuration.ini", c.config);
    for (const bool vorhanden : {false, true}) {
      auto pfad = Buffer(), kartei = Buffer();
      const Lines msgs = Messages([&] {
        EXPECT_FALSE(H().createArchivDocName(5, (archiv + "/Patienten/5/a.rtf").c_str(), pfad.data(), kartei.data(),
                                             vorhanden));
      });
      EXPECT_EQ(msgs, Lines{});
      EXPECT_EQ(Str(pfad), "");
      EXPECT_EQ(Str(kartei), "");
    }
  }
}

TEST_F(ArchivTest, AnArchiveFolderThatCannotBeMadeIsReported) {
  e2e::MakeFolder(archiv + "/Patienten/9");
  e2e::WriteBytes(archiv + "/Patienten/9/Dokumente", "im Weg");
  auto pfad = Buffer(), kartei = Buffer();
  const Lines msgs = Messages([&] {
    EXPECT_FALSE(H().createArchivDocName(9, "/q/a.rtf", pfad.data(), kartei.data(), false));
  });
  ASSERT_EQ(msgs.size(), 1u);
  const std::string start = Message("Create_QXArchiv_DocName/Die Verzeichnisse konnten nicht angelegt werden!",
                                    "Pfad=" + archiv + "/Patienten/9/Dokumente/\n");
  EXPECT_EQ(msgs[0].substr(0, start.size()), start);
  EXPECT_EQ(Str(pfad), "");
  EXPECT_EQ(Str(kartei), "");
}

// ---------------------------------------------------------------------------------------
// The database exports without a connection

TEST_F(HostTest, WithoutAConnectionTheDatabaseExportsFail) {
  WriteLocalIni();
  Open();
  auto buf = Buffer();
  const Lines email = Messages([&] { H().getEmailAddresse(1, buf.data()); });
  EXPECT_EQ(Str(buf), "");
  ASSERT_EQ(email.size(), 1u);
  const std::string caption = "tplmerge: TRohtextReplace::GetEmailAddresse: ";
  EXPECT_EQ(email[0].substr(0, caption.size()), caption);

  // A date text that is no date is reported with the arguments as the host passed them.
  const Lines kartei = Messages([&] { EXPECT_FALSE(H().addKarteiEintrag(5, "Notiz", "32.13.2026", "09:30", "ab")); });
  EXPECT_EQ(kartei, (Lines{Message("tplmerge.dll|AddKarteiEintrag",
                                   "'32.13.2026' is not a valid date and time\n5\nNotiz\n32.13.2026\n09:30\nab")}));
  const Lines zeit = Messages([&] { EXPECT_FALSE(H().addKarteiEintrag(5, "Notiz", "26.12.2026", "9 Uhr", "ab")); });
  EXPECT_EQ(zeit, (Lines{Message("tplmerge.dll|AddKarteiEintrag",
                                 "'9 Uhr' is not a valid date and time\n5\nNotiz\n26.12.2026\n9 Uhr\nab")}));
}

// ---------------------------------------------------------------------------------------
// Random placeholder names

// The names of a list as the library's string list splits it: a line ends at CR LF, a lone
// LF or a lone CR, and a break at the very end adds no empty line.
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    while (j < s.size() && s[j] != '\r' && s[j] != '\n') ++j;
    out.push_back(s.substr(i, j - i));
    if (j < s.size()) j += (s[j] == '\r' && j + 1 < s.size() && s[j + 1] == '\n') ? 2 : 1;
    i = j;
  }
  return out;
}

std::string RandomName(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {
      "#", "##", "###", "\r", "\n", "\r\n", "\n\r", "\r\r\r", "\n\n\n", " ", "<", ">", "|", "</", "KOPF", "FUSS",
      "BILD", "#KOPF#", "#FUSS#", "#BILD#", "#KOPF_BILD#", "#DUPLIKAT#", "#<Zahn>#", "Pat", "Name", "Rechn",
      "\xE4\xF6\xFC\xDF", "\x80", "\xFF", "\x81\x8D\x8F\x90\x9D", "%s%d%n", "..", "/", "\\"};
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> count(0, 40);
  std::string s;
  switch (kind(rng)) {
    case 0: {  // pieces
      const int n = count(rng);
      std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
      for (int i = 0; i < n; ++i) s += pieces[pick(rng)];
      break;
    }
    case 1: {  // any bytes but NUL
      const int n = count(rng) * 5;
      std::uniform_int_distribution<int> byte(1, 255);
      for (int i = 0; i < n; ++i) s += static_cast<char>(byte(rng));
      break;
    }
    case 2: {  // a run of one character
      const char run[] = {'#', '\r', '\n', '\xA0', ' ', '<'};
      std::uniform_int_distribution<std::size_t> pick(0, sizeof run - 1);
      s.assign(static_cast<std::size_t>(count(rng) * 50), run[pick(rng)]);
      break;
    }
    default: {  // bytes above 0x7F around a name
      std::uniform_int_distribution<int> high(0x80, 0xFF);
      s = "#";
      for (int i = 0; i < count(rng); ++i) s += static_cast<char>(high(rng));
      s += "#";
    }
  }
  return s;
}

// Parses the tagged answer for the given names; false when it does not have their form.
bool ParseBlock(const std::string& answer, const std::vector<std::string>& names, std::vector<int>& kinds) {
  std::size_t pos = 0;
  for (const auto& name : names) {
    const std::string open = "<" + name + ">";
    if (answer.compare(pos, open.size(), open) != 0) return false;
    pos += open.size();
    if (pos + 1 >= answer.size() || answer[pos] < '0' || answer[pos] > '7' || answer[pos + 1] != '|') return false;
    kinds.push_back(answer[pos] - '0');
    pos += 2;
    const std::size_t textStart = pos;
    const std::string close = "</" + name + ">";
    std::size_t z = answer.find(close, textStart);
    while (z != std::string::npos && z != textStart && answer.compare(z - 2, 2, "\r\n") != 0)
      z = answer.find(close, z + 1);
    if (z == std::string::npos) return false;
    pos = z + close.size();
  }
  return pos == answer.size();
}

TEST_F(HostTest, RandomNamesNeverCrashAndAnswerKindTwoOrAValue) {
  WriteLocalIni();
  Open();
  std::mt19937 rng(20261226);
  std::vector<std::string> names = {"", std::string(100000, '#'), std::string(100000, '\r'),
                                    std::string(50000, '\n') + std::string(50000, '\r'), "#KOPF#" + std::string(100000, 'x'),
                                    "#BILD# <" + std::string(100000, '\xE9') + ">"};
  {
    std::uniform_int_distribution<int> byte(1, 255);
    std::string big;
    for (int i = 0; i < 100000; ++i) big += static_cast<char>(byte(rng));
    names.push_back(big);
  }
  while (names.size() < 300) names.push_back(RandomName(rng));

  std::vector<char> buf(16u << 20);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    SCOPED_TRACE("case " + std::to_string(i) + " of length " + std::to_string(name.size()));
    int typ = -1;
    bool ok = false;
    const Lines msgs = Messages([&] { ok = H().getText(name.c_str(), buf.data(), &typ); });
    EXPECT_EQ(msgs, Lines{});
    ASSERT_TRUE(ok);
    const std::string text(buf.data());
    // Kind 2 has no lines; every other answer is lines, each ended by CR LF.
    if (typ == 2) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_TRUE((typ >= 0 && typ <= 7)) << typ;
      if (!text.empty()) {
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
      }
    }
    if (name.find('#') == std::string::npos) {
      EXPECT_EQ(typ, 2);
    }

    bool blockOk = false;
    const Lines blockMsgs = Messages([&] { blockOk = H().getTextBlock(name.c_str(), buf.data()); });
    EXPECT_EQ(blockMsgs, Lines{});
    ASSERT_TRUE(blockOk);
    std::vector<int> kinds;
    EXPECT_TRUE(ParseBlock(std::string(buf.data()), SplitLines(name), kinds));
  }
}

}  // namespace
