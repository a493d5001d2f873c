// The number and date conventions of the practice's locale, read once at start with the
// German defaults. Every number and date text of the library follows this one object;
// nothing depends on the C library's locale.
#pragma once

#include <array>

#include "AnsiString.h"

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '.';
  char TimeSeparator = ':';
  AnsiString ShortDateFormat = "dd.mm.yyyy";
  AnsiString LongTimeFormat = "hh:nn:ss";
  std::array<AnsiString, 12> ShortMonthNames;
  std::array<AnsiString, 12> LongMonthNames;
  std::array<AnsiString, 7> ShortDayNames;  // Sunday first, as the class library
  std::array<AnsiString, 7> LongDayNames;
  // A two-digit year is read into the hundred years that begin this many years before
  // the current year.
  int TwoDigitYearCenturyWindow = 50;

  // The German defaults of the practice program.
  static TFormatSettings German();
};

// The settings in force. Tests may change them; the library never does. Inline: the
// number and date texts read it for every value.
inline TFormatSettings& FormatSettings() {
  static TFormatSettings settings = TFormatSettings::German();
  return settings;
}
