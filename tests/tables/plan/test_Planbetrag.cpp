// The plan tables' quick money steps give what the general routines give: the cents of
// RundeF times a count as Currency::FromDouble of the long double product, a Currency times
// another as operator*, errors included, and the kept texts of the point values as
// FestZweiStellen.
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
#include "tables/Geldwert.h"
#include "tables/plan/Planbetrag.h"
#include "support/TestSupport.h"

namespace {

// The halves of every cent near zero and the floats beside them, random bit patterns of every
// size and the limits, times whole and other counts; with ',' and with another decimal
// separator (where a rounding up goes the general way).
TEST(GerundetMalAnzahl, AsFromDoubleOfRundeFTimesTheCount) {
  std::int64_t schnell = 0;
  const auto gleich = [&](float x, double anzahl) {
    const std::string erwartet = CountOrError(
        [&] { return Currency::FromDouble(static_cast<double>(RundeF(x, 2) * static_cast<long double>(anzahl))); });
    Currency betrag;
    if (!plan::GerundetMalAnzahl(x, anzahl, betrag)) return;
    ++schnell;
    ASSERT_EQ(std::to_string(betrag.Val), erwartet) << std::hexfloat << x << " * " << anzahl;
  };
  const double anzahlen[] = {1, 2, 3, 0, -1, -2, 7, 1e6, -1e6, 1e6 + 1, 0.5, 2.5, -0.0, 1e-300,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  const auto alle = [&](std::int64_t bis, int zufaellige) {
    for (std::int64_t tausendstel = -bis; tausendstel <= bis; ++tausendstel) {
      const float x = static_cast<float>(static_cast<double>(tausendstel) / 1000.0);
      for (const float y : {x, std::nextafter(x, 1e30f), std::nextafter(x, -1e30f)}) {
        gleich(y, 1);
        gleich(y, static_cast<double>(tausendstel % 5));
      }
    }
    std::mt19937 zufall(37);
    for (int i = 0; i < zufaellige; ++i) {
      const float x = std::bit_cast<float>(static_cast<std::uint32_t>(zufall()));
      for (const double a : anzahlen) gleich(x, a);
      // Values near the bound of the products taken.
      const auto cent = static_cast<std::int64_t>(zufall() % 100'000'000'000ULL);
      gleich(static_cast<float>(static_cast<double>(cent) / 100.0), static_cast<double>(zufall() % 1'000'001));
    }
    for (const float x : {0.0f, -0.0f, 1e-45f, -1e-45f, 0.005f, -0.005f, 0.015f, 9.99e8f, 1e9f, 1.1e9f, -1.1e9f,
                          9.2e14f, 1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()})
      for (const double a : anzahlen) gleich(x, a);
  };
  alle(100'000, 100'000);
  EXPECT_GT(schnell, 500'000);
  const char vorher = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = '.';
  alle(20'000, 20'000);
  FormatSettings().DecimalSeparator = vorher;
}

// A Currency times a whole number, or any other (halves of a count among them): counts near zero, random counts of every
// size, the range's ends, and products beyond the range (the same error).
TEST(Mal, AsOperatorTimes) {
  const auto gleich = [](std::int64_t a, std::int64_t b) {
    const Currency x = Currency::FromCount(a), y = Currency::FromCount(b);
    ASSERT_EQ(CountOrError([&] { return plan::Mal(x, y); }), CountOrError([&] { return x * y; })) << a << " * " << b;
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (std::int64_t a = -3000; a <= 3000; ++a)
    for (const std::int64_t b : {std::int64_t{0}, std::int64_t{10000}, std::int64_t{-10000}, std::int64_t{30000},
                                 std::int64_t{5000}, std::int64_t{1}, std::int64_t{-15000}, std::int64_t{10'000'000'000}})
      gleich(a, b);
  std::mt19937_64 zufall(37);
  for (int i = 0; i < 200'000; ++i) {
    const auto a = static_cast<std::int64_t>(zufall() >> (zufall() % 64));
    const auto n = static_cast<std::int64_t>(zufall() >> (zufall() % 64)) / 10000;
    gleich(i % 2 ? a : -a, n * 10000);
    gleich(a, static_cast<std::int64_t>(zufall() >> (zufall() % 64)));
  }
  for (const std::int64_t a : {kMax, kMin, kMax / 3, kMin / 3, kMin + 1, std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}})
    for (const std::int64_t b : {std::int64_t{10000}, std::int64_t{-10000}, std::int64_t{20000}, std::int64_t{30000},
                                 std::int64_t{-30000}, std::int64_t{0}, kMin / 10000 * 10000, kMax / 10000 * 10000})
      gleich(a, b);
}

// The kept texts of the point values are FestZweiStellen's: values seen again and again in
// an order that fills the places over and over, exact and other values, negative zero, and
// texts too long for a place.
TEST(Einzeltexte, AsFestZweiStellen) {
  plan::Einzeltexte texte;
  std::vector<Zahlwert> werte;
  for (std::int64_t cent = -2000; cent <= 2000; cent += 7) {
    Zahlwert z;
    z.f = static_cast<double>(cent) / 100.0;
    z.c = Currency::FromCount(cent * 100);
    z.genau = true;
    werte.push_back(z);
    z.genau = false;
    werte.push_back(z);
    // A value read by AsFloat alone: its Currency is none.
    z.c = Currency();
    werte.push_back(z);
  }
  for (const double f : {-0.0, 0.0, 1e20, -1e20, 123456.789, 0.005, 1e-7}) {
    Zahlwert z;
    z.f = f;
    werte.push_back(z);
  }
  std::mt19937 zufall(37);
  for (int runde = 0; runde < 20; ++runde)
    for (std::size_t i = 0; i < werte.size(); ++i) {
      const Zahlwert& z = werte[(i * 7 + zufall() % 3) % werte.size()];
      ASSERT_EQ(std::string(texte(z)), std::string(FestZweiStellen(z))) << z.f << " " << z.c.Val << " " << z.genau;
    }
}

}  // namespace
