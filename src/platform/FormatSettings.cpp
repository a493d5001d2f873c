// The German defaults of the practice program; names in CP1252.
#include "FormatSettings.h"

// Fills in only the month and day names; separators, date formats and the century window keep the
// values the struct's own initializers give them.
TFormatSettings TFormatSettings::German() {
  TFormatSettings f;
  f.LongMonthNames = {"Januar",  "Februar", "März"_cp, "April",   "Mai",      "Juni",
                      "Juli",    "August",  "September", "Oktober", "November", "Dezember"};
  f.ShortMonthNames = {"Jan", "Feb", "Mär"_cp, "Apr", "Mai", "Jun",
                       "Jul", "Aug", "Sep",    "Okt", "Nov", "Dez"};
  f.LongDayNames = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                    "Donnerstag", "Freitag", "Samstag"};
  // Same order as LongDayNames, so one index fits both: 3 gives "Mi" and "Mittwoch".
  f.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  return f;
}
