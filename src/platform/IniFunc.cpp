// INI lookup with warnings, message texts of the language files and commercial rounding.
#include "platform/IniFunc.h"

#include <cmath>

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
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

// Fewer than no decimals cannot be written as a decimal text; they count as none.
int Stellen(signed char stellen) { return stellen < 0 ? 0 : stellen; }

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

Currency RundeC(Currency wert, signed char stellen, const AnsiString& art) {
  const int n = Stellen(stellen);
  AnsiString s = CurrToStrF(wert, TFloatFormat::ffFixed, n + 2);
  int nummer = 0;
  const bool vierstellig = art.size() == 4 && TryStrToInt(art, nummer) && nummer > 0;
  const bool abschneiden = !art.empty() && art.front() != 'A' && art.front() != "Ä"_cp[0] && !vierstellig;
  if (abschneiden) {
    s.resize(s.size() - 2);
    return StrToCurr(s);
  }
  s.pop_back();
  if (s.back() > '4') {
    const Currency h = StrToCurr(HalbeEinheit(n));
    s = CurrToStrF(wert >= Currency() ? wert + h : wert - h, TFloatFormat::ffFixed, n);
  } else {
    s = CurrToStrF(wert, TFloatFormat::ffFixed, n);
  }
  return StrToCurr(s);
}

long double RundeF(float wert, signed char stellen) {
  const int n = Stellen(stellen);
  // Ten to the power of one more than the decimals; from 9 decimals on it leaves 32 bits
  // and the conversion refuses it.
  const int f = StrToInt("1" + AnsiString(static_cast<std::size_t>(n) + 1, '0'));
  const long double x = std::fabs(static_cast<long double>(wert) * f);
  // The first dropped decimal of the magnitude, read without converting to an integer type
  // (a float can be far larger than any).
  const long double c = std::fmod(std::trunc(x), 10.0L);
  long double v = wert;
  if (c > 4) {
    const long double h = StrToFloat(HalbeEinheit(n));
    v = wert >= 0 ? wert + h : wert - h;
  }
  return StrToFloat(FloatToStrF(v, TFloatFormat::ffFixed, 12, n));
}
