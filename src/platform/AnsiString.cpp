// CP1252 text helpers.
#include "platform/AnsiString.h"

#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cstring>
#include <functional>

#include "platform/Exceptions.h"

namespace cp1252 {

namespace {
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Case pairs of the code page: ASCII letters, the Latin-1 letters (without × and ÷, and
// ß and ÿ have no upper form in one byte except ÿ <-> Ÿ), and Š, Œ, Ž.
constexpr unsigned char Upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
  }
}

constexpr unsigned char Lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}
}  // namespace

char32_t ToUnicode(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
  return c;
}

unsigned char ToUpper(unsigned char c) { return Upper(c); }
unsigned char ToLower(unsigned char c) { return Lower(c); }

}  // namespace cp1252

namespace {

// The length of the run of ASCII bytes at the start of `s`, eight bytes at a time.
inline std::size_t AsciiRun(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + i, sizeof w);
    if (const std::uint64_t hoch = w & 0x8080808080808080ull; hoch != 0) {
      // The first byte of the word lies in its lowest bits on a little-endian machine.
      if constexpr (std::endian::native == std::endian::little)
        return i + static_cast<std::size_t>(std::countr_zero(hoch)) / 8;
      break;
    }
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

constexpr std::uint64_t kHoch = 0x8080808080808080ull;

std::uint64_t Wort(const char* p) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// A character that is not ASCII at in[i], written to o: answers the bytes it took.
std::size_t NichtAscii(std::string_view in, std::size_t i, char*& o) {
  const auto c = static_cast<unsigned char>(in[i]);
  std::size_t n = 0;
  char32_t u = 0;
  if ((c & 0xE0) == 0xC0) { n = 2; u = c & 0x1F; }
  else if ((c & 0xF0) == 0xE0) { n = 3; u = c & 0x0F; }
  else if ((c & 0xF8) == 0xF0) { n = 4; u = c & 0x07; }
  bool ok = n != 0 && i + n <= in.size();
  for (std::size_t k = 1; ok && k < n; ++k) {
    const auto cc = static_cast<unsigned char>(in[i + k]);
    if ((cc & 0xC0) != 0x80) ok = false;
    else u = (u << 6) | (cc & 0x3F);
  }
  // Overlong forms and surrogates are malformed.
  if (ok && ((n == 2 && u < 0x80) || (n == 3 && u < 0x800) || (n == 4 && (u < 0x10000 || u > 0x10FFFF)) ||
             (u >= 0xD800 && u <= 0xDFFF)))
    ok = false;
  if (!ok) {
    *o++ = '?';
    // The continuation bytes of the broken sequence go with it.
    std::size_t k = 1;
    while (i + k < in.size() && (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80) ++k;
    return k;
  }
  const int b = cp1252::FromUnicode(u);
  *o++ = b < 0 ? '?' : static_cast<char>(b);
  return n;
}

// A text that is not ASCII throughout.
void NichtAsciiText(std::string_view in, AnsiString& out) {
  const std::size_t size = in.size();
  const char* const p = in.data();
  // Every character takes at most as many bytes in CP1252 as in UTF-8, so the output never
  // runs ahead of the input; eight bytes more let every ASCII run be stored in whole words,
  // the next characters overwriting what a word stored beyond the run.
  out.resize(size + 8);
  char* const anfang = out.data();
  char* o = anfang;
  std::size_t i = 0;
  while (i < size) {
    // The ASCII run from i, a word at a time.
    if constexpr (std::endian::native == std::endian::little) {
      for (;;) {
        std::uint64_t w = 0;
        std::size_t rest = size - i;
        if (rest >= 8) {
          w = Wort(p + i);
          rest = 8;
        } else {
          // Fewer than eight bytes left: a short text byte by byte, a longer one's last
          // bytes as the top of its last word.
          if (size < 8) {
            while (i < size && static_cast<unsigned char>(p[i]) < 0x80) *o++ = p[i++];
            break;
          }
          w = Wort(p + size - 8) >> (8 * (8 - rest));
        }
        std::memcpy(o, &w, sizeof w);
        const std::uint64_t hoch = w & kHoch;
        const std::size_t k = hoch == 0 ? rest : static_cast<std::size_t>(std::countr_zero(hoch)) / 8;
        o += k;
        i += k;
        if (k < 8 || i == size) break;
      }
    } else {
      while (i < size && static_cast<unsigned char>(p[i]) < 0x80) *o++ = p[i++];
    }
    if (i == size) break;
    // ä, ö, ü, ß and the other letters of Latin-1 from U+00C0 on: C3 and one byte.
    if (static_cast<unsigned char>(p[i]) == 0xC3 && i + 1 < size &&
        (static_cast<unsigned char>(p[i + 1]) & 0xC0) == 0x80) {
      *o++ = static_cast<char>(0xC0 | (static_cast<unsigned char>(p[i + 1]) & 0x3F));
      i += 2;
      continue;
    }
    i += NichtAscii(in, i, o);
  }
  out.resize(static_cast<std::size_t>(o - anfang));
}

}  // namespace

// Most texts of the database are ASCII throughout: they are their own CP1252.
AnsiString Utf8ToCp1252(std::string_view in) {
  if (AllAscii(in)) return AnsiString(in);
  AnsiString out;
  NichtAsciiText(in, out);
  return out;
}

void Utf8ToCp1252(std::string_view in, AnsiString& out) {
  if (AllAscii(in)) {
    out.assign(in);
    return;
  }
  // A text in `out` itself is read from a copy: `out` grows before it is written.
  const std::less<const char*> vor;
  if (!vor(in.data(), out.data()) && !vor(out.data() + out.size(), in.data())) {
    const std::string kopie(in);
    NichtAsciiText(kopie, out);
    return;
  }
  NichtAsciiText(in, out);
}

std::string Cp1252ToUtf8(std::string_view in) {
  if (AsciiRun(in) == in.size()) return std::string(in);
  std::string out;
  out.reserve(in.size() + in.size() / 8);
  for (const char ch : in) {
    const char32_t u = cp1252::ToUnicode(static_cast<unsigned char>(ch));
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

namespace {
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }
}  // namespace

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
  return s;
}

AnsiString Trim(std::string_view s) { return AnsiString(TrimView(s)); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

AnsiString TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return AnsiString(s.substr(b));
}

AnsiString TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return AnsiString(s.substr(0, e));
}

AnsiString SubString(std::string_view s, long long index, long long count) {
  if (count <= 0) return {};
  if (index < 1) {
    count += index - 1;
    index = 1;
    if (count <= 0) return {};
  }
  const auto size = static_cast<long long>(s.size());
  if (index > size) return {};
  const long long avail = size - index + 1;
  return AnsiString(s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count < avail ? count : avail)));
}

std::size_t Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const auto p = s.find(sub);
  return p == std::string_view::npos ? 0 : p + 1;
}

AnsiString AnsiUpperCase(std::string_view s) {
  AnsiString out(s);
  for (char& c : out) c = static_cast<char>(cp1252::ToUpper(static_cast<unsigned char>(c)));
  return out;
}

AnsiString AnsiLowerCase(std::string_view s) {
  AnsiString out(s);
  for (char& c : out) c = static_cast<char>(cp1252::ToLower(static_cast<unsigned char>(c)));
  return out;
}

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int x = cp1252::ToUpper(static_cast<unsigned char>(a[i]));
    const int y = cp1252::ToUpper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

AnsiString IntToStr(long long v) {
  // Written on the stack, then into the string at its length (no allocation up to
  // fifteen characters).
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return AnsiString(buf, static_cast<std::size_t>(r.ptr - buf));
}

bool TryStrToInt(std::string_view s, int& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  unsigned long long mag = 0;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(first, last, mag, base);
  if (ec != std::errc() || ptr != last) return false;
  if (base == 16) {
    // Hexadecimal text is the bit pattern of a 32-bit value, as the class library reads it.
    if (mag > 0xFFFFFFFFull) return false;
    auto v = static_cast<long long>(static_cast<int>(static_cast<unsigned int>(mag)));
    value = static_cast<int>(neg ? -v : v);
    return true;
  }
  if (mag > static_cast<unsigned long long>(INT_MAX) + 1) return false;
  const long long v = neg ? -static_cast<long long>(mag) : static_cast<long long>(mag);
  if (v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view s) {
  int v = 0;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + AnsiString(s) + "' is not a valid integer value");
  return v;
}

int StrToIntDef(std::string_view s, int deflt) {
  int v = 0;
  return TryStrToInt(s, v) ? v : deflt;
}
