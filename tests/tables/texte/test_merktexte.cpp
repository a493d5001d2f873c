// The texts the table builders keep for values that repeat from position to position
// (factors, counts, rates, dates) are the texts the formatting gives each value anew, for
// every order of values, more distinct values than the store holds included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/NumText.h"
#include "tables/DatumText.h"
#include "tables/Merktexte.h"
#include "tables/lab/Nummern.h"

namespace {

// A fixed walk over a handful of values, long runs and returns to values seen long ago.
std::vector<std::size_t> Folge(std::size_t werte, std::size_t laenge) {
  std::vector<std::size_t> folge;
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < laenge; ++i) {
    x = x * 1103515245u + 12345u;
    // Runs of the same value, and a value of any earlier place every so often.
    folge.push_back(i % 7 == 0           ? (x >> 8) % werte
                    : folge.empty()      ? 0
                    : (x >> 12) % 3 == 0 ? folge.back()
                                         : (x >> 16) % werte);
  }
  return folge;
}

TEST(Merktexte, GiveTheTextsOfFormattingAnew) {
  const std::vector<double> faktoren = {
      1.0, 2.3, 3.5, 1.8, 2.3000000000000003, 0.0, -0.0, 10.0, 7.25, 0.5, -2.3, 1e-5, 3.4999999, 2.0, 1.15, 4.0, 100.0};
  const std::vector<Currency> saetze = {Currency(7),
                                        Currency(19),
                                        Currency(0),
                                        Currency::FromCount(165000),
                                        Currency::FromCount(-5),
                                        Currency::FromCount(5),
                                        Currency(16),
                                        Currency::FromCount(69999),
                                        Currency::FromCount(70000),
                                        Currency(5),
                                        Currency::FromCount(1)};
  const struct {
    const char* name;
    int stellen;
  } formen[] = {{"four decimals", 4}, {"two decimals", 2}, {"none", 0}};
  for (const auto& form : formen) {
    SCOPED_TRACE(form.name);
    const auto gleitend = [&](double v) { return FloatToStrF(v, TFloatFormat::ffFixed, 7, form.stellen); };
    const auto geld = [&](Currency c) { return CurrToStrF(c, TFloatFormat::ffFixed, form.stellen); };
    Merktexte<double> texte;
    Merktexte<Currency> geldTexte;
    for (const std::size_t i : Folge(faktoren.size(), 2000))
      ASSERT_EQ(texte(faktoren[i], gleitend), gleitend(faktoren[i])) << faktoren[i];
    for (const std::size_t i : Folge(saetze.size(), 2000))
      ASSERT_EQ(geldTexte(saetze[i], geld), geld(saetze[i])) << saetze[i].Count();
  }
}

TEST(Merktexte, TellZeroFromNegativeZero) {
  const auto vorzeichen = [](double v) { return AnsiString(std::signbit(v) ? "-0" : "0"); };
  Merktexte<double> texte;
  EXPECT_EQ(texte(0.0, vorzeichen), "0");
  EXPECT_EQ(texte(-0.0, vorzeichen), "-0");
  EXPECT_EQ(texte(0.0, vorzeichen), "0");
}

TEST(DatumText, GivesTheTextOfEveryDate) {
  const std::vector<TDateTime> tage = {EncodeDate(2026, 12, 31), EncodeDate(2027, 1, 1), TDateTime(0.0),
                                       TDateTime(-0.0),          TDateTime(46000.75),    EncodeDate(1999, 2, 28),
                                       EncodeDate(2000, 2, 29)};
  for (const char* muster : {"dd.mm.yy", "dd/mm/yy"}) {
    SCOPED_TRACE(muster);
    DatumText text(muster);
    for (const std::size_t i : Folge(tage.size(), 500))
      ASSERT_EQ(text(tage[i]), FormatDateTime(muster, tage[i])) << tage[i].Val;
  }
}

TEST(Merkwerte, GiveTheValueOfTheSameTextOnly) {
  // Texts that share their length, their first character or both, the empty text, long
  // texts that share their first and last eight characters, and more distinct texts than
  // the store holds.
  const std::vector<std::string> texte = {"7", "19", "1.5", "1", "2", "3", "1.50", "", "17", "9", "19.0", "7.0000",
                                          "2026-12-03 10:00:00", "2026-12-04 10:00:00", "12345678X2345678",
                                          "12345678Y2345678", "2026-12-03 10:00:0", "2026-12-04 10:00:0"};
  Merkwerte<std::string> werte;
  std::size_t gemerkt = 0;
  // Each text read from a place of its own, as from another row of a result.
  std::vector<std::string> zeilen;
  for (const std::size_t i : Folge(texte.size(), 3000)) zeilen.push_back(texte[i]);
  for (const std::string& text : zeilen) {
    if (const std::string* w = werte.Finde(text)) {
      ASSERT_EQ(*w, "<" + text + ">") << text;
    } else {
      ASSERT_EQ(werte.Merke(text, "<" + text + ">"), "<" + text + ">");
      ++gemerkt;
    }
  }
  // Only a few places: texts seen long ago are made again.
  EXPECT_GT(gemerkt, texte.size());
}

TEST(GleicherText, AsTheTextsCompare) {
  // Every length up to past the word compares, texts that differ in any one place, in
  // their length alone, or not at all, each from a place of its own.
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string a;
    for (std::size_t i = 0; i < n; ++i) a.push_back(static_cast<char>('0' + (i * 7) % 43));
    const std::string gleich = a;
    ASSERT_TRUE(GleicherText(a, gleich)) << n;
    ASSERT_FALSE(GleicherText(a, a + "x")) << n;
    ASSERT_FALSE(GleicherText(a + "x", a)) << n;
    for (std::size_t i = 0; i < n; ++i) {
      std::string b = a;
      b[i] = static_cast<char>(b[i] ^ 0x40);
      ASSERT_FALSE(GleicherText(a, b)) << n << " at " << i;
      b[i] = '\0';
      ASSERT_EQ(GleicherText(a, b), a == b) << n << " at " << i;
    }
  }
}

TEST(Nummern, NumberEveryKeyByItsFirstAppearance) {
  // Many more keys than the first table holds, keys that differ in one byte or only in
  // their length, and keys seen again after many others.
  std::vector<std::string> texte;
  for (int i = 0; i < 700; ++i) texte.push_back("Z" + std::to_string(i % 350) + (i % 3 == 0 ? "" : "x"));
  texte.push_back("");
  texte.push_back(std::string("a\0b", 3));
  texte.push_back(std::string("a\0c", 3));
  labor::Nummern<std::string_view> nummern;
  labor::Nummern<int> zahlen;
  std::map<std::string, std::size_t> erwartet;
  std::map<int, std::size_t> erwarteteZahlen;
  for (const std::size_t i : Folge(texte.size(), 20000)) {
    const std::string& t = texte[i];
    const auto [n, neu] = nummern(t);
    const auto [e, neuErwartet] = erwartet.try_emplace(t, erwartet.size());
    ASSERT_EQ(neu, neuErwartet) << t;
    ASSERT_EQ(n, e->second) << t;
    ASSERT_EQ(nummern[n], t);
    const int z = static_cast<int>(i * 7919) - 3000;
    const auto [m, zneu] = zahlen(z);
    const auto [f, zneuErwartet] = erwarteteZahlen.try_emplace(z, erwarteteZahlen.size());
    ASSERT_EQ(zneu, zneuErwartet) << z;
    ASSERT_EQ(m, f->second) << z;
    ASSERT_EQ(zahlen[m], z);
  }
  EXPECT_EQ(nummern.size(), erwartet.size());
  EXPECT_EQ(zahlen.size(), erwarteteZahlen.size());
  EXPECT_GT(nummern.size(), 500u);
}

}  // namespace
