// Calendar arithmetic on the serial day numbers of TDateTime, the clock, and the date
// texts of the locale.
#include "DateTime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "Exceptions.h"
#include "FormatSettings.h"
#include "LocalTime.h"

namespace {

constexpr long long MsPerDay = 86400000;
// Days from 1.1.1970 to 30.12.1899 backwards: the serial of 1.1.1970 is 25569.
constexpr long long UnixEpochSerial = 25569;
// The serials of 1.1.0001 and 31.12.9999, the range the calendar functions accept.
constexpr long long MinSerial = -693593;
constexpr long long MaxSerial = 2958465;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Proleptic Gregorian calendar, days counted from 1.1.1970.
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The calendar day and the milliseconds of the day. The integral part counts days also
// below zero (-1,25 is 29.12.1899 06:00): the fraction's magnitude is the time of day.
// False for a value outside the calendar.
bool Split(TDateTime dt, long long& day, long long& ms) {
  // The integral part is within the calendar exactly when the value lies strictly between
  // the day before the first and the day after the last (false for NaN and the
  // infinities too); it then fits a long long, and the cast cuts toward zero.
  if (!(dt.Val > MinSerial - 1.0 && dt.Val < MaxSerial + 1.0)) return false;
  day = static_cast<long long>(dt.Val);
  const double rest = std::fabs(dt.Val - static_cast<double>(day));
  // A day without a time of day (most of them) needs no rounding.
  ms = rest == 0 ? 0 : std::llround(rest * MsPerDay);
  if (ms >= MsPerDay) {  // rounded up to midnight: the next calendar day
    ms -= MsPerDay;
    ++day;
  }
  return day <= MaxSerial;
}

double Compose(double date, double time) { return date >= 0 ? date + time : date - time; }

std::mutex clockMutex;
std::function<TDateTime()> clockFn;

bool ParseClockText(const char* text, TDateTime& out) {
  // "yyyy-mm-dd hh:nn:ss"
  const std::string_view s(text);
  if (s.size() != 19) return false;
  static constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (shape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i]) return false;
  }
  auto num = [&](std::size_t pos, std::size_t len) {
    int v = 0;
    for (std::size_t i = pos; i < pos + len; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  TDateTime date;
  if (!TryEncodeDate(num(0, 4), num(5, 2), num(8, 2), date)) return false;
  const int h = num(11, 2), n = num(14, 2), sec = num(17, 2);
  if (h > 23 || n > 59 || sec > 59) return false;
  out = TDateTime(date.Val + EncodeTime(h, n, sec, 0).Val);
  return true;
}

TDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const std::tm tm = LocalTime(t);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const TDateTime date = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  const int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second
  return TDateTime(date.Val + EncodeTime(tm.tm_hour, tm.tm_min, sec, static_cast<int>(ms)).Val);
}

void Pad(AnsiString& out, long long v, int width) {
  char d[24];
  const auto r = std::to_chars(d, d + sizeof d, v);
  const auto n = static_cast<int>(r.ptr - d);
  if (n < width) out.append(static_cast<std::size_t>(width - n), '0');
  out.append(d, r.ptr);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads 1 to maxLen digits at pos.
bool ReadNumber(std::string_view s, std::size_t& pos, int maxLen, int& value, int& len) {
  value = 0;
  len = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    if (len == maxLen) return false;
    value = value * 10 + (s[pos] - '0');
    ++len;
    ++pos;
  }
  return len > 0;
}

// The order of day, month and year in the locale's short date ("dmy", "mdy", "ymd").
std::string DateOrder() {
  std::string order;
  for (char c : FormatSettings().ShortDateFormat) {
    const char l = Lower(c);
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order.push_back(l);
  }
  return order.size() == 3 ? order : "dmy";
}

// A date at pos in the locale's order: three numbers joined by the date separator.
bool ParseDate(std::string_view s, std::size_t& pos, double& serial) {
  const std::string order = DateOrder();
  const char sep = FormatSettings().DateSeparator;
  int y = 0, m = 0, d = 0, yearLen = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      if (pos >= s.size() || s[pos] != sep) return false;
      ++pos;
    }
    int v = 0, len = 0;
    const bool year = order[i] == 'y';
    if (!ReadNumber(s, pos, year ? 4 : 2, v, len)) return false;
    if (year) {
      y = v;
      yearLen = len;
    } else if (order[i] == 'm') {
      m = v;
    } else {
      d = v;
    }
  }
  if (yearLen <= 2) {
    // The hundred years that begin TwoDigitYearCenturyWindow years before this one.
    int current = 0, cm = 0, cd = 0;
    DecodeDate(Now(), current, cm, cd);
    const int start = current - FormatSettings().TwoDigitYearCenturyWindow;
    y += start / 100 * 100;
    if (y < start) y += 100;
  }
  TDateTime dt;
  if (!TryEncodeDate(y, m, d, dt)) return false;
  serial = dt.Val;
  return true;
}

// "hh:nn" or "hh:nn:ss" at pos.
bool ParseTime(std::string_view s, std::size_t& pos, double& time) {
  const char sep = FormatSettings().TimeSeparator;
  int parts[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    if (count > 0) {
      if (pos >= s.size() || s[pos] != sep) break;
      ++pos;
    }
    int len = 0;
    if (!ReadNumber(s, pos, 2, parts[count], len)) return false;
    ++count;
  }
  if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  time = EncodeTime(parts[0], parts[1], parts[2], 0).Val;
  return true;
}

[[noreturn]] void Invalid(std::string_view s, const char* what) {
  throw EConvertError("'" + AnsiString(s) + "' is not a valid " + what);
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  result = TDateTime(static_cast<double>(DaysFromCivil(year, month, day) + UnixEpochSerial));
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid argument to time encode");
  const long long ms = ((hour * 60LL + min) * 60 + sec) * 1000 + msec;
  return TDateTime(static_cast<double>(ms) / MsPerDay);
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  long long d = 0, ms = 0;
  if (!Split(dt, d, ms)) {
    year = month = day = 0;
    return;
  }
  CivilFromDays(d - UnixEpochSerial, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  long long d = 0, ms = 0;
  if (!Split(dt, d, ms)) ms = 0;
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime dt) {
  long long d = 0, ms = 0;
  if (!Split(dt, d, ms)) return 1;
  // Serial 0 was a Saturday.
  return static_cast<int>(((d % 7) + 7 + 6) % 7) + 1;
}

TDateTime Now() {
  std::function<TDateTime()> fn;
  {
    std::lock_guard<std::mutex> lock(clockMutex);
    fn = clockFn;
  }
  if (fn) return fn();
  // Read on every call, so that a host's test can move the clock while it runs.
  if (const char* fixed = std::getenv("TPLMERGE_CLOCK")) {
    TDateTime t;
    if (ParseClockText(fixed, t)) return t;
  }
  return SystemNow();
}

TDateTime Date() {
  long long d = 0, ms = 0;
  const TDateTime now = Now();
  if (!Split(now, d, ms)) return TDateTime(std::trunc(now.Val));
  return TDateTime(static_cast<double>(d));
}

void SetClock(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> lock(clockMutex);
  clockFn = std::move(clock);
}

namespace {

inline void ZweiZiffern(char* p, int v) {
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
}

// "dd.mm.yy", "dd.mm.yyyy" and the same with "/" (the locale's date separator), the day
// forms of the tables' lines, written without reading the pattern: the same text as the
// general way below. False for another pattern and for a year outside 0 .. 9999 (left to
// the general way).
bool Tagesform(std::string_view pattern, TDateTime dt, char (&buf)[10]) {
  const std::size_t n = pattern.size();
  if ((n != 8 && n != 10) || pattern[0] != 'd' || pattern[1] != 'd' || pattern[3] != 'm' || pattern[4] != 'm' ||
      pattern[6] != 'y' || pattern[7] != 'y' || (n == 10 && (pattern[8] != 'y' || pattern[9] != 'y')))
    return false;
  const char trenner = pattern[2];
  if ((trenner != '.' && trenner != '/') || pattern[5] != trenner) return false;
  const bool kurz = n == 8;
  int y = 0, mo = 0, d = 0;
  DecodeDate(dt, y, mo, d);
  if (y < 0 || y > 9999) return false;
  const char sep = trenner == '/' ? FormatSettings().DateSeparator : '.';
  ZweiZiffern(buf, d);
  buf[2] = sep;
  ZweiZiffern(buf + 3, mo);
  buf[5] = sep;
  if (kurz) {
    ZweiZiffern(buf + 6, y % 100);
  } else {
    ZweiZiffern(buf + 6, y / 100);
    ZweiZiffern(buf + 8, y % 100);
  }
  return true;
}

}  // namespace

AnsiString FormatDateTime(std::string_view pattern, TDateTime dt) {
  char tag[10];
  if (Tagesform(pattern, dt, tag)) return AnsiString(tag, pattern.size());
  return FormatDateTimeAllgemein(pattern, dt);
}

AnsiString FormatDateTimeAllgemein(std::string_view pattern, TDateTime dt) {
  const TFormatSettings& fs = FormatSettings();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(dt, y, mo, d);
  // The time of day and the weekday only for a pattern that shows them.
  if (pattern.find_first_of("hHnNsSzZ") != std::string_view::npos) DecodeTime(dt, h, mi, s, ms);
  const int dow = pattern.find_first_of("dD") != std::string_view::npos ? DayOfWeek(dt) - 1 : 0;
  AnsiString out;
  out.reserve(pattern.size() < 16 ? 15 : pattern.size() + 8);
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    const char l = Lower(c);
    if (c == '"' || c == '\'') {
      const std::size_t end = pattern.find(c, i + 1);
      const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
      out.append(pattern.substr(i + 1, stop - i - 1));
      i = end == std::string_view::npos ? pattern.size() : end + 1;
      continue;
    }
    if (c == '/') { out.push_back(fs.DateSeparator); ++i; continue; }
    if (c == ':') { out.push_back(fs.TimeSeparator); ++i; continue; }
    if (l != 'd' && l != 'm' && l != 'y' && l != 'h' && l != 'n' && l != 's' && l != 'z') {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t n = 0;
    while (i + n < pattern.size() && Lower(pattern[i + n]) == l) ++n;
    i += n;
    switch (l) {
      case 'd':
        if (n == 1) Pad(out, d, 1);
        else if (n == 2) Pad(out, d, 2);
        else if (n == 3) out += fs.ShortDayNames[static_cast<std::size_t>(dow)];
        else if (n == 4) out += fs.LongDayNames[static_cast<std::size_t>(dow)];
        else out += FormatDateTimeAllgemein(fs.ShortDateFormat, dt);
        break;
      case 'm':
        if (n <= 2) Pad(out, mo, static_cast<int>(n));
        else if (mo >= 1) out += (n == 3 ? fs.ShortMonthNames : fs.LongMonthNames)[static_cast<std::size_t>(mo - 1)];
        break;
      case 'y':
        if (n <= 2) Pad(out, y % 100, 2);
        else Pad(out, y, 4);
        break;
      case 'h': Pad(out, h, n == 1 ? 1 : 2); break;
      case 'n': Pad(out, mi, n == 1 ? 1 : 2); break;
      case 's': Pad(out, s, n == 1 ? 1 : 2); break;
      default: Pad(out, ms, n < 3 ? 1 : 3); break;
    }
  }
  return out;
}

AnsiString DateToStr(TDateTime dt) { return FormatDateTime(FormatSettings().ShortDateFormat, dt); }

AnsiString TimeToStr(TDateTime dt) { return FormatDateTime(FormatSettings().LongTimeFormat, dt); }

AnsiString DateTimeToStr(TDateTime dt) {
  int h = 0, mi = 0, s = 0, ms = 0;
  DecodeTime(dt, h, mi, s, ms);
  AnsiString out = DateToStr(dt);
  if (h != 0 || mi != 0 || s != 0 || ms != 0) out += " " + TimeToStr(dt);
  return out;
}

bool TryStrToDate(std::string_view s, TDateTime& value) {
  const std::string_view t = TrimBlanks(s);
  std::size_t pos = 0;
  double date = 0;
  if (!ParseDate(t, pos, date) || pos != t.size()) return false;
  value = TDateTime(date);
  return true;
}

TDateTime StrToDate(std::string_view s) {
  TDateTime v;
  if (!TryStrToDate(s, v)) Invalid(s, "date");
  return v;
}

bool TryStrToTime(std::string_view s, TDateTime& value) {
  const std::string_view t = TrimBlanks(s);
  std::size_t pos = 0;
  double time = 0;
  if (!ParseTime(t, pos, time) || pos != t.size()) return false;
  value = TDateTime(time);
  return true;
}

TDateTime StrToTime(std::string_view s) {
  TDateTime v;
  if (!TryStrToTime(s, v)) Invalid(s, "time");
  return v;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value) {
  const std::string_view t = TrimBlanks(s);
  std::size_t pos = 0;
  double date = 0;
  if (ParseDate(t, pos, date)) {
    if (pos == t.size()) {
      value = TDateTime(date);
      return true;
    }
    if (t[pos] != ' ') return false;
    while (pos < t.size() && t[pos] == ' ') ++pos;
    double time = 0;
    if (!ParseTime(t, pos, time) || pos != t.size()) return false;
    value = TDateTime(Compose(date, time));
    return true;
  }
  return TryStrToTime(t, value);
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime v;
  if (!TryStrToDateTime(s, v)) Invalid(s, "date and time");
  return v;
}
