// Exact 128-bit intermediates for money products and quotients, the money text reader and
// the line drawing: an unsigned 128-bit magnitude of two 64-bit halves with the few
// operations those need. Written with 64-bit integers only, so that the 32-bit Windows
// target, which has no 128-bit integer type, computes the same bits as Linux.
#pragma once

#include <compare>
#include <cstdint>

namespace wide {

struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;

  constexpr U128() = default;
  constexpr U128(std::uint64_t v) : lo(v) {}  // NOLINT: a 64-bit value widens exactly
  constexpr U128(std::uint64_t h, std::uint64_t l) : hi(h), lo(l) {}

  friend constexpr bool operator==(U128 a, U128 b) = default;
  friend constexpr std::strong_ordering operator<=>(U128 a, U128 b) {
    if (a.hi != b.hi) return a.hi <=> b.hi;
    return a.lo <=> b.lo;
  }
  constexpr bool Odd() const { return (lo & 1) != 0; }
};

// The exact product of two 64-bit values.
constexpr U128 Mul(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
  const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFFu)};
}

// Sums and small products; the callers stay far below 2^128.
constexpr U128 operator+(U128 a, std::uint64_t b) {
  const std::uint64_t lo = a.lo + b;
  return {a.hi + (lo < a.lo ? 1 : 0), lo};
}
constexpr U128 operator*(U128 a, std::uint32_t m) {
  const U128 low = Mul(a.lo, m);
  return {a.hi * m + low.hi, low.lo};
}

// n / d cut toward zero with its remainder (d > 0).
constexpr U128 DivMod(U128 n, std::uint64_t d, std::uint64_t& rem) {
  if (n.hi == 0) {
    rem = n.lo % d;
    return {n.lo / d};
  }
  if (d <= 0xFFFFFFFFu) {
    // Four 32-bit digits, each step's dividend below 2^64.
    const std::uint64_t digits[4] = {n.hi >> 32, n.hi & 0xFFFFFFFFu, n.lo >> 32, n.lo & 0xFFFFFFFFu};
    std::uint64_t q[4] = {};
    std::uint64_t r = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint64_t cur = (r << 32) | digits[i];
      q[i] = cur / d;
      r = cur % d;
    }
    rem = r;
    return {(q[0] << 32) | q[1], (q[2] << 32) | q[3]};
  }
  // A divisor beyond 32 bits: one bit at a time.
  U128 q;
  std::uint64_t r = 0;
  for (int bit = 127; bit >= 0; --bit) {
    const std::uint64_t next = bit >= 64 ? (n.hi >> (bit - 64)) & 1 : (n.lo >> bit) & 1;
    const bool carry = (r >> 63) != 0;
    r = (r << 1) | next;
    if (carry || r >= d) {
      r -= d;
      if (bit >= 64) q.hi |= std::uint64_t{1} << (bit - 64);
      else q.lo |= std::uint64_t{1} << bit;
    }
  }
  rem = r;
  return q;
}

// n / d rounded to the nearest integer, ties to even (d > 0).
constexpr U128 DivRoundEven(U128 n, std::uint64_t d) {
  std::uint64_t r = 0;
  U128 q = DivMod(n, d, r);
  // Twice the remainder against the divisor, without leaving 64 bits.
  const std::uint64_t rest = d - r;  // r < d
  if (r > rest || (r == rest && q.Odd())) q = q + 1;
  return q;
}

// n / 2^shift rounded to the nearest integer, ties to even (shift below 128).
constexpr U128 ShiftRoundEven(U128 n, unsigned shift) {
  if (shift == 0) return n;
  U128 q, rest, half;
  if (shift < 64) {
    q = {n.hi >> shift, (n.lo >> shift) | (n.hi << (64 - shift))};
    rest = {0, n.lo & ((std::uint64_t{1} << shift) - 1)};
    half = {0, std::uint64_t{1} << (shift - 1)};
  } else {
    const unsigned s = shift - 64;
    q = {0, s == 0 ? n.hi : n.hi >> s};
    rest = {s == 0 ? 0 : n.hi & ((std::uint64_t{1} << s) - 1), n.lo};
    half = s == 0 ? U128{0, std::uint64_t{1} << 63} : U128{std::uint64_t{1} << (s - 1), 0};
  }
  if (rest > half || (rest == half && q.Odd())) q = q + 1;
  return q;
}

// (a * b + c) / d cut toward zero, for a quotient that fits 64 bits (d > 0).
constexpr std::uint64_t MulAddDiv(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  std::uint64_t r = 0;
  return DivMod(Mul(a, b) + c, d, r).lo;
}

// |v| of a signed 64-bit value, exact also for its smallest value.
constexpr std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// The signed 64-bit value of sign and magnitude; false when it lies outside.
constexpr bool ToInt64(bool negative, U128 magnitude, std::int64_t& out) {
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(INT64_MAX);
  if (magnitude.hi != 0 || magnitude.lo > kMax + (negative ? 1 : 0)) return false;
  out = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude.lo) : static_cast<std::int64_t>(magnitude.lo);
  return true;
}

// a * b / d, rounded to the nearest integer with ties to even (d > 0); false when the
// result leaves 64 bits.
constexpr bool MulDivRoundEven(std::int64_t a, std::int64_t b, std::uint64_t d, std::int64_t& out) {
  return ToInt64((a < 0) != (b < 0), DivRoundEven(Mul(Magnitude(a), Magnitude(b)), d), out);
}

// a * m / b, cut toward zero (b != 0); false when the result leaves 64 bits.
constexpr bool MulDivTrunc(std::int64_t a, std::uint64_t m, std::int64_t b, std::int64_t& out) {
  std::uint64_t r = 0;
  return ToInt64((a < 0) != (b < 0), DivMod(Mul(Magnitude(a), m), Magnitude(b), r), out);
}

}  // namespace wide
