// The kept teeth lines of a table are the lines the wrap gives the text anew, for every
// order of texts, more distinct texts than the store holds included; a wrap that fails
// keeps nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AnsiString.h"
#include "tables/invoice/Zahnzeilen.h"

namespace {

constexpr std::size_t kZeilen = 5;

// A wrap that depends on the text alone: a line per comma-separated part, the rest empty
// (an overlong text fills all the lines), and a text with a '!' raises.
void Umbrechen(const AnsiString& text, AnsiString* zeilen) {
  if (text.find('!') != AnsiString::npos) throw std::runtime_error("wrap");
  std::size_t z = 0, von = 0;
  for (; z < kZeilen && von <= text.size() && !text.empty(); ++z) {
    const std::size_t bis = std::min(text.find(',', von), text.size());
    zeilen[z] = text.substr(von, bis - von);
    von = bis + 1;
  }
  for (; z < kZeilen; ++z) zeilen[z].clear();
}

std::size_t Belegt(const std::array<AnsiString, kZeilen>& zeilen) {
  std::size_t n = kZeilen;
  while (n > 0 && zeilen[n - 1].empty()) --n;
  return n;
}

}  // namespace

TEST(Zahnzeilen, TheLinesOfEveryTextAreThoseOfTheWrap) {
  // Texts of other lengths with the same beginning, the empty text, texts with empty parts.
  const std::vector<std::string> texte = {"",      "11",     "16",        "11,12",     "11,12,13", "18-28, 38-48",
                                          "OK, UK", ",,",     "1,,2",      "a,b,c,d,e,f", "46,47",  "46,4",
                                          "46,470", "12345678",  "123456789012345678", "26,27"};
  Zahnzeilen<kZeilen, 4> klein;
  Zahnzeilen<kZeilen> gross;
  std::size_t gewickelt = 0;
  const auto wickeln = [&](const AnsiString& t, AnsiString* z) {
    ++gewickelt;
    Umbrechen(t, z);
  };
  std::uint32_t x = 37;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245u + 12345u;
    // Runs of one text, returns to texts seen long ago.
    const std::string& text = texte[(x >> 8) % 3 == 0 ? (x >> 12) % 3 : (x >> 16) % texte.size()];
    std::array<AnsiString, kZeilen> erwartet;
    Umbrechen(text, erwartet.data());
    const auto& k = klein(text, wickeln);
    ASSERT_EQ(k.zeilen, erwartet) << text;
    ASSERT_EQ(k.belegt, Belegt(erwartet)) << text;
    const auto& g = gross(text, wickeln);
    ASSERT_EQ(g.zeilen, erwartet) << text;
    ASSERT_EQ(g.belegt, Belegt(erwartet)) << text;
  }
  // The large store holds all sixteen texts: none is wrapped again.
  gewickelt = 0;
  for (const std::string& text : texte) gross(text, wickeln);
  EXPECT_EQ(gewickelt, 0u);
}

TEST(Zahnzeilen, AFailedWrapKeepsNothing) {
  Zahnzeilen<kZeilen, 2> speicher;
  std::array<AnsiString, kZeilen> erwartet;
  EXPECT_EQ(speicher("11,12", Umbrechen).zeilen[1], "12");
  EXPECT_THROW(speicher("13!", Umbrechen), std::runtime_error);
  EXPECT_THROW(speicher("13!", Umbrechen), std::runtime_error);
  // A failed wrap leaves its place empty; the texts asked for later have their own lines.
  Umbrechen("", erwartet.data());
  EXPECT_EQ(speicher("", Umbrechen).zeilen, erwartet);
  EXPECT_EQ(speicher("11,12", Umbrechen).zeilen[0], "11");
  EXPECT_EQ(speicher("11,12", Umbrechen).belegt, 2u);
}
