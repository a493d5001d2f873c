// Numbers for the keys a walk over a slip's positions meets (codes, description ids): each
// key gets the next number the first time it is seen, so that what belongs to a key is
// kept in a vector by that number and a row keeps the number instead of looking the key
// up again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "db/PSQL.h"
#include "tables/Merktexte.h"

namespace labor {

// The keys in a table of a power of two places, at most half full: K is
// std::string_view (views that stay valid as long as this lives) or int.
template <typename K>
class Nummern {
 public:
  // The number of `key` and whether it is new.
  std::pair<std::size_t, bool> operator()(K key) {
    if (2 * (keys_.size() + 1) > plaetze_.size()) Wachsen();
    const std::size_t maske = plaetze_.size() - 1;
    for (std::size_t i = Hash(key) & maske;; i = (i + 1) & maske) {
      const int n = plaetze_[i];
      if (n < 0) {
        plaetze_[i] = static_cast<int>(keys_.size());
        keys_.push_back(key);
        return {keys_.size() - 1, true};
      }
      if (Gleich(keys_[static_cast<std::size_t>(n)], key)) return {static_cast<std::size_t>(n), false};
    }
  }
  std::size_t size() const { return keys_.size(); }
  K operator[](std::size_t n) const { return keys_[n]; }

 private:
  static std::size_t Hash(std::string_view s) { return TTextHash{}(s); }
  static std::size_t Hash(int z) {
    const std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::uint32_t>(z)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  static bool Gleich(std::string_view a, std::string_view b) { return GleicherText(a, b); }
  static bool Gleich(int a, int b) { return a == b; }
  void Wachsen() {
    plaetze_.assign(plaetze_.empty() ? 64 : 2 * plaetze_.size(), -1);
    const std::size_t maske = plaetze_.size() - 1;
    for (std::size_t n = 0; n < keys_.size(); ++n) {
      std::size_t i = Hash(keys_[n]) & maske;
      while (plaetze_[i] >= 0) i = (i + 1) & maske;
      plaetze_[i] = static_cast<int>(n);
    }
  }

  std::vector<K> keys_;
  std::vector<int> plaetze_;  // -1 free, else a number into keys_
};

}  // namespace labor
