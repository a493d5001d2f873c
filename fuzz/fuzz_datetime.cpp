// The readers of date and time texts in the practice's locale, and the date patterns on
// any serial a database column can hold.
// Input: the last eight bytes are the serial (any bit pattern); in front a pattern, ended
// by a backslash and one more byte, then the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

namespace {

template <typename F>
bool Throws(F f) {
  try {
    f();
    return false;
  } catch (const EConvertError&) {
    return true;
  }
}

// The serials of 1.1.0001 and 31.12.9999.
constexpr double kErster = -693593;
constexpr double kLetzter = 2958465;

void Dates(const AnsiString& text) {
  TDateTime d;
  const bool ok = TryStrToDate(text, d);
  FUZZ_CHECK(Throws([&] { (void)StrToDate(text); }) == !ok);
  if (!ok) return;
  FUZZ_CHECK(d.Val == std::trunc(d.Val) && d.Val >= kErster && d.Val <= kLetzter);
  TDateTime back;
  FUZZ_CHECK(TryStrToDate(DateToStr(d), back) && back == d);
  int y = 0, m = 0, t = 0;
  DecodeDate(d, y, m, t);
  FUZZ_CHECK(EncodeDate(y, m, t) == d);
}

void Times(const AnsiString& text) {
  TDateTime t;
  const bool ok = TryStrToTime(text, t);
  FUZZ_CHECK(Throws([&] { (void)StrToTime(text); }) == !ok);
  if (!ok) return;
  FUZZ_CHECK(t.Val >= 0 && t.Val < 1);
  TDateTime back;
  FUZZ_CHECK(TryStrToTime(TimeToStr(t), back) && back == t);
}

void DateTimes(const AnsiString& text) {
  TDateTime dt;
  const bool ok = TryStrToDateTime(text, dt);
  FUZZ_CHECK(Throws([&] { (void)StrToDateTime(text); }) == !ok);
  if (!ok) return;
  FUZZ_CHECK(std::isfinite(dt.Val) && dt.Val >= kErster - 1 && dt.Val <= kLetzter + 1);
  TDateTime back;
  FUZZ_CHECK(TryStrToDateTime(DateTimeToStr(dt), back) && std::fabs(back.Val - dt.Val) < 1e-6);
}

// What the library writes for a date column, whatever it holds: NaN, infinities, serials
// far outside the calendar.
void Patterns(TDateTime dt, const AnsiString& pattern) {
  static const char* const kFeste[] = {"dd.mm.yyyy", "dd/mm/yy", "dd.mm.yy", "mm/yy", "dddd", "mmmm",
                                       "yyyy",       "hh:nn",    "ddddd",    "d.m.yy"};
  for (const char* p : kFeste) (void)FormatDateTime(p, dt);
  (void)FormatDateTime(pattern, dt);
  (void)DateToStr(dt);
  (void)TimeToStr(dt);
  (void)DateTimeToStr(dt);
  const int dow = DayOfWeek(dt);
  FUZZ_CHECK(dow >= 1 && dow <= 7);
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  DecodeDate(dt, y, m, d);
  DecodeTime(dt, h, n, s, ms);
  FUZZ_CHECK(y >= 0 && y <= 9999 && m >= 0 && m <= 12 && d >= 0 && d <= 31);
  FUZZ_CHECK(h >= 0 && h < 24 && n >= 0 && n < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const TDateTime serial(std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>()));
  const AnsiString pattern = in.ConsumeRandomLengthString(32);
  const AnsiString text = in.ConsumeRemainingBytesAsString();
  Dates(text);
  Times(text);
  DateTimes(text);
  Patterns(serial, pattern);
  TDateTime parsed;
  if (TryStrToDateTime(text, parsed)) Patterns(parsed, pattern);
  return 0;
}
