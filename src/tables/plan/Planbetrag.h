// The money steps of the plan tables taken on whole numbers where they are exact: the cents
// of RundeF's rounding times a whole count, and the product of two Currency values that fits
// 64 bits, without the long double and the 128-bit arithmetic of the general routines; and
// the texts of the point values kept for a table. Every value outside those cases goes the
// general way, with its errors.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/Currency.h"
#include "platform/FormatSettings.h"
#include "platform/IniFunc.h"
#include "tables/Geldwert.h"

namespace plan {

// The cents of RundeF(wert, 2), sign included, where RundeF rounds on the float's decimals
// as a whole number: |wert| * 1000 below 10^12 (a float's 24 bits times 1000 are exact in
// a double, as in RundeF's long double), its last digit deciding. A rounding up, which
// RundeF makes by reading its half unit as a text, is taken here only with the decimal
// comma that text is read in. False for every other value.
inline bool CentVonRundeF(float wert, std::int64_t& cent) {
  const double x = std::fabs(static_cast<double>(wert) * 1000.0);
  if (!(x < 1e12)) return false;
  const auto ganz = static_cast<std::uint64_t>(x);
  const bool auf = ganz % 10 > 4;
  if (auf && FormatSettings().DecimalSeparator != ',') return false;
  const auto g = static_cast<std::int64_t>(ganz / 10 + (auf ? 1 : 0));
  cent = wert < 0 ? -g : g;
  return true;
}

// The whole number of `anzahl` when it is one of at most a million.
inline bool GanzeAnzahl(double anzahl, std::int64_t& n) {
  if (!(std::fabs(anzahl) <= 1e6) || anzahl != std::trunc(anzahl)) return false;
  n = static_cast<std::int64_t>(anzahl);
  return true;
}

// Currency::FromDouble(double(RundeF(wert, 2) * anzahl)), the product taken in long double.
// For a whole count and cents times count up to 10^13 (10^15 units, below 2^50) the
// product's relative error, at most 2^-52 after the steps in long double and the double,
// is below half a unit, so FromDouble, which rounds the exact double once, gives
// cents * count * 100 units; a whole product below 2^53 is that double exactly.
inline bool GerundetMalAnzahl(float wert, double anzahl, Currency& betrag) {
  std::int64_t cent = 0, n = 0;
  if (!GanzeAnzahl(anzahl, n) || !CentVonRundeF(wert, cent)) return false;
  const std::int64_t produkt = cent * n;  // |cent| < 10^11, |n| <= 10^6
  if (produkt > 10'000'000'000'000 || produkt < -10'000'000'000'000) return false;
  betrag = Currency::FromCount(produkt * (Currency::Scale / 100));
  return true;
}

// a * b as operator* gives it: the product of the counts divided by the scale, its
// magnitude rounded half to even, where the product fits 64 bits; a count times a whole
// number is exact. Every other product goes the general way, which refuses a result beyond
// the range.
inline Currency Mal(Currency a, Currency b) {
  std::int64_t p = 0;
  if (!__builtin_mul_overflow(a.Val, b.Val, &p)) {
    const std::uint64_t betrag = p < 0 ? 0 - static_cast<std::uint64_t>(p) : static_cast<std::uint64_t>(p);
    constexpr auto kScale = static_cast<std::uint64_t>(Currency::Scale);
    std::uint64_t q = betrag / kScale;
    const std::uint64_t rest = betrag % kScale;
    if (rest > kScale / 2 || (rest == kScale / 2 && (q & 1) != 0)) ++q;
    return Currency::FromCount(p < 0 ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q));
  }
  std::int64_t r = 0;
  if (b.Val % Currency::Scale == 0 && !__builtin_mul_overflow(a.Val, b.Val / Currency::Scale, &r))
    return Currency::FromCount(r);
  return a * b;
}

// The texts FestZweiStellen gives of the point values, which repeat over a plan's positions:
// kept by the value's bits in a table of a fixed number of places, a value seen again in
// its place takes its text from there. A text longer than a place holds is made each time.
class Einzeltexte {
 public:
  // The text, valid until the next call.
  std::string_view operator()(const Zahlwert& z) {
    const std::uint64_t f = std::bit_cast<std::uint64_t>(z.f);
    const auto c = static_cast<std::uint64_t>(z.c.Val);
    const std::size_t i = static_cast<std::size_t>(((f ^ (c * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full) >> 55);
    Platz& p = plaetze_[i];
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    std::uint64_t& belegt = belegt_[i / 64];
    if ((belegt & bit) != 0 && p.f == f && p.c == c && p.genau == z.genau) return std::string_view(p.text, p.laenge);
    lang_ = FestZweiStellen(z);
    if (lang_.size() > sizeof p.text) {
      belegt &= ~bit;
      return lang_;
    }
    belegt |= bit;
    std::memcpy(p.text, lang_.data(), lang_.size());
    p.laenge = static_cast<unsigned char>(lang_.size());
    p.f = f;
    p.c = c;
    p.genau = z.genau;
    return std::string_view(p.text, p.laenge);
  }

 private:
  struct Platz {
    std::uint64_t f, c;
    bool genau;
    unsigned char laenge;
    char text[22];
  };
  // A place is read only once its bit is set: the places themselves start unset.
  std::array<Platz, 512> plaetze_;  // 512 == 1 << (64 - 55)
  std::array<std::uint64_t, 512 / 64> belegt_{};
  AnsiString lang_;
};

}  // namespace plan
