// The Currency of a field, read the quicker way where the server's text allows it.
#pragma once

#include <cmath>
#include <cstdint>

#include "db/PSQL.h"
#include "platform/FormatSettings.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"

// AsCurrency of the field. A value of the server's plain numeric form (whole, or at most four
// decimals) is taken from PlainNumber, which reads it without the general decimal reader; any
// other value is read by AsCurrency, with the errors it raises.
inline Currency Geldwert(const TFieldRef& f) {
  double d = 0;
  Currency c;
  return f.PlainNumber(d, c) ? c : f.AsCurrency();
}

// A number field read once for its double (AsFloat) and, where the text allows it, the
// Currency that Currency::FromDouble gives of that double.
struct Zahlwert {
  double f = 0;
  Currency c;
  bool genau = false;  // c is the exact decimal the server wrote

  // Currency::FromDouble(f), with its errors, where they can occur.
  Currency Geld() const { return genau ? c : Currency::FromDouble(f); }
};

// A plain value has at most fifteen digits, so its double is the nearest one to the decimal
// and lies within 2^-53 of it, relatively. Up to 10^15 counts that is below a tenth of a
// count, and FromDouble, which rounds to the nearest count, gives the decimal's count back.
// Any other text is read by AsFloat, with the errors it raises.
inline Zahlwert ZahlUndGeld(const TFieldRef& field) {
  constexpr std::int64_t kGenau = 1'000'000'000'000'000;
  Zahlwert z;
  if (field.PlainNumber(z.f, z.c)) {
    z.genau = z.c.Val >= -kGenau && z.c.Val <= kGenau;
    return z;
  }
  z.f = field.AsFloat();
  return z;
}

// FloatToStrF(z.f, ffFixed, 7, 2) of a value read by ZahlUndGeld. Exact whole cents below
// 100 000 have at most seven digits, and their double rounds to the cents again, so the text
// is CurrToStrF's of the count. A negative zero goes the general way.
inline AnsiString FestZweiStellen(const Zahlwert& z) {
  constexpr std::int64_t kGrenze = 100'000LL * Currency::Scale;
  if (z.genau && z.c.Val % 100 == 0 && z.c.Val > -kGrenze && z.c.Val < kGrenze &&
      (z.c.Val != 0 || !std::signbit(z.f)))
    return CurrToStrF(z.c, TFloatFormat::ffFixed, 2);
  return FloatToStrF(z.f, TFloatFormat::ffFixed, 7, 2);
}

// Currency::FromDouble of a float's value. A float has 24 significant bits and 10000 has 14,
// so the float times 10000 is exact in a double, and every step below is exact: the count is
// that product rounded once, ties to even. NaN, the infinities and values of 2^52 counts and
// more go the general way, with its errors.
inline Currency GeldAusFloat(float x) {
  const double v = std::fabs(static_cast<double>(x)) * static_cast<double>(Currency::Scale);
  if (!(v < 0x1p52)) return Currency::FromDouble(static_cast<double>(x));
  double ganz = std::floor(v);
  const double rest = v - ganz;
  auto count = static_cast<std::int64_t>(ganz);
  if (rest > 0.5 || (rest == 0.5 && (count & 1) != 0)) ++count;
  return Currency::FromCount(x < 0 ? -count : count);
}

// Currency::FromDouble(RundeF(x, 2)): the float rounded to cents as RundeF rounds it (its
// decimals up to the first dropped one as a whole number, that one deciding), taken as a
// count at once. RundeF gives that number of cents divided by 100; below 10^11 cents its
// double lies within 2^-52 of it, relatively, far below half a count, so FromDouble gives
// the cents back as counts. Larger values, NaN and the infinities, and a rounding up where
// RundeF reads its half unit as a text of another decimal separator go the general way.
// The float's 24 bits times 1000 (10 bits) are exact in a double, so the product, its
// whole part and the bound need no wider type (and no change of the FPU's rounding mode).
inline Currency GeldGerundetF2(float x) {
  const double v = std::fabs(static_cast<double>(x) * 1000.0);
  if (v < 1e12) {
    const auto ganz = static_cast<std::uint64_t>(v);
    const bool auf = ganz % 10 > 4;
    if (!auf || FormatSettings().DecimalSeparator == ',') {
      const auto cent = static_cast<std::int64_t>(ganz / 10 + (auf ? 1 : 0));
      return Currency::FromCount((x < 0 ? -cent : cent) * 100);
    }
  }
  return Currency::FromDouble(static_cast<double>(RundeF(x, 2)));
}

// RundeC(wert, 2, kind) for a kind that does not cut: to cents, half a cent up (away from
// zero), as RundeC's rule gives it, taken from the count at once. Values near the range's
// ends, and a rounding up where RundeC reads its half unit as a text of another decimal
// separator, go the general way.
inline Currency RundeCent(Currency wert) {
  const std::uint64_t betrag =
      wert.Val < 0 ? 0 - static_cast<std::uint64_t>(wert.Val) : static_cast<std::uint64_t>(wert.Val);
  const std::uint64_t rest = betrag % 100;
  const bool auf = rest >= 50;
  if (betrag >= (std::uint64_t{1} << 62) || (auf && FormatSettings().DecimalSeparator != ',')) {
    static const AnsiString kOhneArt;
    return RundeC(wert, 2, kOhneArt);
  }
  const auto r = static_cast<std::int64_t>(betrag - rest + (auf ? 100 : 0));
  return Currency::FromCount(wert.Val < 0 ? -r : r);
}

// wert * Currency(anzahl): a whole count of units multiplies the count exactly, so the
// product is wert's count times anzahl, with the same overflow error when it leaves the range.
inline Currency MalAnzahl(Currency wert, int anzahl) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(wert.Val, static_cast<std::int64_t>(anzahl), &r)) currency_detail::Overflow();
  return Currency::FromCount(r);
}

// a * b, at once where b is a whole number of units (MalAnzahl), else the general product.
inline Currency MalGeld(Currency a, Currency b) {
  if (b.Val % Currency::Scale == 0) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a.Val, b.Val / Currency::Scale, &r)) currency_detail::Overflow();
    return Currency::FromCount(r);
  }
  return a * b;
}
