// CP1252 text: literals, conversions, trimming, positions and case.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/AnsiString.h"
#include "platform/Exceptions.h"

TEST(Cp1252Literal, GivesCp1252Bytes) {
  // The literal is split because 'e' is a hex digit: in one piece, the escape would read on as
  // \xDFe. "F\xFCr" below needs no split, since 'r' ends the escape.
  EXPECT_EQ(AnsiString("Schließen"_cp), "Schlie\xDF" "en");
  EXPECT_EQ(AnsiString("Für € – Ä"_cp), "F\xFCr \x80 \x96 \xC4");
  EXPECT_EQ(AnsiString("§"_cp), "\xA7");
  EXPECT_EQ(AnsiString(""_cp), "");
}

TEST(Cp1252Conversion, Utf8ToCp1252) {
  const struct {
    // std::string rather than a char pointer, because the last case holds a zero byte at which a
    // pointer's text would end.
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
  // Zero is left out. The run includes bytes to which CP1252 assigns no character, such as 0x81;
  // they too must survive the way to UTF-8 and back.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(Trimming, DropsBytesUpTo0x20Only) {
  // The trailing 0x01 goes as well: the limit is the byte value, not a list of white space. The
  // inner blank stays.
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
  // The range is laid out first and then cut to the text: index -5 with count 10 covers positions
  // -5 to 4, of which 1 to 4 exist, giving "abcd". Index 0 with count 2 leaves just "a".
  for (const auto& c : cases) EXPECT_EQ(SubString("abcdef", c.index, c.count), c.want) << c.index << "," << c.count;
  EXPECT_EQ(Pos("cd", "abcdef"), 3u);
  EXPECT_EQ(Pos("x", "abcdef"), 0u);
  // An empty search text counts as not found, unlike std::string::find, which would report a match
  // at the start.
  EXPECT_EQ(Pos("", "abc"), 0u);
}

TEST(CaseTable, CoversAccentedLetters) {
  // The pairs lie at different distances: ä to Ä is 0x20, š to Š is 0x10, and ÿ (0xFF) goes to Ÿ
  // (0x9F). ß has no capital in CP1252 and stays.
  EXPECT_EQ(AnsiUpperCase("äöü ß éÿ šœž"_cp), "ÄÖÜ ß ÉŸ ŠŒŽ"_cp);
  // × (0xD7) sits among the capitals but is no letter; adding 0x20 blindly would turn it into ÷.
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
  // Leading blanks pass, trailing ones do not. Hex may fill all 32 bits, so 0xFFFFFFFF reads as
  // -1, while decimal 2147483648 is out of range.
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    // The value is compared only after success; the test demands nothing of v after a failure.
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
    // Gives '!' to 'z'. As 7 and 90 share no factor, the bytes of one text all differ, so a moved
    // or doubled byte shows up.
    for (std::size_t i = 0; i < n; ++i) ascii[i] = static_cast<char>('!' + (i * 7) % 90);
    EXPECT_EQ(Utf8ToCp1252(ascii), ascii);
    // The old content must be replaced, not appended to.
    AnsiString out = "alt";
    Utf8ToCp1252(ascii, out);
    EXPECT_EQ(out, ascii);
    EXPECT_EQ(Cp1252ToUtf8(ascii), ascii);
    // i == n is included, which puts the special character at the very end.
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
  // The seed is fixed, so each run tests the same texts. It must not be zero, as the shifts and
  // XORs would then yield zero forever.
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
      // Each piece is a whole character or a run of them, so the expected text is simply the
      // joined counterparts, in whatever order they come.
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
    // The cast comes before the shift to keep the sign. Shifts of 0 to 63 spread the values over
    // all lengths, from 19 digits down to 0 or -1.
    const auto v = static_cast<long long>(x) >> (i % 64);
    ASSERT_EQ(IntToStr(v), std::to_string(v));
  }
  // Values the random run may miss: sign and digit-count changes and both ends of the range. The
  // minimum is written as a difference because its magnitude does not fit a long long literal.
  for (const long long v : {0LL, -1LL, 9LL, 10LL, -10LL, 999999999999999LL, 1000000000000000LL,
                            -9223372036854775807LL - 1, 9223372036854775807LL})
    EXPECT_EQ(IntToStr(v), std::to_string(v));
}

namespace {

// The conversion one character at a time, as it was written before it went a word at a
// time: the reference for texts of every kind.
std::string Utf8ZeichenweiseNachCp1252(std::string_view in) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    // Without the cast, a signed char above 0x7F would be negative and pass as ASCII in the next
    // test.
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out.push_back(in[i++]);
      continue;
    }
    // n stays 0 for a byte that cannot lead, such as 0x80 or 0xFF, and the text then takes the
    // error path. For C3 A4, u starts as 3 and becomes (3 << 6) | 0x24 = 0xE4.
    std::size_t n = 0;
    char32_t u = 0;
    if ((c & 0xE0) == 0xC0) { n = 2; u = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; u = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; u = c & 0x07; }
    // The length check comes first, so that the loop does not read past the end of a truncated
    // sequence.
    bool ok = n != 0 && i + n <= in.size();
    for (std::size_t k = 1; ok && k < n; ++k) {
      const auto cc = static_cast<unsigned char>(in[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else u = (u << 6) | (cc & 0x3F);
    }
    // Refuses values written longer than needed (C0 AF gives 0x2F), values above 0x10FFFF (F4 90
    // 80 80) and surrogates (ED A0 80 gives 0xD800).
    if (ok && ((n == 2 && u < 0x80) || (n == 3 && u < 0x800) || (n == 4 && (u < 0x10000 || u > 0x10FFFF)) ||
               (u >= 0xD800 && u <= 0xDFFF)))
      ok = false;
    if (!ok) {
      // One '?' stands for the bad byte and the continuation bytes after it. Any other byte is
      // read afresh: C3 41 gives "?A", and C3 C3 A4 gives '?' followed by ä.
      out.push_back('?');
      ++i;
      while (i < in.size() && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    const int b = cp1252::FromUnicode(u);
    // A valid character that CP1252 lacks also becomes one '?', but here its exact length is
    // skipped.
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
    i += n;
  }
  return out;
}

}  // namespace

TEST(Utf8ToCp1252, AsTheConversionCharacterByCharacter) {
  // Texts of ASCII runs of every length, Latin-1 letters from C2 and C3, three- and four-byte
  // characters, C1 controls, and broken sequences of every kind, also at the text's end.
  static constexpr std::string_view kStuecke[] = {
      "\xC3\xA4", "\xC3\x9F", "\xC3\x80", "\xC3\xBF", "\xC2\xA7", "\xC2\xA0", "\xC2\x81", "\xC2\x80",
      "\xE2\x82\xAC", "\xE2\x80\x93", "\xE2\x84\xA2", "\xC5\x93", "\xC5\x82", "\xF0\x9F\x98\x80",
      "\x80", "\xBF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
      "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xC3\x41", "\xC3\xC3\xA4"};
  // 0x7F is the highest ASCII value, next to the limit the conversion tests for. The literal is
  // split because "ae" would count as hex digits.
  const std::string ascii = "Pr\x7F" "aeparation, Kavitaet zweiflaechig 0123456789 \t~";
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  const auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (int runde = 0; runde < 100000; ++runde) {
    std::string utf8;
    const auto teile = static_cast<int>(next() % 12);
    for (int k = 0; k < teile; ++k) {
      const std::uint64_t r = next();
      // Two of three pieces are ASCII runs of up to 11 bytes, or up to 39 when r divides by 5.
      // Separate bits of r choose length and start.
      if (r % 3 != 0) {
        const std::size_t lang = static_cast<std::size_t>((r >> 8) % (r % 5 == 0 ? 40 : 12));
        utf8 += ascii.substr(static_cast<std::size_t>((r >> 16) % 8), lang);
      } else {
        utf8 += kStuecke[(r >> 8) % std::size(kStuecke)];
      }
    }
    // The expected text comes from the whole input, because neighbouring pieces can join: a lone
    // C3 followed by a lone 80 makes a valid À.
    const std::string erwartet = Utf8ZeichenweiseNachCp1252(utf8);
    ASSERT_EQ(Utf8ToCp1252(utf8), erwartet) << utf8;
    // Alternates a short target, which often has to grow, with a long one whose leftover bytes
    // would show if it were not cut to the result.
    AnsiString out = runde % 2 == 0 ? "alt" : std::string(300, 'z');
    Utf8ToCp1252(utf8, out);
    ASSERT_EQ(out, erwartet) << utf8;
    // The text converted in its own string, whole and in part.
    AnsiString selbst = utf8;
    // Input and output share one buffer, so bytes must not be overwritten before they are read.
    Utf8ToCp1252(selbst, selbst);
    ASSERT_EQ(selbst, erwartet) << utf8;
    selbst = "12" + utf8;
    // The view starts two bytes into the target; the leading "12" is not part of the input and
    // must be gone from the result.
    Utf8ToCp1252(std::string_view(selbst).substr(2), selbst);
    ASSERT_EQ(selbst, erwartet) << utf8;
  }
}
