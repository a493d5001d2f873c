// INI lookup with its warnings, the language texts beside the executable, and the
// commercial rounding of money and single-precision values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>
#include <filesystem>
#include <cstdint>
#include <limits>

#include "interface/Ini_file_func.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/FormatSettings.h"
#include "platform/NumText.h"
#include "support/System.h"
#include "support/TestSupport.h"

namespace {

// The count is in ten-thousandths, the unit of Currency: C(26750) is 2,6750.
Currency C(std::int64_t count) { return Currency::FromCount(count); }

// Demands exactly one message, so callers that look several times have to clear the recorder in
// between. The fatal check guards the access to the first message, but leaves only this helper,
// not the calling test.
void ExpectMessage(const MessageRecorder& rec, const AnsiString& text) {
  ASSERT_EQ(rec.size(), 1u) << "for " << text;
  EXPECT_EQ(rec.messages()[0].text, text);
  EXPECT_EQ(rec.messages()[0].caption, "Warnung");
  EXPECT_EQ(rec.messages()[0].flags, MB_OK);
}

// Every case runs in the practice's German locale unless it changes it itself.
class Rounding : public testing::Test {
 protected:
  // The comma of this locale is a precondition: both functions need it as soon as they add a half
  // unit, as HalfUnitNeedsTheDecimalComma shows.
  void SetUp() override { FormatSettings() = TFormatSettings::German(); }
  KeepFormatSettings keep_;
};

}  // namespace

TEST_F(Rounding, RundeCTruncatesForOtherPositionNumbers) {
  // The value is 2,6750. It is rounded to 2,68 when `art` is empty, starts with a capital A or Ä,
  // or has exactly four characters that read as a number above zero. Anything else cuts to 2,67:
  // "0000" is not above zero, "-123" has four characters but is negative, "12345" is too long, and
  // small letters do not count.
  const struct {
    AnsiString art;
    std::int64_t want;
  } cases[] = {
      {"", 26800},     {"A", 26800},    {"A5000", 26800}, {"Ä123"_cp, 26800}, {"1234", 26800},
      {"0001", 26800}, {"0000", 26700}, {"12345", 26700}, {"123", 26700},     {"B", 26700},
      {"a12", 26700},  {"12a4", 26700}, {"-123", 26700},  {"ä123"_cp, 26700},
  };
  for (const auto& c : cases) EXPECT_EQ(RundeC(C(26750), 2, c.art), C(c.want)) << "art " << c.art;
  EXPECT_EQ(RundeC(C(-26750), 2, "B"), C(-26700));  // cut toward zero
  EXPECT_EQ(RundeC(C(-26750), 2, ""), C(-26800));
}

TEST_F(Rounding, RundeCRoundsHalfAwayFromZeroOnTheDecimalText) {
  // The largest count passes although it lies at the edge: its tens digit is 0, so no half unit is
  // added and the last two digits just fall away. The count 10 below it has the tens digit 9 and
  // overflows.
  const struct {
    std::int64_t wert;
    int stellen;
    std::int64_t want;
  } cases[] = {
      {-50, 2, -100},          // -0,005 -> -0,01
      {49, 2, 0},              // 0,0049 -> 0,00
      {123450, 2, 123500},     // 12,345 -> 12,35
      {-123450, 2, -123500},
      {123449, 2, 123400},     // 12,3449 -> 12,34
      {0, 2, 0},
      {12345, 3, 12350},       // 1,2345 -> 1,235
      {12345, 4, 12345},
      {25000, 0, 30000},       // 2,5 -> 3
      {-25000, 0, -30000},
      {24999, 0, 30000},       // 2,4999 is first written "2,50": the decision digit is 5
      {26496, 1, 27000},       // 2,6496 is first written "2,650"
      {26449, 1, 26000},
      {std::numeric_limits<std::int64_t>::max(), 2, 9223372036854775800},
      {std::numeric_limits<std::int64_t>::min(), 2, -9223372036854775800},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RundeC(C(c.wert), static_cast<signed char>(c.stellen), ""), C(c.want)) << c.wert << " / " << c.stellen;
  // No decimals below none: a negative count of decimals rounds as none.
  EXPECT_EQ(RundeC(C(26750), -3, ""), C(30000));
  EXPECT_EQ(RundeC(C(26750), -1, "B"), C(20000));
  // From four decimals on there is nothing left to round, as Currency holds no more, so the value
  // comes back unchanged.
  EXPECT_EQ(RundeC(C(26750), 100, ""), C(26750));
  // Adding the half unit would leave the range of the type: a conversion error, nothing else.
  EXPECT_THROW(RundeC(C(std::numeric_limits<std::int64_t>::max() - 10), 2, ""), EConvertError);
}

TEST_F(Rounding, RundeFTakesTheDecisionDigitFromTheFloat) {
  // The volatile reads keep the products from being computed in advance by the compiler. 2,23 as a
  // float lies slightly above 2,23, so p1 lies above 1,115 and its decision digit is 5, which
  // gives 1,12.
  volatile float a = 0.5f, b = 2.23f, x = 4.35f, y = 1.5f;
  const float p1 = a * b;  // products in single precision, as the table builders form them
  const float p2 = x * y;
  // Compared for exact equality with long double literals: a result that carried the float's own
  // error, such as 2.35f, would not pass.
  const struct {
    float wert;
    int stellen;
    long double want;
  } cases[] = {
      {2.345f, 2, 2.35L},   // just above 2,345
      {-2.346f, 2, -2.35L},
      {1.005f, 2, 1.00L},   // just below 1,005
      {5.2f, 0, 5.0L},
      {5.5f, 0, 6.0L},
      {-5.5f, 0, -6.0L},
      {p1, 2, 1.12L},
      // 4,35 as a float lies below 4,35, so its product with 1,5 lies below 6,525 in every
      // precision (in single precision it is 6,5249996): the decision digit is 4.
      {p2, 2, 6.52L},
      {0.0f, 2, 0.0L},
      {1.5f, 8, 1.5L},
      {12.3456f, 3, 12.346L},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RundeF(c.wert, static_cast<signed char>(c.stellen)), c.want) << c.wert << " / " << c.stellen;
  EXPECT_EQ(RundeF(5.5f, -2), 6.0L);
  const long double big = RundeF(3.0e38f, 2);
  // Only the ratio is compared, because 3.0e38 has no exact float and the result carries that
  // difference.
  EXPECT_NEAR(static_cast<double>(big / 3.0e38L), 1.0, 1e-6);
}

// RundeC as it was computed before, with the units read from a table at run time (the
// German locale: the half unit needs no check).
Currency RundeCVorbild(Currency wert, signed char stellen, std::string_view art) {
  // The unit for n decimals is 10^(4 - n) counts: 100 for two decimals, that is 0,01.
  static constexpr std::int64_t zehnHoch[] = {1, 10, 100, 1000, 10000};
  // Rounds a magnitude to a multiple of e, a half upwards: 123450 with e = 100 leaves 50 and
  // becomes 123500. As it works without a sign, the caller gets rounding away from zero once the
  // sign is put back.
  const auto halbAuf = [](std::uint64_t w, std::uint64_t e) {
    const std::uint64_t rest = w % e;
    return w - rest + (rest * 2 >= e ? e : 0);
  };
  const int n = stellen < 0 ? 0 : stellen;
  int nummer = 0;
  const bool vierstellig = art.size() == 4 && TryStrToInt(art, nummer) && nummer > 0;
  // The test for empty comes first because front() needs a character. The umlaut is compared as a
  // char on both sides, so it matches whether char is signed or not.
  const bool abschneiden = !art.empty() && art.front() != 'A' && art.front() != "\xC4"[0] && !vierstellig;
  // Has to come before the table is read: from five decimals on the index 4 - n would be negative.
  if (n >= 4) return wert;
  const auto einheit = static_cast<std::uint64_t>(zehnHoch[4 - n]);
  const auto betrag = [](Currency c) {
    // Negates in unsigned arithmetic, because the smallest count has no positive counterpart in 64
    // signed bits; here it becomes 2^63 without overflow.
    return c.Val < 0 ? 0 - static_cast<std::uint64_t>(c.Val) : static_cast<std::uint64_t>(c.Val);
  };
  const auto mitVorzeichen = [](bool negativ, std::uint64_t r) {
    return Currency::FromCount(negativ ? static_cast<std::int64_t>(0 - r) : static_cast<std::int64_t>(r));
  };
  const bool negativ = wert.Val < 0;
  const std::uint64_t genau = betrag(wert);
  // Imitates the text with two more decimals than asked for. From two decimals on the four stored
  // ones already suffice, and with three the divisor einheit / 100 would be 0. With no decimals
  // 24999 becomes 25000.
  const std::uint64_t text = n < 2 ? halbAuf(genau, einheit / 100) : genau;
  // Cuts the rounded text, not the exact value: 2,9999 without decimals is first 3,00 and
  // therefore stays 3.
  if (abschneiden) return mitVorzeichen(negativ, text - text % einheit);
  Currency basis = wert;
  // Looks at the first digit behind the kept ones, taken from the text, but adds the half unit to
  // the exact value. For 26496 and one decimal the text is 26500 and the digit 5; 26496 + 500 is
  // 26996, which the last rounding turns into 27000.
  if (text / (einheit / 10) % 10 > 4) {
    const Currency h = Currency::FromCount(static_cast<std::int64_t>(einheit / 2));
    basis = wert >= Currency() ? wert + h : wert - h;
  }
  const std::uint64_t r = halbAuf(betrag(basis), einheit);
  // The negative side reaches one count further than the positive one. A result beyond the limit
  // goes through the text conversion instead of wrapping round in the cast.
  const std::uint64_t grenze =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negativ ? 1 : 0);
  if (r > grenze) return StrToCurr(CurrToStrF(basis, TFloatFormat::ffFixed, n));
  return mitVorzeichen(negativ, r);
}

TEST_F(Rounding, RundeCAsWithTheUnitsReadAtRunTime) {
  // Covers each count from -3,0000 to 3,0000, random counts over all 64 bits, random amounts up to
  // 5 million either way, and the last 2000 counts at both ends, where the half unit may overflow.
  std::vector<std::int64_t> zaehler;
  for (std::int64_t c = -30000; c <= 30000; ++c) zaehler.push_back(c);
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 zufall(20261231);
  for (int i = 0; i < 100000; ++i) {
    zaehler.push_back(static_cast<std::int64_t>(zufall()));
    zaehler.push_back(static_cast<std::int64_t>(zufall() % 100000000000ULL) - 50000000000LL);
  }
  for (std::int64_t c = 0; c < 2000; ++c) {
    zaehler.push_back(std::numeric_limits<std::int64_t>::max() - c);
    zaehler.push_back(std::numeric_limits<std::int64_t>::min() + c);
  }
  const char* const arten[] = {"", "A", "B", "\xC4rzt", "1234", "0000", "12a4", "Z"};
  for (std::size_t i = 0; i < zaehler.size(); ++i) {
    const Currency wert = C(zaehler[i]);
    for (int stellen = -1; stellen <= 5; ++stellen) {
      // Shifts the art with the value and the decimals. Each value meets seven of the eight arts,
      // and eight values in a row pair every count of decimals with every art, without running the
      // full product.
      const char* const art = arten[(i + static_cast<std::size_t>(stellen + 1)) % std::size(arten)];
      const auto s = static_cast<signed char>(stellen);
      // Both results start at 0 and keep it when a conversion error is thrown, so the comparison
      // of values also holds after two errors.
      std::int64_t erwartet = 0, ist = 0;
      bool erwartetFehler = false, istFehler = false;
      try {
        erwartet = RundeCVorbild(wert, s, art).Val;
      } catch (const EConvertError&) {
        erwartetFehler = true;
      }
      try {
        ist = RundeC(wert, s, art).Val;
      } catch (const EConvertError&) {
        istFehler = true;
      }
      ASSERT_EQ(istFehler, erwartetFehler) << zaehler[i] << " / " << stellen << " / " << art;
      ASSERT_EQ(ist, erwartet) << zaehler[i] << " / " << stellen << " / " << art;
    }
  }
}

// RundeF as it was computed before: the product of float and factor in the FPU's 64 bits,
// its whole part through a conversion of that product (the German locale: the half unit
// needs no check).
long double RundeFVorbild(float wert, signed char stellen) {
  // The factor is 10^(n + 1), one digit more than is kept. The table ends at 10^9, so n may be at
  // most 8.
  static constexpr std::int64_t zehnHoch[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                              1000000000};
  const int n = stellen < 0 ? 0 : stellen;
  const long double f = static_cast<long double>(zehnHoch[n + 1]);
  const long double x = std::fabs(static_cast<long double>(wert) * f);
  // Here the whole part holds the kept digits and the decision digit: 2.345f with two decimals
  // gives 2345, then 234 plus 1, divided by 100 is 2,35. NaN fails this comparison and so takes
  // the way through the text, as infinity and large values do.
  if (x < 1e12L) {
    const auto ganz = static_cast<std::uint64_t>(x);
    const bool auf = ganz % 10 > 4;
    const std::uint64_t gerundet = ganz / 10 + (auf ? 1 : 0);
    const long double r = static_cast<long double>(gerundet) / (f / 10);
    // A result of zero gets no minus sign, so -0,001 with two decimals gives plain 0. The test
    // compares bytes and would see the difference.
    return wert < 0 && gerundet != 0 ? -r : r;
  }
  long double v = wert;
  if (std::fmod(std::trunc(x), 10.0L) > 4) {
    const long double h = 5.0L / f;
    v = wert >= 0 ? wert + h : wert - h;
  }
  return StrToFloat(FloatToStrF(v, TFloatFormat::ffFixed, 12, n));
}

TEST_F(Rounding, RundeFAsThroughTheLongDoubleProduct) {
  std::mt19937 zufall(20261231);
  std::vector<float> werte = {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
  // Each 32-bit pattern is some float, so this reaches tiny and huge values, infinities and NaNs
  // of either sign.
  for (int i = 0; i < 400000; ++i) werte.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(zufall())));
  // Amounts: every thousandth up to 2000 and its neighbours.
  for (int i = -2000000; i <= 2000000; i += 7) {
    const float w = static_cast<float>(i) / 1000.0f;
    werte.push_back(w);
    // The nearest floats above and below each amount, since one step can decide whether the digit
    // is 4 or 5.
    werte.push_back(std::nextafter(w, 1e30f));
    werte.push_back(std::nextafter(w, -1e30f));
  }
  // Around the end of the exact way, 10^12 / 10^(n + 1), for every count of decimals.
  for (int n = 0; n <= 8; ++n) {
    // For n = 2 this is 10^9. The walk starts 200 floats below and takes 400 steps upwards, so it
    // passes from the integer way of RundeFVorbild into its way through the text.
    float w = static_cast<float>(1e12 / std::pow(10.0, n + 1));
    for (int k = 0; k < 200; ++k) w = std::nextafter(w, 0.0f);
    for (int k = 0; k < 400; ++k, w = std::nextafter(w, 1e30f)) {
      werte.push_back(w);
      werte.push_back(-w);
    }
  }
  for (std::size_t i = 0; i < werte.size(); ++i) {
    const float w = werte[i];
    // The first 400008 values, the 8 special ones and the 400000 random ones, run through -1 to 8
    // decimals; the amounts and edge values after them use 1 to 3. Adding special values above
    // moves this border. Nine decimals must not occur, as the table of RundeFVorbild has no factor
    // for them.
    const auto stellen = static_cast<signed char>(i < 400008 ? static_cast<int>(i % 10) - 1 : static_cast<int>(i % 3 + 1));
    long double erwartet = 0, ist = 0;
    bool erwartetFehler = false, istFehler = false;
    try {
      erwartet = RundeFVorbild(w, stellen);
    } catch (const EConvertError&) {
      erwartetFehler = true;
    }
    try {
      ist = RundeF(w, stellen);
    } catch (const EConvertError&) {
      istFehler = true;
    }
    ASSERT_EQ(istFehler, erwartetFehler) << w << " / " << int{stellen};
    if (!erwartetFehler) {
      // An 80-bit long double fills 10 bytes and the rest of the object is padding with no defined
      // content, so only those are compared. Unlike ==, this also tells 0 from -0.
      ASSERT_EQ(std::memcmp(&ist, &erwartet, 10), 0) << w << " / " << int{stellen};
    }
  }
}

TEST_F(Rounding, RundeFRefusesFactorsBeyond32Bits) {
  // Nine decimals need the factor 10^10, which no 32-bit integer holds; eight need 10^9, which
  // fits. The message shows the factor being read from its text.
  EXPECT_EQ(MessageOf([] { (void)RundeF(1.0f, 9); }), "'10000000000' is not a valid integer value");
  EXPECT_THROW((void)RundeF(1.0f, 127), EConvertError);
  EXPECT_THROW((void)RundeF(std::numeric_limits<float>::quiet_NaN(), 2), EConvertError);
  EXPECT_THROW((void)RundeF(std::numeric_limits<float>::infinity(), 2), EConvertError);
}

TEST_F(Rounding, HalfUnitNeedsTheDecimalComma) {
  // The half unit is read from a text with a fixed comma, "0,005" for two decimals. With a point
  // as the separator that text is no number, so each call that has to round up fails.
  FormatSettings().DecimalSeparator = '.';
  FormatSettings().ThousandSeparator = ',';
  EXPECT_EQ(MessageOf([] { (void)RundeC(C(26750), 2, ""); }), "'0,005' is not a valid floating point value");
  EXPECT_EQ(MessageOf([] { (void)RundeF(2.345f, 2); }), "'0,005' is not a valid floating point value");
  // Without a half unit to add, the texts follow the locale and nothing fails.
  EXPECT_EQ(RundeC(C(26749), 2, ""), C(26700));
  // Cutting never adds a half unit, and 1.005f lies below 1,005 and has the decision digit 4, so
  // neither call needs the comma text.
  EXPECT_EQ(RundeC(C(26750), 2, "B"), C(26700));
  EXPECT_EQ(RundeF(1.005f, 2), 1.0L);
}

namespace {

class IniLookup : public testing::Test {
 protected:
  // Has to stay before ini_: members are initialised in the order of their declaration, and ini_
  // writes its file into this folder.
  TempDir dir_;
  AnsiString ini_ = dir_.write("qxlocal.ini",
                               "[DB_PATH]\r\n"
                               "DatenBank=/srv/zantro/db/\r\n"
                               "Leer=\r\n"
                               "[Ohne]\r\n"
                               "; only a comment\r\n"
                               "no key here\r\n"
                               "[Drucker]\r\n"
                               "Name=Laser\r\n");
  MessageRecorder rec_;
};

}  // namespace

TEST_F(IniLookup, SucheIniEintragAnswersValuesOrWarns) {
  const AnsiString missing = dir_.file("fehlt.ini");
  // "F#" marks a failed look-up and comes with one warning; a key with an empty value is found and
  // answers "" silently. Brackets round the section are optional and case does not matter. A
  // section without any key counts as missing, and a lone "[" is taken as a name. The key warning
  // shows the section in brackets, however it was passed.
  const struct {
    AnsiString datei, abschnitt, schluessel, want, message;
  } cases[] = {
      {ini_, "DB_PATH", "DatenBank", "/srv/zantro/db/", ""},
      {ini_, "[DB_PATH]", "DatenBank", "/srv/zantro/db/", ""},
      {ini_, "db_path", "DATENBANK", "/srv/zantro/db/", ""},
      {ini_, "DB_PATH", "Leer", "", ""},
      {ini_, "[Drucker]", "Name", "Laser", ""},
      {missing, "DB_PATH", "DatenBank", "F#", missing + " wurde nicht gefunden!"},
      {dir_.path(), "DB_PATH", "DatenBank", "F#", dir_.path() + " wurde nicht gefunden!"},
      {ini_, "Fehlt", "DatenBank", "F#", ini_ + " hat keinen Dateiabschnitt Fehlt"},
      {ini_, "[Fehlt]", "DatenBank", "F#", ini_ + " hat keinen Dateiabschnitt Fehlt"},
      {ini_, "Ohne", "x", "F#", ini_ + " hat keinen Dateiabschnitt Ohne"},
      {ini_, "[DB_PATH]", "Fehlt", "F#", ini_ + "\n\n[DB_PATH] hat keinen Schlüssel Fehlt"_cp},
      {ini_, "DB_PATH", "", "F#", ini_ + "\n\n[DB_PATH] hat keinen Schlüssel "_cp},
      {ini_, "[", "x", "F#", ini_ + " hat keinen Dateiabschnitt ["},
  };
  for (const auto& c : cases) {
    // ExpectMessage wants exactly one message, so those of the case before must be gone.
    rec_.clear();
    EXPECT_EQ(SucheIniEintrag(c.datei, c.abschnitt, c.schluessel), c.want) << c.abschnitt << "/" << c.schluessel;
    if (c.message.empty()) EXPECT_EQ(rec_.size(), 0u) << c.abschnitt << "/" << c.schluessel;
    else ExpectMessage(rec_, c.message);
  }
}

TEST_F(IniLookup, EmptySectionIsARangeError) {
  EXPECT_EQ(MessageOf([&] { (void)SucheIniEintrag(ini_, "", "DatenBank"); }), "Range check error");
  EXPECT_EQ(MessageOf([&] { (void)SaveIniEintrag(ini_, "", "k", "v"); }), "Range check error");
  // The file does not exist, yet the error is the same and no warning appears: the section name is
  // checked before the file.
  EXPECT_EQ(MessageOf([&] { (void)SaveIniEintrag(dir_.file("fehlt.ini"), "", "k", "v"); }), "Range check error");
  EXPECT_EQ(rec_.size(), 0u);
}

TEST_F(IniLookup, DamagedFilesNeverBreakTheLookup) {
  const std::string longLine(100000, 'x');
  // The explicit length of 17 keeps the text behind the NUL byte, where a plain literal would end.
  // Line ends may be CR LF, CR or LF, and the last line needs none.
  const struct {
    const char* what;
    std::string bytes;
    AnsiString want;
  } cases[] = {
      {"long line before the key", "[S]\r\n" + longLine + "\r\nK=1\r\n", "1"},
      {"long value", "[S]\r\nK=" + longLine + "\r\n", longLine},
      {"nul byte", std::string("[S]\r\n\0junk\r\nK=2\r\n", 17), "2"},
      {"no final line break", "[S]\r\nK=3", "3"},
      {"cr line ends", "[S]\rA=0\rK=4\r", "4"},
      {"lf line ends", "[S]\nK=5\n", "5"},
  };
  for (const auto& c : cases) {
    rec_.clear();
    const AnsiString path = dir_.write("bad.ini", c.bytes);
    EXPECT_EQ(SucheIniEintrag(path, "S", "K"), c.want) << c.what;
    EXPECT_EQ(rec_.size(), 0u) << c.what;
  }
  // In each of these the section is absent or holds no key, so the warning names the section and
  // not the key. A NUL byte is no line break: K=1 behind it does not count as a line of its own.
  const std::string keyless[] = {"", "[S]", "[S]\r\n\r\n", std::string("[S]\0K=1", 7), "[S]\r" + longLine};
  for (const auto& bytes : keyless) {
    rec_.clear();
    const AnsiString path = dir_.write("bad.ini", bytes);
    EXPECT_EQ(SucheIniEintrag(path, "S", "K"), "F#");
    ExpectMessage(rec_, path + " hat keinen Dateiabschnitt S");
  }
}

TEST_F(IniLookup, SaveIniEintragWritesIntoAnExistingFileOnly) {
  // An existing key is found regardless of case and keeps its spelling in the file; only the value
  // changes. A new key goes to the end of its section, a new section to the end of the file, and
  // comments and other lines stay.
  EXPECT_TRUE(SaveIniEintrag(ini_, "[DB_PATH]", "datenbank", "/neu/"));
  EXPECT_TRUE(SaveIniEintrag(ini_, "Drucker", "Schacht", "2"));
  EXPECT_TRUE(SaveIniEintrag(ini_, "Neu", "k", "v"));
  EXPECT_EQ(ReadFileBytes(ini_),
            "[DB_PATH]\r\n"
            "DatenBank=/neu/\r\n"
            "Leer=\r\n"
            "[Ohne]\r\n"
            "; only a comment\r\n"
            "no key here\r\n"
            "[Drucker]\r\n"
            "Name=Laser\r\n"
            "Schacht=2\r\n"
            "[Neu]\r\n"
            "k=v\r\n");
  EXPECT_EQ(SucheIniEintrag(ini_, "DB_PATH", "DatenBank"), "/neu/");
  EXPECT_EQ(rec_.size(), 0u);

  const AnsiString missing = dir_.file("fehlt.ini");
  // A missing file is not created: the answer is false, with the same warning as for a look-up.
  EXPECT_FALSE(SaveIniEintrag(missing, "[DB_PATH]", "k", "v"));
  ExpectMessage(rec_, missing + " wurde nicht gefunden!");
  EXPECT_FALSE(FileExists(missing));
}

// A write that fails half way (here: the file-size limit, as a full disk) leaves the old
// file byte for byte, and no stray file beside it. Linux: the limit and the file modes.
TEST_F(IniLookup, SaveIniEintragThatFailsHalfWayKeepsTheOldFileLinux) {
  const std::string before = ReadFileBytes(ini_);
  // Twice the limit below, so the write has to break off part way.
  const std::string longValue(8192, 'x');
  // Starts as true with an empty text, so the checks below pass only if an EInOutError was thrown;
  // a mere false would leave `what` empty.
  bool ok = true;
  std::string what;
  {
    // The block ends the limit before the files are read again and before the second write, which
    // needs more than 4096 bytes.
    const FileSizeLimit limit(4096);
    try {
      ok = SaveIniEintrag(ini_, "DB_PATH", "Lang", longValue);
    } catch (const EInOutError& e) {
      ok = false;
      what = e.Message;
    }
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(what.find("Cannot create file"), std::string::npos) << what;
  EXPECT_EQ(ReadFileBytes(ini_), before);
  std::size_t files = 0;
  // Counts what lies in the folder: one entry means that only the INI file itself is left.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++files;
  EXPECT_EQ(files, 1u);

  // Without the limit the same write goes through whole, and the file keeps its mode.
  ASSERT_TRUE(SetFileMode(ini_, 0640));
  EXPECT_TRUE(SaveIniEintrag(ini_, "DB_PATH", "Lang", longValue));
  EXPECT_EQ(SucheIniEintrag(ini_, "DB_PATH", "Lang"), longValue);
  EXPECT_EQ(FileMode(ini_), 0640);
}

// Names that would read back as another section, a comment or another key are refused,
// as line breaks are; the file stays as it was.
TEST_F(IniLookup, SaveIniEintragRefusesNamesThatChangeTheFilesStructure) {
  const std::string before = ReadFileBytes(ini_);
  // Shows what each name would turn into. The key "DatenBank=/x/;k" would read back as DatenBank
  // with the value "/x/;k=v", and the section "DB_PATH]x" would end at its first bracket. With
  // "[Ohne]Drucker]" the inner bracket remains after the outer pair is taken off.
  const struct {
    const char* what;
    AnsiString abschnitt, schluessel, wert;
  } cases[] = {
      {"key opening a section", "DB_PATH", "[Neu", "v"},
      {"key opening a section after blanks", "DB_PATH", "  [Neu]", "v"},
      {"key opening a comment", "DB_PATH", ";k", "v"},
      {"key holding =", "DB_PATH", "DatenBank=/x/;k", "v"},
      {"key holding = alone", "DB_PATH", "a=b", "v"},
      {"section holding ]", "DB_PATH]x", "k", "v"},
      {"section in brackets holding ]", "[Ohne]Drucker]", "k", "v"},
      {"line break in the value", "DB_PATH", "k", "v\r\n[X]"},
      {"line break in the key", "DB_PATH", "k\n", "v"},
      {"line break in the section", "DB\r", "k", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Refusal is an exception, unlike the missing file, which gives false and a warning.
    EXPECT_THROW(SaveIniEintrag(ini_, c.abschnitt, c.schluessel, c.wert), EInOutError);
    EXPECT_EQ(ReadFileBytes(ini_), before);
  }
  // What only looks alike is written: "[" or ";" inside a key, "[" in a section, "=" and
  // "]" in a value.
  EXPECT_TRUE(SaveIniEintrag(ini_, "Neu[2", "a[;b", "x=y]"));
  // Reading back through the look-up proves that the characters kept their place: the key ends at
  // the first =, and the second one belongs to the value.
  EXPECT_EQ(SucheIniEintrag(ini_, "Neu[2", "a[;b"), "x=y]");
  EXPECT_EQ(rec_.size(), 0u);
}

namespace {

// An id is looked up whole, in the section named by its first character, and that character also
// chooses the file: 5 and 6 lead to the first one, 7, 8, B and Ä to the second. The folder must be
// declared before both files, which are written into it during construction.
class Sprache : public testing::Test {
 protected:
  void SetUp() override { SetExeFolder(dir_.path()); }
  void TearDown() override { SetExeFolder(""); }
  TempDir dir_;
  // The same ids in both files, so that the answer shows which file was read.
  AnsiString first_ = dir_.write("sprache.ini",
                                 "[5]\r\n5001=Rechnung\r\n[6]\r\n6001=sechs\r\n"
                                 "[7]\r\n7001=wrong file\r\n[0]\r\n");
  // The literal is split after \xC4 because the digit 1 would otherwise be read as part of the
  // escape.
  AnsiString second_ = dir_.write("sprache2.ini",
                                  "[5]\r\n5001=wrong file\r\n[7]\r\n7001=Kostenplan\r\n[8]\r\n8001=Mahnung\r\n"
                                  "[B]\r\nB12=Befund\r\n[\xC4]\r\n\xC4" "1=\xC4nderung\r\n[9]\r\n");
  MessageRecorder rec_;
};

}  // namespace

TEST_F(Sprache, GetmReadsTheFileByTheFirstCharacter) {
  // A text that is not found answers "" without a warning, not the "F#" of the plain look-up.
  // "b12" finds B12, as case does not matter here either.
  const struct {
    AnsiString id, want;
  } cases[] = {
      {"5001", "Rechnung"},  {"6001", "sechs"},    {"7001", "Kostenplan"}, {"8001", "Mahnung"},
      {"B12", "Befund"},     {"b12", "Befund"},     {"Ä1"_cp, "Änderung"_cp},
      {"5999", ""},          // no such key
      {"4001", ""},          // no such section
      {"0001", ""},          // a section without keys
      {"9001", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(getm(c.id), c.want) << c.id;
  EXPECT_EQ(rec_.size(), 0u);
  // An empty id has no first character to choose a file by, hence the range error.
  EXPECT_EQ(MessageOf([] { (void)getm(""); }), "Range check error");
}

TEST_F(Sprache, GetmWarnsWhenTheFileIsMissing) {
  // Only ids that belong to the deleted file are affected: 8001 warns, while 5001 still answers
  // from the other file until that one is deleted too.
  ASSERT_TRUE(DeleteFile(second_));
  EXPECT_EQ(getm("8001"), "");
  ExpectMessage(rec_, dir_.file("sprache2.ini") + " wurde nicht gefunden!");
  // Without this the last check would find two messages instead of the one it demands.
  rec_.clear();
  EXPECT_EQ(getm("5001"), "Rechnung");
  ASSERT_TRUE(DeleteFile(first_));
  EXPECT_EQ(getm("5001"), "");
  ExpectMessage(rec_, dir_.file("sprache.ini") + " wurde nicht gefunden!");
}
