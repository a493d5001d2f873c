// The quick readers of the server's usual texts (a short whole number, a date of a
// four-digit year, a plain numeric) against the general readers they stand in for, over
// every text of a small alphabet and over tables of edge cases.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "db/PgInternal.h"
#include "platform/DateTime.h"

namespace {

// Every text of up to `length` characters of `alphabet`.
template <typename F>
void EveryText(std::string_view alphabet, std::size_t length, F&& f) {
  std::string s;
  std::vector<std::size_t> at;
  for (std::size_t n = 0; n <= length; ++n) {
    at.assign(n, 0);
    s.assign(n, alphabet[0]);
    for (;;) {
      f(std::string_view(s));
      std::size_t k = 0;
      while (k < n && ++at[k] == alphabet.size()) {
        at[k] = 0;
        s[k] = alphabet[0];
        ++k;
      }
      if (k == n) break;
      s[k] = alphabet[at[k]];
    }
  }
}

// The number from_chars reads, within 32 bits.
bool FromChars(std::string_view s, int& out) {
  long long v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

// The date reader as it read every text before it read the usual one in place.
bool Digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const char c = s[pos + k];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

bool LongIsoDate(std::string_view s, TDateTime& out) {
  const std::size_t dash = s.find('-', 1);
  if (dash == std::string_view::npos || dash < 4 || dash > 6) return false;
  int y = 0, m = 0, d = 0;
  if (!Digits(s, 0, dash, y) || s.size() != dash + 6 || s[dash + 3] != '-' || !Digits(s, dash + 1, 2, m) ||
      !Digits(s, dash + 4, 2, d))
    return false;
  return TryEncodeDate(y, m, d, out);
}

// The plain numeric reader as it read the text one character at a time.
bool CharwisePlainDecimal(std::string_view s, double& f, Currency& c) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4};
  static constexpr std::uint64_t kScale[] = {10000, 1000, 100, 10, 1};
  const bool negative = !s.empty() && s[0] == '-';
  std::size_t i = negative ? 1 : 0;
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = -1;
  for (; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<unsigned>(ch - '0');
      if (decimals >= 0 && ++decimals > 4) return false;
    } else if (ch == '.' && decimals < 0 && count > 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (count == 0 || decimals == 0) return false;
  const int places = decimals < 0 ? 0 : decimals;
  const std::uint64_t units = digits * kScale[places];
  if (units > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  const double v = static_cast<double>(digits) / kPow10[places];
  f = negative ? -v : v;
  c = Currency::FromCount(negative ? -static_cast<std::int64_t>(units) : static_cast<std::int64_t>(units));
  return true;
}

// The text of a numeric as it was written one piece after the other.
AnsiString AppendedDecimalText(std::string_view s, char separator) {
  bool negative = false;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t dot = s.find('.', i);
  std::string_view whole = s.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
  std::string_view frac = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  if (whole.empty() && frac.empty()) return AnsiString(s);
  for (char c : whole)
    if (c < '0' || c > '9') return AnsiString(s);
  for (char c : frac)
    if (c < '0' || c > '9') return AnsiString(s);
  std::size_t lead = 0;
  while (lead + 1 < whole.size() && whole[lead] == '0') ++lead;
  whole = whole.substr(lead);
  while (!frac.empty() && frac.back() == '0') frac.remove_suffix(1);
  AnsiString out;
  const bool zero = whole.find_first_not_of('0') == std::string_view::npos && frac.empty();
  if (negative && !zero) out.push_back('-');
  out.append(whole.empty() ? std::string_view("0") : whole);
  if (!frac.empty()) {
    out.push_back(separator);
    out.append(frac);
  }
  return out;
}

void CheckDecimalText(std::string_view s) {
  ASSERT_EQ(pgdb::DecimalToText(s, ','), AppendedDecimalText(s, ',')) << s;
}

// Where the quick reader answers, the general one gives the same number.
void CheckShortInt(std::string_view s) {
  int quick = 0, general = 0;
  if (pgdb::ParseShortInt(s, quick)) {
    ASSERT_TRUE(FromChars(s, general)) << s;
    ASSERT_EQ(quick, general) << s;
  }
}

void CheckDate(std::string_view s) {
  TDateTime quick, general;
  const bool q = pgdb::ParseIsoDate(s, quick);
  ASSERT_EQ(q, LongIsoDate(s, general)) << s;
  if (q) ASSERT_EQ(quick.Val, general.Val) << s;
}

void CheckPlain(std::string_view s) {
  double f1 = 0, f2 = 0;
  Currency c1, c2;
  const bool a = pgdb::ParsePlainDecimal(s, f1, c1);
  ASSERT_EQ(a, CharwisePlainDecimal(s, f2, c2)) << s;
  if (a) {
    ASSERT_EQ(std::memcmp(&f1, &f2, sizeof f1), 0) << s;
    ASSERT_EQ(c1, c2) << s;
  }
  // Each value alone: where the plain reader answers, the general one gives the same.
  Currency c3, c4;
  const bool geld = pgdb::PlainToCurrency(s, c3);
  ASSERT_EQ(geld, a) << s;
  if (geld) {
    ASSERT_TRUE(pgdb::DecimalToCurrency(s, c4)) << s;
    ASSERT_EQ(c3, c4) << s;
  }
  double f3 = 0, f4 = 0;
  const bool zahl = pgdb::PlainToDouble(s, f3);
  if (a) ASSERT_TRUE(zahl) << s;
  if (zahl) {
    ASSERT_TRUE(pgdb::ParseDouble(s, f4)) << s;
    ASSERT_EQ(std::memcmp(&f3, &f4, sizeof f3), 0) << s;
  }
}

TEST(QuickReaders, AgreeWithTheGeneralReadersOnEveryShortText) {
  EveryText("019-.+ x", 7, [](std::string_view s) {
    CheckShortInt(s);
    CheckPlain(s);
    CheckDecimalText(s);
  });
}

TEST(QuickReaders, AgreeOnTheEdgesOfTheirForms) {
  const char* const texts[] = {
      "", "-", "0", "-0", "7", "-7", "007", "+7", " 7", "7 ", "123456789", "-123456789", "999999999", "1000000000",
      "2147483647", "-2147483648", "2147483648", "0000000001", "12345678901234567890", "1.5", "1e3",
      "0.0000", "-0.0", "12.3400", "1.", ".5", "-.5", "1.2.3", "1.23456", "123456789012345", "1234567890123456",
      "12345678901.2345", "123456789012.3456", "99999999999999.9", "-999999999999999", "922337203685477.5807",
      "NaN", "Infinity", "-Infinity", "1,5", "\xd9\xa3",
  };
  for (const char* t : texts) {
    CheckShortInt(t);
    CheckPlain(t);
    CheckDecimalText(t);
  }
  // Long digit runs with a point somewhere, from a fixed seed.
  std::mt19937 rng(34);
  for (int k = 0; k < 20000; ++k) {
    std::string s = rng() % 2 ? "-" : "";
    const std::size_t whole = rng() % 18, frac = rng() % 7;
    for (std::size_t i = 0; i < whole; ++i) s += static_cast<char>('0' + rng() % 10);
    if (frac > 0) s += '.';
    for (std::size_t i = 1; i < frac; ++i) s += static_cast<char>('0' + rng() % 10);
    CheckShortInt(s);
    CheckPlain(s);
    CheckDecimalText(s);
  }
}

TEST(QuickReaders, ReadEveryScaleFourNumericAsTheCharwiseReader) {
  // The server's text of a numeric(15,4): whole digits of every length, four decimals,
  // now and then a minus sign, a leading zero or a byte out of place, from a fixed seed.
  std::mt19937 rng(35);
  const char odd[] = {'/', ':', '.', '-', '+', ' ', 'e', '\x80'};
  for (int k = 0; k < 200000; ++k) {
    std::string s = rng() % 4 == 0 ? "-" : "";
    const std::size_t whole = rng() % 14;
    for (std::size_t i = 0; i < whole; ++i) s += static_cast<char>('0' + rng() % 10);
    s += '.';
    for (int i = 0; i < 4; ++i) s += static_cast<char>('0' + rng() % 10);
    if (rng() % 8 == 0) s[rng() % s.size()] = odd[rng() % sizeof odd];
    CheckPlain(s);
    CheckDecimalText(s);
  }
}

TEST(QuickReaders, ReadFourDecimalsOfEveryByteAsTheCharwiseReader) {
  // Bytes beside the digits, at the ends of the byte range and where adding 6 carries.
  const unsigned char bytes[] = {0x00, 0x06, '/', '0', '5', '9', ':', '?', 'a', 0x7F, 0x80, 0xB0, 0xBA, 0xF0, 0xFA, 0xFF};
  for (const char* whole : {"0", "-7", "12345678901", "123456789012"})
    for (const unsigned char a : bytes)
      for (const unsigned char b : bytes)
        for (const unsigned char c : bytes)
          for (const unsigned char d : bytes) {
            std::string s = std::string(whole) + '.';
            for (const unsigned char x : {a, b, c, d}) s += static_cast<char>(x);
            CheckPlain(s);
          }
}

TEST(QuickReaders, ReadEveryDateAsTheLongWayDoes) {
  char buf[32];
  // Every day of every month number 0 to 13 in every year of four digits, and the 29th of
  // February of every year.
  for (int y = 0; y <= 9999; ++y) {
    for (int m = 0; m <= 13; ++m)
      for (int d = 0; d <= 32; ++d) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
        CheckDate(buf);
      }
  }
  // Month and day numbers beyond two digits' usual range.
  for (const char* t : {"2024-99-01", "2024-01-99", "2024-00-00", "0000-01-01", "0001-01-01", "9999-12-31"})
    CheckDate(t);
  for (int y = 0; y <= 9999; ++y) {
    std::snprintf(buf, sizeof buf, "%04d-02-29", y);
    CheckDate(buf);
  }
  // Longer years, and every character of a date replaced by a digit, a dash, a letter,
  // a blank or a sign.
  for (const char* t : {"10000-01-01", "123456-12-31", "1234567-01-01", "99-01-01", "2024-3-01", "2024-03-1",
                        "2024-03-01 ", "-2024-03-01", "2024/03/01", "infinity", "2024-03-01 BC"})
    CheckDate(t);
  const std::string base = "2024-03-01";
  for (std::size_t i = 0; i < base.size(); ++i)
    for (const char c : std::string_view("09-x +")) {
      std::string s = base;
      s[i] = c;
      CheckDate(s);
    }
}

}  // namespace

namespace {

// The byte-wise forms the word-wise checks stand in for.
bool AllAsciiBytewise(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

// The ASCII check and the comparison of keys, word by word, against byte by byte: every
// length up to 40, a byte beyond ASCII or a differing byte at every place, at every offset
// of the text in memory, and seeded random texts.
TEST(QuickReaders, CheckAndCompareTextsAsByteByByte) {
  std::string room(64 + 8, 'a');
  for (std::size_t offset = 0; offset < 8; ++offset)
    for (std::size_t n = 0; n <= 40; ++n) {
      std::string_view s(room.data() + offset, n);
      std::string other(s);
      EXPECT_TRUE(AllAscii(s)) << n;
      EXPECT_TRUE(pgdb::SameBytes(s, other)) << n;
      EXPECT_FALSE(pgdb::SameBytes(s, other + "a")) << n;
      for (std::size_t i = 0; i < n; ++i)
        for (const char c : {'\x80', '\xFF', '\x7F', 'b', '\0'}) {
          room[offset + i] = c;
          EXPECT_EQ(AllAscii(s), AllAsciiBytewise(s)) << n << ' ' << i;
          EXPECT_EQ(pgdb::SameBytes(s, other), s == other) << n << ' ' << i;
          EXPECT_EQ(pgdb::SameBytes(other, s), s == other) << n << ' ' << i;
          room[offset + i] = 'a';
        }
    }
  std::mt19937 rng(36);
  std::uniform_int_distribution<int> len(0, 60), byte(0, 255), pick(0, 3);
  for (int k = 0; k < 200000; ++k) {
    std::string a(static_cast<std::size_t>(len(rng)), ' ');
    for (char& c : a) c = static_cast<char>(pick(rng) == 0 ? byte(rng) : 'a' + pick(rng));
    std::string b = a;
    if (!b.empty() && pick(rng) != 0) b[static_cast<std::size_t>(byte(rng)) % b.size()] = static_cast<char>('a' + pick(rng));
    ASSERT_EQ(AllAscii(a), AllAsciiBytewise(a)) << a;
    ASSERT_EQ(pgdb::SameBytes(a, b), a == b) << a << '|' << b;
  }
}

// Parameter values set one after the other, of every length and width, go on the wire as
// their own text or its UTF-8 form whatever the value before was: against to_chars and
// Cp1252ToUtf8.
TEST(QuickReaders, ParametersTakeTheirWireTextWhateverCameBefore) {
  TParam p("key");
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> len(0, 40), byte(1, 255), pick(0, 3), digits(0, 9);
  for (int k = 0; k < 200000; ++k) {
    int v = static_cast<int>(rng() >> (rng() % 32));
    if (pick(rng) == 0) v = -v;
    if (pick(rng) == 0) v = static_cast<int>(rng());
    p.SetAsInteger(v);
    char buf[16];
    ASSERT_EQ(p.Wire(), std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr)) << v;
    std::string t(static_cast<std::size_t>(len(rng)), ' ');
    for (char& c : t) c = static_cast<char>(pick(rng) == 0 ? byte(rng) : '0' + digits(rng));
    p.SetAsString(t);
    ASSERT_EQ(p.Wire(), Cp1252ToUtf8(t)) << t;
  }
}
