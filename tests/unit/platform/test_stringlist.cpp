// TStringList: editing, bounds, text form and files in CP1252, UTF-8 and UTF-16.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Exceptions.h"
#include "platform/StringList.h"
#include "support/TestSupport.h"

namespace {

std::vector<AnsiString> LinesOf(const TStringList& l) { return l.Lines(); }

// Adds one by one, so entries keep the given order and duplicates stay.
TStringList ListOf(std::initializer_list<const char*> lines) {
  TStringList l;
  for (const char* s : lines) l.Add(s);
  return l;
}

// Checks type and text of the exception. Any other exception passes through the handler, and
// GoogleTest reports it as a failure of the calling test.
template <typename F>
void ExpectRangeError(F f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no ERangeError, expected " << message;
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message, message);
  }
}

}  // namespace

// Every index refers to the list as the previous calls left it: after "a" goes in at 0, "d" has
// moved to 2, which is where "c" is inserted.
TEST(StringList, EditsKeepOrder) {
  TStringList l;
  EXPECT_EQ(l.Add("b"), 0);
  EXPECT_EQ(l.Add("d"), 1);
  l.Insert(0, "a");
  l.Insert(2, "c");
  l.Insert(4, "e");  // at Count: appends
  EXPECT_EQ(LinesOf(l), (std::vector<AnsiString>{"a", "b", "c", "d", "e"}));
  l.Delete(1);
  l.SetStrings(0, "A");
  EXPECT_EQ(LinesOf(l), (std::vector<AnsiString>{"A", "c", "d", "e"}));
  EXPECT_EQ(l[3], "e");
  // The list is appended to itself: only the four entries present at the start are copied, so it
  // ends at eight and does not chase its own growing end.
  l.AddStrings(l);
  EXPECT_EQ(l.Count(), 8);
  EXPECT_EQ(l.Strings(7), "e");
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

// Valid indexes run from 0 to Count - 1; Insert also takes Count itself, so with two entries 3 is
// the first position it refuses.
TEST(StringList, IndexOutsideRaisesRangeError) {
  TStringList l = ListOf({"x", "y"});
  ExpectRangeError([&] { (void)l.Strings(2); }, "List index out of bounds (2)");
  ExpectRangeError([&] { (void)l.Strings(-1); }, "List index out of bounds (-1)");
  ExpectRangeError([&] { l.SetStrings(5, "z"); }, "List index out of bounds (5)");
  ExpectRangeError([&] { l.Delete(2); }, "List index out of bounds (2)");
  ExpectRangeError([&] { l.Insert(3, "z"); }, "List index out of bounds (3)");
  ExpectRangeError([&] { (void)TStringList().Strings(0); }, "List index out of bounds (0)");
  // The refused calls must not have changed anything.
  EXPECT_EQ(LinesOf(l), (std::vector<AnsiString>{"x", "y"}));
}

// The whole entry has to match, so "Alph" is not found, and of several matches the first index is
// returned. Case folding covers the umlauts of the code page, not just ASCII.
TEST(StringList, IndexOfIgnoresCaseByTheCodePage) {
  const TStringList l = ListOf({"Alpha", "ÄRGER"_cp, "alpha"});
  EXPECT_EQ(l.IndexOf("ALPHA"), 0);
  EXPECT_EQ(l.IndexOf("ärger"_cp), 1);
  EXPECT_EQ(l.IndexOf("Alph"), -1);
  EXPECT_EQ(l.IndexOf(""), -1);
}

// The break closes a line and does not merely separate two, which keeps an empty list ("")
// distinct from a list with one empty line.
TEST(StringList, TextEndsEveryLineWithCrLf) {
  EXPECT_EQ(TStringList().Text(), "");
  EXPECT_EQ(ListOf({"a"}).Text(), "a\r\n");
  EXPECT_EQ(ListOf({"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
  EXPECT_EQ(ListOf({""}).Text(), "\r\n");
}

// CR LF counts as one break, but LF CR as two, so "a\n\rb" has an empty line in the middle. A
// break at the very end adds no further line.
TEST(StringList, SetTextSplitsAtEveryKindOfLineBreak) {
  const struct {
    // std::string with an explicit length, because a plain literal would end at the NUL that one
    // case carries inside a line.
    std::string text;
    std::vector<AnsiString> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\r\n", {""}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\r", {"", ""}},
      {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
  };
  for (const auto& c : cases) {
    // Starts with an old entry to show that SetText replaces the content, even when the new text
    // is empty.
    TStringList l = ListOf({"old"});
    l.SetText(c.text);
    EXPECT_EQ(LinesOf(l), c.lines) << testing::PrintToString(c.text);
  }
}

TEST(StringList, LoadFromFileDecodesByByteOrderMark) {
  const struct {
    const char* what;
    // Literals are split after some escapes, as in "\xDF" "e", since the e would otherwise be read
    // as a further hex digit.
    std::string bytes;
    std::vector<AnsiString> lines;
  } cases[] = {
      {"cp1252 as it is", "Gr\xFC\xDF" "e\r\n\x80 5\r\n", {"Grüße"_cp, "€ 5"_cp}},
      {"cp1252 undefined bytes", "\x81\x8D\n", {"\x81\x8D"}},
      {"utf-8 bom", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\n\xE2\x82\xAC\n\xC5\x82", {"Grüße"_cp, "€"_cp, "?"}},
      {"utf-8 bom only", "\xEF\xBB\xBF", {}},
      {"utf-16 le", std::string("\xFF\xFE" "A\0\xFC\0\r\0\n\0\xAC\x20", 12), {"Aü"_cp, "€"_cp}},
      {"utf-16 be", std::string("\xFE\xFF\0A\0\xFC\0\n\x20\xAC", 10), {"Aü"_cp, "€"_cp}},
      {"utf-16 le surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE" "x\0", 8), {"?x"}},
      {"utf-16 le lone surrogate and odd byte", std::string("\xFF\xFE\x00\xDC" "b\0" "c", 7), {"?b?"}},
      {"utf-16 le char outside cp1252", std::string("\xFF\xFE\x42\x01", 4), {"?"}},
  };
  TempDir dir;
  // Without a mark the bytes are taken over unchanged, undefined ones included. With a mark the
  // text is converted to CP1252, and each character that has no place there becomes one "?": a
  // surrogate pair gives one, a lone surrogate one, and an odd last byte one.
  for (const auto& c : cases) {
    const AnsiString path = dir.write("in.txt", c.bytes);
    TStringList l;
    l.LoadFromFile(path);
    EXPECT_EQ(LinesOf(l), c.lines) << c.what;
  }
}

TEST(StringList, SaveToFileWritesCrLfWithoutBom) {
  TempDir dir;
  const AnsiString path = dir.file("out.txt");
  TStringList l = ListOf({"Grüße"_cp, "", "x"});
  l.SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), "Gr\xFC\xDF" "e\r\n\r\nx\r\n");
  TStringList back;
  back.LoadFromFile(path);
  EXPECT_EQ(LinesOf(back), LinesOf(l));
  // Saving an empty list over the existing file must leave it empty, with no remains of the longer
  // text.
  TStringList().SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), "");
}

TEST(StringList, FileErrorsRaiseInOutError) {
  TempDir dir;
  const AnsiString missing = dir.file("missing.txt");
  TStringList l = ListOf({"kept"});
  try {
    l.LoadFromFile(missing);
    ADD_FAILURE() << "no EInOutError";
  } catch (const EInOutError& e) {
    // rfind from position 0 matches only at the start, so the rest of the message is left open.
    EXPECT_EQ(e.Message.rfind("Cannot open file \"" + missing + "\". ", 0), 0u) << e.Message;
  }
  // A failed load keeps the previous lines.
  EXPECT_EQ(LinesOf(l), (std::vector<AnsiString>{"kept"}));
  EXPECT_THROW(l.LoadFromFile(dir.path()), EInOutError);  // a folder
  EXPECT_THROW(l.LoadFromFile(""), EInOutError);
  // This file has to exist: if the path were cut at the NUL, the load below would open it and
  // succeed instead of raising.
  dir.write("in", "x");  // what a path cut at its NUL would name
  EXPECT_THROW(l.LoadFromFile(dir.file(std::string("in\0.txt", 7))), EInOutError);
  // Saving does not create missing folders.
  EXPECT_THROW(l.SaveToFile(dir.file("no/such/folder.txt")), EInOutError);
  EXPECT_THROW(l.SaveToFile(dir.path()), EInOutError);
}
