// The open tables by short text keys and by integer keys find every key laid down, with its
// value, through every growth; keys never laid down (prefixes, longer texts, neighbours) are
// not found; a key laid down again keeps its value.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/AnsiString.h"
#include "tables/invoice/Texttafel.h"

// Without room reserved, with room for fewer keys than laid down, for all of them, and with
// room made while keys are in.
TEST(Texttafel, FindsWhatWasLaidDownAndNothingElse) {
  for (const auto [vorher, dazwischen] : {std::pair{0, 0}, std::pair{50, 0}, std::pair{3000, 0}, std::pair{0, 5000}}) {
    SCOPED_TRACE(testing::Message() << "room " << vorher << ", made on the way " << dazwischen);
    Texttafel<AnsiString> tafel;
    if (vorher > 0) tafel.Reserviere(static_cast<std::size_t>(vorher));
    std::map<std::string, std::string> erwartet;
    EXPECT_EQ(tafel.Finde("1"), nullptr);
    // Catalogue-like numbers of every length up to beyond two words, the empty key included.
    const auto key = [](int i) {
      std::string k = std::to_string(i * 7919 % 10007);
      if (i % 3 == 0) k += "a";
      if (i % 11 == 0) k = "GOZ-" + k + "-" + std::to_string(i) + "-Zusatz";
      if (i == 5) k.clear();
      return k;
    };
    for (int i = 0; i < 3000; ++i) {
      if (i == 1000 && dazwischen > 0) tafel.Reserviere(static_cast<std::size_t>(dazwischen));
      const std::string k = key(i);
      const auto [wert, neu] = tafel.Lege(k);
      ASSERT_EQ(neu, erwartet.count(k) == 0) << k;
      if (neu) {
        *wert = "D" + std::to_string(i);
        erwartet[k] = *wert;
      }
      // Every few steps, all keys so far are found with their values (across the growths).
      if (i % 499 == 0 || i < 70)
        for (const auto& [k2, w2] : erwartet) {
          const AnsiString* gefunden = tafel.Finde(k2);
          ASSERT_NE(gefunden, nullptr) << k2;
          ASSERT_EQ(*gefunden, w2) << k2;
        }
    }
    for (const auto& [k, w] : erwartet) {
      ASSERT_EQ(*tafel.Finde(k), w);
      // Laid down again: not new, the value stays.
      const auto [wert, neu] = tafel.Lege(k);
      ASSERT_FALSE(neu);
      ASSERT_EQ(*wert, w);
      // Prefixes and longer keys that were never laid down.
      for (const std::string& anders : {k + "x", k + std::string(1, '\0'), k.empty() ? std::string("?") : k.substr(1)})
        if (erwartet.count(anders) == 0) ASSERT_EQ(tafel.Finde(anders), nullptr) << anders;
    }
  }
}

// The same by integer keys: negative keys, zero, the ends of the range, keys that share
// their low bits, through every growth.
TEST(Zahltafel, FindsWhatWasLaidDownAndNothingElse) {
  Zahltafel<int> tafel;
  std::map<int, int> erwartet;
  EXPECT_EQ(tafel.Finde(0), nullptr);
  std::vector<int> keys = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  for (int i = 1; i < 2500; ++i) keys.push_back(i % 2 ? i * 4096 : -i * 977);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int k = keys[i];
    const auto [wert, neu] = tafel.Lege(k);
    ASSERT_EQ(neu, erwartet.count(k) == 0) << k;
    if (neu) {
      *wert = static_cast<int>(i) + 7;
      erwartet[k] = *wert;
    }
    if (i % 401 == 0 || i < 70)
      for (const auto& [k2, w2] : erwartet) {
        ASSERT_NE(tafel.Finde(k2), nullptr) << k2;
        ASSERT_EQ(*tafel.Finde(k2), w2) << k2;
      }
  }
  for (const auto& [k, w] : erwartet) {
    const auto [wert, neu] = tafel.Lege(k);
    ASSERT_FALSE(neu);
    ASSERT_EQ(*wert, w);
    const auto u = static_cast<unsigned>(k);
    for (const int anders : {static_cast<int>(u + 1u), static_cast<int>(u - 1u), k ^ 0x40000000})
      if (erwartet.count(anders) == 0) ASSERT_EQ(tafel.Finde(anders), nullptr) << anders;
  }
}
