// The date range that the additional text of a document may carry for the laboratory
// list: characters 1 to 10 the first day, 11 to 20 the last.
#pragma once

#include <optional>
#include <string_view>

#include "platform/AnsiString.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

namespace labor {

struct Zeitraum {
  TDateTime von;
  TDateTime bis;
};

// A part is a date only in exactly the short form: two digits, the locale's date
// separator, two digits, the separator, four digits, and a day the calendar has. The
// lenient date reader would take " 31.03.202" (a blank typed between the two dates) as a
// day of the year 202 and filter every position away.
inline bool LeseTag(std::string_view teil, TDateTime& tag) {
  if (teil.size() != 10) return false;
  const char trenner = FormatSettings().DateSeparator;
  for (std::size_t i = 0; i < teil.size(); ++i) {
    const bool ziffer = teil[i] >= '0' && teil[i] <= '9';
    if (i == 2 || i == 5 ? teil[i] != trenner : !ziffer) return false;
  }
  return TryStrToDate(teil, tag);
}

// Both halves in the short date form, or nothing. Only the parsed dates go on: the text
// itself never becomes part of a filter.
inline std::optional<Zeitraum> LeseZeitraum(const AnsiString& zusatz) {
  if (zusatz.empty()) return std::nullopt;
  Zeitraum z;
  if (!LeseTag(SubString(zusatz, 1, 10), z.von) || !LeseTag(SubString(zusatz, 11, 10), z.bis)) return std::nullopt;
  return z;
}

}  // namespace labor
