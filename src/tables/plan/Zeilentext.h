// Pieces the plan tables share: texts read as views that stay valid for the table, and the
// wrapped lines of a text kept in one piece.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/PSQL.h"
#include "engine/Vergleich_func.h"
#include "platform/AnsiString.h"
#include "tables/Ansichten.h"

namespace plan {

using ::Ansichten;

// The text of every key wrapped to its lines, looked up and wrapped once per table:
// `text(key)` gives the key's text (empty: none, no lines).
template <typename Text>
class Umbruchmerker {
 public:
  Umbruchmerker(Vergleich& v, signed char breite, Text text) : v_(v), breite_(breite), text_(std::move(text)) {}

  const std::vector<AnsiString>& operator()(std::string_view schluessel) {
    if (schluessel.empty()) return keine_;
    schluessel_.assign(schluessel);
    const auto gefunden = zeilen_.find(schluessel_);
    if (gefunden != zeilen_.end()) return gefunden->second;
    std::vector<AnsiString> zeilen;
    const AnsiString text = text_(schluessel_);
    if (!text.empty()) {
      v_.TextUmbruchListe(text, &liste_, breite_);
      const std::vector<AnsiString>& umbrochen = liste_.Lines();
      zeilen.assign(umbrochen.begin(), umbrochen.end());
    }
    return zeilen_.emplace(schluessel_, std::move(zeilen)).first->second;
  }

 private:
  Vergleich& v_;
  const signed char breite_;
  Text text_;
  AnsiString schluessel_;
  TStringList liste_;
  const std::vector<AnsiString> keine_;
  std::unordered_map<AnsiString, std::vector<AnsiString>> zeilen_;
};

// At most N lines kept one after the other in one text: line k runs from the end of line
// k-1 to ende[k]. Lines past the last non-empty one are empty.
template <std::size_t N>
class Zeilentext {
 public:
  // The first `n` entries of `zeilen`.
  template <typename Zeilen>
  void Setze(const Zeilen& zeilen, std::size_t n) {
    text_.clear();
    anzahl_ = n < N ? n : N;
    while (anzahl_ > 0 && std::string_view(zeilen[anzahl_ - 1]).empty()) --anzahl_;
    std::size_t laenge = 0;
    for (std::size_t k = 0; k < anzahl_; ++k) laenge += std::string_view(zeilen[k]).size();
    text_.reserve(laenge);
    for (std::size_t k = 0; k < anzahl_; ++k) {
      text_ += std::string_view(zeilen[k]);
      ende_[k] = static_cast<std::uint32_t>(text_.size());
    }
  }
  // The number of lines up to the last non-empty one.
  std::size_t Anzahl() const { return anzahl_; }
  std::string_view operator[](std::size_t k) const {
    if (k >= anzahl_) return {};
    const std::size_t von = k == 0 ? 0 : ende_[k - 1];
    return std::string_view(text_).substr(von, ende_[k] - von);
  }

 private:
  AnsiString text_;
  std::array<std::uint32_t, N> ende_{};
  std::size_t anzahl_ = 0;
};

// The wrapped lines of the last few texts of a column whose values repeat from position to
// position (a plan's teeth): a text seen again takes its lines from here instead of being
// wrapped anew. When all places are taken, the oldest one goes.
template <std::size_t N, std::size_t M = 16>
class Umbruchkreis {
 public:
  Umbruchkreis(Vergleich& v, signed char breite) : v_(v), breite_(breite) {}

  // The lines of TextUmbruch(text, ..., N, breite).
  const Zeilentext<N>& operator()(std::string_view text) {
    for (std::size_t i = 0; i < anzahl_; ++i) {
      const AnsiString& t = eintraege_[i].text;
      if (t.size() == text.size() && (text.empty() || (t[0] == text[0] && t.compare(text) == 0)))
        return eintraege_[i].zeilen;
    }
    const std::size_t i = anzahl_ < M ? anzahl_++ : naechster_++ % M;
    Eintrag& e = eintraege_[i];
    e.text.assign(text);
    v_.TextUmbruch(e.text, umbruch_.data(), static_cast<signed char>(N), breite_);
    e.zeilen.Setze(umbruch_, N);
    return e.zeilen;
  }

 private:
  struct Eintrag {
    AnsiString text;
    Zeilentext<N> zeilen;
  };
  Vergleich& v_;
  const signed char breite_;
  std::array<AnsiString, N> umbruch_;
  std::array<Eintrag, M> eintraege_;
  std::size_t anzahl_ = 0;
  std::size_t naechster_ = 0;
};

}  // namespace plan
