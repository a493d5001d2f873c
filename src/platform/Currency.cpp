// Currency arithmetic on the exact counts; 128-bit intermediates (Wide.h) keep products and
// quotients exact until the one rounding step.
#include "Currency.h"

#include <cstring>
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
  // value = mant * 2^exp exactly, read from the bits: mant the 53-bit significand (fewer
  // bits for a subnormal), exp its power. value * 10000 is then mant * 10000 * 2^exp,
  // rounded once.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0x7FF) currency_detail::Overflow();  // infinite or not a number
  std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0 && mant == 0) return Currency();
  int exp = -1074;
  if (biased != 0) {
    mant |= std::uint64_t{1} << 52;
    exp = biased - 1075;
  }
  const bool neg = (bits >> 63) != 0;
  // A whole number of 2^52 or more is far outside the range once scaled.
  if (exp >= 0) currency_detail::Overflow();
  const int shift = -exp;
  // Beyond 100 bits the scaled value (below 2^67) is far below half a count.
  if (shift >= 100) return Currency();
  return FromWide(neg, wide::ShiftRoundEven(wide::Mul(mant, Scale), static_cast<unsigned>(shift)));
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
