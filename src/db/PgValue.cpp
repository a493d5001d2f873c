// Values between the server's text forms and the class library's types: reading fields,
// writing parameters.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "db/PgInternal.h"
#include "platform/FormatSettings.h"
#include "platform/NumText.h"

namespace pgdb {

namespace {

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

// The class library puts the time of day on the far side of the date from zero, so a
// date before 30.12.1899 is negative and its time makes it more negative.
TDateTime Compose(TDateTime date, double dayFraction) {
  return TDateTime(date.Val < 0 ? date.Val - dayFraction : date.Val + dayFraction);
}

// Sign, integer digits and fraction digits of a plain decimal text ("-12.340").
struct Decimal {
  bool negative = false;
  std::string_view whole;
  std::string_view frac;
};

bool SplitDecimal(std::string_view s, Decimal& d) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    d.negative = s[i] == '-';
    ++i;
  }
  const std::size_t dot = s.find('.', i);
  d.whole = s.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
  d.frac = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  if (d.whole.empty() && d.frac.empty()) return false;
  for (char c : d.whole)
    if (c < '0' || c > '9') return false;
  for (char c : d.frac)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// The day number of a date of the years 1 to 9999 that exists, as EncodeDate gives it:
// 1 January of the year 1 is day -693593.
double DayNumber(int y, int m, int d) {
  static constexpr int kBefore[] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int past = y - 1;
  const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  const int days = past * 365 + past / 4 - past / 100 + past / 400 + kBefore[m] + (leap && m > 2 ? 1 : 0) + d - 1;
  return static_cast<double>(days - 693593);
}

bool ParseIsoDate(std::string_view s, TDateTime& out) {
  // The usual text, a year of four digits, read in place and checked at once; any other
  // goes the long way.
  if (s.size() == 10 && s[4] == '-' && s[7] == '-') {
    const auto digit = [&s](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(s[i])) - '0'; };
    const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3), m0 = digit(5), m1 = digit(6),
                   d0 = digit(8), d1 = digit(9);
    if (y0 > 9 || y1 > 9 || y2 > 9 || y3 > 9 || m0 > 9 || m1 > 9 || d0 > 9 || d1 > 9) return false;
    const int y = static_cast<int>(y0 * 1000 + y1 * 100 + y2 * 10 + y3);
    const int m = static_cast<int>(m0 * 10 + m1);
    const int d = static_cast<int>(d0 * 10 + d1);
    static constexpr int kDays[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    if (d > kDays[m] + (m == 2 && leap ? 1 : 0)) return false;
    out = TDateTime(DayNumber(y, m, d));
    return true;
  }
  // The year may have more than four digits; EncodeDate refuses those.
  const std::size_t dash = s.find('-', 1);
  if (dash == std::string_view::npos || dash < 4 || dash > 6) return false;
  int y = 0, m = 0, d = 0;
  if (!Digits(s, 0, dash, y) || s.size() != dash + 6 || s[dash + 3] != '-' || !Digits(s, dash + 1, 2, m) ||
      !Digits(s, dash + 4, 2, d))
    return false;
  return TryEncodeDate(y, m, d, out);
}

bool ParseIsoTime(std::string_view s, double& dayFraction) {
  int h = 0, mi = 0, sec = 0;
  if (s.size() < 8 || !Digits(s, 0, 2, h) || s[2] != ':' || !Digits(s, 3, 2, mi) || s[5] != ':' ||
      !Digits(s, 6, 2, sec))
    return false;
  int ms = 0;
  std::size_t i = 8;
  if (i < s.size() && s[i] == '.') {
    // Milliseconds, further digits cut off.
    ++i;
    int scale = 100;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      ms += (s[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
  }
  // A zone ("+01", "-05:30") may follow a time with time zone; the wall time is kept.
  if (i < s.size() && s[i] != '+' && s[i] != '-') return false;
  if (mi > 59 || sec > 59 || h > 24 || (h == 24 && (mi || sec || ms))) return false;
  dayFraction = ((h * 60.0 + mi) * 60.0 + sec) * 1000.0 + ms;
  dayFraction /= 86400000.0;
  return true;
}

bool ParseIsoTimestamp(std::string_view s, TDateTime& out) {
  const std::size_t blank = s.find(' ');
  if (blank == std::string_view::npos) return false;
  TDateTime date;
  double time = 0;
  if (!ParseIsoDate(s.substr(0, blank), date) || !ParseIsoTime(s.substr(blank + 1), time)) return false;
  out = Compose(date, time);
  return true;
}

bool ParseDouble(std::string_view s, double& out) {
  // The server's usual text, a sign, at most fifteen digits and a point: the digits as a
  // whole number are exact in a double, and so is the power of ten, so that the one
  // division is the correctly rounded value, as from_chars gives it.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = -1;
  for (; i < s.size() && count <= 15; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<unsigned>(c - '0');
      ++count;
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      break;
    }
  }
  if (i == s.size() && count > 0 && count <= 15) {
    const double v = static_cast<double>(digits) / kPow10[decimals < 0 ? 0 : decimals];
    out = s[0] == '-' ? -v : v;
    return true;
  }
  // from_chars reads "NaN", "Infinity" and "-Infinity" of the server as well.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

namespace {

// The server's plain form of a number, "-?digits[.digits]" with a digit on both sides of
// the point, at most four decimals and fifteen digits in all: its digits as one whole
// number and the number of decimals. False for any other text.
struct Plain {
  bool negative = false;
  std::uint64_t digits = 0;
  int places = 0;
};

// Four decimal digits at `p` as one number, checked and read as one word: each byte is a
// digit when its high half is 3 both before and after adding 6.
inline bool FourDigits(const char* p, std::uint32_t& out) {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  if (((w & 0xF0F0F0F0u) | (((w + 0x06060606u) & 0xF0F0F0F0u) >> 4)) != 0x33333333u) return false;
  // Little-endian: the first digit in the lowest byte. Pairs first, then the two pairs.
  const std::uint32_t d = w - 0x30303030u;
  const std::uint32_t pairs = d * 10 + (d >> 8);
  out = (pairs & 0xFF) * 100 + ((pairs >> 16) & 0xFF);
  return true;
}

inline bool ReadPlain(std::string_view s, Plain& out) {
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  // Beyond fifteen digits the text is refused before the sum could overflow.
  std::uint64_t digits = 0;
  const char* const whole = p;
  for (; p != end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
    if (p - whole == 15) return false;
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  }
  const int wholeDigits = static_cast<int>(p - whole);
  if (wholeDigits == 0) return false;
  int places = 0;
  if (end - p == 5 && *p == '.') {
    // Four decimals, as a numeric of scale 4 writes every value: checked and read as one
    // word, each byte a digit when its high half is 3 both before and after adding 6.
    std::uint32_t four;
    if (!FourDigits(p + 1, four) || wholeDigits > 11) return false;
    digits = digits * 10000 + four;
    places = 4;
  } else if (p != end) {
    if (*p != '.') return false;
    const char* const frac = ++p;
    for (; p != end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      if (p - frac == 4) return false;
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
    }
    places = static_cast<int>(p - frac);
    if (p != end || places == 0 || wholeDigits + places > 15) return false;
  }
  out.negative = negative;
  out.digits = digits;
  out.places = places;
  return true;
}

// The same digits and division as the first path of ParseDouble.
inline double PlainDouble(const Plain& p) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4};
  const double v = static_cast<double>(p.digits) / kPow10[p.places];
  return p.negative ? -v : v;
}

// The exact count; false beyond Currency (the caller then reads the text the long way).
// Fifteen digits times 10^4 stay below 2^64.
inline bool PlainCurrency(const Plain& p, Currency& c) {
  static constexpr std::uint64_t kScale[] = {10000, 1000, 100, 10, 1};
  const std::uint64_t units = p.digits * kScale[p.places];
  if (units > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  c = Currency::FromCount(p.negative ? -static_cast<std::int64_t>(units) : static_cast<std::int64_t>(units));
  return true;
}

}  // namespace

bool ParsePlainDecimal(std::string_view s, double& f, Currency& c) {
  // A numeric of scale 4 as the server writes every value of one, "-?digits.dddd" with at
  // most eleven whole digits: read at once. Its count is below 10^15, exact in a double
  // and within Currency.
  const std::size_t n = s.size();
  if (n >= 6 && n <= 17 && s[n - 5] == '.') {
    const char* p = s.data();
    const char* const point = p + n - 5;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    const bool whole = p != point && point - p <= 11;
    for (; whole && p != point; ++p) {
      const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
      if (d > 9) break;
      digits = digits * 10 + d;
    }
    std::uint32_t four = 0;
    if (whole && p == point && FourDigits(point + 1, four)) {
      const auto count = static_cast<std::int64_t>(digits * 10000 + four);
      const double v = static_cast<double>(count) / 1e4;
      f = negative ? -v : v;
      c = Currency::FromCount(negative ? -count : count);
      return true;
    }
  }
  Plain p;
  Currency count;
  if (!ReadPlain(s, p) || !PlainCurrency(p, count)) return false;
  f = PlainDouble(p);
  c = count;
  return true;
}

bool PlainToCurrency(std::string_view s, Currency& c) {
  Plain p;
  return ReadPlain(s, p) && PlainCurrency(p, c);
}

bool PlainToDouble(std::string_view s, double& f) {
  Plain p;
  if (!ReadPlain(s, p)) return false;
  f = PlainDouble(p);
  return true;
}

bool DecimalToCurrency(std::string_view s, Currency& out) {
  Decimal d;
  if (!SplitDecimal(s, d)) return false;
  constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t count = 0;
  std::size_t lead = 0;
  while (lead < d.whole.size() && d.whole[lead] == '0') ++lead;
  if (d.whole.size() - lead > 15) return false;
  for (std::size_t k = lead; k < d.whole.size(); ++k) count = count * 10 + static_cast<unsigned>(d.whole[k] - '0');
  for (std::size_t k = 0; k < 4; ++k) count = count * 10 + (k < d.frac.size() ? static_cast<unsigned>(d.frac[k] - '0') : 0u);
  // Beyond four decimals: to the nearest count, ties to even, on the digits, never through
  // a double (as every conversion to Currency).
  if (d.frac.size() > 4 && d.frac[4] >= '5') {
    bool above = d.frac[4] > '5';
    for (std::size_t k = 5; !above && k < d.frac.size(); ++k) above = d.frac[k] != '0';
    if (above || count % 2 == 1) ++count;
  }
  if (count > limit + (d.negative ? 1 : 0)) return false;
  out = Currency::FromCount(d.negative ? static_cast<std::int64_t>(0 - count) : static_cast<std::int64_t>(count));
  return true;
}

bool DecimalToInt(std::string_view s, int& out) {
  Decimal d;
  if (!SplitDecimal(s, d)) return false;
  std::size_t lead = 0;
  while (lead < d.whole.size() && d.whole[lead] == '0') ++lead;
  if (d.whole.size() - lead > 10) return false;
  long long v = 0;
  for (std::size_t k = lead; k < d.whole.size(); ++k) v = v * 10 + (d.whole[k] - '0');
  // Round the fraction: above one half up, exactly one half to the even neighbour.
  if (!d.frac.empty() && d.frac[0] >= '5') {
    bool above = d.frac[0] > '5';
    for (std::size_t k = 1; !above && k < d.frac.size(); ++k) above = d.frac[k] != '0';
    if (above || v % 2 == 1) ++v;
  }
  if (d.negative) v = -v;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

AnsiString DecimalToText(std::string_view s, char decimalSeparator) {
  Decimal d;
  if (!SplitDecimal(s, d)) return AnsiString(s);  // NaN and the infinities as the server writes them
  std::size_t lead = 0;
  while (lead + 1 < d.whole.size() && d.whole[lead] == '0') ++lead;
  std::string_view whole = d.whole.substr(lead);
  std::string_view frac = d.frac;
  while (!frac.empty() && frac.back() == '0') frac.remove_suffix(1);
  const bool zero = whole.find_first_not_of('0') == std::string_view::npos && frac.empty();
  if (whole.empty()) whole = "0";
  const bool minus = d.negative && !zero;
  // Written at once: the text of a usual value fits the string's own room.
  const std::size_t size = (minus ? 1 : 0) + whole.size() + (frac.empty() ? 0 : 1 + frac.size());
  AnsiString out(size, '\0');
  char* p = out.data();
  if (minus) *p++ = '-';
  p = std::copy(whole.begin(), whole.end(), p);
  if (!frac.empty()) {
    *p++ = decimalSeparator;
    std::copy(frac.begin(), frac.end(), p);
  }
  return out;
}

}  // namespace pgdb

// ---------------------------------------------------------------------------------------
// Fields

namespace {

using pgdb::Kind;

bool ParseInt64(std::string_view s, long long& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Nearest whole number, ties to even, as the class library's Round.
bool RoundToInt(double v, int& out) {
  if (!std::isfinite(v)) return false;
  double r = std::round(v);
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(r);
  return true;
}

[[noreturn]] void BadValue(std::string_view text, const char* what) {
  throw EConvertError("'" + AnsiString(text) + "' is not a valid " + what);
}

}  // namespace

AnsiString TFieldRef::FieldName() const {
  // As the server gives it, in CP1252.
  return result_ ? Utf8ToCp1252(PQfname(FullResult(result_).res.get(), column_)) : AnsiString();
}

TFieldType TFieldRef::DataType() const {
  if (!result_) return TFieldType::ftUnknown;
  namespace o = pgdb::oid;
  switch (PQftype(FullResult(result_).res.get(), column_)) {
    case o::Bool: return TFieldType::ftBoolean;
    case o::Int2: return TFieldType::ftSmallint;
    case o::Int4: return TFieldType::ftInteger;
    case o::Int8: return TFieldType::ftLargeint;
    case o::Numeric: return TFieldType::ftBCD;
    case o::Float4: case o::Float8: return TFieldType::ftFloat;
    case o::Date: return TFieldType::ftDate;
    case o::Time: return TFieldType::ftTime;
    case o::Timestamp: case o::TimestampTz: return TFieldType::ftDateTime;
    default: return TFieldType::ftString;
  }
}

AnsiString TFieldRef::AsString() const {
  const pgdb::Cell* c = CellOf();
  if (c == nullptr || c->length < 0) return {};
  // Most texts are ASCII throughout, their own CP1252; a whole number is its own text.
  const std::string_view raw = c->View();
  const Kind kind = result_->KindOf(column_);
  if ((kind == Kind::Text && AllAscii(raw)) || kind == Kind::Int || kind == Kind::Int8) [[likely]]
    return AnsiString(raw);
  return ConvertedString();
}

std::string_view TFieldRef::AsStringView(AnsiString& room) const {
  const pgdb::Cell* c = CellOf();
  if (c == nullptr || c->length < 0) return {};
  const std::string_view raw = c->View();
  const Kind kind = result_->KindOf(column_);
  if ((kind == Kind::Text && AllAscii(raw)) || kind == Kind::Int || kind == Kind::Int8) return raw;
  if (kind == Kind::Text) return FullResult(result_).Converted(row_, column_, raw);
  room = ConvertedString();
  return room;
}

AnsiString TFieldRef::ConvertedString() const {
  std::string_view raw;
  if (!Value(raw)) return {};
  const Kind kind = result_->KindOf(column_);
  // Most texts are ASCII throughout, their own CP1252.
  if (kind == Kind::Text) [[likely]] {
    return AnsiString(AllAscii(raw) ? raw : FullResult(result_).Converted(row_, column_, raw));
  }
  switch (kind) {
    case Kind::Bool: return raw == "t" ? "True" : "False";
    case Kind::Int: case Kind::Int8: return AnsiString(raw);
    case Kind::Numeric: return pgdb::DecimalToText(raw, FormatSettings().DecimalSeparator);
    case Kind::Float: {
      double v = 0;
      return pgdb::PlainToDouble(raw, v) || pgdb::ParseDouble(raw, v) ? FloatToStr(v) : AnsiString(raw);
    }
    // A value the class library cannot hold (infinity, a year past 9999) shows as the
    // server writes it.
    case Kind::Date: {
      TDateTime dt;
      return pgdb::ParseIsoDate(raw, dt) ? DateToStr(dt) : AnsiString(raw);
    }
    case Kind::Time: {
      double t = 0;
      return pgdb::ParseIsoTime(raw, t) ? TimeToStr(TDateTime(t)) : AnsiString(raw);
    }
    case Kind::Timestamp: {
      TDateTime dt;
      return pgdb::ParseIsoTimestamp(raw, dt) ? DateTimeToStr(dt) : AnsiString(raw);
    }
    case Kind::Text: break;
  }
  return Utf8ToCp1252(raw);
}

void TFieldRef::AsString(AnsiString& out) const {
  std::string_view raw;
  if (Value(raw) && result_->KindOf(column_) == Kind::Text) {
    if (AllAscii(raw))
      out.assign(raw);
    else
      out.assign(FullResult(result_).Converted(row_, column_, raw));
  } else
    out = AsString();
}

int TFieldRef::ConvertedInteger() const {
  std::string_view raw;
  if (!Value(raw)) return 0;
  int v = 0;
  switch (result_->KindOf(column_)) {
    case Kind::Bool: return raw == "t" ? 1 : 0;
    case Kind::Int: case Kind::Int8: {
      if (pgdb::ParseShortInt(raw, v)) return v;
      long long w = 0;
      if (!ParseInt64(raw, w) || w < std::numeric_limits<int>::min() || w > std::numeric_limits<int>::max())
        BadValue(raw, "integer value");
      return static_cast<int>(w);
    }
    case Kind::Numeric:
      if (!pgdb::DecimalToInt(raw, v)) BadValue(raw, "integer value");
      return v;
    case Kind::Float: {
      double d = 0;
      if (!pgdb::ParseDouble(raw, d) || !RoundToInt(d, v)) BadValue(raw, "integer value");
      return v;
    }
    default: return StrToInt(AsString());
  }
}

Currency TFieldRef::AsCurrency() const {
  std::string_view raw;
  if (!Value(raw)) return {};
  switch (result_->KindOf(column_)) {
    case Kind::Int: case Kind::Int8: case Kind::Numeric: {
      Currency c;
      if (!pgdb::PlainToCurrency(raw, c) && !pgdb::DecimalToCurrency(raw, c)) BadValue(raw, "floating point value");
      return c;
    }
    case Kind::Float: {
      double d = 0;
      if (!pgdb::ParseDouble(raw, d)) BadValue(raw, "floating point value");
      return Currency::FromDouble(d);
    }
    case Kind::Bool: return Currency(raw == "t" ? 1 : 0);
    default: return StrToCurr(AsString());
  }
}

double TFieldRef::AsFloat() const {
  std::string_view raw;
  if (!Value(raw)) return 0.0;
  switch (result_->KindOf(column_)) {
    case Kind::Int: case Kind::Int8: case Kind::Numeric: case Kind::Float: {
      double d = 0;
      if (!pgdb::PlainToDouble(raw, d) && !pgdb::ParseDouble(raw, d)) BadValue(raw, "floating point value");
      return d;
    }
    case Kind::Bool: return raw == "t" ? 1.0 : 0.0;
    case Kind::Date: case Kind::Time: case Kind::Timestamp: return AsDateTime().Val;
    case Kind::Text: break;
  }
  return static_cast<double>(StrToFloat(AsString()));
}

TDateTime TFieldRef::AsDateTime() const {
  std::string_view raw;
  if (!Value(raw)) return {};
  TDateTime dt;
  switch (result_->KindOf(column_)) {
    case Kind::Date:
      if (!pgdb::ParseIsoDate(raw, dt)) BadValue(raw, "date");
      return dt;
    case Kind::Time: {
      double t = 0;
      if (!pgdb::ParseIsoTime(raw, t)) BadValue(raw, "time");
      return TDateTime(t);
    }
    case Kind::Timestamp:
      if (!pgdb::ParseIsoTimestamp(raw, dt)) BadValue(raw, "date and time");
      return dt;
    default: return StrToDateTime(AsString());
  }
}

bool TFieldRef::AsBoolean() const {
  std::string_view raw;
  if (!Value(raw)) return false;
  switch (result_->KindOf(column_)) {
    case Kind::Bool: return raw == "t";
    case Kind::Int: case Kind::Int8: case Kind::Numeric: case Kind::Float: return AsFloat() != 0.0;
    default: break;
  }
  const AnsiString s = Trim(AsString());
  static constexpr const char* yes[] = {"True", "T", "Yes", "Y", "1"};
  static constexpr const char* no[] = {"False", "F", "No", "N", "0", ""};
  for (const char* w : yes)
    if (SameText(s, w)) return true;
  for (const char* w : no)
    if (SameText(s, w)) return false;
  BadValue(s, "boolean value");
}

// ---------------------------------------------------------------------------------------
// Parameters

namespace {

void AppendInt(std::string& out, long long v, int width = 0) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (auto n = r.ptr - buf; n < width; ++n) out.push_back('0');
  out.append(buf, r.ptr);
}

std::string IsoDate(TDateTime v) {
  int y = 0, m = 0, d = 0;
  DecodeDate(v, y, m, d);
  std::string s;
  AppendInt(s, y, 4);
  s.push_back('-');
  AppendInt(s, m, 2);
  s.push_back('-');
  AppendInt(s, d, 2);
  return s;
}

}  // namespace

void TParam::Clear() {
  null_ = true;
  wire_.clear();
}

namespace {

// `text` into `wire`: a text as long as the one before (keys of one lookup mostly are)
// is copied over it in place.
inline void PutWire(std::string& wire, std::string_view text) {
  const std::size_t n = text.size();
  if (wire.size() != n) {
    wire.assign(text);
    return;
  }
  char* o = wire.data();
  const char* p = text.data();
  // A short text in two words or halves that may overlap, without a call.
  const auto copy = [o, p]<typename W>(std::size_t at) {
    W w;
    std::memcpy(&w, p + at, sizeof w);
    std::memcpy(o + at, &w, sizeof w);
  };
  if (n >= 8 && n <= 16) {
    copy.template operator()<std::uint64_t>(0);
    copy.template operator()<std::uint64_t>(n - 8);
  } else if (n >= 4 && n < 8) {
    copy.template operator()<std::uint32_t>(0);
    copy.template operator()<std::uint32_t>(n - 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) o[i] = p[i];
  } else {
    std::memcpy(o, p, n);
  }
}

}  // namespace

void TParam::SetAsInteger(int v) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  PutWire(wire_, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  null_ = false;
}

void TParam::SetAsSmallInt(int v) { SetAsInteger(v); }

void TParam::SetAsString(const AnsiString& v) {
  // A text of ASCII alone (nearly every key) is its own UTF-8, copied into the room the
  // value had.
  if (AllAscii(v))
    PutWire(wire_, v);
  else
    wire_ = Cp1252ToUtf8(v);
  null_ = false;
}

void TParam::SetAsBoolean(bool v) {
  wire_ = v ? "true" : "false";
  null_ = false;
}

void TParam::SetAsFloat(double v) {
  if (std::isnan(v)) {
    wire_ = "NaN";
  } else if (std::isinf(v)) {
    wire_ = v < 0 ? "-Infinity" : "Infinity";
  } else {
    // The shortest text that reads back as the same double; never the C locale's printf.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    wire_.assign(buf, r.ptr);
  }
  null_ = false;
}

void TParam::SetAsCurrency(Currency v) {
  const std::int64_t count = v.Count();
  const std::uint64_t mag = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  wire_.clear();
  if (count < 0) wire_.push_back('-');
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, mag / 10000);
  wire_.append(buf, r.ptr);
  wire_.push_back('.');
  r = std::to_chars(buf, buf + sizeof buf, mag % 10000);
  for (auto n = r.ptr - buf; n < 4; ++n) wire_.push_back('0');
  wire_.append(buf, r.ptr);
  null_ = false;
}

void TParam::SetAsDate(TDateTime v) {
  wire_ = IsoDate(v);
  null_ = false;
}

void TParam::SetAsDateTime(TDateTime v) {
  int h = 0, mi = 0, s = 0, ms = 0;
  DecodeTime(v, h, mi, s, ms);
  std::string w = IsoDate(v);
  w.push_back(' ');
  AppendInt(w, h, 2);
  w.push_back(':');
  AppendInt(w, mi, 2);
  w.push_back(':');
  AppendInt(w, s, 2);
  if (ms != 0) {
    w.push_back('.');
    AppendInt(w, ms, 3);
  }
  wire_ = std::move(w);
  null_ = false;
}
