// The converters between the database's UTF-8 and the library's CP1252, and the case
// rules of the code page, on any bytes. Input: the bytes, read both as UTF-8 and as CP1252.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/AnsiString.h"

namespace {

// Well-formed UTF-8 without overlong forms, surrogates or code points above U+10FFFF.
bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    char32_t u = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      u = (u << 6) | (cc & 0x3F);
    }
    if ((n == 2 && u < 0x80) || (n == 3 && u < 0x800) || (n == 4 && u < 0x10000) || u > 0x10FFFF ||
        (u >= 0xD800 && u <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

// The conversion one character at a time: one CP1252 byte for each well-formed character
// ('?' where the code page lacks it), one '?' for each broken sequence with its
// continuation bytes.
std::string Zeichenweise(std::string_view in) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto c = static_cast<unsigned char>(in[i]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n != 0 && i + n <= in.size() && IsUtf8(in.substr(i, n))) {
      char32_t u = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
      for (std::size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
      const int b = cp1252::FromUnicode(u);
      out.push_back(b < 0 ? '?' : static_cast<char>(b));
      i += n;
      continue;
    }
    out.push_back('?');
    ++i;
    while (i < in.size() && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80) ++i;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Every CP1252 text has a UTF-8 form that comes back byte for byte.
  const std::string utf8 = Cp1252ToUtf8(bytes);
  FUZZ_CHECK(IsUtf8(utf8));
  FUZZ_CHECK(Utf8ToCp1252(utf8) == bytes);

  // Any bytes from the database give one CP1252 character per character or broken
  // sequence; what is well-formed and in the code page survives the way back.
  const AnsiString cp = Utf8ToCp1252(bytes);
  FUZZ_CHECK(cp == Zeichenweise(bytes));
  AnsiString wieder = "alt";
  Utf8ToCp1252(bytes, wieder);
  FUZZ_CHECK(wieder == cp);
  FUZZ_CHECK(cp.size() <= bytes.size());
  if (IsUtf8(bytes) && cp.find('?') == AnsiString::npos) FUZZ_CHECK(Cp1252ToUtf8(cp) == bytes);
  if (!IsUtf8(bytes)) FUZZ_CHECK(cp.find('?') != AnsiString::npos);

  // Case: one byte for one, and the comparison that ignores case sees no difference.
  const AnsiString upper = AnsiUpperCase(bytes);
  const AnsiString lower = AnsiLowerCase(bytes);
  FUZZ_CHECK(upper.size() == bytes.size() && lower.size() == bytes.size());
  FUZZ_CHECK(SameText(bytes, upper) && SameText(bytes, lower) && CompareText(upper, lower) == 0);
  FUZZ_CHECK(AnsiUpperCase(upper) == upper && AnsiLowerCase(lower) == lower);
  return 0;
}
