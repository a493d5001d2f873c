// The readers of the server's text forms of dates, times, timestamps, numerics and floats,
// which turn every field into the class library's values. Input: one field's text.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "db/PgInternal.h"
#include "platform/DateTime.h"
#include "platform/NumText.h"

namespace {

// The decimal text in the locale's form for the library's own reader.
AnsiString MitKomma(std::string_view s) {
  AnsiString out(s);
  for (char& c : out)
    if (c == '.') c = ',';
  return out;
}

void Zeiten(std::string_view s) {
  TDateTime d;
  if (pgdb::ParseIsoDate(s, d)) {
    FUZZ_CHECK(d.Val == std::trunc(d.Val) && d.Val >= -693593 && d.Val <= 2958465);
    // The server's own form of a four-digit year comes back.
    if (s.size() == 10) FUZZ_CHECK(FormatDateTime("yyyy-mm-dd", d) == s);
  }
  double t = 0;
  if (pgdb::ParseIsoTime(s, t)) FUZZ_CHECK(t >= 0 && t <= 1);
  TDateTime ts;
  if (pgdb::ParseIsoTimestamp(s, ts)) {
    FUZZ_CHECK(std::isfinite(ts.Val) && ts.Val >= -693594 && ts.Val <= 2958467);
    (void)DateTimeToStr(ts);
  }
}

void Zahlen(std::string_view s) {
  const AnsiString text = pgdb::DecimalToText(s, ',');
  Currency c;
  const bool geld = pgdb::DecimalToCurrency(s, c);
  if (geld) {
    // The exact count, as the library reads the same digits in its own locale.
    Currency wieder;
    FUZZ_CHECK(TryStrToCurr(MitKomma(s), wieder) && wieder == c);
    FUZZ_CHECK(TryStrToCurr(text, wieder) && wieder == c);
  }
  // The double of a float or numeric text is the one from_chars reads.
  double d = 0;
  double soll = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), soll);
  const bool lesbar = r.ec == std::errc() && r.ptr == s.data() + s.size();
  FUZZ_CHECK(pgdb::ParseDouble(s, d) == lesbar);
  if (lesbar) FUZZ_CHECK(std::memcmp(&d, &soll, sizeof d) == 0 || (std::isnan(d) && std::isnan(soll)));
  // Both read at once from the plain form: the same double to the bit and the same count.
  double f = 0;
  Currency fc;
  if (pgdb::ParsePlainDecimal(s, f, fc)) {
    FUZZ_CHECK(lesbar && geld && fc == c);
    FUZZ_CHECK(std::memcmp(&f, &soll, sizeof f) == 0 && std::memcmp(&f, &d, sizeof f) == 0);
  }
  // Each alone from the plain form: the same count, the same double to the bit.
  Currency pc;
  if (pgdb::PlainToCurrency(s, pc)) FUZZ_CHECK(geld && pc == c);
  double pf = 0;
  if (pgdb::PlainToDouble(s, pf)) FUZZ_CHECK(lesbar && std::memcmp(&pf, &soll, sizeof pf) == 0);
  // A short whole number read in place is the one from_chars reads.
  int kurz = 0;
  if (pgdb::ParseShortInt(s, kurz)) {
    long long lang = 0;
    const auto l = std::from_chars(s.data(), s.data() + s.size(), lang);
    FUZZ_CHECK(l.ec == std::errc() && l.ptr == s.data() + s.size() && lang == kurz);
  }
  int i = 0;
  if (pgdb::DecimalToInt(s, i) && geld) {
    const __int128 diff = static_cast<__int128>(i) * Currency::Scale - c.Count();
    FUZZ_CHECK(diff <= Currency::Scale / 2 && diff >= -Currency::Scale / 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  Zeiten(s);
  Zahlen(s);
  return 0;
}
