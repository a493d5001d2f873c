// CP1252 text: literals, conversions, trimming, positions and case.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/AnsiString.h"
#include "platform/Exceptions.h"

TEST(Cp1252Literal, GivesCp1252Bytes) {
  EXPECT_EQ(AnsiString("Schließen"_cp), "Schlie\xDF" "en");
  EXPECT_EQ(AnsiString("Für € – Ä"_cp), "F\xFCr \x80 \x96 \xC4");
  EXPECT_EQ(AnsiString("§"_cp), "\xA7");
  EXPECT_EQ(AnsiString(""_cp), "");
}

TEST(Cp1252Conversion, Utf8ToCp1252) {
  const struct {
    std::string utf8;
    std::string cp;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xBC\xC3\x9F", "\xFC\xDF"},    // üß
      {"\xE2\x82\xAC", "\x80"},            // €
      {"\xC5\x82", "?"},                   // ł is not in CP1252
      {"\xF0\x9F\x98\x80x", "?x"},         // emoji
      {"\xC3", "?"},                       // truncated sequence
      {"\xC0\xAF", "?"},                   // overlong
      {"a\xFF" "b", "a?b"},                // invalid lead byte
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp) << c.utf8;
}

TEST(Cp1252Conversion, RoundTripOfEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(Trimming, DropsBytesUpTo0x20Only) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \n"), "  a");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // no-break space is above 0x20
  EXPECT_EQ(Trim("   "), "");
}

TEST(SubStringTest, IsOneBasedAndClips) {
  const struct {
    long long index, count;
    const char* want;
  } cases[] = {{1, 3, "abc"}, {4, 10, "def"}, {6, 1, "f"}, {7, 1, ""}, {0, 2, "a"},
               {-5, 10, "abcd"}, {2, 0, ""}, {2, -1, ""}};
  for (const auto& c : cases) EXPECT_EQ(SubString("abcdef", c.index, c.count), c.want) << c.index << "," << c.count;
  EXPECT_EQ(Pos("cd", "abcdef"), 3u);
  EXPECT_EQ(Pos("x", "abcdef"), 0u);
  EXPECT_EQ(Pos("", "abc"), 0u);
}

TEST(CaseTable, CoversAccentedLetters) {
  EXPECT_EQ(AnsiUpperCase("äöü ß éÿ šœž"_cp), "ÄÖÜ ß ÉŸ ŠŒŽ"_cp);
  EXPECT_EQ(AnsiLowerCase("ÄÖÜ ×"_cp), "äöü ×"_cp);
  EXPECT_TRUE(SameText("#<ZAHN>#", "#<Zahn>#"));
  EXPECT_TRUE(SameText("Schlüssel"_cp, "SCHLÜSSEL"_cp));
  EXPECT_FALSE(SameText("ab", "abc"));
}

TEST(IntegerText, ParsesLikeTheClassLibrary) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"0", true, 0},        {"  42", true, 42},       {"-17", true, -17},  {"+5", true, 5},
               {"0x1F", true, 31},    {"$ff", true, 255},       {"0xFFFFFFFF", true, -1},
               {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
               {"2147483648", false, 0}, {"12 ", false, 0},     {"abc", false, 0},   {"", false, 0},
               {"1.5", false, 0},     {"0x", false, 0},         {"99999999999999999999999", false, 0}};
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(StrToIntDef("x", 7), 7);
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'abc' is not a valid integer value");
  }
}

TEST(Utf8ToCp1252, AsciiTestOfEveryLengthAndPlace) {
  // Texts of 0 to 80 bytes, ASCII throughout or with one 'ä' (two bytes in UTF-8) or one
  // lone byte above 0x7F at every place: the word-wise test must find each.
  for (std::size_t n = 0; n <= 80; ++n) {
    std::string ascii(n, 'x');
    for (std::size_t i = 0; i < n; ++i) ascii[i] = static_cast<char>('!' + (i * 7) % 90);
    EXPECT_EQ(Utf8ToCp1252(ascii), ascii);
    AnsiString out = "alt";
    Utf8ToCp1252(ascii, out);
    EXPECT_EQ(out, ascii);
    EXPECT_EQ(Cp1252ToUtf8(ascii), ascii);
    for (std::size_t i = 0; i <= n; ++i) {
      const std::string utf8 = ascii.substr(0, i) + "\xC3\xA4" + ascii.substr(i);
      const std::string cp = ascii.substr(0, i) + "\xE4" + ascii.substr(i);
      ASSERT_EQ(Utf8ToCp1252(utf8), cp) << n << " " << i;
      ASSERT_EQ(Cp1252ToUtf8(cp), utf8) << n << " " << i;
      const std::string lone = ascii.substr(0, i) + "\x80" + ascii.substr(i);
      ASSERT_EQ(Utf8ToCp1252(lone), ascii.substr(0, i) + "?" + ascii.substr(i)) << n << " " << i;
    }
  }
}

TEST(Utf8ToCp1252, TextsOfManyCharacters) {
  // Random texts of ASCII runs, Latin-1 letters, a three-byte character CP1252 has (the euro
  // sign) and a four-byte one it lacks, against the expected bytes piece by piece.
  const struct {
    const char* utf8;
    const char* cp;
  } stuecke[] = {{"a", "a"}, {"Zahnersatz ", "Zahnersatz "}, {"\xC3\xA4", "\xE4"}, {"\xC3\x9F", "\xDF"},
                 {"\xE2\x82\xAC", "\x80"}, {"\xF0\x9F\x98\x80", "?"}, {"12345678", "12345678"}};
  std::uint64_t x = 0x2545F4914F6CDD1Dull;
  for (int runde = 0; runde < 5000; ++runde) {
    std::string utf8, cp;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const int n = static_cast<int>(x % 40);
    for (int k = 0; k < n; ++k) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      const auto& s = stuecke[x % std::size(stuecke)];
      utf8 += s.utf8;
      cp += s.cp;
    }
    ASSERT_EQ(Utf8ToCp1252(utf8), cp) << utf8;
    AnsiString out = "alt";
    Utf8ToCp1252(utf8, out);
    ASSERT_EQ(out, cp) << utf8;
  }
}

TEST(IntToStr, AsTheLibraryWritesIt) {
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 200000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const auto v = static_cast<long long>(x) >> (i % 64);
    ASSERT_EQ(IntToStr(v), std::to_string(v));
  }
  for (const long long v : {0LL, -1LL, 9LL, 10LL, -10LL, 999999999999999LL, 1000000000000000LL,
                            -9223372036854775807LL - 1, 9223372036854775807LL})
    EXPECT_EQ(IntToStr(v), std::to_string(v));
}
