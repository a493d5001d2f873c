// Number texts in the German locale: money from its exact count, floating values by
// significant digits, and the readers of both.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/NumText.h"
#include "support/TestSupport.h"

namespace {

using F = TFloatFormat;

// Restores the settings a test changes.
class NumTextTest : public ::testing::Test {
 protected:
  // GoogleTest builds a fresh fixture object for each TEST_F, so keep_ lives for one test only. A
  // test that assigns to FormatSettings() therefore needs no cleanup of its own, even when one of
  // its expectations fails.
  KeepFormatSettings keep_;
};

}  // namespace

// Digits left over by the requested decimals are rounded half away from zero, and the minus sign
// depends on the rounded result: count -50 is -0,005 and gives "-0,01", while -49 rounds to zero
// and loses its sign. ffGeneral ignores digits: -5 with digits 2 still gives "-0,0005".
TEST_F(NumTextTest, CurrToStrFFixedNumberGeneral) {
  const struct {
    // Ten-thousandths of the currency unit: 12345600 stands for 1234,56.
    std::int64_t count;
    F format;
    int digits;
    const char* text;
  } cases[] = {
      {12345600, F::ffFixed, 2, "1234,56"},
      {12345600, F::ffNumber, 2, "1.234,56"},
      {12345000, F::ffNumber, 2, "1.234,50"},     // a dunning fee of 1234,5
      {-12345600, F::ffNumber, 2, "-1.234,56"},
      {10000000000, F::ffNumber, 2, "1.000.000,00"},
      {1230000, F::ffNumber, 2, "123,00"},
      {-31000, F::ffFixed, 2, "-3,10"},
      {0, F::ffFixed, 2, "0,00"},
      {26750, F::ffFixed, 2, "2,68"},             // 2,675: half away from zero
      {-26750, F::ffFixed, 2, "-2,68"},
      {26749, F::ffFixed, 2, "2,67"},
      {-50, F::ffFixed, 2, "-0,01"},              // -0,005
      {49, F::ffFixed, 2, "0,00"},                // 0,0049
      {-49, F::ffFixed, 2, "0,00"},               // no "-0,00"
      {99950, F::ffFixed, 2, "10,00"},            // the carry reaches the whole units
      {12345678, F::ffFixed, 0, "1235"},
      {12345, F::ffFixed, 3, "1,235"},
      {12345, F::ffFixed, 4, "1,2345"},
      {12345, F::ffFixed, 6, "1,234500"},
      {23000, F::ffFixed, 4, "2,3000"},
      {std::numeric_limits<std::int64_t>::max(), F::ffFixed, 4, "922337203685477,5807"},
      {std::numeric_limits<std::int64_t>::min(), F::ffFixed, 4, "-922337203685477,5808"},
      {std::numeric_limits<std::int64_t>::min(), F::ffNumber, 2, "-922.337.203.685.477,58"},
      {125000, F::ffGeneral, 2, "12,5"},
      {10000, F::ffGeneral, 2, "1"},
      {-5, F::ffGeneral, 2, "-0,0005"},
  };
  for (const auto& c : cases) {
    // FromCount takes the integer as it is, so no floating value can blur the ties in the table.
    EXPECT_EQ(CurrToStrF(Currency::FromCount(c.count), c.format, c.digits), c.text)
        << c.count << " digits " << c.digits;
  }
  // CurrToStr writes the shortest form: trailing zeros and an idle separator go, and the whole
  // units are not grouped. Count -1234560000 becomes "-123456".
  EXPECT_EQ(CurrToStr(Currency::FromCount(125000)), "12,5");
  EXPECT_EQ(CurrToStr(Currency::FromCount(0)), "0");
  EXPECT_EQ(CurrToStr(Currency::FromCount(-1234560000)), "-123456");
}

// The separators are looked up when a text is written or read, so changing them takes effect with
// the next call.
TEST_F(NumTextTest, CurrToStrFFollowsTheSeparators) {
  FormatSettings().DecimalSeparator = '.';
  FormatSettings().ThousandSeparator = ',';
  EXPECT_EQ(CurrToStrF(Currency::FromCount(12345600), F::ffNumber, 2), "1,234.56");
  EXPECT_EQ(CurrToStrF(Currency::FromCount(12345600), F::ffFixed, 2), "1234.56");
  // The reader follows the same DecimalSeparator as the writer: 1234.5 times 10000 is 12345000.
  EXPECT_EQ(StrToCurr("1234.5").Count(), 12345000);
}

// Blanks around the number and a leading plus are accepted. The reader rounds differently from the
// writer: a tie goes to the even count, not away from zero. 0,00025 is 2.5 counts and becomes 2,
// 0,00035 is 3.5 counts and becomes 4. Any further nonzero digit breaks the tie, so -0,0002500001
// gives -3.
TEST_F(NumTextTest, StrToCurrReadsExactDecimals) {
  const struct {
    const char* text;
    std::int64_t count;
  } cases[] = {
      {"1234,5", 12345000},
      {"-0,005", -50},
      {"0,0049", 49},
      {" 12 ", 120000},
      {"  -3,10", -31000},
      {"+7", 70000},
      // More than four decimals: to the nearest count, a tie to the even one.
      {"0,00005", 0},
      {"-0,00005", 0},
      {"0,00025", 2},
      {"-0,00025", -2},
      {"0,00035", 4},
      {"-0,00035", -4},
      {"0,000250", 2},
      {"0,000251", 3},
      {"-0,0002500001", -3},
      {"0,00026", 3},
      {"0,000049999", 0},
      {"1,23456789", 12346},
      {"0", 0},
      {"922337203685477,5807", std::numeric_limits<std::int64_t>::max()},
      {"-922337203685477,5808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cases) {
    Currency v;
    EXPECT_TRUE(TryStrToCurr(c.text, v)) << c.text;
    EXPECT_EQ(v.Count(), c.count) << c.text;
    // The raising reader has to agree with the Try form on every text, the two ends of the 64-bit
    // range included.
    EXPECT_EQ(StrToCurr(c.text).Count(), c.count) << c.text;
  }
}

// A thousands separator is refused, so text written with ffNumber, such as "1.234,56", cannot be
// read back by StrToCurr. The numeric rows lie outside the 64-bit count, two of them by a single
// count: they must fail and not wrap round.
TEST_F(NumTextTest, StrToCurrRefusesOtherText) {
  const char* bad[] = {"abc", "1.234,5", "", "   ", "1,2,3", "12a", "1 2", "-", ",", "--1",
                       "922337203685477,5808", "-922337203685477,5809", "99999999999999999999"};
  for (const char* text : bad) {
    // 77 is a marker: a refused text must leave the caller's variable as it was.
    Currency v = Currency::FromCount(77);
    EXPECT_FALSE(TryStrToCurr(text, v)) << text;
    EXPECT_EQ(v.Count(), 77) << text;
    EXPECT_THROW(StrToCurr(text), EConvertError) << text;
  }
  // The message quotes the whole text as it was passed in, and speaks of a floating point value
  // for money too.
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToCurr("abc"); }), "'abc' is not a valid floating point value");
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToCurr("1.234,5"); }), "'1.234,5' is not a valid floating point value");
}

// Two limits apply in the fixed forms: the value is first cut to precision significant digits,
// then written with digits decimals. 123456.789 with precision 7 becomes 123456,8 and is filled up
// to "123456,80". Rounding goes by the exact binary value, with real ties away from zero. As with
// money, a result that rounds to zero has no minus sign.
TEST_F(NumTextTest, FloatToStrFBySignificantDigits) {
  const struct {
    // Kept as long double so that the sum 2.345f + 0.005L is not narrowed to double on its way to
    // the writer. The plain double rows convert without loss.
    long double value;
    F format;
    int precision, digits;
    const char* text;
  } cases[] = {
      {2.35, F::ffFixed, 12, 2, "2,35"},
      {2.345f + 0.005L, F::ffFixed, 12, 2, "2,35"},
      {1.005f, F::ffFixed, 12, 2, "1,00"},   // the float lies below 1,005
      {1.125, F::ffFixed, 15, 2, "1,13"},    // exact binary half: away from zero
      {-1.125, F::ffFixed, 15, 2, "-1,13"},
      {2.5, F::ffFixed, 15, 0, "3"},
      {-2.5, F::ffFixed, 15, 0, "-3"},
      {5.0, F::ffFixed, 12, 0, "5"},
      {1.0, F::ffFixed, 7, 2, "1,00"},
      {0.25, F::ffFixed, 7, 2, "0,25"},
      {-0.001, F::ffFixed, 15, 2, "0,00"},
      {0.001, F::ffFixed, 15, 4, "0,0010"},
      {12345.678, F::ffFixed, 7, 2, "12345,68"},
      {123456.789, F::ffFixed, 7, 2, "123456,80"},  // seven significant digits, then zeros
      {1234567.891, F::ffNumber, 15, 2, "1.234.567,89"},
      {-1234.5, F::ffNumber, 15, 2, "-1.234,50"},
      {999.995, F::ffNumber, 15, 2, "1.000,00"},   // the double lies above 999,995
      {0.5, F::ffGeneral, 15, 0, "0,5"},
      {100.0, F::ffGeneral, 15, 0, "100"},
      {1.0 / 3.0, F::ffGeneral, 15, 0, "0,333333333333333"},
      {2.0 / 3.0, F::ffGeneral, 15, 0, "0,666666666666667"},
      {0.1 + 0.2, F::ffGeneral, 15, 0, "0,3"},
      {0.0001, F::ffGeneral, 15, 0, "0,0001"},
      {-12.5, F::ffGeneral, 15, 0, "-12,5"},
      {0.0, F::ffGeneral, 15, 0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text)
        << static_cast<double>(c.value) << " p" << c.precision << " d" << c.digits;
  }
  // FloatToStr gives the same short texts as ffGeneral with precision 15 and digits 0.
  EXPECT_EQ(FloatToStr(0.5), "0,5");
  EXPECT_EQ(FloatToStr(1.0), "1");
  EXPECT_EQ(FloatToStr(2.5), "2,5");
}

// The reader takes exponents in either case, but an exponent without digits, as in "1E", is
// refused. So are the point as decimal sign and grouped digits, since only the comma is the
// decimal separator here.
TEST_F(NumTextTest, StrToFloatInTheLocale) {
  const struct {
    const char* text;
    long double value;
  } cases[] = {
      {"1,5", 1.5L}, {"-2,25", -2.25L}, {" 3 ", 3.0L}, {"1,5E3", 1500.0L}, {"2e-2", 0.02L}, {"0", 0.0L},
  };
  for (const auto& c : cases) {
    long double v = 0;
    EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
    // An exact comparison on purpose: "2e-2" must give the very value of 0.02L. Where long double
    // is wider than double, a result computed through a double would differ.
    EXPECT_EQ(v, c.value) << c.text;
  }
  const char* bad[] = {"1.5", "abc", "", "1,5x", "1.000,5", "1E", ","};
  for (const char* text : bad) {
    // As with StrToCurr, a refused text must not touch the output variable.
    long double v = 7;
    EXPECT_FALSE(TryStrToFloat(text, v)) << text;
    EXPECT_EQ(v, 7) << text;
  }
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToFloat("1.5"); }), "'1.5' is not a valid floating point value");
}

// The literal expectations stand in CurrToStrFFixedNumberGeneral; here the two writers only have
// to agree with each other, which allows far more values than a table could hold.
TEST(CurrToStrF, MoneyFormsAsTheGeneralWay) {
  // The money forms written directly against the general writer: every cent from
  // -10 000,00 to 10 000,00 and every 97th up to 100 000,00, every count around zero, and
  // random counts of the whole range with the ends, in both forms and with zero to four
  // decimals.
  const auto same = [](std::int64_t count, TFloatFormat f, int digits) {
    // Returns whether both texts agree, so that the loops can stop at the first difference and not
    // flood the log with thousands of similar failures.
    const Currency c = Currency::FromCount(count);
    const AnsiString fast = CurrToStrF(c, f, digits);
    const AnsiString general = CurrToStrFAllgemein(c, f, digits);
    if (fast != general) ADD_FAILURE() << count << " " << static_cast<int>(f) << " " << digits << ": " << fast
                                       << " / " << general;
    return fast == general;
  };
  // The step is chosen anew from the current cent: 1 in the inner range, 97 outside it, so 1000000
  // is followed by 1000097. The factor 100 turns cents into counts.
  for (std::int64_t cent = -10000000; cent <= 10000000; cent += (cent >= -1000000 && cent < 1000000) ? 1 : 97)
    if (!same(cent * 100, TFloatFormat::ffFixed, 2)) return;
  std::vector<std::int64_t> counts;
  // From -3,0000 to 3,0000, which meets every sign change, tie and carry near zero for each number
  // of decimals.
  for (std::int64_t c = -30000; c <= 30000; ++c) counts.push_back(c);
  // A fixed start gives the same numbers in every run, so a failure can be repeated. It must not
  // be zero, because the shifts and xors below would then yield nothing but zeros.
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 100000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The varying shift spreads the values over all lengths, from full 64-bit numbers down to one
    // bit. Without it nearly all would be huge.
    counts.push_back(static_cast<std::int64_t>(x >> (i % 64)));
    // Shifts by at least one bit, so the value fits into 63 bits and its negation cannot overflow.
    counts.push_back(-static_cast<std::int64_t>(x >> (i % 63 + 1)));
  }
  // Both ends of the range, then pairs on either side of a rounding step: -5000 and -4999 for no
  // decimals, -50 and -49 for two. The last one is 999999999999,5, which without decimals carries
  // into a further digit and a new thousands group.
  for (const std::int64_t c : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() + 1,
                               std::numeric_limits<std::int64_t>::max(), std::int64_t{-5000}, std::int64_t{-4999},
                               std::int64_t{-50}, std::int64_t{-49}, std::int64_t{9999999999995000}})
    counts.push_back(c);
  for (const std::int64_t c : counts)
    for (const TFloatFormat f : {TFloatFormat::ffFixed, TFloatFormat::ffNumber})
      for (int digits = 0; digits <= 4; ++digits)
        if (!same(c, f, digits)) return;
}

TEST(CurrToStrF, MoneyFormsFollowTheSeparators) {
  TFormatSettings& fs = FormatSettings();
  // A copy, not a reference: this test runs without the NumTextTest fixture and has to put the
  // settings back itself.
  const TFormatSettings saved = fs;
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = '\'';
  // Count -12345678905 is -1234567.8905. Two decimals drop the 05; three decimals meet a tie,
  // which goes away from zero to .891.
  EXPECT_EQ(CurrToStrF(Currency::FromCount(-12345678905), TFloatFormat::ffNumber, 2), "-1'234'567.89");
  EXPECT_EQ(CurrToStrF(Currency::FromCount(-12345678905), TFloatFormat::ffFixed, 3), "-1234567.891");
  // Restored before the next expectations, which show that nothing of the old separators is
  // remembered between calls.
  fs = saved;
  EXPECT_EQ(CurrToStrF(Currency::FromCount(-12345678905), TFloatFormat::ffNumber, 2), "-1.234.567,89");
  EXPECT_EQ(CurrToStrF(Currency::FromCount(-49), TFloatFormat::ffFixed, 2), "0,00");
  EXPECT_EQ(CurrToStrF(Currency::FromCount(-50), TFloatFormat::ffFixed, 2), "-0,01");
  // 9,9995 carries through all its decimals to 10, and with no decimals the separator is left out
  // as well.
  EXPECT_EQ(CurrToStrF(Currency::FromCount(99995), TFloatFormat::ffFixed, 0), "10");
}

TEST(FloatToStrF, FixedFormAsTheGeneralWay) {
  // The fixed form with up to four decimals and FloatToStr's whole numbers, written
  // directly, against the general writer.
  struct Form {
    int precision, digits;
  };
  // The cent loop takes only the first form, the ten-thousandths loop only the second.
  static constexpr Form kTabellen[] = {{7, 2}, {7, 4}, {15, 2}};
  // Precisions of 0, -5 and 16 and digits of 5 and -1 are included, since both writers must agree
  // there too.
  static constexpr Form kAlle[] = {{7, 2}, {7, 4}, {15, 2}, {12, 0}, {12, 1}, {12, 3}, {1, 0}, {1, 2},
                                   {0, 2}, {-5, 1}, {15, 4}, {15, 0}, {16, 2}, {7, 5}, {7, -1}};
  // Counts the comparisons of the fixed form only; those of FloatToStr are not included.
  long checked = 0;
  // Compares v in each given form and then through FloatToStr. With an empty list of forms, as the
  // whole-number loops pass it, only FloatToStr is checked.
  const auto same = [&](long double v, std::span<const Form> forms) {
    for (const Form& f : forms) {
      const AnsiString fast = FloatToStrF(v, F::ffFixed, f.precision, f.digits);
      const AnsiString general = FloatToStrFAllgemein(v, F::ffFixed, f.precision, f.digits);
      ++checked;
      if (fast != general) {
        // The hexadecimal form shows the exact value; neighbouring doubles can look alike in the
        // short decimal text.
        ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << static_cast<double>(v) << ") "
                      << f.precision << "," << f.digits << ": " << fast << " / " << general;
        return false;
      }
    }
    const AnsiString fast = FloatToStr(v);
    const AnsiString general = FloatToStrFAllgemein(v, F::ffGeneral, 15, 0);
    if (fast != general) {
      ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << static_cast<double>(v)
                    << ") FloatToStr: " << fast << " / " << general;
      return false;
    }
    return true;
  };
  // Whole numbers around zero and up to the fifteen digits of FloatToStr.
  for (int n = -100000; n <= 100000; ++n)
    if (!same(n, {})) return;
  // Powers of ten up to 1e18 cross the fifteen-digit limit of FloatToStr. Their neighbours by one
  // whole number and by one representable double test both sides of each change in length.
  for (int e = 0; e <= 18; ++e) {
    const double p = std::pow(10.0, e);
    for (const double v : {p, p - 1, p + 1, 2 * p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)})
      if (!same(v, {}) || !same(-v, {})) return;
  }
  // Every cent from -10 000,00 to 10 000,00, every ten-thousandth from -50 to 50.
  for (int cent = -1000000; cent <= 1000000; ++cent)
    if (!same(static_cast<double>(cent) / 100.0, std::span(kTabellen, 1))) return;
  // Dividing an integer gives the double nearest to each decimal value. Adding up steps of 0.0001
  // would collect rounding errors.
  for (int zt = -500000; zt <= 500000; ++zt)
    if (!same(static_cast<double>(zt) / 10000.0, std::span(kTabellen + 1, 1))) return;
  // Money-like values with zero to four decimals, halves of every kept decimal and the
  // doubles next to them, products of a single rate and a factor, any float and any
  // double, in every form.
  std::uint64_t x = 0x2545F4914F6CDD1Dull;
  const auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  static constexpr double kTeiler[] = {1, 10, 100, 1000, 10000, 100000};
  for (int i = 0; i < 12000; ++i) {
    // Different bits of r feed the values below. r % 5 picks a divisor from 1 to 10000, hence zero
    // to four decimals, and every third r or so keeps k below 100000 for small amounts.
    const std::uint64_t r = next();
    const double teiler = kTeiler[r % 5];
    const auto k = static_cast<double>((r >> 8) % (r % 3 == 0 ? 100000ull : 10000000000000ull));
    const double geld = k / teiler;
    // Puts a 5 right behind the last decimal of geld: k = 267 with divisor 100 gives 2675 / 1000 =
    // 2.675, a tie for two decimals. The loop below also tries the doubles just beneath and above
    // it.
    const double halbe = (k * 10 + 5) / (teiler * 10);
    const auto satz = static_cast<float>(static_cast<double>((r >> 20) % 100000) / 100.0);
    const auto faktor = static_cast<float>(static_cast<double>((r >> 40) % 40000) / 10000.0);
    const auto produkt = static_cast<float>(satz * faktor);
    double bits = 0;
    const std::uint64_t b = next();
    // Copying the bits reaches every kind of double, including infinities, NaNs and subnormal
    // values, and avoids an invalid pointer cast.
    std::memcpy(&bits, &b, sizeof bits);
    float fbits = 0;
    const auto b32 = static_cast<std::uint32_t>(b >> 16);
    std::memcpy(&fbits, &b32, sizeof fbits);
    // A magnitude from 1e-6 to 1e17.
    const double gross = std::ldexp(static_cast<double>(r >> 11), static_cast<int>(r % 110) - 73);
    const auto ganz = static_cast<double>(r >> (r % 64));
    for (const double v : {geld, halbe, std::nextafter(halbe, 0.0), std::nextafter(halbe, 1e300),
                           static_cast<double>(satz), static_cast<double>(produkt), bits,
                           static_cast<double>(fbits), gross, ganz})
      if (!same(v, kAlle) || !same(-v, kAlle)) return;
  }
  // The ends of the precision and of a double, zeros, and what is no number.
  for (const double v : {0.0, -0.0, 9999999.995, 9999999.994999, 9999999.5, 999999.995, 1e15, 1e15 - 1,
                         999999999999999.5, 1e16, 0.005, 0.004999999, 0.00005, 0.000049999, 5e-324, 1e-300,
                         std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    if (!same(v, kAlle) || !same(-v, kAlle)) return;
  // Values a double does not hold go the general way.
  if (!same(0.1L, kAlle) || !same(-1234.565L, kAlle)) return;
  // Reached only if nothing differed, since each mismatch returns. It guards against loops that
  // silently shrink: 2,000,001 cents, 1,000,001 ten-thousandths and 12000 rounds of 10 values, 2
  // signs and 15 forms alone make 6,600,002.
  EXPECT_GT(checked, 6'000'000);
}

TEST_F(NumTextTest, FixedFormFollowsTheDecimalSeparator) {
  FormatSettings().DecimalSeparator = '.';
  EXPECT_EQ(FloatToStrF(1.5, F::ffFixed, 7, 2), "1.50");
  EXPECT_EQ(FloatToStrF(-2.25, F::ffFixed, 7, 4), "-2.2500");
  // All seven significant digits are used up by the whole part, so the decimal is a filled-in
  // zero.
  EXPECT_EQ(FloatToStrF(1234567.0, F::ffFixed, 7, 1), "1234567.0");
  EXPECT_EQ(FloatToStrF(3.0, F::ffFixed, 7, 0), "3");
  // 2.675 lies just below its decimal tie, and 1e6 + 0.5 has eight significant digits, one more
  // than precision 7 keeps.
  for (const double v : {0.0, 0.125, -19.99, 2.675, 1e6 + 0.5})
    for (int digits = 0; digits <= 4; ++digits)
      EXPECT_EQ(FloatToStrF(v, F::ffFixed, 7, digits), FloatToStrFAllgemein(v, F::ffFixed, 7, digits)) << v;
}
