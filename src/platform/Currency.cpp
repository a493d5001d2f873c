// Currency arithmetic on the exact counts; 128-bit intermediates keep products and
// quotients exact until the one rounding step.
#include "Currency.h"

#include <cmath>
#include <limits>

#include "Exceptions.h"

namespace currency_detail {
void Overflow() { throw EConvertError("Currency value out of range"); }
}  // namespace currency_detail

namespace {

__extension__ typedef __int128 i128;

Currency FromWide(i128 v) {
  if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
    currency_detail::Overflow();
  return Currency::FromCount(static_cast<std::int64_t>(v));
}

// n / d rounded to the nearest integer, ties to even (d > 0).
i128 DivRoundEven(i128 n, i128 d) {
  i128 q = n / d;
  i128 r = n % d;  // same sign as n
  const i128 twice = (r < 0 ? -r : r) * 2;
  if (twice > d || (twice == d && (q & 1) != 0)) q += (n < 0 ? -1 : 1);
  return q;
}

}  // namespace

Currency Currency::FromDouble(double value) {
  if (!std::isfinite(value)) currency_detail::Overflow();
  if (value == 0.0) return Currency();
  // value = mant * 2^exp exactly, with mant a 53-bit integer; value * 10000 is then
  // mant * 10000 * 2^exp, rounded once.
  int exp = 0;
  const double frac = std::frexp(std::fabs(value), &exp);  // frac in [0.5, 1)
  const auto mant = static_cast<std::int64_t>(std::ldexp(frac, 53));
  exp -= 53;
  const bool neg = value < 0;
  const i128 scaled = static_cast<i128>(mant) * Scale;  // below 2^67
  // A whole number of 2^52 or more is far outside the range once scaled.
  if (exp >= 0) currency_detail::Overflow();
  const int shift = -exp;
  // Beyond 100 bits the scaled value (below 2^67) is far below half a count.
  const i128 count = shift >= 100 ? 0 : DivRoundEven(scaled, static_cast<i128>(1) << shift);
  return FromWide(neg ? -count : count);
}

Currency operator*(Currency a, Currency b) {
  const i128 p = static_cast<i128>(a.Val) * b.Val;
  return FromWide(DivRoundEven(p, Currency::Scale));
}

Currency operator/(Currency a, Currency b) {
  if (b.Val == 0) throw EConvertError("Division by zero");
  const i128 n = static_cast<i128>(a.Val) * Currency::Scale;
  return FromWide(n / b.Val);  // cut toward zero
}
