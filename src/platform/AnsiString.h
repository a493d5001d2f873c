// 8-bit text in the Windows-1252 code page, the string type of the whole library,
// with the helpers the class library offers on it (1-based positions, trimming, case).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using AnsiString = std::string;

namespace cp1252 {

// Code point of a CP1252 byte (undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to
// themselves, as Windows' conversion does).
char32_t ToUnicode(unsigned char c);
// Upper and lower case of one byte by the code page's letter pairs.
unsigned char ToUpper(unsigned char c);
unsigned char ToLower(unsigned char c);
// CP1252 byte of a code point, or -1 when the code page lacks it.
constexpr int FromUnicode(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  switch (u) {
    case 0x20AC: return 0x80; case 0x201A: return 0x82; case 0x0192: return 0x83;
    case 0x201E: return 0x84; case 0x2026: return 0x85; case 0x2020: return 0x86;
    case 0x2021: return 0x87; case 0x02C6: return 0x88; case 0x2030: return 0x89;
    case 0x0160: return 0x8A; case 0x2039: return 0x8B; case 0x0152: return 0x8C;
    case 0x017D: return 0x8E; case 0x2018: return 0x91; case 0x2019: return 0x92;
    case 0x201C: return 0x93; case 0x201D: return 0x94; case 0x2022: return 0x95;
    case 0x2013: return 0x96; case 0x2014: return 0x97; case 0x02DC: return 0x98;
    case 0x2122: return 0x99; case 0x0161: return 0x9A; case 0x203A: return 0x9B;
    case 0x0153: return 0x9C; case 0x017E: return 0x9E; case 0x0178: return 0x9F;
    case 0x81: return 0x81; case 0x8D: return 0x8D; case 0x8F: return 0x8F;
    case 0x90: return 0x90; case 0x9D: return 0x9D;
    default: return -1;
  }
}

// A source literal (UTF-8) turned into CP1252 bytes at compile time. A character that
// CP1252 lacks, or malformed UTF-8, stops the build.
template <std::size_t N>
struct Literal {
  char buf[N]{};
  std::size_t len = 0;
  consteval Literal(const char (&s)[N]) {
    std::size_t i = 0;
    while (i + 1 < N) {
      const auto c = static_cast<unsigned char>(s[i]);
      char32_t u = 0;
      std::size_t n = 0;
      if (c < 0x80) { u = c; n = 1; }
      else if ((c & 0xE0) == 0xC0) { u = c & 0x1F; n = 2; }
      else if ((c & 0xF0) == 0xE0) { u = c & 0x0F; n = 3; }
      else if ((c & 0xF8) == 0xF0) { u = c & 0x07; n = 4; }
      else throw "malformed UTF-8 in a CP1252 literal";
      if (i + n >= N) throw "truncated UTF-8 in a CP1252 literal";
      for (std::size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) throw "malformed UTF-8 in a CP1252 literal";
        u = (u << 6) | (cc & 0x3F);
      }
      const int b = FromUnicode(u);
      if (b < 0) throw "character outside CP1252 in a literal";
      buf[len++] = static_cast<char>(b);
      i += n;
    }
    buf[len] = '\0';
  }
};

}  // namespace cp1252

// "Schließen"_cp: the CP1252 bytes of a literal written in UTF-8 in the source.
template <cp1252::Literal L>
consteval const char* operator""_cp() {
  return L.buf;
}

// Whether a text is ASCII throughout: then it is the same in CP1252 and in UTF-8. Two
// words at a time, the last bytes in words that overlap those before, so that a short
// text takes a few instructions and a long one no branch per word.
inline bool AllAscii(std::string_view s) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const char* const p = s.data();
  const std::size_t n = s.size();
  const auto word = [p](std::size_t i) {
    std::uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    return w;
  };
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
      if (((word(i) | word(i + 8)) & kHigh) != 0) return false;
    std::uint64_t w = word(n - 8);
    if (n - i > 8) w |= word(i);
    return (w & kHigh) == 0;
  }
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + n - 4, sizeof b);
    return ((a | b) & 0x80808080u) == 0;
  }
  unsigned all = 0;
  for (std::size_t i = 0; i < n; ++i) all |= static_cast<unsigned char>(p[i]);
  return all < 0x80;
}

// UTF-8 to CP1252; a character CP1252 lacks, or a malformed sequence, becomes '?'.
AnsiString Utf8ToCp1252(std::string_view utf8);
// The same into `out`, whose room is used again.
void Utf8ToCp1252(std::string_view utf8, AnsiString& out);
// CP1252 to UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

// Trimming drops bytes up to 0x20 (blanks and control characters), compared unsigned.
AnsiString Trim(std::string_view s);
// Trim as a view into `s`.
std::string_view TrimView(std::string_view s);
// Only the blanks at both ends, as a view into `s`: the readers of number and date texts
// skip nothing else.
std::string_view TrimBlanks(std::string_view s);
AnsiString TrimLeft(std::string_view s);
AnsiString TrimRight(std::string_view s);

// Up to `count` characters from the 1-based position `index`; clipped to the text, so an
// index before 1 counts from 1 and a position past the end gives the empty text.
AnsiString SubString(std::string_view s, long long index, long long count);
// 1-based position of `sub` in `s`, 0 when it does not occur (an empty `sub` gives 0).
std::size_t Pos(std::string_view sub, std::string_view s);

// Upper and lower case by the CP1252 table (letters with accents included).
AnsiString AnsiUpperCase(std::string_view s);
AnsiString AnsiLowerCase(std::string_view s);
// Comparison without regard to case by the CP1252 table.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);

AnsiString IntToStr(long long v);
// Decimal with an optional sign, or hexadecimal written with "$" or "0x"; leading blanks
// are skipped; anything else, a value outside 32 bits included, raises EConvertError
// "'<text>' is not a valid integer value".
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int deflt);
bool TryStrToInt(std::string_view s, int& value);
