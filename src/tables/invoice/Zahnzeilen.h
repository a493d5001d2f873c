// The wrapped lines of the last few teeth texts of a table: the positions of an invoice name
// the same few teeth again and again, and a text seen among the last N has its lines from
// here instead of being copied and wrapped anew. Only for a wrap that depends on the text
// alone (the width and the number of lines are fixed per table).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AnsiString.h"
#include "tables/Rohwerte.h"
#include "tables/invoice/Texttafel.h"

template <std::size_t Zeilen, std::size_t N = 16>
class Zahnzeilen {
 public:
  struct Umbruch {
    std::array<AnsiString, Zeilen> zeilen;
    std::size_t belegt = 0;  // the lines up to the last one that is not empty
  };

  // The lines of `text`; `umbrechen(const AnsiString& text, AnsiString* zeilen)` fills all
  // the lines of a text not among the kept ones. The lines stay valid until N other texts
  // have been wrapped.
  template <typename Umbrechen>
  const Umbruch& operator()(std::string_view text, Umbrechen&& umbrechen) {
    // The places are found by a hash of the text, side by side in one short array, and
    // the text of the place found is compared then.
    const std::uint64_t h = Hash(text);
    for (std::size_t i = 0; i < anzahl_; ++i) {
      if (hashes_[i] != h) continue;
      const Eintrag& e = eintraege_[i];
      if (e.gueltig && rohwerte::Gleich(e.text, text)) return e.umbruch;
    }
    // When all places are taken, the oldest one goes; it counts again only once its new
    // text is wrapped whole.
    std::size_t i = anzahl_;
    if (anzahl_ < N) {
      ++anzahl_;
    } else {
      i = naechster_++ % N;
    }
    Eintrag& e = eintraege_[i];
    e.gueltig = false;
    hashes_[i] = h;
    AnsiString neu(text);
    Umbruch& u = e.umbruch;
    umbrechen(neu, u.zeilen.data());
    u.belegt = Zeilen;
    while (u.belegt > 0 && u.zeilen[u.belegt - 1].empty()) --u.belegt;
    e.text = std::move(neu);
    e.gueltig = true;
    return u;
  }

 private:
  static std::uint64_t Hash(std::string_view s) { return TextHash64(s); }
  struct Eintrag {
    AnsiString text;
    Umbruch umbruch;
    bool gueltig = false;
  };
  // On the heap: N places of many lines would make a large object of the table's frame.
  std::vector<Eintrag> eintraege_ = std::vector<Eintrag>(N);
  std::array<std::uint64_t, N> hashes_{};
  std::size_t anzahl_ = 0;
  std::size_t naechster_ = 0;
};
