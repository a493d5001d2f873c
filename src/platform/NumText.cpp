// Number texts of the locale. Floating values go through their decimal digits (18
// significant digits, as the class library's extended conversion produces them) and are
// rounded half away from zero on those digits; money is written from its exact count.
#include "NumText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "CFloat.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Wide.h"

namespace {

// value = 0.d1d2d3... * 10^exp; no digits means zero. Trailing zeros are dropped.
struct Decimal {
  bool neg = false;
  std::string digits;
  int exp = 0;
};

constexpr int MaxDigits = 18;

void StripZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) {
    d.neg = false;
    d.exp = 0;
  }
}

Decimal ToDecimal(long double value) {
  Decimal d;
  d.neg = std::signbit(value);
  if (value == 0) {
    d.neg = false;
    return d;
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                 std::chars_format::scientific, MaxDigits - 1);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  int ex = 0;
  std::string_view et = text.substr(e + 1);
  if (!et.empty() && et.front() == '+') et.remove_prefix(1);
  std::from_chars(et.data(), et.data() + et.size(), ex);
  d.exp = ex + 1;
  StripZeros(d);
  return d;
}

// Keeps `n` significant digits (n may be 0 or negative), half away from zero.
void RoundTo(Decimal& d, int n) {
  if (static_cast<int>(d.digits.size()) <= n) return;
  if (n < 0) {
    d.digits.clear();
    StripZeros(d);
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(n)] >= '5';
  d.digits.resize(static_cast<std::size_t>(n));
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp;
    }
  }
  StripZeros(d);
}

AnsiString Group(const std::string& intDigits) {
  const char sep = FormatSettings().ThousandSeparator;
  AnsiString out;
  const std::size_t n = intDigits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(sep);
    out.push_back(intDigits[i]);
  }
  return out;
}

// Integer and fraction digits of a rounded decimal; the fraction padded to `decimals`.
void Split(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart) {
  const int n = static_cast<int>(d.digits.size());
  intPart.clear();
  fracPart.clear();
  if (d.exp <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < d.exp; ++i) intPart.push_back(i < n ? d.digits[static_cast<std::size_t>(i)] : '0');
  }
  for (int i = d.exp; i < n; ++i)
    fracPart.push_back(i < 0 ? '0' : d.digits[static_cast<std::size_t>(i)]);
  if (static_cast<int>(fracPart.size()) < decimals)
    fracPart.append(static_cast<std::size_t>(decimals) - fracPart.size(), '0');
}

AnsiString Scientific(const Decimal& d, int minMantissa, bool plusSign, int minExpDigits) {
  AnsiString out = d.neg ? "-" : "";
  std::string digits = d.digits.empty() ? "0" : d.digits;
  if (static_cast<int>(digits.size()) < minMantissa)
    digits.append(static_cast<std::size_t>(minMantissa) - digits.size(), '0');
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back(FormatSettings().DecimalSeparator);
    out.append(digits, 1);
  }
  const int e = d.digits.empty() ? 0 : d.exp - 1;
  out.push_back('E');
  if (e < 0) out.push_back('-');
  else if (plusSign) out.push_back('+');
  std::string ed = std::to_string(e < 0 ? -e : e);
  if (static_cast<int>(ed.size()) < minExpDigits) ed.insert(0, static_cast<std::size_t>(minExpDigits) - ed.size(), '0');
  return out + ed;
}

AnsiString General(Decimal d, int precision) {
  RoundTo(d, precision);
  if (d.digits.empty()) return "0";
  if (d.exp > precision || d.exp < -4) return Scientific(d, 0, false, 0);
  std::string ip, fp;
  Split(d, 0, ip, fp);
  AnsiString out = d.neg ? "-" : "";
  out += ip;
  if (!fp.empty()) {
    out.push_back(FormatSettings().DecimalSeparator);
    out += fp;
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void NotAFloat(std::string_view s) {
  throw EConvertError("'" + AnsiString(s) + "' is not a valid floating point value");
}

}  // namespace

AnsiString FloatToStrF(long double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, MaxDigits);
  digits = std::clamp(digits, 0, MaxDigits);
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
      std::string ip, fp;
      Split(d, digits, ip, fp);
      AnsiString out = d.neg ? "-" : "";
      out += format == TFloatFormat::ffFixed ? AnsiString(ip) : Group(ip);
      if (digits > 0) {
        out.push_back(FormatSettings().DecimalSeparator);
        out += fp;
      }
      return out;
    }
  }
  return General(d, precision);
}

AnsiString FloatToStr(long double value) { return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

AnsiString CurrToStrF(Currency value, TFloatFormat format, int digits) {
  digits = std::clamp(digits, 0, MaxDigits);
  if (format == TFloatFormat::ffExponent)
    return FloatToStrF(static_cast<long double>(value.Val) / Currency::Scale, format, MaxDigits, digits);
  const bool neg = value.Val < 0;
  // Magnitude as unsigned, so that the most negative count has one too.
  std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(value.Val) : static_cast<std::uint64_t>(value.Val);
  std::uint64_t whole = mag / Currency::Scale;
  std::uint64_t frac = mag % Currency::Scale;  // four decimals
  std::string fracText;
  if (format == TFloatFormat::ffGeneral) {
    fracText = std::to_string(frac + Currency::Scale).substr(1);
    while (!fracText.empty() && fracText.back() == '0') fracText.pop_back();
  } else if (digits < 4) {
    std::uint64_t div = 1;
    for (int i = digits; i < 4; ++i) div *= 10;
    std::uint64_t kept = frac / div;
    if ((frac % div) * 2 >= div) ++kept;
    std::uint64_t unit = Currency::Scale / div;  // 10^digits
    if (kept >= unit) {
      kept -= unit;
      ++whole;
    }
    if (digits > 0) fracText = std::to_string(kept + unit).substr(1);
  } else {
    fracText = std::to_string(frac + Currency::Scale).substr(1);
    fracText.append(static_cast<std::size_t>(digits - 4), '0');
  }
  const bool zero = whole == 0 && fracText.find_first_not_of('0') == std::string::npos;
  AnsiString out = neg && !zero ? "-" : "";
  const std::string ip = std::to_string(whole);
  out += (format == TFloatFormat::ffNumber || format == TFloatFormat::ffCurrency) ? Group(ip) : AnsiString(ip);
  if (!fracText.empty()) {
    out.push_back(FormatSettings().DecimalSeparator);
    out += fracText;
  }
  return out;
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
