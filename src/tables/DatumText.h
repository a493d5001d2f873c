// The text of a position's date in one pattern, made again only when the date changes:
// the positions of a table mostly share their day, and the locale the text follows is
// read once at start.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "platform/AnsiString.h"
#include "platform/DateTime.h"

class DatumText {
 public:
  explicit DatumText(std::string_view muster) : muster_(muster) {}
  const AnsiString& operator()(TDateTime tag) {
    // The same bits, the same text; a changed value (even -0 for 0) is formatted anew.
    const auto bits = std::bit_cast<std::uint64_t>(tag.Val);
    if (!gesetzt_ || bits != bits_) {
      text_ = FormatDateTime(muster_, tag);
      bits_ = bits;
      gesetzt_ = true;
    }
    return text_;
  }

 private:
  std::string_view muster_;
  AnsiString text_;
  std::uint64_t bits_ = 0;
  bool gesetzt_ = false;
};
