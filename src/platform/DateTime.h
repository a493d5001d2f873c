// TDateTime: days since 30.12.1899 as a double, the fraction the time of day, with the
// class library's conversions to and from text in the locale of FormatSettings.
#pragma once

#include <compare>
#include <functional>
#include <string_view>

#include "AnsiString.h"

struct TDateTime {
  double Val = 0.0;
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double v) : Val(v) {}
  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.Val == b.Val; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.Val <=> b.Val; }
};

// EConvertError for a date or time that does not exist.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime dt);

// The local time of the workstation, through the replaceable clock.
TDateTime Now();
TDateTime Date();
// Replaces the clock (tests); an empty function restores the system clock. The
// environment variable TPLMERGE_CLOCK ("yyyy-mm-dd hh:nn:ss") fixes the clock of a
// process that loads the library, for tests that cannot reach this function.
void SetClock(std::function<TDateTime()> clock);

// Patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, "/" as the
// locale's date separator, ":" as its time separator, text in quotes copied as is.
AnsiString FormatDateTime(std::string_view pattern, TDateTime dt);
// The same, always by reading the pattern (FormatDateTime writes the day forms of the
// tables directly; its tests compare the two).
AnsiString FormatDateTimeAllgemein(std::string_view pattern, TDateTime dt);
// The class library's short forms: the short date; the date and, when the time is not
// midnight, the long time.
AnsiString DateToStr(TDateTime dt);
AnsiString TimeToStr(TDateTime dt);
AnsiString DateTimeToStr(TDateTime dt);

// A date in the order of the locale's short date ("26.12.2026", "26.12.26", "1.7.2018"),
// a two-digit year in the class library's century window. EConvertError
// "'<text>' is not a valid date" for anything else.
TDateTime StrToDate(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& value);
// A date, optionally followed by a time "hh:nn[:ss]"; or a time alone.
// EConvertError "'<text>' is not a valid date and time".
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDateTime(std::string_view s, TDateTime& value);
// A time "hh:nn[:ss]" alone. EConvertError "'<text>' is not a valid time".
TDateTime StrToTime(std::string_view s);
bool TryStrToTime(std::string_view s, TDateTime& value);
