// Currency arithmetic on the exact counts; 128-bit intermediates (Wide.h) keep products and
// quotients exact until the one rounding step.
#include "Currency.h"

#include <cmath>
#include <limits>

#include "Exceptions.h"
#include "Wide.h"

namespace currency_detail {
void Overflow() { throw EConvertError("Currency value out of range"); }
}  // namespace currency_detail

namespace {

Currency FromWide(bool negative, wide::U128 magnitude) {
  std::int64_t count = 0;
  if (!wide::ToInt64(negative, magnitude, count)) currency_detail::Overflow();
  return Currency::FromCount(count);
}

}  // namespace

Currency Currency::FromDouble(double value) {
  if (!std::isfinite(value)) currency_detail::Overflow();
  if (value == 0.0) return Currency();
  // value = mant * 2^exp exactly, with mant a 53-bit integer; value * 10000 is then
  // mant * 10000 * 2^exp, rounded once.
  int exp = 0;
  const double frac = std::frexp(std::fabs(value), &exp);  // frac in [0.5, 1)
  const auto mant = static_cast<std::uint64_t>(std::ldexp(frac, 53));
  exp -= 53;
  const bool neg = value < 0;
  const wide::U128 scaled = wide::Mul(mant, Scale);  // below 2^67
  // A whole number of 2^52 or more is far outside the range once scaled.
  if (exp >= 0) currency_detail::Overflow();
  const int shift = -exp;
  // Beyond 100 bits the scaled value (below 2^67) is far below half a count.
  const wide::U128 count = shift >= 100 ? wide::U128() : wide::ShiftRoundEven(scaled, static_cast<unsigned>(shift));
  return FromWide(neg, count);
}

Currency operator*(Currency a, Currency b) {
  std::int64_t count = 0;
  if (!wide::MulDivRoundEven(a.Val, b.Val, Currency::Scale, count)) currency_detail::Overflow();
  return Currency::FromCount(count);
}

Currency operator/(Currency a, Currency b) {
  if (b.Val == 0) throw EConvertError("Division by zero");
  std::int64_t count = 0;
  // Cut toward zero.
  if (!wide::MulDivTrunc(a.Val, Currency::Scale, b.Val, count)) currency_detail::Overflow();
  return Currency::FromCount(count);
}
