// Sprintf: the C conventions of the table formats, without a locale, with the arguments
// checked at run time. Expected texts are those of the C library's printf.
#include <gtest/gtest.h>

#include <string>

#include "platform/Exceptions.h"
#include "platform/Sprintf.h"

TEST(Sprintf, StringsAndCharacters) {
  EXPECT_EQ(Sprintf("%-41s|", "abc"), "abc" + std::string(38, ' ') + "|");
  EXPECT_EQ(Sprintf("%9s", "1234,56"), "  1234,56");
  EXPECT_EQ(Sprintf("%9s", "1234567,89"), "1234567,89");  // wider values are not cut
  // The four blanks show that the converted letter is a single byte; in UTF-8 it would take two
  // and leave room for three.
  EXPECT_EQ(Sprintf("%-5s|", AnsiString("Ä"_cp)), "Ä    |"_cp);  // widths count bytes
  // The precision cuts the string first, then the width pads what is left: "xyz" becomes "xy" and
  // four blanks.
  EXPECT_EQ(Sprintf("%.3s|%-6.2s|", "abcdef", "xyz"), "abc|xy    |");
  EXPECT_EQ(Sprintf("%-47s %-8s %-5s", "Krone", "1234", "A"),
            "Krone" + std::string(42, ' ') + " 1234     A    ");
  EXPECT_EQ(Sprintf("%c%3c|%-3c|", 'x', 'y', 'z'), "x  y|z  |");
  EXPECT_EQ(Sprintf("%c", '\xC4'), "\xC4");
  EXPECT_EQ(Sprintf("100%% %s", "fertig"), "100% fertig");
  EXPECT_EQ(Sprintf("ohne"), "ohne");
}

TEST(Sprintf, Integers) {
  const struct {
    const char* format;
    // Passed as long long even where the format has no l. %d prints the full 64-bit range, as the
    // last row shows, whereas %u and %x print -1 as a 32-bit value.
    long long value;
    const char* text;
  } cases[] = {
      {"%3d", 7, "  7"},        {"%3d", -5, " -5"},      {"%3d", 12345, "12345"},
      {"%05d", 42, "00042"},    {"%05d", -42, "-0042"},  {"%+d", 5, "+5"},
      {"% d", 5, " 5"},         {"%-5d|", 42, "42   |"}, {"%-05d|", 3, "3    |"},
      {"%5.3d", 7, "  007"},    {"%.0d", 0, ""},         {"%i", 9, "9"},
      {"%x", 255, "ff"},        {"%X", 255, "FF"},       {"%u", 7, "7"},
      {"%u", -1, "4294967295"}, {"%x", -1, "ffffffff"},  {"%ld", 3000000000LL, "3000000000"},
      {"%d", -9223372036854775807LL - 1, "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sprintf(c.format, c.value), c.text) << c.format << " " << c.value;
}

// Ties go to the even digit and a negative value keeps its sign when it rounds to zero.
// FloatToStrF differs in both: 1.125 is "1.12" here but "1,13" there, and -0.001 is "-0.00" here
// but "0,00" there.
TEST(Sprintf, FixedFromTheExactBinaryValue) {
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%5.2f", 2.345, " 2.35"},  // the double lies above 2,345
      {"%5.2f", 2.675, " 2.67"},  // and this one below 2,675
      {"%5.2f", 1.0, " 1.00"},
      {"%5.2f", -1.005, "-1.00"},
      {"%5.2f", -0.001, "-0.00"},
      {"%5.2f", 1e10, "10000000000.00"},
      {"%.2f", 1.125, "1.12"},    // an exact tie goes to even
      {"%.0f", 0.5, "0"},
      {"%.0f", 1.5, "2"},
      {"%.0f", 2.5, "2"},
      {"%f", 0.1, "0.100000"},
      {"%08.3f", -3.14159, "-003.142"},
      {"%+.1f", 2.25, "+2.2"},
      {"% .1f", 2.25, " 2.2"},
      {"%-7.2f|", -0.5, "-0.50  |"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sprintf(c.format, c.value), c.text) << c.format << " " << c.value;
  // A float argument is accepted for %f as well; widening it to double changes nothing.
  EXPECT_EQ(Sprintf("%5.2f", 2.5f), " 2.50");
}

// Arguments are never converted to suit the format: %f refuses the integer 5, %d refuses 2.5, and
// %c refuses a string even of one character. An unknown conversion letter and a format that ends
// inside a conversion raise too.
TEST(Sprintf, MismatchOrMissingArgumentRaises) {
  EXPECT_THROW(Sprintf("%d", "abc"), EConvertError);
  EXPECT_THROW(Sprintf("%s", 5), EConvertError);
  EXPECT_THROW(Sprintf("%f", 5), EConvertError);
  EXPECT_THROW(Sprintf("%d", 2.5), EConvertError);
  EXPECT_THROW(Sprintf("%c", "x"), EConvertError);
  EXPECT_THROW(Sprintf("%d"), EConvertError);
  EXPECT_THROW(Sprintf("%s %s", "a"), EConvertError);
  EXPECT_THROW(Sprintf("%q", 1), EConvertError);
  EXPECT_THROW(Sprintf("abc%"), EConvertError);
  EXPECT_THROW(Sprintf("%5", 1), EConvertError);
  // EXPECT_THROW cannot look at the message, so the call is repeated here. That it raises at all
  // is already checked above.
  try {
    Sprintf("%d", "abc");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Format '%d' invalid or incompatible with argument");
  }
}
