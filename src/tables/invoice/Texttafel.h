// Values kept by a key, found through an open table of small places side by side: the
// places hold only a hash (or the integer key) and the number of the entry, so that a
// search touches a line or two of them and then the one entry it found. The entries keep
// their order of laying down. A value stays in its place until the next Lege.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AnsiString.h"
#include "platform/TextHash.h"
#include "tables/Rohwerte.h"

namespace tafel_detail {

// Places for the entry numbers 1.. (0 is a free place), found from a start by linear
// probing; the table grows at half load. A place holds a tag of its key (a hash, or the key
// itself), and `gleich(entry)` tells whether an entry of the same tag is the key.
struct Platz {
  std::uint32_t start = 0;
  std::uint32_t tag = 0;
  std::uint32_t nr = 0;  // entry + 1, 0 for a free place
};

class Plaetze {
 public:
  template <typename Gleich>
  std::uint32_t Finde(std::uint32_t start, std::uint32_t tag, Gleich&& gleich) const {
    if (plaetze_.empty()) return 0;
    for (std::size_t i = start & maske_;; i = (i + 1) & maske_) {
      const Platz& p = plaetze_[i];
      if (p.nr == 0) return 0;
      if (p.tag == tag && gleich(p.nr - 1)) return p.nr;
    }
  }
  // Room for `anzahl` entries without growing.
  void Reserviere(std::size_t anzahl) {
    std::size_t groesse = plaetze_.empty() ? 64 : plaetze_.size();
    while ((anzahl + 1) * 2 > groesse) groesse *= 2;
    if (groesse > plaetze_.size()) Wachse(groesse);
  }
  // Puts entry `nr - 1` in, one of `anzahl` before it (it is not there yet).
  void Setze(std::uint32_t start, std::uint32_t tag, std::uint32_t nr, std::size_t anzahl) {
    if ((anzahl + 1) * 2 > plaetze_.size()) Wachse(plaetze_.empty() ? 64 : plaetze_.size() * 2);
    Einsetzen(Platz{start, tag, nr});
  }

 private:
  void Einsetzen(Platz neu) {
    for (std::size_t i = neu.start & maske_;; i = (i + 1) & maske_) {
      if (plaetze_[i].nr != 0) continue;
      plaetze_[i] = neu;
      return;
    }
  }
  void Wachse(std::size_t groesse) {
    std::vector<Platz> alt(groesse);
    alt.swap(plaetze_);
    maske_ = plaetze_.size() - 1;
    for (const Platz& p : alt)
      if (p.nr != 0) Einsetzen(p);
  }

  std::vector<Platz> plaetze_;
  std::size_t maske_ = 0;
};

inline std::uint32_t TextHash(std::string_view s) { return static_cast<std::uint32_t>(TextHash64(s)); }

inline std::uint32_t ZahlHash(int key) {
  const std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace tafel_detail

// By a short text key (catalogue numbers).
template <typename Wert>
class Texttafel {
 public:
  // The value of `key`, nullptr when the key was never laid down.
  Wert* Finde(std::string_view key) {
    const std::uint32_t h = tafel_detail::TextHash(key);
    const std::uint32_t nr = plaetze_.Finde(h, h, [&](std::uint32_t e) { return rohwerte::Gleich(eintraege_[e].key, key); });
    return nr == 0 ? nullptr : &eintraege_[nr - 1].wert;
  }
  // Lays down `key` with a value made by Wert{}, unless it is there already: its value, and
  // whether it is new.
  // Room for `anzahl` keys without growing.
  void Reserviere(std::size_t anzahl) {
    plaetze_.Reserviere(anzahl);
    eintraege_.reserve(anzahl);
  }
  // The search is inlined at its callers, once per position; the new entry is not.
  [[gnu::always_inline]] std::pair<Wert*, bool> Lege(std::string_view key) {
    const std::uint32_t h = tafel_detail::TextHash(key);
    const std::uint32_t nr = plaetze_.Finde(h, h, [&](std::uint32_t e) { return rohwerte::Gleich(eintraege_[e].key, key); });
    if (nr != 0) return {&eintraege_[nr - 1].wert, false};
    return {Neu(key, h), true};
  }

 private:
  [[gnu::noinline]] Wert* Neu(std::string_view key, std::uint32_t h) {
    eintraege_.push_back(Eintrag{AnsiString(key), Wert{}});
    plaetze_.Setze(h, h, static_cast<std::uint32_t>(eintraege_.size()), eintraege_.size() - 1);
    return &eintraege_.back().wert;
  }

  struct Eintrag {
    AnsiString key;
    Wert wert;
  };
  tafel_detail::Plaetze plaetze_;
  std::vector<Eintrag> eintraege_;
};

// By an integer key (description ids).
template <typename Wert>
class Zahltafel {
 public:
  // The place's tag is the key itself: a search touches no entry but the one it finds.
  Wert* Finde(int key) {
    const std::uint32_t nr = plaetze_.Finde(tafel_detail::ZahlHash(key), Tag(key), [](std::uint32_t) { return true; });
    return nr == 0 ? nullptr : &eintraege_[nr - 1].wert;
  }
  std::pair<Wert*, bool> Lege(int key) {
    const std::uint32_t h = tafel_detail::ZahlHash(key);
    const std::uint32_t nr = plaetze_.Finde(h, Tag(key), [](std::uint32_t) { return true; });
    if (nr != 0) return {&eintraege_[nr - 1].wert, false};
    eintraege_.push_back(Eintrag{key, Wert{}});
    plaetze_.Setze(h, Tag(key), static_cast<std::uint32_t>(eintraege_.size()), eintraege_.size() - 1);
    return {&eintraege_.back().wert, true};
  }

 private:
  static std::uint32_t Tag(int key) { return static_cast<std::uint32_t>(key); }
  struct Eintrag {
    int key;
    Wert wert;
  };
  tafel_detail::Plaetze plaetze_;
  std::vector<Eintrag> eintraege_;
};
