// INI lookup with warnings, message texts of the language files and commercial rounding.
#include "platform/IniFunc.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/NumText.h"

namespace {

const char* const Warnung = "Warnung";

void NichtGefunden(const AnsiString& datei) { MessageBox(datei + " wurde nicht gefunden!", Warnung, MB_OK); }

// "[name]" and "name" name the same section; an empty name is refused.
AnsiString Abschnitt(const AnsiString& abschnitt) {
  if (abschnitt.empty()) throw ERangeError();
  if (abschnitt.size() >= 2 && abschnitt.front() == '[' && abschnitt.back() == ']')
    return abschnitt.substr(1, abschnitt.size() - 2);
  return abschnitt;
}

// The half unit of the last kept decimal, written with the comma as the price lists have
// it; in a locale without the decimal comma its conversion fails.
AnsiString HalbeEinheit(int stellen) { return "0," + AnsiString(static_cast<std::size_t>(stellen), '0') + "5"; }

// The rounding adds the half unit as its text reads, so a locale without the decimal
// comma refuses it with that conversion's error.
void HalbeEinheitLesbar(int stellen) {
  if (FormatSettings().DecimalSeparator != ',') (void)StrToCurr(HalbeEinheit(stellen));
}

// Fewer than no decimals cannot be written as a decimal text; they count as none.
int Stellen(signed char stellen) { return stellen < 0 ? 0 : stellen; }

// The powers of ten that a 32-bit integer holds.
constexpr std::int64_t kZehnHoch[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// `wert` rounded half away from zero to a multiple of `einheit`.
std::uint64_t HalbAufgerundet(std::uint64_t wert, std::uint64_t einheit) {
  const std::uint64_t rest = wert % einheit;
  return wert - rest + (rest * 2 >= einheit ? einheit : 0);
}

}  // namespace

AnsiString SucheIniEintrag(const AnsiString& datei, const AnsiString& abschnitt, const AnsiString& schluessel) {
  if (!FileExists(datei)) {
    NichtGefunden(datei);
    return IniFehler;
  }
  const AnsiString section = Abschnitt(abschnitt);
  const TIniFile ini(datei);
  if (ini.ReadSection(section).empty()) {
    MessageBox(datei + " hat keinen Dateiabschnitt " + section, Warnung, MB_OK);
    return IniFehler;
  }
  if (!ini.ValueExists(section, schluessel)) {
    MessageBox(datei + "\n\n[" + section + "] hat keinen Schlüssel "_cp + schluessel, Warnung, MB_OK);
    return IniFehler;
  }
  return ini.ReadString(section, schluessel, "");
}

bool SaveIniEintrag(const AnsiString& datei, const AnsiString& abschnitt, const AnsiString& schluessel,
                    const AnsiString& wert) {
  const AnsiString section = Abschnitt(abschnitt);
  if (!FileExists(datei)) {
    NichtGefunden(datei);
    return false;
  }
  TIniFile ini(datei);
  ini.WriteString(section, schluessel, wert);
  ini.UpdateFile();
  return true;
}

AnsiString getm(const AnsiString& schluessel) {
  if (schluessel.empty()) throw ERangeError();
  const AnsiString section(1, schluessel.front());
  const bool erste = static_cast<unsigned char>(schluessel.front()) < '7';
  const AnsiString datei = ExeFolder() + (erste ? "sprache.ini" : "sprache2.ini");
  if (!FileExists(datei)) {
    NichtGefunden(datei);
    return {};
  }
  const TIniFile ini(datei);
  if (ini.ReadSection(section).empty()) return {};
  return ini.ReadString(section, schluessel, "");
}

namespace {

// The whole part of |wert| * faktor (faktor below 2^30) into `ganz` when |wert| * faktor is
// below 10^12; false otherwise (and for NaN and the infinities). Exact: the float is
// mantisse * 2^exponent, and mantisse * faktor fits 54 bits.
bool GanzTeil(float wert, std::uint64_t faktor, std::uint64_t& ganz) {
  constexpr std::uint64_t kGrenze = 1000000000000ULL;  // 10^12
  const auto bits = std::bit_cast<std::uint32_t>(wert);
  const std::uint32_t hoch = (bits >> 23) & 0xFF;
  if (hoch == 0xFF) return false;
  const std::uint64_t mantisse = hoch == 0 ? (bits & 0x7FFFFF) : ((bits & 0x7FFFFF) | 0x800000);
  const int exponent = hoch == 0 ? -149 : static_cast<int>(hoch) - 150;
  const std::uint64_t p = mantisse * faktor;
  if (exponent >= 0) {
    // p * 2^exponent below 10^12: p at most (10^12 - 1) / 2^exponent.
    if (exponent >= 40 || p > ((kGrenze - 1) >> exponent)) return false;
    ganz = p << exponent;
    return true;
  }
  ganz = -exponent >= 64 ? 0 : p >> -exponent;
  return ganz < kGrenze;
}

}  // namespace

// Both roundings work on the exact values and give what the rounding on the decimal
// text gives: RundeC on the count, RundeF on the float's decimal digits, which as a whole
// number hold every value of the practice's amounts.

namespace {

// RundeC with `N` (0 to 3) decimals kept: the units as constants.
template <int N>
Currency RundeCMit(Currency wert, bool abschneiden) {
  // One unit of the last kept decimal, in ten-thousandths.
  constexpr auto einheit = static_cast<std::uint64_t>(kZehnHoch[4 - N]);
  const auto betrag = [](Currency c) {
    return c.Val < 0 ? 0 - static_cast<std::uint64_t>(c.Val) : static_cast<std::uint64_t>(c.Val);
  };
  const auto mitVorzeichen = [](bool negativ, std::uint64_t r) {
    return Currency::FromCount(negativ ? static_cast<std::int64_t>(0 - r) : static_cast<std::int64_t>(r));
  };
  const bool negativ = wert.Val < 0;
  // The value as the text of two more decimals holds it: rounded to them when they are
  // fewer than four.
  const std::uint64_t genau = betrag(wert);
  std::uint64_t text = genau;
  if constexpr (N < 2) text = HalbAufgerundet(genau, einheit / 100);
  if (abschneiden) return mitVorzeichen(negativ, text - text % einheit);

  // The first dropped decimal of that text decides whether half a unit goes on first.
  Currency basis = wert;
  if (text / (einheit / 10) % 10 > 4) {
    HalbeEinheitLesbar(N);
    const Currency h = Currency::FromCount(static_cast<std::int64_t>(einheit / 2));
    basis = wert >= Currency() ? wert + h : wert - h;
  }
  const std::uint64_t r = HalbAufgerundet(betrag(basis), einheit);
  // A result beyond the range is refused as the conversion of its text refuses it.
  const std::uint64_t grenze =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negativ ? 1 : 0);
  if (r > grenze) return StrToCurr(CurrToStrF(basis, TFloatFormat::ffFixed, N));
  return mitVorzeichen(negativ, r);
}

}  // namespace

Currency RundeC(Currency wert, signed char stellen, std::string_view art) {
  const int n = Stellen(stellen);
  int nummer = 0;
  const bool vierstellig = art.size() == 4 && TryStrToInt(art, nummer) && nummer > 0;
  const bool abschneiden = !art.empty() && art.front() != 'A' && art.front() != "Ä"_cp[0] && !vierstellig;
  // Four decimals are all a Currency has: nothing is cut or rounded below them.
  switch (n) {
    case 0: return RundeCMit<0>(wert, abschneiden);
    case 1: return RundeCMit<1>(wert, abschneiden);
    case 2: return RundeCMit<2>(wert, abschneiden);
    case 3: return RundeCMit<3>(wert, abschneiden);
    default: return wert;
  }
}

long double RundeF(float wert, signed char stellen) {
  const int n = Stellen(stellen);
  // Ten to the power of one more than the decimals; from 9 decimals on it leaves 32 bits
  // and the conversion refuses it.
  if (n + 1 >= static_cast<int>(std::size(kZehnHoch)))
    (void)StrToInt("1" + AnsiString(static_cast<std::size_t>(n) + 1, '0'));
  const long double f = static_cast<long double>(kZehnHoch[n + 1]);
  // |wert| * f, exact: a float's 24 bits times a factor below 2^30 fit the 64 bits of the
  // mantissa. Its whole part below 10^12 is read from the float's bits as whole numbers.
  std::uint64_t ganz = 0;
  if (GanzTeil(wert, static_cast<std::uint64_t>(kZehnHoch[n + 1]), ganz)) {
    // The decimals of the float up to the first dropped one, and that one: at most twelve
    // digits, so that the text below would hold every one of them. The float's value is
    // far enough from the next half (or whole) unit that its eighteen printed digits
    // round as its exact value does: the first dropped decimal alone decides.
    const bool auf = ganz % 10 > 4;
    if (auf) HalbeEinheitLesbar(n);
    const std::uint64_t gerundet = ganz / 10 + (auf ? 1 : 0);
    const long double r = static_cast<long double>(gerundet) / (f / 10);
    return wert < 0 && gerundet != 0 ? -r : r;
  }
  const long double x = std::fabs(static_cast<long double>(wert) * f);
  // Beyond that (and NaN and the infinities) the decimal text decides, as its precision
  // of twelve digits cuts it.
  long double v = wert;
  if (std::fmod(std::trunc(x), 10.0L) > 4) {
    HalbeEinheitLesbar(n);
    // The half unit of the last kept decimal, as the text "0,0...05" reads.
    const long double h = 5.0L / f;
    v = wert >= 0 ? wert + h : wert - h;
  }
  return StrToFloat(FloatToStrF(v, TFloatFormat::ffFixed, 12, n));
}
