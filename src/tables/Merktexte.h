// The texts a column made for the last few values, for the columns whose values repeat
// from position to position (a plan's factors, its counts): a value seen again takes its
// text from here instead of being formatted anew. Only for a text that depends on the
// value alone (and on the locale, which is read once at start).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/AnsiString.h"
#include "platform/Currency.h"

template <typename Wert, std::size_t N = 8>
class Merktexte {
 public:
  // The text of `wert`, made by `machen(wert)` the first time it is seen.
  template <typename Machen>
  const AnsiString& operator()(Wert wert, Machen&& machen) {
    const std::uint64_t k = Schluessel(wert);
    for (std::size_t i = 0; i < anzahl_; ++i)
      if (schluessel_[i] == k) return texte_[i];
    // When all places are taken, the oldest one goes.
    const std::size_t i = anzahl_ < N ? anzahl_++ : naechster_++ % N;
    texte_[i] = machen(wert);
    schluessel_[i] = k;
    return texte_[i];
  }

 private:
  // Equal only for the same bits: 0 and -0 (which print alike or not) are two values.
  static std::uint64_t Schluessel(double w) { return std::bit_cast<std::uint64_t>(w); }
  static std::uint64_t Schluessel(Currency w) { return static_cast<std::uint64_t>(w.Val); }

  std::array<std::uint64_t, N> schluessel_{};
  std::array<AnsiString, N> texte_;
  std::size_t anzahl_ = 0;
  std::size_t naechster_ = 0;
};

// Whether two short texts (a code, a count, a day as the server wrote them) are equal:
// up to sixteen characters compared as two words that may overlap, in place.
inline bool GleicherText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const auto wort8 = [](std::string_view s, std::size_t ab) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + ab, sizeof w);
    return w;
  };
  const auto wort4 = [](std::string_view s, std::size_t ab) {
    std::uint32_t w;
    std::memcpy(&w, s.data() + ab, sizeof w);
    return w;
  };
  if (n >= 8 && n <= 16) return wort8(a, 0) == wort8(b, 0) && wort8(a, n - 8) == wort8(b, n - 8);
  if (n >= 4 && n < 8) return wort4(a, 0) == wort4(b, 0) && wort4(a, n - 4) == wort4(b, n - 4);
  if (n < 4) {
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  return a == b;
}

// A short text as two words that may overlap (its first and its last eight or four bytes,
// or its bytes), with its length: two texts of up to sixteen characters are equal exactly
// when their keys are; longer ones that share their key must be compared in full.
struct TextSchluessel {
  std::uint64_t anfang = 0;
  std::uint64_t ende = 0;
  std::size_t laenge = 0;

  explicit TextSchluessel(std::string_view s) : laenge(s.size()) {
    const char* p = s.data();
    const std::size_t n = s.size();
    if (n >= 8) {
      std::memcpy(&anfang, p, sizeof anfang);
      std::memcpy(&ende, p + n - 8, sizeof ende);
    } else if (n >= 4) {
      std::uint32_t a, e;
      std::memcpy(&a, p, sizeof a);
      std::memcpy(&e, p + n - 4, sizeof e);
      anfang = a;
      ende = e;
    } else {
      for (std::size_t i = 0; i < n; ++i) anfang |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
  }
  TextSchluessel() = default;
  bool operator==(const TextSchluessel&) const = default;
  // Whether the key holds every byte of its text.
  bool Ganz() const { return laenge <= 16; }
};

// What a column's reads made of the last few texts the server wrote in it, for the columns
// whose texts repeat from row to row (a slip's counts, rates and days): a text seen again
// takes its value from here instead of being read anew. Only for a value that depends on
// the text alone (and on the column's type, which is the same for all rows of a result).
// The texts are views into the result, which must hold its rows as long as this lives.
template <typename Wert, std::size_t N = 4>
class Merkwerte {
 public:
  // The value kept for `roh`, nullptr when there is none.
  const Wert* Finde(std::string_view roh) const {
    const TextSchluessel k(roh);
    for (std::size_t i = 0; i < anzahl_; ++i)
      if (schluessel_[i] == k && (k.Ganz() || roh_[i] == roh)) return &werte_[i];
    return nullptr;
  }
  // Keeps `wert` for `roh`; when all places are taken, the oldest one goes.
  const Wert& Merke(std::string_view roh, Wert wert) {
    const std::size_t i = anzahl_ < N ? anzahl_++ : naechster_++ % N;
    roh_[i] = roh;
    schluessel_[i] = TextSchluessel(roh);
    werte_[i] = std::move(wert);
    return werte_[i];
  }

 private:
  std::array<TextSchluessel, N> schluessel_{};
  std::array<std::string_view, N> roh_{};
  std::array<Wert, N> werte_{};
  std::size_t anzahl_ = 0;
  std::size_t naechster_ = 0;
};
