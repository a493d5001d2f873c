// The number texts and the commercial rounding against the way they were computed before
// (the texts of long-double printing, rounding through a decimal text and back), which
// this target keeps as its reference: every format the tables use must give the same
// text, every rounding the same value or the same error, byte for byte and bit for bit.
// Input: eight bytes seed a stream of values (money-like counts and amounts, products of
// a single value and a factor as the tables form them, halves of the last kept decimal
// and their neighbours, and random bit patterns), each checked in every format; the
// bytes after them give one more format, precision and digits, a rounding kind and the
// decimals of the rounding.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "FuzzSupport.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"

namespace vorher {

// --- The number texts as they were: every value through the 18 significant digits of
// long-double printing, kept in a string.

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
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, MaxDigits - 1);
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

void Split(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart) {
  const int n = static_cast<int>(d.digits.size());
  intPart.clear();
  fracPart.clear();
  if (d.exp <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < d.exp; ++i) intPart.push_back(i < n ? d.digits[static_cast<std::size_t>(i)] : '0');
  }
  for (int i = d.exp; i < n; ++i) fracPart.push_back(i < 0 ? '0' : d.digits[static_cast<std::size_t>(i)]);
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
  if (d.exp > precision || d.exp < -4) return vorher::Scientific(d, 0, false, 0);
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

AnsiString FloatToStrF(long double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, MaxDigits);
  digits = std::clamp(digits, 0, MaxDigits);
  Decimal d = ToDecimal(value);
  switch (format) {
    case TFloatFormat::ffGeneral:
      return vorher::General(d, precision);
    case TFloatFormat::ffExponent:
      RoundTo(d, precision);
      return vorher::Scientific(d, precision, true, std::min(digits, 4));
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      if (d.exp > precision) return vorher::General(d, precision);
      RoundTo(d, std::min(precision, d.exp + digits));
      if (d.exp > precision) return vorher::General(d, precision);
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
  return vorher::General(d, precision);
}

AnsiString FloatToStr(long double value) { return vorher::FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0); }

AnsiString CurrToStrF(Currency value, TFloatFormat format, int digits) {
  digits = std::clamp(digits, 0, MaxDigits);
  if (format == TFloatFormat::ffExponent)
    return vorher::FloatToStrF(static_cast<long double>(value.Val) / Currency::Scale, format, MaxDigits, digits);
  const bool neg = value.Val < 0;
  std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(value.Val) : static_cast<std::uint64_t>(value.Val);
  std::uint64_t whole = mag / Currency::Scale;
  std::uint64_t frac = mag % Currency::Scale;
  std::string fracText;
  if (format == TFloatFormat::ffGeneral) {
    fracText = std::to_string(frac + Currency::Scale).substr(1);
    while (!fracText.empty() && fracText.back() == '0') fracText.pop_back();
  } else if (digits < 4) {
    std::uint64_t div = 1;
    for (int i = digits; i < 4; ++i) div *= 10;
    std::uint64_t kept = frac / div;
    if ((frac % div) * 2 >= div) ++kept;
    std::uint64_t unit = Currency::Scale / div;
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

AnsiString CurrToStr(Currency value) { return vorher::CurrToStrF(value, TFloatFormat::ffGeneral, 0); }

// --- The rounding as it was: on the decimal text and back.

AnsiString HalbeEinheit(int stellen) { return "0," + AnsiString(static_cast<std::size_t>(stellen), '0') + "5"; }
int Stellen(signed char stellen) { return stellen < 0 ? 0 : stellen; }

Currency RundeC(Currency wert, signed char stellen, const AnsiString& art) {
  const int n = Stellen(stellen);
  AnsiString s = vorher::CurrToStrF(wert, TFloatFormat::ffFixed, n + 2);
  int nummer = 0;
  const bool vierstellig = art.size() == 4 && TryStrToInt(art, nummer) && nummer > 0;
  const bool abschneiden = !art.empty() && art.front() != 'A' && art.front() != "Ä"_cp[0] && !vierstellig;
  if (abschneiden) {
    s.resize(s.size() - 2);
    return StrToCurr(s);
  }
  s.pop_back();
  if (s.back() > '4') {
    const Currency h = StrToCurr(HalbeEinheit(n));
    s = vorher::CurrToStrF(wert >= Currency() ? wert + h : wert - h, TFloatFormat::ffFixed, n);
  } else {
    s = vorher::CurrToStrF(wert, TFloatFormat::ffFixed, n);
  }
  return StrToCurr(s);
}

long double RundeF(float wert, signed char stellen) {
  const int n = Stellen(stellen);
  const int f = StrToInt("1" + AnsiString(static_cast<std::size_t>(n) + 1, '0'));
  const long double x = std::fabs(static_cast<long double>(wert) * f);
  const long double c = std::fmod(std::trunc(x), 10.0L);
  long double v = wert;
  if (c > 4) {
    const long double h = StrToFloat(HalbeEinheit(n));
    v = wert >= 0 ? wert + h : wert - h;
  }
  return StrToFloat(vorher::FloatToStrF(v, TFloatFormat::ffFixed, 12, n));
}

}  // namespace vorher

namespace {

constexpr TFloatFormat kFormats[] = {TFloatFormat::ffGeneral, TFloatFormat::ffExponent, TFloatFormat::ffFixed,
                                     TFloatFormat::ffNumber, TFloatFormat::ffCurrency};
// The rounding kinds the tables pass, and some that only a host passes.
const char* const kArten[] = {"", "A", "Ä", "1234", "0120", "0000", "9999", "-123", "123", "12345", "X", "2080", "abcd"};

// Values from the seed: a small, fast generator (splitmix64).
struct Strom {
  std::uint64_t s;
  std::uint64_t Next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Below `n` (n > 0).
  std::uint64_t Unter(std::uint64_t n) { return Next() % n; }
  bool Muenze() { return (Next() & 1) != 0; }
};

bool Gleich(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// The answer of a rounding: its value, or the text of the error it raised.
template <typename T>
struct Ergebnis {
  T wert{};
  bool fehler = false;
  AnsiString text;
};

template <typename T, typename F>
Ergebnis<T> Rufe(F f) {
  Ergebnis<T> e;
  try {
    e.wert = f();
  } catch (const Exception& x) {
    e.fehler = true;
    e.text = x.Message;
  }
  return e;
}

void PruefeText(const AnsiString& neu, const AnsiString& alt) {
  if (neu == alt) return;
  std::fprintf(stderr, "new text \"%s\", before \"%s\"\n", neu.c_str(), alt.c_str());
  FUZZ_CHECK(neu == alt);
}

// Every format of the tables and the value getters, and the one the input names.
void Gleitkomma(long double v, TFloatFormat format, int precision, int digits) {
  static constexpr struct {
    int precision, digits;
  } kFest[] = {{7, 2}, {7, 4}, {15, 2}, {12, 0}, {12, 1}, {12, 2}, {12, 3}, {12, 4}, {12, 8}, {18, 4}, {1, 0}};
  for (const auto& f : kFest) {
    const AnsiString text = FloatToStrF(v, TFloatFormat::ffFixed, f.precision, f.digits);
    PruefeText(text, vorher::FloatToStrF(v, TFloatFormat::ffFixed, f.precision, f.digits));
    // The fixed form written directly, against the library's general writer.
    PruefeText(text, FloatToStrFAllgemein(v, TFloatFormat::ffFixed, f.precision, f.digits));
  }
  PruefeText(FloatToStr(v), vorher::FloatToStr(v));
  PruefeText(FloatToStr(v), FloatToStrFAllgemein(v, TFloatFormat::ffGeneral, 15, 0));
  PruefeText(FloatToStrF(v, format, precision, digits), vorher::FloatToStrF(v, format, precision, digits));
}

void Geld(Currency c, TFloatFormat format, int digits, const char* art, signed char stellen) {
  for (const int n : {0, 1, 2, 4})
    PruefeText(CurrToStrF(c, TFloatFormat::ffFixed, n), vorher::CurrToStrF(c, TFloatFormat::ffFixed, n));
  PruefeText(CurrToStrF(c, TFloatFormat::ffNumber, 2), vorher::CurrToStrF(c, TFloatFormat::ffNumber, 2));
  PruefeText(CurrToStr(c), vorher::CurrToStr(c));
  PruefeText(CurrToStrF(c, format, digits), vorher::CurrToStrF(c, format, digits));
  for (const signed char n : {static_cast<signed char>(2), stellen}) {
    for (const char* a : {"", art}) {
      const AnsiString kind = a;
      const auto neu = Rufe<Currency>([&] { return RundeC(c, n, kind); });
      const auto alt = Rufe<Currency>([&] { return vorher::RundeC(c, n, kind); });
      if (neu.fehler != alt.fehler || neu.text != alt.text || (!neu.fehler && neu.wert != alt.wert))
        std::fprintf(stderr, "RundeC(%lld, %d, \"%s\"): new %lld%s%s, before %lld%s%s\n",
                     static_cast<long long>(c.Val), n, a, static_cast<long long>(neu.wert.Val),
                     neu.fehler ? " error " : "", neu.text.c_str(), static_cast<long long>(alt.wert.Val),
                     alt.fehler ? " error " : "", alt.text.c_str());
      FUZZ_CHECK(neu.fehler == alt.fehler && neu.text == alt.text && (neu.fehler || neu.wert == alt.wert));
    }
  }
}

void Runde(float f, signed char stellen) {
  for (const signed char n : {static_cast<signed char>(2), static_cast<signed char>(0), stellen}) {
    const auto neu = Rufe<long double>([&] { return RundeF(f, n); });
    const auto alt = Rufe<long double>([&] { return vorher::RundeF(f, n); });
    if (neu.fehler != alt.fehler || neu.text != alt.text || (!neu.fehler && !Gleich(neu.wert, alt.wert)))
      std::fprintf(stderr, "RundeF(%.9g, %d): new %.21Lg%s%s, before %.21Lg%s%s\n", static_cast<double>(f), n,
                   neu.wert, neu.fehler ? " error " : "", neu.text.c_str(), alt.wert, alt.fehler ? " error " : "",
                   alt.text.c_str());
    FUZZ_CHECK(neu.fehler == alt.fehler && neu.text == alt.text && (neu.fehler || Gleich(neu.wert, alt.wert)));
  }
}

// A count of ten-thousandths as the tables meet them: cents and mills up to some
// millions, halves and their neighbours, and any count at all.
std::int64_t Zaehlung(Strom& r) {
  std::int64_t c = 0;
  switch (r.Unter(6)) {
    case 0: c = static_cast<std::int64_t>(r.Unter(10'000'000'000ull)); break;            // up to a million
    case 1: c = static_cast<std::int64_t>(r.Unter(100'000'000ull)) * 100; break;         // whole cents
    case 2: c = static_cast<std::int64_t>(r.Unter(10'000'000ull)) * 100 + 50 + static_cast<std::int64_t>(r.Unter(3)) - 1; break;
    case 3: c = static_cast<std::int64_t>(r.Unter(1'000'000ull)) * 10'000 + 5000 - static_cast<std::int64_t>(r.Unter(2)); break;
    case 4: c = static_cast<std::int64_t>(r.Next()); break;                               // any count
    default: c = std::numeric_limits<std::int64_t>::max() - static_cast<std::int64_t>(r.Unter(100'000)); break;
  }
  return r.Muenze() ? c : (c == std::numeric_limits<std::int64_t>::min() ? c : -c);
}

// A double as the fields give them: money amounts, factors, counts, and any bit pattern.
double Doppel(Strom& r) {
  double d = 0;
  switch (r.Unter(7)) {
    case 0: d = static_cast<double>(Zaehlung(r) % 100'000'000'000ll) / 10000.0; break;
    case 1: d = static_cast<double>(r.Unter(10'000'000)) / 100.0; break;
    case 2: d = static_cast<double>(r.Unter(100'000)) / 10000.0 * 10; break;                 // factors
    case 3: d = static_cast<double>(r.Unter(100'000)) / 100.0 * (static_cast<double>(r.Unter(1000)) / 100.0); break;
    case 4: d = static_cast<double>(r.Unter(1'000'000)) + static_cast<double>(r.Unter(8)) / 8.0 + 0.005; break;
    case 5: {
      // A decimal half of the second or fourth decimal, which no double holds exactly.
      const double teiler = r.Muenze() ? 1000.0 : 100000.0;
      d = static_cast<double>(r.Unter(100'000'000) * 10 + 5) / teiler;
      break;
    }
    default: {
      const std::uint64_t bits = r.Next();
      std::memcpy(&d, &bits, sizeof d);
      break;
    }
  }
  return r.Muenze() ? d : -d;
}

// The single-precision product of a single value and a factor, and any float.
float Einfach(Strom& r) {
  switch (r.Unter(4)) {
    case 0: return static_cast<float>(Doppel(r) * Doppel(r));
    case 1: return static_cast<float>(static_cast<double>(r.Unter(1'000'000)) / 100.0 * (static_cast<double>(r.Unter(50)) / 10.0));
    case 2: {
      // Close to a half of the last kept decimal.
      const float f = static_cast<float>(static_cast<double>(r.Unter(10'000'000)) / 1000.0 + 0.0005);
      const int steps = static_cast<int>(r.Unter(5)) - 2;
      float g = f;
      for (int i = 0; i < std::abs(steps); ++i) g = std::nextafter(g, steps < 0 ? -INFINITY : INFINITY);
      return r.Muenze() ? g : -g;
    }
    default: {
      const auto bits = static_cast<std::uint32_t>(r.Next());
      float f = 0;
      std::memcpy(&f, &bits, sizeof f);
      return f;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Strom strom{in.ConsumeIntegral<std::uint64_t>()};
  const TFloatFormat format = kFormats[in.ConsumeIntegralInRange<std::size_t>(0, 4)];
  const int precision = in.ConsumeIntegralInRange<int>(-2, 24);
  const int digits = in.ConsumeIntegralInRange<int>(-2, 24);
  const char* art = kArten[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kArten) - 1)];
  const auto stellen = in.ConsumeIntegral<signed char>();
  // Values of the input's own bytes, then a stream of generated ones.
  if (in.remaining_bytes() >= 8) {
    const auto count = in.ConsumeIntegral<std::int64_t>();
    Geld(Currency::FromCount(count), format, digits, art, stellen);
    double d = 0;
    std::memcpy(&d, &count, sizeof d);
    Gleitkomma(d, format, precision, digits);
    Runde(static_cast<float>(count % 100'000'000) / 100.0f, stellen);
  }
  for (int i = 0; i < 64; ++i) {
    Geld(Currency::FromCount(Zaehlung(strom)), format, digits, art, stellen);
    const double d = Doppel(strom);
    Gleitkomma(d, format, precision, digits);
    const float f = Einfach(strom);
    Gleitkomma(f, format, precision, digits);
    // A long double that no double holds, as the rounding's sums are.
    Gleitkomma(static_cast<long double>(f) + 0.005L, format, precision, digits);
    Runde(f, stellen);
  }
  return 0;
}
