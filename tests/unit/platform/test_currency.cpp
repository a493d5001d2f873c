// Currency: exact counts, rounding of products and conversions, the limits of the range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "platform/Currency.h"
#include "platform/Exceptions.h"
#include "platform/Wide.h"

namespace {
// Checks fixed-point money arithmetic in which a 64-bit integer counts ten-thousandths of a unit,
// so 13,125 is the count 131250. Tables of exact counts pin the rounding rules: products and
// conversions from double go to the nearest count with ties to even, quotients are cut toward
// zero, and a result outside the 64-bit range throws EConvertError instead of wrapping. The last
// test sends about four million doubles through GleichWieVorbild, which holds FromDouble against
// the separate calculation in VonDoubleVorbild, including whether a value is refused at all.
constexpr std::int64_t MaxCount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinCount = std::numeric_limits<std::int64_t>::min();
}  // namespace

// The raw product of two counts carries the scale twice and is divided by 10000 once: 101000 *
// 12995 = 1312495000 gives 131249,5, which goes to the even 131250. Signs do not shift the
// rounding, so -3 * 5000 gives -2. In the last row the raw product exceeds 64 bits although the
// result fits, so the intermediate value must be wider.
TEST(CurrencyProduct, RoundsToNearestCountTiesToEven) {
  const struct {
    std::int64_t a, b, product;
  } cases[] = {
      // 10,10 x 1,2995 = 13,12495 exactly: a tie, kept even. In double arithmetic the
      // product lies below the tie and would give 13,1249.
      {101000, 12995, 131250},
      {1, 5000, 0},        // 0,00005 -> 0,0000 (even)
      {3, 5000, 2},        // 0,00015 -> 0,0002 (even)
      {-3, 5000, -2},
      {5, 5000, 2},        // 0,00025 -> 0,0002
      {1, 5001, 1},        // just above the tie
      {123456, 10000, 123456},
      {-25000, 25000, -62500},  // -2,5 x 2,5
      {MaxCount, 10000, MaxCount},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((Currency::FromCount(c.a) * Currency::FromCount(c.b)).Count(), c.product)
        << c.a << " * " << c.b;
  }
}

TEST(CurrencyProduct, WholeUnitsAndDoubleArithmeticDiffer) {
  const Currency price = Currency::FromDouble(10.10);
  const Currency factor = Currency::FromDouble(1.2995);
  EXPECT_EQ(price.Count(), 101000);
  EXPECT_EQ(factor.Count(), 12995);
  EXPECT_EQ((price * factor).Count(), 131250);
  EXPECT_EQ((Currency(3) * Currency(4)).Count(), 120000);
}

// The dividend is scaled before the division: 20000 * 10000 / 30000 = 6666,67 is cut to 6666. The
// negative row gives -6666, where rounding down would give -6667.
TEST(CurrencyQuotient, CutTowardZeroAtFourDecimals) {
  const struct {
    std::int64_t a, b, quotient;
  } cases[] = {
      {100000, 30000, 33333},   // 10 / 3 = 3,3333
      {-100000, 30000, -33333},
      {20000, 30000, 6666},     // 2 / 3 = 0,6666, not 0,6667
      {-20000, 30000, -6666},
      {10000, -40000, -2500},
      {1, 20000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((Currency::FromCount(c.a) / Currency::FromCount(c.b)).Count(), c.quotient)
        << c.a << " / " << c.b;
  }
  EXPECT_THROW(Currency(1) / Currency(0), EConvertError);
}

// What counts is the value the double really holds, not its decimal text: 0.00015 is stored
// slightly low and gives 1, although the decimal tie would go to the even 2.
TEST(CurrencyFromDouble, NearestCountOfTheExactBinaryValue) {
  const struct {
    double value;
    std::int64_t count;
  } cases[] = {
      {2.675, 26750},     // the double lies just below 2,675: 26749,99999... -> 26750
      {0.00015, 1},       // just below 0,00015: 1,4999... -> 1
      {0.00005, 1},       // just above 0,00005
      {0.03125, 312},     // 1/32 is exact: 312,5 is a tie, kept even
      {0.09375, 938},     // 937,5 -> 938
      {-0.03125, -312},
      {1.03125, 10312},
      {-2.675, -26750},
      {0.0, 0},
      {-0.0, 0},
      {1e-300, 0},
      {900000000000000.0, 9000000000000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).Count(), c.count) << c.value;
}

TEST(CurrencyRange, LimitsAndOverflow) {
  const Currency max = Currency::FromCount(MaxCount);  // 922337203685477,5807
  const Currency min = Currency::FromCount(MinCount);  // -922337203685477,5808
  const Currency tiny = Currency::FromCount(1);
  EXPECT_EQ((max - tiny + tiny).Count(), MaxCount);
  EXPECT_EQ((min + tiny - tiny).Count(), MinCount);
  EXPECT_THROW(max + tiny, EConvertError);
  EXPECT_THROW(min - tiny, EConvertError);
  // The negative side reaches one count further, so -min would be 9223372036854775808, one more
  // than MaxCount. The product and the quotient of min with -1 below hit the same limit.
  EXPECT_THROW(-min, EConvertError);
  EXPECT_EQ((-max).Count(), -MaxCount);
  Currency sum = max;
  EXPECT_THROW(sum += tiny, EConvertError);
  EXPECT_THROW(max * Currency(2), EConvertError);
  EXPECT_THROW(min * Currency(-1), EConvertError);
  EXPECT_THROW(min / Currency::FromCount(-10000), EConvertError);
  // 1e15 would need the count 1e19, above the limit of about 9,22e18.
  EXPECT_THROW(Currency::FromDouble(1e15), EConvertError);
  EXPECT_THROW(Currency::FromDouble(-1e15), EConvertError);
  EXPECT_THROW(Currency::FromDouble(1e300), EConvertError);
  EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::infinity()), EConvertError);
  EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), EConvertError);
}

namespace {
// FromDouble the way it was first written, through frexp and ldexp: the reference for the
// conversion that reads the bits of the double.
bool VonDoubleVorbild(double value, std::int64_t& count) {
  if (!std::isfinite(value)) return false;
  count = 0;
  if (value == 0.0) return true;
  int exp = 0;
  const double frac = std::frexp(std::fabs(value), &exp);
  // frexp returns a fraction in [0,5, 1), for subnormals too, so mant is a whole number in [2^52,
  // 2^53) and the magnitude is exactly mant * 2^(exp - 53).
  const auto mant = static_cast<std::uint64_t>(std::ldexp(frac, 53));
  exp -= 53;
  // With mant at least 2^52, an exponent of zero or more means a magnitude of 4503599627370496 or
  // above, far outside the range.
  if (exp >= 0) return false;
  const int shift = -exp;
  const wide::U128 scaled = wide::Mul(mant, Currency::Scale);
  // scaled stays below 2^67, so a shift of 100 or more leaves far less than half a count, which is
  // zero. The smallest subnormal would ask for a shift of 1126, beyond the width of a 128-bit
  // number.
  const wide::U128 c = shift >= 100 ? wide::U128() : wide::ShiftRoundEven(scaled, static_cast<unsigned>(shift));
  return wide::ToInt64(value < 0, c, count);
}

void GleichWieVorbild(double value) {
  std::int64_t erwartet = 0;
  if (!VonDoubleVorbild(value, erwartet)) {
    EXPECT_THROW(Currency::FromDouble(value), EConvertError) << value;
    return;
  }
  ASSERT_EQ(Currency::FromDouble(value).Count(), erwartet) << value;
}
}  // namespace

// Random bit patterns (every exponent, subnormals, infinities, NaNs), amounts of cents
// and their products with factors, ties of the last count and their neighbours.
TEST(CurrencyFromDouble, AsThroughFrexpOverMillionsOfValues) {
  std::mt19937_64 zufall(20251231);
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t bits = zufall();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    GleichWieVorbild(d);
  }
  for (std::int64_t cent = -200000; cent <= 200000; ++cent) {
    const double betrag = static_cast<double>(cent) / 100.0;
    GleichWieVorbild(betrag);
    GleichWieVorbild(betrag * 2.3);
    GleichWieVorbild(betrag * 1.15);
  }
  for (std::int64_t c = -300000; c <= 300000; ++c) {
    const double tie = (static_cast<double>(c) + 0.5) / 10000.0;
    GleichWieVorbild(tie);
    GleichWieVorbild(std::nextafter(tie, 0.0));
    GleichWieVorbild(std::nextafter(tie, 1e300));
  }
  // 2^52 is the first value refused by its exponent alone; 4503599627370495.5, just below it,
  // still goes through the rounding and fails only at the final range check.
  for (const double d : {922337203685477.5807, 922337203685477.0, -922337203685477.5808, 4503599627370496.0,
                         4503599627370495.5, 1e-310, -1e-320, std::numeric_limits<double>::denorm_min(),
                         std::numeric_limits<double>::min(), 0.5e-4, -0.5e-4, 1.5e-4})
    GleichWieVorbild(d);
}
