// The date range that the additional text of a document may carry for the laboratory
// list: characters 1 to 10 the first day, 11 to 20 the last.
#pragma once

#include <optional>

#include "platform/AnsiString.h"
#include "platform/DateTime.h"

namespace labor {

struct Zeitraum {
  TDateTime von;
  TDateTime bis;
};

// Both halves in the locale's short date, or nothing. Only the parsed dates go on: the
// text itself never becomes part of a filter.
inline std::optional<Zeitraum> LeseZeitraum(const AnsiString& zusatz) {
  if (zusatz.empty()) return std::nullopt;
  Zeitraum z;
  if (!TryStrToDate(SubString(zusatz, 1, 10), z.von) || !TryStrToDate(SubString(zusatz, 11, 10), z.bis))
    return std::nullopt;
  return z;
}

}  // namespace labor
