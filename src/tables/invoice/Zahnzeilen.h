// The wrapped lines of the last few teeth texts of a table: the positions of an invoice name
// the same few teeth again and again, and a text seen among the last N has its lines from
// here instead of being copied and wrapped anew. Only for a wrap that depends on the text
// alone (the width and the number of lines are fixed per table).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/AnsiString.h"
#include "tables/Rohwerte.h"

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
    if (letzter_ < anzahl_ && gueltig_[letzter_] && rohwerte::Gleich(texte_[letzter_], text))
      return umbrueche_[letzter_];
    for (std::size_t i = 0; i < anzahl_; ++i) {
      if (gueltig_[i] && rohwerte::Gleich(texte_[i], text)) {
        letzter_ = i;
        return umbrueche_[i];
      }
    }
    // When all places are taken, the oldest one goes; it counts again only once its new
    // text is wrapped whole.
    std::size_t i = anzahl_;
    if (anzahl_ < N) {
      ++anzahl_;
    } else {
      i = naechster_++ % N;
    }
    letzter_ = N;
    gueltig_[i] = false;
    AnsiString neu(text);
    Umbruch& u = umbrueche_[i];
    umbrechen(neu, u.zeilen.data());
    u.belegt = Zeilen;
    while (u.belegt > 0 && u.zeilen[u.belegt - 1].empty()) --u.belegt;
    texte_[i] = std::move(neu);
    gueltig_[i] = true;
    letzter_ = i;
    return u;
  }

 private:
  std::array<AnsiString, N> texte_;
  std::array<Umbruch, N> umbrueche_;
  std::array<bool, N> gueltig_{};
  std::size_t anzahl_ = 0;
  std::size_t naechster_ = 0;
  std::size_t letzter_ = N;
};
