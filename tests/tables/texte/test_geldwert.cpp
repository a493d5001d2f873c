// A number field read once for its double and its Currency gives the same Currency as
// Currency::FromDouble of the double, and the same two-decimal text as FloatToStrF, for the
// values the server's plain numeric text yields (the digits divided by a power of ten).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "tables/Geldwert.h"
#include "support/TestSupport.h"

namespace {

// What reading the plain text "digits / 10^stellen" gives: the double of one division, and
// the exact count.
Zahlwert Gelesen(bool negativ, std::uint64_t ziffern, int stellen) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4};
  static constexpr std::uint64_t kScale[] = {10000, 1000, 100, 10, 1};
  Zahlwert z;
  z.f = static_cast<double>(ziffern) / kPow10[stellen];
  if (negativ) z.f = -z.f;
  const auto count = static_cast<std::int64_t>(ziffern * kScale[stellen]);
  z.c = Currency::FromCount(negativ ? -count : count);
  z.genau = count <= 1'000'000'000'000'000;
  return z;
}

void Pruefe(const Zahlwert& z) {
  ASSERT_EQ(FestZweiStellen(z), FloatToStrF(z.f, TFloatFormat::ffFixed, 7, 2)) << z.f;
  ASSERT_EQ(z.Geld().Val, Currency::FromDouble(z.f).Val) << z.f;
}

TEST(Zahlwert, EveryCentNearZeroAsTheDoubleGives) {
  for (std::int64_t cents = -200'000; cents <= 200'000; ++cents) {
    const auto betrag = static_cast<std::uint64_t>(std::llabs(cents));
    Pruefe(Gelesen(cents < 0, betrag * 100, 4));
    Pruefe(Gelesen(cents < 0, betrag, 2));
  }
}

TEST(Zahlwert, RandomValuesAndEdgesAsTheDoubleGives) {
  std::mt19937_64 zufall(34);
  for (int i = 0; i < 300'000; ++i) {
    const bool negativ = (zufall() & 1) != 0;
    const int stellen = static_cast<int>(zufall() % 5);
    // Up to fifteen digits, as many small values as large ones.
    std::uint64_t grenze = 1;
    for (int k = 1 + static_cast<int>(zufall() % 15); k > 0; --k) grenze *= 10;
    std::uint64_t ziffern = zufall() % grenze;
    // Half of them whole cents below 100 000.
    if (i % 2 == 0) ziffern = (zufall() % 10'000'000) * 100;
    const int s = i % 2 == 0 ? 4 : stellen;
    if (s == 0 && ziffern > 900'000'000'000'000) continue;  // beyond Currency
    Pruefe(Gelesen(negativ, ziffern, s));
  }
  for (const std::uint64_t ziffern :
       {0ULL, 1ULL, 49ULL, 50ULL, 51ULL, 99ULL, 100ULL, 999'999'900ULL, 999'999'999ULL, 1'000'000'000ULL,
        1'000'000'100ULL, 999'999'999'999'999ULL, 100'000'000'000'000ULL}) {
    for (const bool negativ : {false, true}) {
      Pruefe(Gelesen(negativ, ziffern, 4));
      if (ziffern <= 90'000'000'000ULL) Pruefe(Gelesen(negativ, ziffern, 0));
    }
  }
}

TEST(Zahlwert, ValuesReadTheLongWayGoTheGeneralWay) {
  // Not read from the plain text: the Currency is FromDouble's, whatever the count holds.
  for (const double f : {0.0, -0.0, 2.3, -2.3, 1.005, 2.675, 1e-5, 99999.995, 123456.78, 1e12}) {
    Zahlwert z;
    z.f = f;
    z.c = Currency::FromCount(100);  // not looked at
    Pruefe(z);
  }
  // A negative zero read from the plain text.
  Zahlwert z = Gelesen(true, 0, 4);
  EXPECT_TRUE(std::signbit(z.f));
  Pruefe(z);
  // Beyond FromDouble's range its error stays.
  Zahlwert gross;
  gross.f = 1e300;
  EXPECT_THROW(gross.Geld(), EConvertError);
}

// A float rounded to cents the quick way is Currency::FromDouble of RundeF's: the halves of
// a cent and the values right beside them, random bit patterns of every size, the limits,
// and with a decimal separator other than ',' (where a rounding up goes the general way).
TEST(GeldGerundetF2, AsFromDoubleOfRundeF) {
  const auto gleich = [](float x) {
    const std::string erwartet = CountOrError([&] { return Currency::FromDouble(static_cast<double>(RundeF(x, 2))); });
    const std::string erhalten = CountOrError([&] { return GeldGerundetF2(x); });
    ASSERT_EQ(erhalten, erwartet) << std::hexfloat << x;
  };
  const auto alle = [&](std::int64_t bis, int zufaellige) {
    for (std::int64_t tausendstel = -bis; tausendstel <= bis; ++tausendstel) {
      const float x = static_cast<float>(static_cast<double>(tausendstel) / 1000.0);
      gleich(x);
      gleich(std::nextafter(x, 1e30f));
      gleich(std::nextafter(x, -1e30f));
    }
    std::mt19937 zufall(36);
    for (int i = 0; i < zufaellige; ++i) gleich(std::bit_cast<float>(static_cast<std::uint32_t>(zufall())));
    for (const float x : {0.0f, -0.0f, 1e-45f, -1e-45f, 0.005f, -0.005f, 0.015f, 9.99e8f, 1e9f, 1.1e9f, -1.1e9f,
                          9.2e14f, 1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()})
      gleich(x);
  };
  alle(200'000, 500'000);
  const char vorher = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = '.';
  alle(20'000, 50'000);
  FormatSettings().DecimalSeparator = vorher;
}

// Rounding to cents the quick way is RundeC's without a kind: every count near zero, the
// counts beside every half cent further out, random counts of every size and the range's
// ends, with ',' and with another decimal separator (where RundeC's errors stay its own).
TEST(RundeCent, AsRundeCWithoutKind) {
  const auto gleich = [](std::int64_t count) {
    const Currency c = Currency::FromCount(count);
    const std::string erwartet = CountOrError([&] { return RundeC(c, 2, AnsiString()); });
    const std::string erhalten = CountOrError([&] { return RundeCent(c); });
    ASSERT_EQ(erhalten, erwartet) << count;
  };
  const auto alle = [&](std::int64_t bis, int zufaellige) {
    for (std::int64_t count = -bis; count <= bis; ++count) gleich(count);
    for (std::int64_t cent = -bis; cent <= bis; cent += 997)
      for (const std::int64_t d : {-51, -50, -49, -1, 0, 1, 49, 50, 51}) gleich(cent * 1'000'000 + d);
    std::mt19937_64 zufall(36);
    for (int i = 0; i < zufaellige; ++i) {
      const auto bits = static_cast<std::int64_t>(zufall());
      gleich(bits);
      gleich(bits >> (i % 63));
    }
    const std::int64_t grenze = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t count : {grenze, grenze - 49, grenze - 50, -grenze, -grenze - 1, (std::int64_t{1} << 62),
                                     (std::int64_t{1} << 62) - 1, -(std::int64_t{1} << 62), (std::int64_t{1} << 62) + 50})
      gleich(count);
  };
  alle(1'000'000, 500'000);
  const char vorher = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = '.';
  alle(10'000, 20'000);
  FormatSettings().DecimalSeparator = vorher;
}

}  // namespace

// A float's Currency the quick way is Currency::FromDouble's: the ties of every count near
// zero and their neighbours, random bit patterns of every size, the limits and the values
// that go the general way (with the same error).
TEST(GeldAusFloat, AsFromDoubleOfTheFloat) {
  const auto gleich = [](float x) {
    const std::string erwartet = CountOrError([&] { return Currency::FromDouble(static_cast<double>(x)); });
    const std::string erhalten = CountOrError([&] { return GeldAusFloat(x); });
    ASSERT_EQ(erhalten, erwartet) << std::hexfloat << x;
  };
  // Halves of a count and the floats right beside them.
  for (std::int64_t halbe = -400'000; halbe <= 400'000; ++halbe) {
    const float x = static_cast<float>(static_cast<double>(halbe) / 20000.0);
    gleich(x);
    gleich(std::nextafter(x, 1e30f));
    gleich(std::nextafter(x, -1e30f));
  }
  std::mt19937 zufall(35);
  for (int i = 0; i < 1'000'000; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(zufall());
    gleich(std::bit_cast<float>(bits));
  }
  for (const float x : {0.0f, -0.0f, 1e-45f, -1e-45f, 0.00005f, -0.00005f, 0.00015f, 4.5e11f, 4.6e11f, -4.6e11f,
                        9.2e14f, 1e15f, 1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()})
    gleich(x);
}

// A product by a whole number of units the quick way is Currency's own product: the same
// count, or the same error where it leaves the range; counts and factors of every size,
// the range's ends and the products right at its edges.
TEST(MalAnzahl, AsTheProductOfCurrencies) {
  const auto gleich = [&](std::int64_t count, int anzahl) {
    const Currency wert = Currency::FromCount(count);
    const std::string erwartet = CountOrError([&] { return wert * Currency(anzahl); });
    ASSERT_EQ(CountOrError([&] { return MalAnzahl(wert, anzahl); }), erwartet) << count << " x " << anzahl;
    ASSERT_EQ(CountOrError([&] { return MalGeld(wert, Currency(anzahl)); }), erwartet) << count << " x " << anzahl;
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const int anzahlen[] = {0, 1, -1, 2, -2, 3, 7, 100, -100, 65535, 214748, -214748};
  const std::int64_t counts[] = {0, 1, -1, 49, 50, -50, 9999, 10000, -10001, 123456789, kMax, kMin, kMax - 1,
                                 kMin + 1, kMax / 2, kMax / 2 + 1, kMin / 2, kMin / 2 - 1, kMax / 3, kMin / 3,
                                 kMax / 7 + 1, kMin / 7 - 1, kMax / 100, kMax / 100 + 1, kMin / 100 - 1};
  for (const std::int64_t c : counts)
    for (const int a : anzahlen) gleich(c, a);
  std::mt19937_64 zufall(37);
  for (int i = 0; i < 300'000; ++i) {
    // Counts and factors of every size, so that every product near the range's ends occurs.
    const std::uint64_t betrag = zufall() >> (zufall() % 64);
    const auto anzahl = static_cast<int>(static_cast<std::int32_t>(zufall()) >> (zufall() % 32));
    gleich(static_cast<std::int64_t>(zufall() % 2 ? betrag : 0 - betrag), anzahl);
  }
  // The factor's range is that of a Currency of whole units.
  for (const int a : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
    for (const std::int64_t c : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{4294967296}})
      gleich(c, a);
}

// A product by any Currency: whole units the quick way, the others the general way.
TEST(MalGeld, AsTheProductOfCurrencies) {
  std::mt19937_64 zufall(38);
  const auto zahl = [&zufall] {
    const std::uint64_t betrag = zufall() >> (zufall() % 64);
    return static_cast<std::int64_t>(zufall() % 2 ? betrag : 0 - betrag);
  };
  for (int i = 0; i < 300'000; ++i) {
    const auto a = Currency::FromCount(zahl());
    std::int64_t bc = zahl();
    // Half of them whole units.
    if (i % 2 == 0) bc -= bc % Currency::Scale;
    const Currency b = Currency::FromCount(bc);
    ASSERT_EQ(CountOrError([&] { return MalGeld(a, b); }), CountOrError([&] { return a * b; })) << a.Val << " x " << b.Val;
  }
  for (const std::int64_t bc : {std::int64_t{0}, std::int64_t{10000}, std::int64_t{-10000}, std::int64_t{15000},
                                std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                                std::numeric_limits<std::int64_t>::min() + 1})
    for (const std::int64_t ac : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{3}})
      ASSERT_EQ(CountOrError([&] { return MalGeld(Currency::FromCount(ac), Currency::FromCount(bc)); }),
                CountOrError([&] { return Currency::FromCount(ac) * Currency::FromCount(bc); }));
}
