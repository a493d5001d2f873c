// Values kept by a short text key (catalogue numbers): an open table, found by a hash of
// the key's bytes, the slots side by side. A value stays in its place until the next Lege.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AnsiString.h"
#include "tables/Rohwerte.h"

template <typename Wert>
class Texttafel {
 public:
  // The value of `key`, nullptr when the key was never laid down.
  Wert* Finde(std::string_view key) {
    if (plaetze_.empty()) return nullptr;
    const std::uint64_t h = Hash(key);
    for (std::size_t i = h & maske_;; i = (i + 1) & maske_) {
      Platz& p = plaetze_[i];
      if (!p.belegt) return nullptr;
      if (p.hash == h && rohwerte::Gleich(p.key, key)) return &p.wert;
    }
  }
  // Lays down `key` with a value made by Wert{}, unless it is there already: its value, and
  // whether it is new.
  std::pair<Wert*, bool> Lege(std::string_view key) {
    if ((anzahl_ + 1) * 2 > plaetze_.size()) Wachse();
    const std::uint64_t h = Hash(key);
    for (std::size_t i = h & maske_;; i = (i + 1) & maske_) {
      Platz& p = plaetze_[i];
      if (p.belegt) {
        if (p.hash == h && rohwerte::Gleich(p.key, key)) return {&p.wert, false};
        continue;
      }
      p.key = key;
      p.hash = h;
      p.belegt = true;
      ++anzahl_;
      return {&p.wert, true};
    }
  }

 private:
  struct Platz {
    std::uint64_t hash = 0;
    bool belegt = false;
    AnsiString key;
    Wert wert{};
  };
  // FNV-1a of the bytes, its high bits folded into the low ones the mask takes.
  static std::uint64_t Hash(std::string_view s) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h ^ (h >> 29);
  }
  void Wachse() {
    std::vector<Platz> alt(plaetze_.empty() ? 64 : plaetze_.size() * 2);
    alt.swap(plaetze_);
    maske_ = plaetze_.size() - 1;
    for (Platz& p : alt) {
      if (!p.belegt) continue;
      for (std::size_t i = p.hash & maske_;; i = (i + 1) & maske_) {
        if (plaetze_[i].belegt) continue;
        plaetze_[i] = std::move(p);
        break;
      }
    }
  }

  std::vector<Platz> plaetze_;
  std::size_t maske_ = 0;
  std::size_t anzahl_ = 0;
};
