// Fixed-point money: a signed 64-bit count of ten-thousandths, as the class library's
// Currency. Sums are exact; products and conversions from double round to the nearest
// count with ties to even; quotients are cut toward zero.
#pragma once

#include <compare>
#include <cstdint>

namespace currency_detail {
// Raises EConvertError; kept out of line so that this header needs no exception types.
[[noreturn]] void Overflow();
}  // namespace currency_detail

class Currency {
 public:
  static constexpr std::int64_t Scale = 10000;

  constexpr Currency() = default;
  // A whole number of units (Currency(5) is 5,0000).
  constexpr Currency(int units) : Val(static_cast<std::int64_t>(units) * Scale) {}
  // A double must go through FromDouble, never through a silent cut to int.
  Currency(double) = delete;

  static constexpr Currency FromCount(std::int64_t count) {
    Currency c;
    c.Val = count;
    return c;
  }
  // Nearest count to value * 10000, ties to even; EConvertError outside the range.
  static Currency FromDouble(double value);

  constexpr std::int64_t Count() const { return Val; }
  double ToDouble() const { return static_cast<double>(Val) / Scale; }

  // Sums and differences are exact; leaving the range raises EConvertError.
  friend constexpr Currency operator+(Currency a, Currency b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.Val, b.Val, &r)) currency_detail::Overflow();
    return FromCount(r);
  }
  friend constexpr Currency operator-(Currency a, Currency b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.Val, b.Val, &r)) currency_detail::Overflow();
    return FromCount(r);
  }
  friend constexpr Currency operator-(Currency a) { return Currency() - a; }
  Currency& operator+=(Currency b) { return *this = *this + b; }
  Currency& operator-=(Currency b) { return *this = *this - b; }
  // Product of the counts divided by 10000, rounded to the nearest count, ties to even.
  friend Currency operator*(Currency a, Currency b);
  // Quotient cut toward zero at four decimals; EConvertError on division by zero.
  friend Currency operator/(Currency a, Currency b);

  friend constexpr bool operator==(Currency a, Currency b) { return a.Val == b.Val; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.Val <=> b.Val; }

  // The stored count; public so that the layout is one 64-bit integer, as at the exports.
  std::int64_t Val = 0;
};
