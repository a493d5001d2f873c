// TDateTime: serial days, negative serials, the clock, and the date texts of the German
// locale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <functional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "support/System.h"
#include "support/TestSupport.h"

namespace {

// Exercises dates held as a double: the whole part counts days from 30.12.1899 and the fraction,
// taken without its sign, is the time of day. The fixture tests run against a clock fixed at
// 15.6.2026 10:00 and may change the shared format settings, because both are put back after each
// test. The last two tests work without the fixture and compare over many serials, one
// FormatDateTime with FormatDateTimeAllgemein, the other the decoding functions with TeileVorbild.
// At builds expected values by plain addition, which holds only from the zero date on: for
// 29.12.1899 06:00 it would give -0,75, which reads as 30.12.1899 18:00.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return TDateTime(EncodeDate(y, m, d).Val + EncodeTime(h, n, s, ms).Val);
}

// A fixed clock in 2026 (for the two-digit years) and the German settings, restored after.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock([] { return At(2026, 6, 15, 10, 0, 0); });
  }
  // An empty clock hands control back to the environment variable and then the system time, so the
  // variable must go too; otherwise a value set by one test would decide the time in later tests
  // of the same process.
  void TearDown() override {
    SetClock({});
    UnsetEnv("TPLMERGE_CLOCK");
  }
  // Held as a member so that its lifetime covers the whole test body; gtest builds a new fixture
  // object for each test.
  KeepFormatSettings keep_;
};

}  // namespace

// The rows cover both sides of the zero date and the century rule: 1.3.1900 is 61 because 1900 has
// no 29 February, while 29.2.2000 exists. Weekdays must count backwards correctly as well: serial
// 1 is a Sunday (1), 0 a Saturday (7) and -1 a Friday (6), which a plain remainder of a negative
// number would not give.
TEST_F(DateTimeTest, SerialDaysOfTheCalendar) {
  const struct {
    int y, m, d;
    double serial;
    int dayOfWeek;  // 1 = Sunday
  } cases[] = {
      {1899, 12, 30, 0, 7},
      {1899, 12, 31, 1, 1},
      {1899, 12, 29, -1, 6},
      {1900, 3, 1, 61, 5},
      {1800, 1, 1, -36522, 4},
      {1, 1, 1, -693593, 2},
      {9999, 12, 31, 2958465, 6},
      {1970, 1, 1, 25569, 5},
      {2000, 2, 29, 36585, 3},
      {2024, 2, 29, 45351, 5},
      {2018, 7, 1, 43282, 1},
      {2025, 12, 31, 46022, 4},
      {2026, 12, 26, 46382, 7},
  };
  for (const auto& c : cases) {
    const TDateTime dt = EncodeDate(c.y, c.m, c.d);
    EXPECT_EQ(dt.Val, c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y = 0, m = 0, d = 0;
    DecodeDate(dt, y, m, d);
    // Packing the parts into one number, 20180701 for 1.7.2018, compares all three at once; month
    // and day stay below 100, so they cannot run into each other.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
    EXPECT_EQ(DayOfWeek(dt), c.dayOfWeek) << c.serial;
  }
}

TEST_F(DateTimeTest, InvalidDatesAndTimes) {
  const struct {
    int y, m, d;
  } bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2026, 2, 31}, {2026, 4, 31}, {2026, 13, 1},
             {2026, 0, 1},  {2026, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const auto& c : bad) {
    // The value set beforehand shows that a failed TryEncodeDate leaves its output untouched, so a
    // caller can keep a default there.
    TDateTime dt(123.0);
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, dt)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(dt.Val, 123.0);
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
  }
  // Each call puts a single field just outside its range: 24:00 is no time of day, and a second of
  // 60 is refused too.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

TEST_F(DateTimeTest, NegativeSerialsKeepTheTimeInTheFraction) {
  // -1,25: the day before the zero date, 06:00.
  const struct {
    double serial;
    int y, m, d, h, n, s;
  } cases[] = {
      {-1.25, 1899, 12, 29, 6, 0, 0},
      {-1.75, 1899, 12, 29, 18, 0, 0},
      {-2.5, 1899, 12, 28, 12, 0, 0},
      {-36522.5, 1800, 1, 1, 12, 0, 0},
      {0.5, 1899, 12, 30, 12, 0, 0},
      {43282.75, 2018, 7, 1, 18, 0, 0},
  };
  for (const auto& c : cases) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDate(TDateTime(c.serial), y, m, d);
    DecodeTime(TDateTime(c.serial), h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
    EXPECT_EQ(h * 10000 + n * 100 + s, c.h * 10000 + c.n * 100 + c.s) << c.serial;
    EXPECT_EQ(ms, 0) << c.serial;
  }
  // Read back from text, a time before the zero date composes the same way.
  EXPECT_EQ(StrToDateTime("29.12.1899 06:00").Val, -1.25);
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", TDateTime(-1.25)), "29.12.1899 06:00");
}

TEST_F(DateTimeTest, TimeOfDayRoundsToTheMillisecond) {
  int h = 0, n = 0, s = 0, ms = 0;
  DecodeTime(At(2026, 12, 26, 9, 30, 5, 123), h, n, s, ms);
  // Packed as hours, minutes, seconds and three digits of milliseconds, 09:30:05.123 becomes
  // 93005123. The fraction of a day is not exact in binary, so cutting instead of rounding could
  // lose a millisecond.
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 93005123);
  // A hair below midnight rounds up into the next day, never to 24:00.
  const TDateTime late(EncodeDate(2026, 12, 31).Val + 0.9999999999);
  // 0,9999999999 of a day is 86399999,99 ms, which rounds to the full 86400000. The carry must
  // reach day, month and year together with the time, or the text would show midnight of the old
  // day.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", late), "01.01.2027 00:00:00.000");
}

// A slash or colon in a pattern stands for the separator in the settings, which is why mm/yy gives
// 12.25, while a dot is copied as it is. mm is the month and nn the minute, letters count in
// either case, and quoted text passes through unread, so the quoted mm stays mm.
TEST_F(DateTimeTest, FormatDateTimePatterns) {
  const struct {
    const char* pattern;
    TDateTime dt;
    std::string text;
  } cases[] = {
      {"dd.mm.yyyy", EncodeDate(2018, 7, 1), "01.07.2018"},
      {"dd.mm.yyyy", TDateTime(0), "30.12.1899"},
      {"dd.mm.yy", EncodeDate(2018, 7, 1), "01.07.18"},
      {"d.m.yy", EncodeDate(2018, 7, 1), "1.7.18"},
      {"mm/yy", EncodeDate(2025, 12, 31), "12.25"},
      {"ddmmyyhhnnss", At(2026, 12, 26, 9, 30, 5), "261226093005"},
      {"ddmmyyyy_hhnnss", At(2026, 12, 26, 9, 30, 5), "26122026_093005"},
      {"hh:nn:ss", At(2026, 12, 26, 14, 5, 9), "14:05:09"},
      {"h:n:s", At(2026, 12, 26, 4, 5, 9), "4:5:9"},
      {"zzz", At(2026, 12, 26, 0, 0, 0, 7), "007"},
      {"dddd", EncodeDate(2026, 12, 26), "Samstag"},
      {"dddd", EncodeDate(2018, 7, 1), "Sonntag"},
      {"ddd", EncodeDate(2026, 12, 26), "Sa"},
      {"mmmm", EncodeDate(2024, 3, 25), "März"_cp},
      {"mmmm", EncodeDate(2026, 12, 26), "Dezember"},
      {"mmm", EncodeDate(2024, 3, 25), "Mär"_cp},
      {"dd. mmmm yyyy", EncodeDate(2024, 3, 25), "25. März 2024"_cp},
      {"'Tag' dd \"mm\"", EncodeDate(2024, 3, 25), "Tag 25 mm"},
      {"DD.MM.YYYY", EncodeDate(2024, 3, 25), "25.03.2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.dt), c.text) << c.pattern;
}

TEST_F(DateTimeTest, SeparatorsComeFromTheSettings) {
  // The values differ from the German ones on purpose, so that a separator fixed in the code would
  // show. The fixture restores them.
  FormatSettings().DateSeparator = '/';
  FormatSettings().TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("mm/yy hh:nn", At(2025, 12, 31, 9, 5)), "12/25 09.05");
}

TEST_F(DateTimeTest, ShortForms) {
  EXPECT_EQ(DateToStr(At(2026, 12, 26, 9, 30, 5)), "26.12.2026");
  EXPECT_EQ(TimeToStr(At(2026, 12, 26, 9, 30, 5)), "09:30:05");
  EXPECT_EQ(DateTimeToStr(At(2026, 12, 26, 9, 30, 5)), "26.12.2026 09:30:05");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 26)), "26.12.2026");  // midnight: no time
  EXPECT_EQ(DateToStr(TDateTime(0)), "30.12.1899");
}

TEST_F(DateTimeTest, StrToDateInTheShortDateOrder) {
  const struct {
    const char* text;
    int y, m, d;
  } cases[] = {
      {"26.12.2026", 2026, 12, 26},
      {"01.07.2018", 2018, 7, 1},
      {"1.7.2018", 2018, 7, 1},
      {"1.7.18", 2018, 7, 1},
      {" 26.12.26 ", 2026, 12, 26},
      {"29.02.2024", 2024, 2, 29},
      // Two-digit years fall into 1976 .. 2075 while the clock says 2026.
      {"1.1.76", 1976, 1, 1},
      {"31.12.75", 2075, 12, 31},
      {"1.1.00", 2000, 1, 1},
      {"1.1.0099", 99, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToDate(c.text), EncodeDate(c.y, c.m, c.d)) << c.text;
    TDateTime v;
    EXPECT_TRUE(TryStrToDate(c.text, v)) << c.text;
  }
  const char* bad[] = {"31.02.2026", "29.02.2023", "abc", "", "26.12.", "26.12", "26.12.2026x",
                       "26-12-2026", "123.1.2026", "1.123.2026", "1.1.20261", "0.1.2026",
                       "26.12.2026 09:30", ".12.2026"};
  for (const char* text : bad) {
    TDateTime v(5.0);
    EXPECT_FALSE(TryStrToDate(text, v)) << text;
    EXPECT_EQ(v.Val, 5.0) << text;
  }
  // A well-formed date that does not exist and text that is no date give the same message, with
  // the input quoted in it.
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToDate("31.02.2026"); }), "'31.02.2026' is not a valid date");
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToDate("abc"); }), "'abc' is not a valid date");
}

TEST_F(DateTimeTest, TwoDigitYearsFollowTheClock) {
  // The window starts 50 years before the current year, so the same two digits change century with
  // the clock: 39 lies just before 2040 and moves on to 2139.
  SetClock([] { return At(2090, 1, 1); });  // window 2040 .. 2139
  EXPECT_EQ(StrToDate("1.1.39"), EncodeDate(2139, 1, 1));
  EXPECT_EQ(StrToDate("1.1.40"), EncodeDate(2040, 1, 1));
}

TEST_F(DateTimeTest, OrderOfTheShortDateFormat) {
  // The order of the parts in this format drives the reading as well as the writing. Its slashes
  // stand for DateSeparator, so both settings have to change before 2026-12-26 can be read.
  FormatSettings().ShortDateFormat = "yyyy/mm/dd";
  FormatSettings().DateSeparator = '-';
  EXPECT_EQ(StrToDate("2026-12-26"), EncodeDate(2026, 12, 26));
  EXPECT_EQ(DateToStr(EncodeDate(2026, 12, 26)), "2026-12-26");
  TDateTime v;
  EXPECT_FALSE(TryStrToDate("26.12.2026", v));
}

// A time alone is read with the zero date, so 09:30 is just the fraction EncodeTime returns. The
// date has to come first, at least one space must follow it, and a time needs its minutes.
TEST_F(DateTimeTest, StrToDateTimeWithAndWithoutTime) {
  const struct {
    const char* text;
    TDateTime value;
  } cases[] = {
      {"26.12.2026 09:30", At(2026, 12, 26, 9, 30)},
      {"26.12.2026 09:30:05", At(2026, 12, 26, 9, 30, 5)},
      {"26.12.2026  9:30", At(2026, 12, 26, 9, 30)},
      {"26.12.2026", EncodeDate(2026, 12, 26)},
      {"09:30", EncodeTime(9, 30, 0, 0)},
      {"23:59:59", EncodeTime(23, 59, 59, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToDateTime(c.text), c.value) << c.text;
  const char* bad[] = {"26.12.2026 25:00", "26.12.2026 09", "26.12.2026 09:60", "26.12.202609:30",
                       "26.12.2026 09:30:05:01", "abc", "", "09:30 26.12.2026"};
  for (const char* text : bad) {
    TDateTime v(5.0);
    EXPECT_FALSE(TryStrToDateTime(text, v)) << text;
    EXPECT_EQ(v.Val, 5.0) << text;
  }
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToDateTime("abc"); }), "'abc' is not a valid date and time");
  EXPECT_EQ(StrToTime("9:30"), EncodeTime(9, 30, 0, 0));
  // StrToTime takes no date, although StrToDateTime accepts the same text.
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToTime("26.12.2026"); }), "'26.12.2026' is not a valid time");
}

TEST_F(DateTimeTest, ClockIsReplaceable) {
  EXPECT_EQ(Now(), At(2026, 6, 15, 10, 0, 0));
  // Date drops the 10:00 of the fixed clock and returns the bare day.
  EXPECT_EQ(Date(), EncodeDate(2026, 6, 15));
}

TEST_F(DateTimeTest, ClockFromTheEnvironmentIsReadOnEveryCall) {
  // SetUp has installed a clock, and that would win over the variable, so it is removed first.
  SetClock({});
  SetEnv("TPLMERGE_CLOCK", "2026-12-26 09:30:05");
  EXPECT_EQ(Now(), At(2026, 12, 26, 9, 30, 5));
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 26));
  SetEnv("TPLMERGE_CLOCK", "2018-07-01 00:00:00");
  EXPECT_EQ(Now(), EncodeDate(2018, 7, 1));
  // Invalid text is ignored: the system clock answers.
  const char* invalid[] = {"2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-12-26 24:00:00",
                           "26.12.2026 09:30:05", "2026-12-26", "garbage"};
  for (const char* text : invalid) {
    SetEnv("TPLMERGE_CLOCK", text);
    int y = 0, m = 0, d = 0;
    DecodeDate(Now(), y, m, d);
    EXPECT_GE(y, 2024) << text;
    // Together with the year check this shows that an invalid text does not leave the last valid
    // value, 1.7.2018, in force.
    EXPECT_NE(Now(), EncodeDate(2018, 7, 1)) << text;
  }
  // A clock set in the process wins over the environment.
  SetEnv("TPLMERGE_CLOCK", "2018-07-01 00:00:00");
  SetClock([] { return EncodeDate(2030, 1, 1); });
  EXPECT_EQ(Now(), EncodeDate(2030, 1, 1));
}

TEST(FormatDateTime, DayFormsAsTheGeneralWay) {
  // Every day from 1.1.1899 to 31.12.2100, at midnight and at times of day (a negative
  // serial counts its fraction as the time too), the ends of the calendar and values
  // outside it, with two date separators, and patterns that only look alike.
  std::vector<double> serials;
  // Whole days are exact in a double, so adding 1 in the loop gathers no error and reaches the
  // last day exactly.
  const double first = EncodeDate(1899, 1, 1).Val;
  const double last = EncodeDate(2100, 12, 31).Val;
  for (double d = first; d <= last; d += 1) {
    serials.push_back(d);
    serials.push_back(d + 0.75);
    serials.push_back(d - 0.25);
    // For serials after the zero date this is 86399999,1 ms into the day, which rounds to
    // 23:59:59.999 and must still print the same day.
    serials.push_back(d + 0.99999999);
  }
  // At the size of the last day neighbouring doubles are about 4,7e-10 apart, so adding
  // 0,9999999999 lands exactly on the day after the calendar's end.
  for (const double d : {EncodeDate(1, 1, 1).Val, EncodeDate(9999, 12, 31).Val, EncodeDate(9999, 12, 31).Val + 0.9999999999,
                         EncodeDate(100, 3, 1).Val, -1e300, 1e300, std::nan(""), HUGE_VAL})
    serials.push_back(d);
  TFormatSettings& fs = FormatSettings();
  // This test has no fixture and writes to the shared settings, so it restores them itself on both
  // ways out: at the end and before the early return.
  const TFormatSettings saved = fs;
  // With a dot as separator dd.mm.yy and dd/mm/yy print the same text; only the hyphen reveals a
  // slash treated as a literal dot or the reverse.
  for (const char sep : {'.', '-'}) {
    fs.DateSeparator = sep;
    for (const double d : serials)
      for (const char* pattern : {"dd.mm.yy", "dd.mm.yyyy", "dd/mm/yy", "dd/mm/yyyy", "dd.mm/yy", "dd/mm.yyyy",
                                  "dd.mm.yyy", "dd-mm-yy"}) {
        const AnsiString fast = FormatDateTime(pattern, TDateTime(d));
        const AnsiString general = FormatDateTimeAllgemein(pattern, TDateTime(d));
        // About 4,7 million pairs are compared, so the first difference is reported and ends the
        // test.
        if (fast != general) {
          fs = saved;
          ADD_FAILURE() << d << " " << pattern << ": " << fast << " / " << general;
          return;
        }
      }
  }
  fs = saved;
  EXPECT_EQ(FormatDateTime("dd/mm/yy", EncodeDate(2026, 12, 31)), "31.12.26");
  EXPECT_EQ(FormatDateTime("dd.mm.yy", EncodeDate(2026, 12, 31)), "31.12.26");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy", EncodeDate(1900, 3, 1)), "01.03.1900");
  EXPECT_EQ(FormatDateTime("DD.MM.YY", EncodeDate(2026, 1, 5)), "05.01.26");
}

namespace {
// The day and the milliseconds of a serial as they were first computed, through trunc and
// llround: the reference for the parts of a serial the calendar functions read.
bool TeileVorbild(double v, long long& day, long long& ms) {
  const double minSerial = EncodeDate(1, 1, 1).Val, maxSerial = EncodeDate(9999, 12, 31).Val;
  if (!std::isfinite(v)) return false;
  const double whole = std::trunc(v);
  // The range is checked before the cast, because converting a double such as 1e300 to long long
  // is undefined. Only the whole part is compared, so -693593,5 still counts as the first day, at
  // noon.
  if (whole < minSerial || whole > maxSerial) return false;
  day = static_cast<long long>(whole);
  // The sign is dropped, so -1,25 gives day -1 and 21600000 ms, which is 06:00.
  ms = std::llround(std::fabs(v - whole) * 86400000.0);
  // Rounding can fill the day completely; the time then becomes midnight of the following day. For
  // negative serials too the day goes up by one, so -1,9999999999 becomes day 0.
  if (ms >= 86400000) {
    ms -= 86400000;
    ++day;
  }
  // Checked again because the carry can push the last day of 9999 past the end of the calendar.
  return day <= static_cast<long long>(maxSerial);
}
}  // namespace

// Date, time of day and weekday of any serial as the parts of the reference give them:
// random bit patterns, every day of four centuries with and without a time of day, and
// the values around both ends of the calendar.
TEST(DateTimeParts, AsThroughTruncAndLlround) {
  std::vector<double> werte;
  std::mt19937_64 zufall(1899);
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t bits = zufall();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    werte.push_back(d);
    // Random bits alone rarely hit the calendar, so this spreads days from -3500000 to 3499999
    // over it and beyond both ends, with the top 24 bits as a fraction of a day.
    werte.push_back(static_cast<double>(static_cast<std::int64_t>(bits % 7000000)) - 3500000.0 +
                    static_cast<double>(bits >> 40) / 16777216.0);
  }
  for (double d = EncodeDate(1800, 1, 1).Val; d <= EncodeDate(2200, 1, 1).Val; d += 1)
    for (const double f : {0.0, 0.5, -0.5, 0.9999999999, -0.9999999999, 1e-9})
      werte.push_back(d + f);
  // Around each limit and its shifts by half and whole days, three neighbouring doubles are taken:
  // the one just below, the value itself and the one just above.
  for (const double rand : {EncodeDate(1, 1, 1).Val, EncodeDate(9999, 12, 31).Val + 1})
    for (const double f : {-1.0, -0.5, 0.0, 0.5, 1.0})
      for (double d = std::nextafter(rand + f, -1e300), k = 0; k < 3; ++k, d = std::nextafter(d, 1e300))
        werte.push_back(d);
  for (const double d : {-0.0, 0.0, HUGE_VAL, -HUGE_VAL, std::nan(""), 1e300, -1e300}) werte.push_back(d);
  for (const double v : werte) {
    long long day = 0, ms = 0;
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
    DecodeDate(TDateTime(v), y, m, d);
    DecodeTime(TDateTime(v), h, n, s, z);
    const int wochentag = DayOfWeek(TDateTime(v));
    // Outside the calendar nothing is thrown: date and time parts read 0 and the weekday reads 1.
    if (!TeileVorbild(v, day, ms)) {
      ASSERT_EQ(y + m + d + h + n + s + z, 0) << v;
      ASSERT_EQ(wochentag, 1) << v;
      continue;
    }
    int ey = 0, em = 0, ed = 0;
    // The reference yields only a day number, so the expected date comes from decoding that whole
    // day. This checks the split and the carry; the calendar itself is checked against fixed dates
    // in SerialDaysOfTheCalendar.
    DecodeDate(TDateTime(static_cast<double>(day)), ey, em, ed);
    ASSERT_EQ(std::vector<int>({y, m, d}), std::vector<int>({ey, em, ed})) << v;
    // The milliseconds are taken apart by division: 34205123 gives 9 hours, 570 % 60 = 30 minutes,
    // 34205 % 60 = 5 seconds and 123 ms.
    ASSERT_EQ(std::vector<int>({h, n, s, z}),
              std::vector<int>({static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                                static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)}))
        << v;
    ASSERT_EQ(wochentag, DayOfWeek(TDateTime(static_cast<double>(day)))) << v;
  }
}
