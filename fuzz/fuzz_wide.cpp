// The portable 128-bit arithmetic (platform/Wide.h) against the compiler's 128-bit
// integers: the helpers one by one, and the money operations and the money text reader
// of the library against their former forms on __int128, kept here as the reference.
// Input: a mode byte, then the operands; the mode picks money-like values (whole cents,
// factors of four decimals, amounts near the range's ends) or raw 64-bit patterns.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "FuzzSupport.h"
#include "platform/Currency.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/NumText.h"
#include "platform/Wide.h"

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

u128 Native(wide::U128 v) { return (static_cast<u128>(v.hi) << 64) | v.lo; }
wide::U128 Portable(u128 v) { return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)}; }

// --- the former Currency arithmetic, on __int128 -----------------------------------------

bool RefFromWide(i128 v, std::int64_t& out) {
  if (v > kMax || v < kMin) return false;
  out = static_cast<std::int64_t>(v);
  return true;
}

i128 RefDivRoundEven(i128 n, i128 d) {
  i128 q = n / d;
  i128 r = n % d;
  const i128 twice = (r < 0 ? -r : r) * 2;
  if (twice > d || (twice == d && (q & 1) != 0)) q += (n < 0 ? -1 : 1);
  return q;
}

bool RefMul(std::int64_t a, std::int64_t b, std::int64_t& out) {
  return RefFromWide(RefDivRoundEven(static_cast<i128>(a) * b, Currency::Scale), out);
}

bool RefDiv(std::int64_t a, std::int64_t b, std::int64_t& out) {
  return RefFromWide(static_cast<i128>(a) * Currency::Scale / b, out);
}

bool RefFromDouble(double value, std::int64_t& out) {
  if (!std::isfinite(value)) return false;
  if (value == 0.0) {
    out = 0;
    return true;
  }
  int exp = 0;
  const double frac = std::frexp(std::fabs(value), &exp);
  const auto mant = static_cast<std::int64_t>(std::ldexp(frac, 53));
  exp -= 53;
  const bool neg = value < 0;
  const i128 scaled = static_cast<i128>(mant) * Currency::Scale;
  if (exp >= 0) return false;
  const int shift = -exp;
  const i128 count = shift >= 100 ? 0 : RefDivRoundEven(scaled, static_cast<i128>(1) << shift);
  return RefFromWide(neg ? -count : count, out);
}

// The former money text reader (decimal comma, no blanks: the library trims them itself).
bool RefStrToCurr(std::string_view t, std::int64_t& value) {
  bool neg = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    neg = t.front() == '-';
    t.remove_prefix(1);
  }
  u128 count = 0;
  int decimals = 0;
  bool any = false, inFrac = false, half = false, aboveHalf = false;
  for (char c : t) {
    if (c == ',' && !inFrac) {
      inFrac = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    any = true;
    const unsigned d = static_cast<unsigned>(c - '0');
    if (!inFrac) {
      count = count * 10 + d;
      if (count > (static_cast<u128>(1) << 64)) return false;
    } else if (decimals < 4) {
      count = count * 10 + d;
      ++decimals;
    } else if (decimals == 4) {
      half = d == 5;
      aboveHalf = d > 5;
      ++decimals;
    } else if (d != 0) {
      aboveHalf = aboveHalf || half;
    }
  }
  if (!any) return false;
  for (; decimals < 4; ++decimals) count *= 10;
  if (aboveHalf || (half && count % 2 == 1)) ++count;
  const auto limit = static_cast<u128>(kMax);
  if (count > limit + (neg ? 1 : 0)) return false;
  value = neg ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(count)) : static_cast<std::int64_t>(count);
  return true;
}

// --- the operands ------------------------------------------------------------------------

std::int64_t Operand(FuzzedDataProvider& in, std::uint8_t mode) {
  switch (mode % 6) {
    case 0:  // whole cents of an amount up to ten million
      return in.ConsumeIntegralInRange<std::int64_t>(-1'000'000'000, 1'000'000'000) * 100;
    case 1:  // a factor or a count of four decimals
      return in.ConsumeIntegralInRange<std::int64_t>(-1'000'000, 1'000'000);
    case 2: {  // near the ends of the range
      const std::int64_t off = in.ConsumeIntegralInRange<std::int64_t>(0, 1'000'000);
      return in.ConsumeBool() ? kMax - off : kMin + off;
    }
    case 3:  // whole units as the tables hold them
      return in.ConsumeIntegralInRange<std::int64_t>(-100'000'000, 100'000'000) * Currency::Scale;
    case 4:  // a power of two and its neighbours
      return (std::int64_t{1} << in.ConsumeIntegralInRange<int>(0, 62)) + in.ConsumeIntegralInRange<int>(-1, 1);
    default:
      return in.ConsumeIntegral<std::int64_t>();
  }
}

std::uint64_t Divisor(FuzzedDataProvider& in, std::uint8_t mode) {
  std::uint64_t d = 0;
  switch (mode % 3) {
    case 0: d = static_cast<std::uint64_t>(Currency::Scale); break;
    case 1: d = in.ConsumeIntegralInRange<std::uint64_t>(1, 0xFFFFFFFFu); break;
    default: d = in.ConsumeIntegral<std::uint64_t>(); break;
  }
  return d == 0 ? 1 : d;
}

// --- the helpers one by one ----------------------------------------------------------------

void Helpers(FuzzedDataProvider& in, std::uint8_t mode) {
  const auto a = static_cast<std::uint64_t>(Operand(in, mode));
  const auto b = static_cast<std::uint64_t>(Operand(in, mode >> 3));
  const u128 product = static_cast<u128>(a) * b;
  FUZZ_CHECK(Native(wide::Mul(a, b)) == product);

  const std::uint64_t c = in.ConsumeIntegral<std::uint64_t>();
  if (product <= ~static_cast<u128>(0) - c) FUZZ_CHECK(Native(wide::Mul(a, b) + c) == product + c);
  const auto m = in.ConsumeIntegral<std::uint32_t>();
  if (product <= ~static_cast<u128>(0) / (m == 0 ? 1 : m))
    FUZZ_CHECK(Native(wide::Mul(a, b) * m) == product * m);

  const std::uint64_t d = Divisor(in, mode >> 5);
  std::uint64_t rem = 0;
  FUZZ_CHECK(Native(wide::DivMod(Portable(product), d, rem)) == product / d);
  FUZZ_CHECK(rem == static_cast<std::uint64_t>(product % d));
  // Ties to even on the magnitude, as the signed form rounds a positive value.
  if (product <= static_cast<u128>(std::numeric_limits<i128>::max()))
    FUZZ_CHECK(static_cast<i128>(Native(wide::DivRoundEven(Portable(product), d))) ==
               RefDivRoundEven(static_cast<i128>(product), static_cast<i128>(d)));

  const unsigned shift = in.ConsumeIntegralInRange<unsigned>(0, 127);
  if (shift > 0 && product <= static_cast<u128>(std::numeric_limits<i128>::max()) && shift < 127)
    FUZZ_CHECK(static_cast<i128>(Native(wide::ShiftRoundEven(Portable(product), shift))) ==
               RefDivRoundEven(static_cast<i128>(product), static_cast<i128>(1) << shift));
  if (shift == 0) FUZZ_CHECK(wide::ShiftRoundEven(Portable(product), 0) == Portable(product));

  // The line drawing's step: (2 i minor + major) / (2 major), all below 2^33.
  const std::uint64_t major = in.ConsumeIntegralInRange<std::uint64_t>(1, std::uint64_t{1} << 33);
  const std::uint64_t minor = in.ConsumeIntegralInRange<std::uint64_t>(0, major);
  const std::uint64_t i = in.ConsumeIntegralInRange<std::uint64_t>(0, major);
  const auto ref = static_cast<std::uint64_t>((static_cast<i128>(2) * i * minor + major) / (static_cast<i128>(2) * major));
  FUZZ_CHECK(wide::MulAddDiv(2 * i, minor, major, 2 * major) == ref);
}

// --- the library's money arithmetic against the former form --------------------------------

template <typename F>
bool Value(F f, std::int64_t& out) {
  try {
    out = f().Count();
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

void Money(FuzzedDataProvider& in, std::uint8_t mode) {
  const std::int64_t a = Operand(in, mode);
  const std::int64_t b = Operand(in, mode >> 3);
  std::int64_t want = 0, got = 0;
  const Currency ca = Currency::FromCount(a), cb = Currency::FromCount(b);

  bool ok = RefMul(a, b, want);
  FUZZ_CHECK(Value([&] { return ca * cb; }, got) == ok);
  if (ok) FUZZ_CHECK(got == want);

  if (b != 0) {
    ok = RefDiv(a, b, want);
    FUZZ_CHECK(Value([&] { return ca / cb; }, got) == ok);
    if (ok) FUZZ_CHECK(got == want);
  }

  double value = 0;
  if (in.ConsumeBool()) {
    value = in.ConsumeFloatingPoint<double>();
  } else {
    // An amount of a few decimals as the database or a float gives it.
    value = static_cast<double>(a) / std::pow(10.0, in.ConsumeIntegralInRange<int>(0, 8));
  }
  ok = RefFromDouble(value, want);
  FUZZ_CHECK(Value([&] { return Currency::FromDouble(value); }, got) == ok);
  if (ok) FUZZ_CHECK(got == want);
}

void Text(FuzzedDataProvider& in) {
  FormatSettings().DecimalSeparator = ',';
  std::string text = in.ConsumeRandomLengthString(64);
  // Digits, signs, the comma and one byte that is neither, so that the reader gets past
  // its first byte; no blanks, which the library trims before it reads.
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u % 16 < 10) c = static_cast<char>('0' + u % 10);
    else if (u % 16 == 10) c = ',';
    else if (u % 16 == 11) c = '-';
    else if (u % 16 == 12) c = '+';
    else c = 'x';
  }
  std::int64_t want = 0;
  Currency got;
  const bool ok = RefStrToCurr(text, want);
  FUZZ_CHECK(TryStrToCurr(text, got) == ok);
  if (ok) FUZZ_CHECK(got.Count() == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  FuzzedDataProvider in(data, size);
  const auto what = in.ConsumeIntegral<std::uint8_t>();
  const auto mode = in.ConsumeIntegral<std::uint8_t>();
  switch (what % 3) {
    case 0: Helpers(in, mode); break;
    case 1: Money(in, mode); break;
    default: Text(in); break;
  }
  return 0;
}
