// The wrapped lines the plan tables keep: the lines read back are the lines given, up to the
// last non-empty one, whether a text keeps its own room or lies in the shared room of a
// table, and every text in the shared room stays in place while more are put there.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/AnsiString.h"
#include "tables/plan/Zeilentext.h"

namespace {

constexpr std::size_t kN = 20;
using Zeilen = std::array<AnsiString, kN>;

// The lines of case `i`: empty ones among them and after them, short and long ones, and
// now and then a line longer than a piece of the shared room.
Zeilen Fall(std::size_t i) {
  Zeilen z;
  const std::size_t anzahl = i % (kN + 1);
  for (std::size_t k = 0; k < anzahl; ++k) {
    if ((i + k) % 4 == 1) continue;  // an empty line
    const std::size_t laenge = (i * 7 + k * 13) % 45 + 1 + ((i % 97 == 3 && k == 0) ? 20000 : 0);
    z[k] = AnsiString(laenge, static_cast<char>('a' + (i + k) % 26));
    z[k][0] = static_cast<char>('0' + k % 10);
  }
  return z;
}

// The lines read of `t` against the first `n` of `z`.
void Pruefe(const plan::Zeilentext<kN>& t, const Zeilen& z, std::size_t n, std::size_t fall) {
  std::size_t letzte = 0;
  for (std::size_t k = 0; k < n && k < kN; ++k)
    if (!z[k].empty()) letzte = k + 1;
  ASSERT_EQ(t.Anzahl(), letzte) << "case " << fall;
  for (std::size_t k = 0; k < kN + 2; ++k) {
    const std::string erwartet = k < letzte ? std::string(z[k]) : std::string();
    ASSERT_EQ(std::string(t[k]), erwartet) << "case " << fall << " line " << k;
  }
}

TEST(Zeilentext, LinesUpToTheLastNonEmptyOneInOwnAndSharedRoom) {
  constexpr std::size_t kFaelle = 600;
  plan::Textablage ablage;
  std::vector<std::unique_ptr<plan::Zeilentext<kN>>> geteilt;
  std::vector<Zeilen> gegeben;
  plan::Zeilentext<kN> eigen;  // one text set anew for every case
  for (std::size_t i = 0; i < kFaelle; ++i) {
    const Zeilen z = Fall(i);
    // All lines, fewer than all, and none.
    const std::size_t n = i % 5 == 0 ? i % kN : i % 7 == 0 ? 0 : kN;
    eigen.Setze(z, n);
    Pruefe(eigen, z, n, i);
    geteilt.push_back(std::make_unique<plan::Zeilentext<kN>>());
    geteilt.back()->Setze(z, n, ablage);
    Pruefe(*geteilt.back(), z, n, i);
    gegeben.push_back(z);
  }
  // Every text put in the shared room reads the same after all the others (and after the
  // lines it was made of are gone).
  for (std::size_t i = 0; i < kFaelle; ++i) {
    const std::size_t n = i % 5 == 0 ? i % kN : i % 7 == 0 ? 0 : kN;
    Pruefe(*geteilt[i], gegeben[i], n, i);
  }
}

// More than N lines given: the first N are kept.
TEST(Zeilentext, KeepsAtMostNLines) {
  std::array<AnsiString, kN + 3> z;
  for (std::size_t k = 0; k < z.size(); ++k) z[k] = AnsiString(k + 1, 'x');
  plan::Textablage ablage;
  plan::Zeilentext<kN> eigen, geteilt;
  eigen.Setze(z, z.size());
  geteilt.Setze(z, z.size(), ablage);
  for (const plan::Zeilentext<kN>* t : {&eigen, &geteilt}) {
    ASSERT_EQ(t->Anzahl(), kN);
    for (std::size_t k = 0; k < kN; ++k) EXPECT_EQ(std::string(t->operator[](k)), std::string(k + 1, 'x'));
    EXPECT_TRUE(t->operator[](kN).empty());
  }
}

// Whole-number keys numbered in the order they first come, through the table's growths:
// every key found again with its number, none taken for another (neighbours, signs, limits,
// keys that share their low bits).
TEST(Zahlentafel, NumbersEveryKeyOnceInTheOrderItFirstComes) {
  std::vector<int> schluessel;
  for (int i = 0; i < 500; ++i) schluessel.push_back(i % 3 == 0 ? i : i % 3 == 1 ? -i : i * 65536);
  for (const int z : {INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1}) schluessel.push_back(z);
  plan::Zahlentafel tafel;
  std::vector<std::uint32_t> nummern;
  for (std::size_t i = 0; i < schluessel.size(); ++i) {
    const plan::Zahlentafel::Eintrag e = tafel.Eintragen(schluessel[i]);
    ASSERT_TRUE(e.neu) << schluessel[i];
    ASSERT_EQ(e.nr, i) << schluessel[i];
    // The keys before stay with their numbers through every growth.
    if (i % 37 == 0)
      for (std::size_t j = 0; j <= i; ++j) ASSERT_EQ(tafel.Eintragen(schluessel[j]).nr, j) << schluessel[j];
  }
  EXPECT_EQ(tafel.Anzahl(), schluessel.size());
  for (std::size_t j = schluessel.size(); j-- > 0;) {
    const plan::Zahlentafel::Eintrag e = tafel.Eintragen(schluessel[j]);
    EXPECT_FALSE(e.neu);
    EXPECT_EQ(e.nr, j) << schluessel[j];
  }
  EXPECT_EQ(tafel.Anzahl(), schluessel.size());
}

}  // namespace
