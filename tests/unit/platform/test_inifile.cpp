// TIniFile: the lookup rules of the Windows profile functions, damaged files, and writes
// that keep the rest of the file byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

namespace {

// LF, CR LF and CR line ends mixed, as files edited on several systems have them.
const std::string kSample =
    "; Arbeitsplatz\r\n"
    "top=before any section\r\n"
    "[DB_PATH]   ; comment after the bracket\r\n"
    "  DatenBank  =  /srv/db/  \r\n"
    "Syst_INI=\"/srv/sys/\"\n"
    "Leer=\r\n"
    "Quoted=' x '\r"
    "Half=\"open\r\n"
    "Mixed=\"a'\r\n"
    "OneQuote=\"\r\n"
    "no equals sign here\r\n"
    ";Hidden=1\r\n"
    "   ;AlsoHidden=1\r\n"
    "datenbank=second wins not\r\n"
    "Eq=a=b\r\n"
    "[ Drucker ]\r\n"
    "Name=Laser \xC4rzte\r\n"
    "[db_path]\r\n"
    "Later=in a second section of the same name\r\n"
    "[Leer]\r\n"
    "\r\n"
    "[Zahlen]\r\n"
    "Dez=42\r\n"
    "Neg=-7\r\n"
    "Hex=0x1F\r\n"
    "Dollar=$ff\r\n"
    "Blank= 12 \r\n"
    "Junk=12abc\r\n"
    "Float=1,5\r\n"
    "Empty=\r\n"
    "Big=99999999999\r\n"
    "Null=0\r\n"
    "[\xC4nderung]\r\n"
    "\xFC" "ber=ja";  // no line break at the end

// GoogleTest builds a new fixture for each TEST_F, so every test below starts with its own folder
// and an unchanged copy of kSample.
class IniFileTest : public testing::Test {
 protected:
  TempDir dir_;
  // Members are initialised in the order they are declared: dir_ must stay above path_, because
  // this initialiser already calls dir_.write.
  AnsiString path_ = dir_.write("qxlocal.ini", kSample);
};

}  // namespace

TEST_F(IniFileTest, ReadStringFollowsTheProfileRules) {
  // Read from the file, and from the content a caller has read already (no file needed).
  const TIniFile vonDatei(path_);
  // No file of this name is written, so whatever this object finds can only come from the content
  // passed in.
  const TIniFile vonInhalt(dir_.file("fehlt.ini"), kSample);
  const struct {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"DB_PATH", "DatenBank", "/srv/db/"},     // trimmed; the first of two spellings wins
      {"db_path", "DATENBANK", "/srv/db/"},     // names without regard to case
      {"DB_PATH", "Syst_INI", "/srv/sys/"},     // one pair of quotes removed
      {"DB_PATH", "Leer", ""},
      {"DB_PATH", "Quoted", " x "},             // CR alone ends the line
      {"DB_PATH", "Half", "\"open"},            // no pair, no removal
      {"DB_PATH", "Mixed", "\"a'"},
      {"DB_PATH", "OneQuote", "\""},
      {"DB_PATH", "Eq", "a=b"},                 // the first "=" splits
      {"DB_PATH", "Hidden", "dflt"},            // comment
      {"DB_PATH", "AlsoHidden", "dflt"},
      {"DB_PATH", "no equals sign here", "dflt"},
      {"DB_PATH", "Later", "dflt"},             // only the first section of a name counts
      {"DB_PATH", "top", "dflt"},               // keys before any section belong to none
      {"Drucker", "Name", "Laser \xC4rzte"},    // section name trimmed inside the brackets
      {"\xE4nderung", "\xDC" "BER", "ja"},      // accented names by the code page; no final break
      {"Fehlt", "Name", "dflt"},
      {"Leer", "x", "dflt"},
  };
  // One table runs against both objects, so reading from disk and from given content must agree.
  // The default "dflt" separates a key that is there but empty (Leer gives "") from one that is
  // not found (Hidden gives "dflt").
  for (const TIniFile* ini : {&vonDatei, &vonInhalt})
    for (const auto& c : cases)
      EXPECT_EQ(ini->ReadString(c.section, c.key, "dflt"), c.want) << ini->FileName() << ": " << c.section << "/" << c.key;
}

TEST_F(IniFileTest, SectionsAndKeys) {
  const TIniFile ini(path_);
  EXPECT_TRUE(ini.SectionExists("db_path"));
  EXPECT_TRUE(ini.SectionExists("Leer"));  // a header alone is a section
  EXPECT_FALSE(ini.SectionExists("Fehlt"));
  // Leer= has nothing after the equals sign, yet the key exists; only its value is empty.
  EXPECT_TRUE(ini.ValueExists("DB_PATH", "leer"));
  EXPECT_FALSE(ini.ValueExists("DB_PATH", "Hidden"));
  EXPECT_FALSE(ini.ValueExists("Leer", ""));
  // The keys come in file order and in the file's spelling. The later "datenbank" is not listed a
  // second time, and Later from the second [db_path] is not merged in.
  EXPECT_EQ(ini.ReadSection("DB_PATH"),
            (std::vector<AnsiString>{"DatenBank", "Syst_INI", "Leer", "Quoted", "Half", "Mixed", "OneQuote", "Eq"}));
  // An empty section and a missing one both give an empty list; only SectionExists tells them
  // apart.
  EXPECT_TRUE(ini.ReadSection("Leer").empty());
  EXPECT_TRUE(ini.ReadSection("Fehlt").empty());
}

TEST_F(IniFileTest, ReadIntegerAndReadBool) {
  const TIniFile ini(path_);
  // The whole value has to be a number that fits an int. 12abc does not count as 12, and
  // 99999999999 is beyond a 32-bit int, so both give the default -1. 0x1F is 1*16+15 = 31 and $ff
  // is 15*16+15 = 255.
  const struct {
    const char* key;
    int want;
  } cases[] = {{"Dez", 42},  {"Neg", -7},   {"Hex", 31},   {"Dollar", 255}, {"Blank", 12}, {"Junk", -1},
               {"Float", -1}, {"Empty", -1}, {"Big", -1}, {"Null", 0},     {"Missing", -1}};
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("Zahlen", c.key, -1), c.want) << c.key;
  // Any default passed here is the opposite of the expected answer where the key holds a number,
  // so falling back to it would show: 42 reads as true, 0 as false.
  EXPECT_TRUE(ini.ReadBool("Zahlen", "Dez", false));
  EXPECT_FALSE(ini.ReadBool("Zahlen", "Null", true));
  EXPECT_TRUE(ini.ReadBool("Zahlen", "Junk", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("Zahlen", "Junk", false));
  EXPECT_TRUE(ini.ReadBool("Zahlen", "Missing", true));
}

TEST(IniFileInput, DamagedFilesReadWithoutHarm) {
  TempDir dir;
  const std::string longValue(100000, 'v');
  // The strings with a NUL carry an explicit length, since a plain literal would end at the first
  // NUL; the count must be changed along with the text. A line of "[" opens another section even
  // without a closing bracket, so the K after it no longer belongs to S, while a line of "x"
  // leaves S open and K is found.
  const struct {
    const char* what;
    std::string bytes;
    const char* section;
    const char* key;
    std::string want;
  } cases[] = {
      {"long value", "[S]\r\nK=" + longValue + "\r\n", "S", "K", longValue},
      {"long junk line", "[S]\r\n" + std::string(100000, '[') + "\r\nK=1\r\n", "S", "K", "dflt"},
      {"long junk without brackets", "[S]\r\n" + std::string(100000, 'x') + "\r\nK=1\r\n", "S", "K", "1"},
      {"nul in value", std::string("[S]\r\nK=a\0b\r\n", 12), "S", "K", std::string("a\0b", 3)},
      {"nul line", std::string("[S]\r\n\0\r\nK=2", 11), "S", "K", "2"},
      {"cr only", "[S]\rA=1\rK=3\r", "S", "K", "3"},
      {"no final break", "[S]\nK=4", "S", "K", "4"},
      {"unclosed header", "[S\nK=5\n", "S", "K", "5"},
      {"empty file", "", "S", "K", "dflt"},
      {"only breaks", "\r\n\n\r", "S", "K", "dflt"},
      {"header only", "[S]", "S", "K", "dflt"},
      {"empty key", "[S]\n=6\nK=7\n", "S", "K", "7"},
      {"utf-8 bom is part of the first line", "\xEF\xBB\xBF[S]\nK=8\n", "S", "K", "dflt"},
  };
  // The two calls with dropped results only have to return: an exception from either would fail
  // the test.
  for (const auto& c : cases) {
    const AnsiString path = dir.write("bad.ini", c.bytes);
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.want) << c.what;
    (void)ini.ReadSection(c.section);
    (void)ini.ReadInteger(c.section, c.key, 0);
  }
  // For reading, a missing file or a folder in place of a file acts like an empty file. Writing to
  // such a path raises, as FailuresRaiseInOutError shows.
  const TIniFile missing(dir.file("missing.ini"));
  EXPECT_FALSE(missing.SectionExists("S"));
  EXPECT_EQ(missing.ReadString("S", "K", "dflt"), "dflt");
  const TIniFile folder(dir.path());
  EXPECT_EQ(folder.ReadString("S", "K", "dflt"), "dflt");
}

TEST(IniFileWrite, KeepsEveryOtherLineByteForByte) {
  // Each kind of line end occurs here, and section A appears twice, so a write that evened out
  // line ends or picked the wrong section would change the bytes.
  const std::string before =
      "; Kopf\n"
      "[A]\r\n"
      "  Key = old value ; note\r\n"
      "Other=\"q\"\n"
      "\r\n"
      "; about B\r\n"
      "[B]\r"
      "x=1\r"
      "[a]\r\n"
      "Key=in the second A\r\n";
  const struct {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
    // The whole file after the write. Replacing keeps the line up to and including its "=", so "
    // Key = old value ; note" becomes "  Key =neu": the file's spelling stays, the old note goes.
    // An added line goes right behind the last key, ahead of the blank line and the comment about
    // B, and ends in CR LF whatever its neighbours use.
    std::string after;
  } cases[] = {
      {"replace the first key of the first section", "a", "KEY", "neu",
       "; Kopf\n[A]\r\n  Key =neu\r\nOther=\"q\"\n\r\n; about B\r\n[B]\rx=1\r[a]\r\nKey=in the second A\r\n"},
      {"add after the section's last key", "A", "Neu", "1",
       "; Kopf\n[A]\r\n  Key = old value ; note\r\nOther=\"q\"\nNeu=1\r\n\r\n; about B\r\n[B]\rx=1\r[a]\r\n"
       "Key=in the second A\r\n"},
      {"add to a section with CR line ends", "B", "y", "2",
       "; Kopf\n[A]\r\n  Key = old value ; note\r\nOther=\"q\"\n\r\n; about B\r\n[B]\rx=1\ry=2\r\n[a]\r\n"
       "Key=in the second A\r\n"},
      {"new section at the end", "C", "k", "",
       "; Kopf\n[A]\r\n  Key = old value ; note\r\nOther=\"q\"\n\r\n; about B\r\n[B]\rx=1\r[a]\r\n"
       "Key=in the second A\r\n[C]\r\nk=\r\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const AnsiString path = dir.write("w.ini", before);
    TIniFile ini(path);
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(ReadFileBytes(path), c.after) << c.what;
    // A new object shows what reached the disk; the next check shows that the object that wrote
    // also knows the new value.
    EXPECT_EQ(TIniFile(path).ReadString(c.section, c.key, "dflt"), c.value) << c.what;
    EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.value) << c.what;
  }
}

TEST(IniFileWrite, ClosesTheLastLineAndCreatesTheFile) {
  TempDir dir;
  const AnsiString path = dir.write("w.ini", "[A]\nk=1");
  // Without a break put in first, the new key would run into the old line as "k=1j=2".
  TIniFile(path).WriteString("A", "j", "2");
  EXPECT_EQ(ReadFileBytes(path), "[A]\nk=1\r\nj=2\r\n");
  dir.write("w.ini", "[A]\nk=1");
  TIniFile(path).WriteString("Z", "j", "3");
  EXPECT_EQ(ReadFileBytes(path), "[A]\nk=1\r\n[Z]\r\nj=3\r\n");

  const AnsiString fresh = dir.file("fresh.ini");
  TIniFile ini(fresh);
  ini.WriteString("S", "K", "V");
  // The second write must find the section made by the first, or [S] would appear twice.
  ini.WriteString("S", "L", "W");
  EXPECT_EQ(ReadFileBytes(fresh), "[S]\r\nK=V\r\nL=W\r\n");
}

TEST(IniFileWrite, ReadsTheFileAgainBeforeWriting) {
  TempDir dir;
  const AnsiString path = dir.write("w.ini", "[A]\r\nk=1\r\n");
  TIniFile ini(path);
  // This changes the file behind the back of ini. A write built on content read earlier would drop
  // the line with m.
  WriteFileBytes(path, "[A]\r\nk=1\r\nm=written by someone else\r\n");
  ini.WriteString("A", "k", "2");
  EXPECT_EQ(ReadFileBytes(path), "[A]\r\nk=2\r\nm=written by someone else\r\n");
}

TEST(IniFileWrite, FailuresRaiseInOutError) {
  TempDir dir;
  // WriteString creates a missing file, but not the folders leading to it.
  EXPECT_THROW(TIniFile(dir.file("no/such/folder.ini")).WriteString("S", "K", "V"), EInOutError);
  EXPECT_THROW(TIniFile(dir.path()).WriteString("S", "K", "V"), EInOutError);
  const AnsiString path = dir.write("w.ini", "[S]\r\nK=1\r\n");
  // A line break would smuggle a new line into the file.
  EXPECT_THROW(TIniFile(path).WriteString("S", "K", "2\r\n[X]\r\nY=3"), EInOutError);
  // Section and key end up in the file as well as the value, so they are held to the same rule. A
  // lone CR or LF is enough to be refused, as either ends a line when read.
  EXPECT_THROW(TIniFile(path).WriteString("S", "K\n", "2"), EInOutError);
  EXPECT_THROW(TIniFile(path).WriteString("S\r", "K", "2"), EInOutError);
  // The refusal comes before anything is written: after three failed calls the file still has its
  // first bytes.
  EXPECT_EQ(ReadFileBytes(path), "[S]\r\nK=1\r\n");
}
