// The readers of integer, decimal and money texts in the practice's locale, and what the
// library does with the values they give: formatting and commercial rounding.
// Input: the last three bytes give the decimals of the rounding, the format and the
// precision (read from the end); in front the rounding kind, ended by a backslash and one
// more byte, then the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "FuzzSupport.h"
#include "platform/Exceptions.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"

namespace {

constexpr TFloatFormat kFormats[] = {TFloatFormat::ffGeneral, TFloatFormat::ffExponent, TFloatFormat::ffFixed,
                                     TFloatFormat::ffNumber, TFloatFormat::ffCurrency};

template <typename F>
bool Throws(F f) {
  try {
    f();
    return false;
  } catch (const EConvertError&) {
    return true;
  }
}

void Integers(const AnsiString& text) {
  int i = 0;
  const bool ok = TryStrToInt(text, i);
  FUZZ_CHECK(Throws([&] { (void)StrToInt(text); }) == !ok);
  FUZZ_CHECK(StrToIntDef(text, ok ? i : 42) == (ok ? i : 42));
  if (!ok) return;
  int back = 0;
  FUZZ_CHECK(TryStrToInt(IntToStr(i), back) && back == i);
}

void Money(const AnsiString& text, TFloatFormat format, int digits, signed char stellen, const AnsiString& art) {
  Currency c;
  const bool ok = TryStrToCurr(text, c);
  FUZZ_CHECK(Throws([&] { (void)StrToCurr(text); }) == !ok);
  if (!ok) return;
  // The exact texts read back to the same count.
  Currency back;
  FUZZ_CHECK(TryStrToCurr(CurrToStrF(c, TFloatFormat::ffFixed, 4), back) && back == c);
  FUZZ_CHECK(TryStrToCurr(CurrToStr(c), back) && back == c);
  for (const TFloatFormat f : kFormats) FUZZ_CHECK(!CurrToStrF(c, f, digits).empty());
  (void)CurrToStrF(c, format, digits);
  try {
    const Currency r = RundeC(c, stellen, art);
    // Whole units of the kept decimals, within one such unit of the value.
    if (stellen >= 0 && stellen <= 4) {
      std::int64_t unit = 1;
      for (int k = stellen; k < 4; ++k) unit *= 10;
      FUZZ_CHECK(r.Count() % unit == 0);
      const __int128 diff = static_cast<__int128>(r.Count()) - c.Count();
      FUZZ_CHECK(diff < unit && diff > -unit);
    }
  } catch (const EConvertError&) {
    // Rounding at the edge of the range leaves it.
  }
}

void Floats(const AnsiString& text, TFloatFormat format, int precision, int digits, signed char stellen) {
  long double v = 0;
  const bool ok = TryStrToFloat(text, v);
  FUZZ_CHECK(Throws([&] { (void)StrToFloat(text); }) == !ok);
  if (!ok) return;
  FUZZ_CHECK(std::isfinite(v));
  for (const TFloatFormat f : kFormats) FUZZ_CHECK(!FloatToStrF(v, f, precision, digits).empty());
  (void)FloatToStrF(v, format, precision, digits);
  // Fifteen significant digits read back within their rounding.
  long double back = 0;
  const AnsiString shortest = FloatToStr(v);
  if (TryStrToFloat(shortest, back) && v != 0 && std::fabs(v) > 1e-4000L)
    FUZZ_CHECK(std::fabs(back - v) <= std::fabs(v) * 1e-14L);
  // The callers hold the value in single precision; one beyond its range is theirs to refuse.
  if (std::fabs(v) > std::numeric_limits<float>::max()) return;
  try {
    (void)RundeF(static_cast<float>(v), stellen);
  } catch (const EConvertError&) {
    // Nine and more decimals cannot be scaled in 32 bits.
    FUZZ_CHECK(stellen >= 9);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto stellen = in.ConsumeIntegral<signed char>();
  const TFloatFormat format = kFormats[in.ConsumeIntegralInRange<std::size_t>(0, 4)];
  const int precision = in.ConsumeIntegralInRange<int>(-2, 24);
  const AnsiString art = in.ConsumeRandomLengthString(8);
  const AnsiString text = in.ConsumeRemainingBytesAsString();
  Integers(text);
  Money(text, format, precision, stellen, art);
  Floats(text, format, precision, precision, stellen);
  return 0;
}
