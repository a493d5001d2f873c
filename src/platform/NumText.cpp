// Number texts of the locale. Floating values go through their decimal digits (18
// significant digits, as the class library's extended conversion produces them) and are
// rounded half away from zero on those digits; money is written from its exact count.
// Every text is built in one buffer, without a string per digit group.
#include "NumText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "CFloat.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Wide.h"

namespace {

constexpr int MaxDigits = 18;

// A number text built on the stack (the longest, eighteen digits with their separators
// and as many decimals, needs about fifty bytes): most fit the string's own small buffer,
// so that a money text costs no allocation.
class Ziffern {
 public:
  void push_back(char c) { Room(1)[0] = c; ++n_; }
  void append(std::string_view s) {
    std::memcpy(Room(s.size()), s.data(), s.size());
    n_ += s.size();
  }
  void append(const char* p, std::size_t len) { append(std::string_view(p, len)); }
  void append(const char* first, const char* last) {
    append(std::string_view(first, static_cast<std::size_t>(last - first)));
  }
  void append(std::size_t count, char c) {
    std::memset(Room(count), c, count);
    n_ += count;
  }
  AnsiString str() const { return AnsiString(buf_, n_); }

 private:
  char* Room(std::size_t len) {
    if (len > sizeof buf_ - n_) throw ERangeError("Number text too long");
    return buf_ + n_;
  }
  char buf_[96];
  std::size_t n_ = 0;
};

// value = 0.d1d2d3... * 10^exp with at most 18 significant digits; no digits means zero.
// Trailing zeros are dropped.
struct Decimal {
  bool neg = false;
  char digits[MaxDigits];
  int count = 0;
  int exp = 0;
};

void StripZeros(Decimal& d) {
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) {
    d.neg = false;
    d.exp = 0;
  }
}

// The 18 significant digits of the value, correctly rounded from its binary value. A value
// that a double holds (every value the fields and the products give) takes the double's
// conversion, which writes the same digits as the long double's without the C library's
// printf behind it.
Decimal ToDecimal(long double value) {
  Decimal d;
  d.neg = std::signbit(value);
  if (value == 0) {
    d.neg = false;
    return d;
  }
  char buf[64];
  const long double mag = std::fabs(value);
  const auto asDouble = static_cast<double>(mag);
  const auto res = static_cast<long double>(asDouble) == mag
                       ? std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, MaxDigits - 1)
                       : std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, MaxDigits - 1);
  // "d.ddddde[+-]xx"
  const char* p = buf;
  const char* const end = res.ptr;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  int ex = 0;
  if (p < end) ++p;
  const bool negExp = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  for (; p < end; ++p) ex = ex * 10 + (*p - '0');
  d.exp = (negExp ? -ex : ex) + 1;
  StripZeros(d);
  return d;
}

// Keeps `n` significant digits (n may be 0 or negative), half away from zero.
void RoundTo(Decimal& d, int n) {
  if (d.count <= n) return;
  if (n < 0) {
    d.count = 0;
    StripZeros(d);
    return;
  }
  const bool up = d.digits[n] >= '5';
  d.count = n;
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // All nines: one digit "1" a place further up (the zeros go as trailing zeros).
      d.digits[0] = '1';
      d.count = 1;
      ++d.exp;
    }
  }
  StripZeros(d);
}

// Integer digits with the thousands separator.
void AppendGrouped(Ziffern& out, std::string_view intDigits) {
  const char sep = FormatSettings().ThousandSeparator;
  const std::size_t n = intDigits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(sep);
    out.push_back(intDigits[i]);
  }
}

void AppendInt(Ziffern& out, std::uint64_t v, bool grouped) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const std::string_view digits(buf, static_cast<std::size_t>(r.ptr - buf));
  if (grouped) AppendGrouped(out, digits);
  else out.append(digits);
}

// The integer digits of a rounded decimal ("0" below one), then the decimals it has after
// the separator, padded with zeros to `decimals`. The exponent is at most 18 here: a
// larger value is written in the scientific form.
void AppendFixed(Ziffern& out, const Decimal& d, int decimals, bool grouped) {
  char intDigits[MaxDigits + 1];
  std::size_t ni = 0;
  if (d.exp <= 0) intDigits[ni++] = '0';
  for (int i = 0; i < d.exp; ++i) intDigits[ni++] = i < d.count ? d.digits[i] : '0';
  if (grouped) AppendGrouped(out, std::string_view(intDigits, ni));
  else out.append(intDigits, ni);
  const int have = d.count > d.exp ? d.count - d.exp : 0;
  if (have == 0 && decimals == 0) return;
  out.push_back(FormatSettings().DecimalSeparator);
  for (int i = d.exp; i < d.count; ++i) out.push_back(i < 0 ? '0' : d.digits[i]);
  if (have < decimals) out.append(static_cast<std::size_t>(decimals - have), '0');
}

AnsiString Scientific(const Decimal& d, int minMantissa, bool plusSign, int minExpDigits) {
  Ziffern out;
  if (d.neg) out.push_back('-');
  out.push_back(d.count == 0 ? '0' : d.digits[0]);
  const int mantissa = std::max(d.count == 0 ? 1 : d.count, minMantissa);
  if (mantissa > 1) {
    out.push_back(FormatSettings().DecimalSeparator);
    for (int i = 1; i < mantissa; ++i) out.push_back(i < d.count ? d.digits[i] : '0');
  }
  const int e = d.count == 0 ? 0 : d.exp - 1;
  out.push_back('E');
  if (e < 0) out.push_back('-');
  else if (plusSign) out.push_back('+');
  char buf[12];
  const auto r = std::to_chars(buf, buf + sizeof buf, e < 0 ? -e : e);
  const auto n = static_cast<int>(r.ptr - buf);
  if (n < minExpDigits) out.append(static_cast<std::size_t>(minExpDigits - n), '0');
  out.append(buf, r.ptr);
  return out.str();
}

AnsiString General(Decimal d, int precision) {
  RoundTo(d, precision);
  if (d.count == 0) return "0";
  if (d.exp > precision || d.exp < -4) return Scientific(d, 0, false, 0);
  Ziffern out;
  if (d.neg) out.push_back('-');
  AppendFixed(out, d, 0, false);
  return out.str();
}

// The fixed form of a double with at most four decimals and fifteen digits, without its
// eighteen digits: the value times 10^digits is exact in a long double (the double's 53
// bits times 5^4 fit its 64), and the first dropped decimal of the eighteen digits is
// the one of that exact product unless the product lies within their rounding of a half
// unit. False there, and for a value too large for the precision: the digits decide.
bool FixedOfDouble(double value, int precision, int digits, bool grouped, Ziffern& out) {
  static constexpr long double kPow10[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L,
                                           1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};
  if (digits > 4 || precision > 15) return false;
  const long double y = std::fabs(static_cast<long double>(value) * kPow10[digits]);
  if (!(y < kPow10[precision])) return false;
  const auto whole = static_cast<std::uint64_t>(y);
  const long double frac = y - static_cast<long double>(whole);
  // Half a unit of the eighteenth digit, doubled for safety, in units of the last kept decimal.
  int wholeDigits = 0;
  for (std::uint64_t w = whole; w != 0; w /= 10) ++wholeDigits;
  const long double margin = 2 * 0.5L * kPow10[wholeDigits] / 1e18L;
  if (std::fabs(frac - 0.5L) <= margin) return false;
  const std::uint64_t rounded = whole + (frac > 0.5L ? 1 : 0);
  if (!(static_cast<long double>(rounded) < kPow10[precision])) return false;
  const auto unit = static_cast<std::uint64_t>(kPow10[digits]);
  if (std::signbit(value) && rounded != 0) out.push_back('-');
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, rounded / unit);
  if (grouped) AppendGrouped(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  else out.append(buf, r.ptr);
  if (digits > 0) {
    out.push_back(FormatSettings().DecimalSeparator);
    std::uint64_t f = rounded % unit;
    char d[4];
    for (int i = digits - 1; i >= 0; --i) {
      d[i] = static_cast<char>('0' + f % 10);
      f /= 10;
    }
    out.append(d, static_cast<std::size_t>(digits));
  }
  return true;
}

// The shortest digits that read back as the double: when there are at most `precision`
// (at most 15) of them, they are what rounding its eighteen digits to `precision` gives,
// since a normal double lies within a fraction of a unit of its fifteenth digit from
// them (a subnormal one has fewer bits, and its shortest digits are further away).
bool ShortestOfDouble(double value, int precision, Decimal& d) {
  if (precision > 15 || !std::isnormal(value)) return false;
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  Decimal s;
  s.neg = std::signbit(value);
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') s.digits[s.count++] = *p;
  int ex = 0;
  if (p < res.ptr) ++p;
  const bool negExp = p < res.ptr && *p == '-';
  if (p < res.ptr && (*p == '-' || *p == '+')) ++p;
  for (; p < res.ptr; ++p) ex = ex * 10 + (*p - '0');
  s.exp = (negExp ? -ex : ex) + 1;
  StripZeros(s);
  if (s.count > precision) return false;
  d = s;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void NotAFloat(std::string_view s) {
  throw EConvertError("'" + AnsiString(s) + "' is not a valid floating point value");
}

}  // namespace

AnsiString FloatToStrFAllgemein(long double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, MaxDigits);
  digits = std::clamp(digits, 0, MaxDigits);
  const auto asDouble = static_cast<double>(value);
  const bool isDouble = static_cast<long double>(asDouble) == value;
  if (isDouble && value != 0) {
    if (format == TFloatFormat::ffGeneral) {
      // A whole number of at most `precision` digits is its own text.
      if (std::fabs(asDouble) < 1e15 && std::trunc(asDouble) == asDouble) {
        const auto ganz = static_cast<std::uint64_t>(std::fabs(asDouble));
        char buf[24];
        char* p = buf;
        if (asDouble < 0) *p++ = '-';
        p = std::to_chars(p, buf + sizeof buf, ganz).ptr;
        if (p - buf - (asDouble < 0 ? 1 : 0) <= precision) return AnsiString(buf, p);
      }
      Decimal s;
      if (ShortestOfDouble(asDouble, precision, s)) return General(s, precision);
    } else if (format != TFloatFormat::ffExponent) {
      Ziffern out;
      if (FixedOfDouble(asDouble, precision, digits, format != TFloatFormat::ffFixed, out)) return out.str();
    }
  }
  Decimal d = ToDecimal(value);
  switch (format) {
    case TFloatFormat::ffGeneral:
      return General(d, precision);
    case TFloatFormat::ffExponent:
      RoundTo(d, precision);
      return Scientific(d, precision, true, std::min(digits, 4));
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      // No caller asks for the currency format; it is written as the number format.
      if (d.exp > precision) return General(d, precision);
      RoundTo(d, std::min(precision, d.exp + digits));
      if (d.exp > precision) return General(d, precision);
      Ziffern out;
      if (d.neg) out.push_back('-');
      AppendFixed(out, d, digits, format != TFloatFormat::ffFixed);
      return out.str();
    }
  }
  return General(d, precision);
}

AnsiString FloatToStr(long double value) {
  // A whole number below 10^15 that a double holds is its own text, as in the general way.
  const auto asDouble = static_cast<double>(value);
  if (static_cast<long double>(asDouble) == value && std::fabs(asDouble) < 1e15) {
    const auto ganz = static_cast<std::int64_t>(asDouble);
    if (static_cast<double>(ganz) == asDouble) {
      char buf[24];
      const auto r = std::to_chars(buf, buf + sizeof buf, ganz);
      return AnsiString(buf, static_cast<std::size_t>(r.ptr - buf));
    }
  }
  return FloatToStrFAllgemein(value, TFloatFormat::ffGeneral, 15, 0);
}

namespace {

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> kPaare = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The `n` bytes before `ende` as a string; the buffer goes on for 15 bytes after `ende`.
// A text of up to 15 bytes (the string's own room, every money text of the tables) is
// copied as 15 bytes at once and the string cut to it, without a call: made of 15 blanks
// (a constant size), one named string returned (no copy on the way out).
[[gnu::always_inline]] inline AnsiString TextVorEnde(const char* ende, std::size_t n) {
  AnsiString s(15, ' ');
  if (n > 15) {
    s.assign(ende - n, n);
    return s;
  }
  std::memcpy(s.data(), ende - n, 15);
  s.resize(n);
  return s;
}

// ffFixed and ffNumber with `Digits` (0 to 4) decimals, the money forms of the tables: the
// text written backwards into a buffer on the stack, the same as CurrToStrFAllgemein.
template <int Digits>
AnsiString FesteGeldform(Currency value, bool grouped) {
  constexpr std::uint64_t kTeiler = Digits == 0 ? 10000 : Digits == 1 ? 1000 : Digits == 2 ? 100 : Digits == 3 ? 10 : 1;
  constexpr std::uint64_t kEinheit = Currency::Scale / kTeiler;  // 10^Digits
  const bool neg = value.Val < 0;
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(value.Val) : static_cast<std::uint64_t>(value.Val);
  std::uint64_t whole = mag / Currency::Scale;
  const std::uint64_t frac = mag % Currency::Scale;
  // Half away from zero at the last kept decimal.
  std::uint64_t kept = frac / kTeiler;
  if constexpr (kTeiler > 1)
    if ((frac % kTeiler) * 2 >= kTeiler) ++kept;
  if (kept >= kEinheit) {
    kept -= kEinheit;
    ++whole;
  }
  const bool zeigtMinus = neg && (whole != 0 || kept != 0);
  const TFormatSettings& fs = FormatSettings();
  // The text ends at `end`; the 16 bytes after it are for TextVorEnde's copy.
  char buf[64];
  char* const end = buf + 48;
  std::memset(end, 0, 16);
  char* p = end;
  if constexpr (Digits == 2) {
    p -= 2;
    p[0] = kPaare[static_cast<std::size_t>(kept) * 2];
    p[1] = kPaare[static_cast<std::size_t>(kept) * 2 + 1];
  } else {
    for (int i = 0; i < Digits; ++i) {
      *--p = static_cast<char>('0' + kept % 10);
      kept /= 10;
    }
  }
  if constexpr (Digits > 0) *--p = fs.DecimalSeparator;
  if (!grouped) {
    // Two digits at a time, then the last one.
    while (whole >= 100) {
      const std::size_t paar = static_cast<std::size_t>(whole % 100) * 2;
      whole /= 100;
      p -= 2;
      p[0] = kPaare[paar];
      p[1] = kPaare[paar + 1];
    }
    if (whole >= 10) {
      p -= 2;
      p[0] = kPaare[static_cast<std::size_t>(whole) * 2];
      p[1] = kPaare[static_cast<std::size_t>(whole) * 2 + 1];
    } else {
      *--p = static_cast<char>('0' + whole);
    }
  } else {
    int n = 0;
    do {
      if (n != 0 && n % 3 == 0) *--p = fs.ThousandSeparator;
      *--p = static_cast<char>('0' + whole % 10);
      whole /= 10;
      ++n;
    } while (whole != 0);
  }
  if (zeigtMinus) *--p = '-';
  return TextVorEnde(end, static_cast<std::size_t>(end - p));
}

constexpr long double kPow10L[] = {1e0L, 1e1L, 1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                   1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};
constexpr std::uint64_t kPow10U[] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};
// Half a unit of the eighteenth digit, doubled, in units of the last kept decimal, for an
// integer part of 0 to 15 digits (the margin of FixedOfDouble).
constexpr long double kRand[] = {
    1e0L / 1e18L,  1e1L / 1e18L,  1e2L / 1e18L,  1e3L / 1e18L,  1e4L / 1e18L,  1e5L / 1e18L,
    1e6L / 1e18L,  1e7L / 1e18L,  1e8L / 1e18L,  1e9L / 1e18L,  1e10L / 1e18L, 1e11L / 1e18L,
    1e12L / 1e18L, 1e13L / 1e18L, 1e14L / 1e18L, 1e15L / 1e18L};

// The number of decimal digits of `w`, none for zero.
int Stellen(std::uint64_t w) {
  const int t = (std::bit_width(w) * 1233) >> 12;  // bit_width * log10(2), rounded down
  return t + (w >= kPow10U[t] ? 1 : 0);
}

// ffFixed with `Digits` (0 to 4) decimals of a value a double holds, with an integer part
// of at most `precision` (at most 15) digits: FixedOfDouble's rule, the text written
// backwards so that it ends before `end`. Answers where it begins, or nullptr where the
// rule leaves the value to its eighteen digits.
template <int Digits>
char* FesteZahl(double value, int precision, char* end) {
  constexpr std::uint64_t kEinheit = kPow10U[Digits];
  const long double y = std::fabs(static_cast<long double>(value) * kPow10L[Digits]);
  if (!(y < kPow10L[precision])) return nullptr;
  // Below 10^15: the signed conversion is exact and needs no test for the upper half.
  const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(y));
  const long double frac = y - static_cast<long double>(whole);
  if (std::fabs(frac - 0.5L) <= kRand[Stellen(whole)]) return nullptr;
  const std::uint64_t rounded = whole + (frac > 0.5L ? 1 : 0);
  if (rounded >= kPow10U[precision]) return nullptr;
  std::uint64_t ganz = rounded / kEinheit;
  char* p = end;
  if constexpr (Digits > 0) {
    std::uint64_t f = rounded % kEinheit;
    if constexpr (Digits % 2 != 0) {
      *--p = static_cast<char>('0' + f % 10);
      f /= 10;
    }
    for (int i = 0; i < Digits / 2; ++i) {
      const std::size_t paar = static_cast<std::size_t>(f % 100) * 2;
      f /= 100;
      p -= 2;
      p[0] = kPaare[paar];
      p[1] = kPaare[paar + 1];
    }
    *--p = FormatSettings().DecimalSeparator;
  }
  while (ganz >= 100) {
    const std::size_t paar = static_cast<std::size_t>(ganz % 100) * 2;
    ganz /= 100;
    p -= 2;
    p[0] = kPaare[paar];
    p[1] = kPaare[paar + 1];
  }
  if (ganz >= 10) {
    p -= 2;
    p[0] = kPaare[static_cast<std::size_t>(ganz) * 2];
    p[1] = kPaare[static_cast<std::size_t>(ganz) * 2 + 1];
  } else {
    *--p = static_cast<char>('0' + ganz);
  }
  if (std::signbit(value) && rounded != 0) *--p = '-';
  return p;
}

}  // namespace

AnsiString FloatToStrF(long double value, TFloatFormat format, int precision, int digits) {
  // The fixed form with up to four decimals, as the tables write rates and counts.
  if (format == TFloatFormat::ffFixed && digits >= 0 && digits <= 4 && precision <= 15) {
    const auto asDouble = static_cast<double>(value);
    if (static_cast<long double>(asDouble) == value) {
      const int p = precision < 1 ? 1 : precision;
      char buf[32];
      char* const end = buf + sizeof buf;
      char* anfang = nullptr;
      switch (digits) {
        case 0: anfang = FesteZahl<0>(asDouble, p, end); break;
        case 1: anfang = FesteZahl<1>(asDouble, p, end); break;
        case 2: anfang = FesteZahl<2>(asDouble, p, end); break;
        case 3: anfang = FesteZahl<3>(asDouble, p, end); break;
        default: anfang = FesteZahl<4>(asDouble, p, end); break;
      }
      if (anfang != nullptr) return AnsiString(anfang, static_cast<std::size_t>(end - anfang));
    }
  }
  return FloatToStrFAllgemein(value, format, precision, digits);
}

AnsiString CurrToStrF(Currency value, TFloatFormat format, int digits) {
  if (format == TFloatFormat::ffFixed || format == TFloatFormat::ffNumber) {
    const bool grouped = format == TFloatFormat::ffNumber;
    switch (digits) {
      case 0: return FesteGeldform<0>(value, grouped);
      case 1: return FesteGeldform<1>(value, grouped);
      case 2: return FesteGeldform<2>(value, grouped);
      case 3: return FesteGeldform<3>(value, grouped);
      case 4: return FesteGeldform<4>(value, grouped);
      default: break;
    }
  }
  return CurrToStrFAllgemein(value, format, digits);
}

AnsiString CurrToStrFAllgemein(Currency value, TFloatFormat format, int digits) {
  digits = std::clamp(digits, 0, MaxDigits);
  if (format == TFloatFormat::ffExponent)
    return FloatToStrF(static_cast<long double>(value.Val) / Currency::Scale, format, MaxDigits, digits);
  const bool neg = value.Val < 0;
  // Magnitude as unsigned, so that the most negative count has one too.
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(value.Val) : static_cast<std::uint64_t>(value.Val);
  std::uint64_t whole = mag / Currency::Scale;
  std::uint64_t frac = mag % Currency::Scale;  // four decimals
  int fracDigits = 4;
  if (format == TFloatFormat::ffGeneral) {
    while (fracDigits > 0 && frac % 10 == 0) {
      frac /= 10;
      --fracDigits;
    }
  } else if (digits < 4) {
    std::uint64_t div = 1;
    for (int i = digits; i < 4; ++i) div *= 10;
    std::uint64_t kept = frac / div;
    if ((frac % div) * 2 >= div) ++kept;
    const std::uint64_t unit = Currency::Scale / div;  // 10^digits
    if (kept >= unit) {
      kept -= unit;
      ++whole;
    }
    frac = kept;
    fracDigits = digits;
  }
  Ziffern out;
  if (neg && (whole != 0 || frac != 0)) out.push_back('-');
  AppendInt(out, whole, format == TFloatFormat::ffNumber || format == TFloatFormat::ffCurrency);
  if (fracDigits > 0) {
    out.push_back(FormatSettings().DecimalSeparator);
    char buf[4] = {'0', '0', '0', '0'};
    for (int i = fracDigits - 1; i >= 0; --i) {
      buf[i] = static_cast<char>('0' + frac % 10);
      frac /= 10;
    }
    out.append(buf, static_cast<std::size_t>(fracDigits));
    if (format != TFloatFormat::ffGeneral && digits > 4) out.append(static_cast<std::size_t>(digits - 4), '0');
  }
  return out.str();
}

AnsiString CurrToStr(Currency value) { return CurrToStrF(value, TFloatFormat::ffGeneral, 0); }

bool TryStrToCurr(std::string_view s, Currency& value) {
  std::string_view t = TrimBlanks(s);
  bool neg = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    neg = t.front() == '-';
    t.remove_prefix(1);
  }
  const char sep = FormatSettings().DecimalSeparator;
  // Exact: the whole part and up to four decimals as one count; the digits after them
  // round to the nearest count, ties to even, as every conversion to Currency.
  wide::U128 count;
  int decimals = 0;
  bool any = false, inFrac = false, half = false, aboveHalf = false;
  for (char c : t) {
    if (c == sep && !inFrac) {
      inFrac = true;
      continue;
    }
    if (!IsDigit(c)) return false;
    any = true;
    const unsigned d = static_cast<unsigned>(c - '0');
    if (!inFrac) {
      count = count * 10 + d;
      if (count > wide::U128(1, 0)) return false;
    } else if (decimals < 4) {
      count = count * 10 + d;
      ++decimals;
    } else if (decimals == 4) {
      half = d == 5;
      aboveHalf = d > 5;
      ++decimals;
    } else if (d != 0) {
      aboveHalf = aboveHalf || half;
    }
  }
  if (!any) return false;
  for (; decimals < 4; ++decimals) count = count * 10;
  if (aboveHalf || (half && count.Odd())) count = count + 1;
  std::int64_t c = 0;
  if (!wide::ToInt64(neg, count, c)) return false;
  value = Currency::FromCount(c);
  return true;
}

Currency StrToCurr(std::string_view s) {
  Currency v;
  if (!TryStrToCurr(s, v)) NotAFloat(s);
  return v;
}

bool TryStrToFloat(std::string_view s, long double& value) {
  std::string_view t = TrimBlanks(s);
  const char sep = FormatSettings().DecimalSeparator;
  // Rebuilt in the C form, which reads no locale.
  std::string c;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    if (t[i] == '-') c.push_back('-');
    ++i;
  }
  bool any = false;
  while (i < t.size() && IsDigit(t[i])) { c.push_back(t[i++]); any = true; }
  if (i < t.size() && t[i] == sep) {
    c.push_back('.');
    ++i;
    while (i < t.size() && IsDigit(t[i])) { c.push_back(t[i++]); any = true; }
  }
  if (!any) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    c.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) c.push_back(t[i++]);
    bool expDigits = false;
    while (i < t.size() && IsDigit(t[i])) { c.push_back(t[i++]); expDigits = true; }
    if (!expDigits) return false;
  }
  if (i != t.size()) return false;
  return ParseCFloat(c, value);
}

long double StrToFloat(std::string_view s) {
  long double v = 0;
  if (!TryStrToFloat(s, v)) NotAFloat(s);
  return v;
}
