// Line formats read at compile time (kTextZeile): the line they give against Sprintf with the
// same format over many values and widths, in a list in both of its forms, and the formats
// that are no kTextZeile.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Sprintf.h"
#include "platform/StringList.h"

namespace {

// Only plain text fields make a kTextZeile (kTextZeile of any other format does not compile).
static_assert(sprintf_detail::TextFormat<"%s">);
static_assert(sprintf_detail::TextFormat<"">);
static_assert(sprintf_detail::TextFormat<"no field">);
// The plain, sided and tabbed parts are accepted in the tests below; the zeros before the width 10
// rule this format out, as in %05s.
static_assert(!sprintf_detail::TextFormat<"%-10s %9s|%s\t%0000010s">);
static_assert(!sprintf_detail::TextFormat<"%d">);
static_assert(!sprintf_detail::TextFormat<"%5.2f">);
static_assert(!sprintf_detail::TextFormat<"%.3s">);
static_assert(!sprintf_detail::TextFormat<"%-.3s">);
// Even the escaped percent sign, which takes no value, is refused.
static_assert(!sprintf_detail::TextFormat<"100%%">);
// This and the next two end inside a field, before its s.
static_assert(!sprintf_detail::TextFormat<"%">);
static_assert(!sprintf_detail::TextFormat<"%-">);
static_assert(!sprintf_detail::TextFormat<"%10">);
static_assert(!sprintf_detail::TextFormat<"%--5s">);
static_assert(!sprintf_detail::TextFormat<"%05s">);
static_assert(!sprintf_detail::TextFormat<"% 5s">);
static_assert(!sprintf_detail::TextFormat<"%+5s">);
static_assert(!sprintf_detail::TextFormat<"%c">);
static_assert(!sprintf_detail::TextFormat<"%s %x">);
// A value for every field, and text values only.
template <typename Z, typename... A>
concept Schreibbar = requires(TStringList l, const Z& z, const A&... a) { l.AddF(z, a...); };
static_assert(Schreibbar<TextZeile<2>, char[2], std::string_view>);
static_assert(Schreibbar<TextZeile<2>, const char*, std::string>);
// The number of values must match the fields exactly: one is too few for two fields, three are too
// many.
static_assert(!Schreibbar<TextZeile<2>, char[2]>);
static_assert(!Schreibbar<TextZeile<2>, char[2], char[2], char[2]>);
static_assert(!Schreibbar<TextZeile<1>, int>);
static_assert(!Schreibbar<TextZeile<1>, double>);
static_assert(!Schreibbar<TextZeile<1>, char>);
static_assert(kTextZeile<"%-10s|%9s%s">.felder[0].breite == 10 && kTextZeile<"%-10s|%9s%s">.felder[0].links);
// The text between two fields belongs to the later one as its vor, so the bar is found in
// felder[1], not felder[0].
static_assert(kTextZeile<"%-10s|%9s%s">.felder[1].vor == "|" && !kTextZeile<"%-10s|%9s%s">.felder[1].links);
// Text after the last field goes to nach; the two literal characters, bar and exclamation mark,
// give fest == 2.
static_assert(kTextZeile<"%-10s|%9s%s!">.nach == "!" && kTextZeile<"%-10s|%9s%s!">.fest == 2);

std::string Wert(std::mt19937& zufall, std::size_t laenge) {
  std::string s(laenge, ' ');
  // Gives bytes 1 to 255, so CR, LF and % occur too. Zero is left out because a value passed
  // through c_str() would end there.
  for (char& c : s) c = static_cast<char>(1 + zufall() % 255);
  return s;
}
// Draws a range first, then a length in it, so that empty and short values are frequent while
// lengths up to 299 still exceed the largest width, 99.
std::size_t Laenge(std::mt19937& zufall) {
  switch (zufall() % 4) {
    case 0: return zufall() % 3;
    case 1: return zufall() % 12;
    case 2: return zufall() % 40;
    default: return zufall() % 300;
  }
}

// "a%<W1>sbc%-<W2>s" (the sides as given), padded with dots to a fixed length.
template <unsigned W1, bool L1, unsigned W2, bool L2>
consteval sprintf_detail::FormatText<24> ZweiFelder() {
  // The last element stays zero as the terminator, since the dots stop at index 22. Widths 8 and
  // 10, the second left-aligned, give "a%8sbc%-10s" (11 characters) and 12 dots.
  char t[24] = {};
  std::size_t n = 0;
  auto feld = [&](unsigned w, bool links) {
    t[n++] = '%';
    if (links) t[n++] = '-';
    // Width 0 writes no digits, and 40 becomes '4' and '0'. Widths must stay below 100, as w / 10
    // has to be a single digit.
    if (w >= 10) t[n++] = static_cast<char>('0' + w / 10);
    if (w > 0) t[n++] = static_cast<char>('0' + w % 10);
    t[n++] = 's';
  };
  t[n++] = 'a';
  feld(W1, L1);
  t[n++] = 'b';
  t[n++] = 'c';
  feld(W2, L2);
  while (n < 23) t[n++] = '.';
  return sprintf_detail::FormatText<24>(t);
}

template <std::size_t K, typename... A>
void Vergleiche(const TextZeile<K>& z, const A&... werte) {
  const std::string erwartet = Sprintf(z.format, werte...);
  // A failure here leaves only this function, skipping the list checks; the caller's loop goes on
  // with its next values.
  ASSERT_EQ(Sprintf(z, werte...), erwartet) << z.format;
  TStringList gepackt, einzeln;
  // The first line takes index 0, so AddF must answer 1, and the Text checks also show that this
  // line is unchanged.
  gepackt.Add("vorher");
  einzeln.Add("vorher");
  (void)einzeln.Strings(0);  // the list in its one-string-per-line form
  EXPECT_EQ(gepackt.AddF(z, werte...), 1);
  EXPECT_EQ(einzeln.AddF(z, werte...), 1);
  EXPECT_EQ(gepackt.Text(), "vorher\r\n" + erwartet + "\r\n") << z.format;
  EXPECT_EQ(einzeln.Text(), "vorher\r\n" + erwartet + "\r\n") << z.format;
}

template <unsigned W1, bool L1, unsigned W2, bool L2>
void ZweiFelderVergleichen(std::mt19937& zufall) {
  static constexpr auto kFormat = ZweiFelder<W1, L1, W2, L2>();
  for (int i = 0; i < 60; ++i) {
    const std::string a = Wert(zufall, Laenge(zufall)), b = Wert(zufall, Laenge(zufall));
    Vergleiche(kTextZeile<kFormat>, a, b);
  }
}
// Each W2 is paired with W1 in all four combinations of sides. The 18 widths of the test give 72
// formats per call, each with 60 pairs of values from the one shared generator, so adding a width
// changes the values of later formats.
template <unsigned W1, unsigned... W2>
void BreitenVergleichen(std::mt19937& zufall, std::integer_sequence<unsigned, W2...>) {
  (ZweiFelderVergleichen<W1, false, W2, true>(zufall), ...);
  (ZweiFelderVergleichen<W1, true, W2, false>(zufall), ...);
  (ZweiFelderVergleichen<W1, true, W2, true>(zufall), ...);
  (ZweiFelderVergleichen<W1, false, W2, false>(zufall), ...);
}

TEST(TextZeile, EveryWidthAsSprintf) {
  std::mt19937 zufall(34);
  using Breiten = std::integer_sequence<unsigned, 0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 15, 16, 17, 24, 31, 40, 63, 99>;
  BreitenVergleichen<0>(zufall, Breiten{});
  BreitenVergleichen<1>(zufall, Breiten{});
  BreitenVergleichen<8>(zufall, Breiten{});
  BreitenVergleichen<17>(zufall, Breiten{});
  BreitenVergleichen<40>(zufall, Breiten{});
}

TEST(TextZeile, TableLinesAsSprintf) {
  std::mt19937 zufall(2000);
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::string> w;
    for (int j = 0; j < 8; ++j) w.push_back(Wert(zufall, Laenge(zufall)));
    Vergleiche(kTextZeile<"%-10s %-11s %-8s %-30s %8s %-6s %2s%9s">, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    Vergleiche(kTextZeile<"%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s">, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    Vergleiche(kTextZeile<"%-10s %-11s %8s %s">, w[0], w[1], "", w[3]);
    // Mixes std::string, a literal, a string_view and a C string in one call; the empty literal
    // must become eight blanks.
    Vergleiche(kTextZeile<"%-10s %-11s %8s %s%s">, w[0], w[1], "", std::string_view(w[3]), w[4].c_str());
    Vergleiche(kTextZeile<"%s%s%s">, w[0], w[1], w[2]);
    Vergleiche(kTextZeile<"  %s  ">, w[5]);
    Vergleiche(kTextZeile<"no field">);
    // An empty format still adds a line: the expected text is "vorher", CR LF, CR LF.
    Vergleiche(kTextZeile<"">);
  }
}

TEST(TextZeile, ManyLinesInTheListsPieces) {
  // Lines longer than a piece's rest and many pieces: the text is the lines as Sprintf
  // gives them, each followed by CR LF.
  std::mt19937 zufall(7);
  TStringList liste;
  std::string erwartet;
  for (int i = 0; i < 5000; ++i) {
    // Every 50th first value is drawn up to 2990 characters long.
    const std::string a = Wert(zufall, Laenge(zufall) * (i % 50 == 0 ? 10 : 1)), b = Wert(zufall, Laenge(zufall));
    const bool tab = i % 3 == 0;
    // Both formats have two fields and so share one type, which lets the conditional choose
    // between them. Long values meet both: i = 0 takes the tab, i = 50 the padded form.
    const auto& z = tab ? kTextZeile<"%s\t%s"> : kTextZeile<"%-30s %12s">;
    EXPECT_EQ(liste.AddF(z, a, b), i);
    erwartet += Sprintf(z.format, a, b) + "\r\n";
  }
  EXPECT_EQ(liste.Count(), 5000);
  EXPECT_EQ(liste.TextLength(), erwartet.size());
  EXPECT_EQ(liste.Text(), erwartet);
  // Starting at size - 3 passes over the final CR LF, so rfind meets the one before it, and + 2
  // steps to the last line's start. This needs a last line without a CR LF of its own.
  EXPECT_EQ(liste.Strings(4999) + "\r\n", erwartet.substr(erwartet.rfind("\r\n", erwartet.size() - 3) + 2));
}

}  // namespace
