// Pieces the plan tables share: texts read as views that stay valid for the table, and the
// wrapped lines of a text kept in one piece.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Textablage.h"
#include "db/PSQL.h"
#include "engine/Vergleich_func.h"
#include "platform/AnsiString.h"
#include "tables/Ansichten.h"

namespace plan {

using ::Ansichten;

// The keys of a table's positions (a catalogue with a code, a justification), each numbered
// once in the order it first comes: one hash over a table of a power of two, at most half
// full. The texts are views that stay valid while the table is made.
class Schluesseltafel {
 public:
  struct Eintrag {
    std::uint32_t nr;
    bool neu;  // not entered before
  };
  // The number of the key `text` of the kind `art`.
  Eintrag Eintragen(char art, std::string_view text) {
    const std::uint64_t h = TTextHash()(text) ^ (static_cast<std::uint64_t>(static_cast<unsigned char>(art)) << 56);
    const std::uint64_t kurz = Kurz(text);
    if ((schluessel_.size() + 1) * 2 > plaetze_.size()) Wachsen();
    const std::size_t maske = plaetze_.size() - 1;
    for (std::size_t i = h & maske;; i = (i + 1) & maske) {
      const std::uint32_t n = plaetze_[i];
      if (n == kFrei) {
        const auto nr = static_cast<std::uint32_t>(schluessel_.size());
        plaetze_[i] = nr;
        schluessel_.push_back({text, h, kurz, art});
        return {nr, true};
      }
      const Schluessel& k = schluessel_[n];
      // A text of at most eight bytes is told by its bytes kept here, without reading the row.
      if (k.hash == h && k.kurz == kurz && k.art == art && k.text.size() == text.size() &&
          (text.size() <= 8 || k.text == text))
        return {n, false};
    }
  }
  // How many keys there are; their numbers run from 0.
  std::size_t Anzahl() const { return schluessel_.size(); }

 private:
  static constexpr std::uint32_t kFrei = 0xFFFFFFFFu;
  struct Schluessel {
    std::string_view text;
    std::uint64_t hash;
    std::uint64_t kurz;  // the first eight bytes, zeros after a shorter text
    char art;
  };
  static std::uint64_t Kurz(std::string_view text) {
    std::uint64_t k = 0;
    if (text.size() >= 8) {
      std::memcpy(&k, text.data(), 8);
      return k;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
      k |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    return k;
  }
  void Wachsen() {
    plaetze_.assign(plaetze_.empty() ? 64 : plaetze_.size() * 2, kFrei);
    const std::size_t maske = plaetze_.size() - 1;
    for (std::uint32_t n = 0; n < schluessel_.size(); ++n) {
      std::size_t i = schluessel_[n].hash & maske;
      while (plaetze_[i] != kFrei) i = (i + 1) & maske;
      plaetze_[i] = n;
    }
  }
  std::vector<std::uint32_t> plaetze_;
  std::vector<Schluessel> schluessel_;
};

// The numbers of a table's whole-number keys (the descriptions its positions name), each
// numbered once in the order it first comes, as Schluesseltafel numbers texts.
class Zahlentafel {
 public:
  using Eintrag = Schluesseltafel::Eintrag;
  // The number of the key `zahl`.
  Eintrag Eintragen(int zahl) {
    if ((zahlen_.size() + 1) * 2 > plaetze_.size()) Wachsen();
    const std::size_t maske = plaetze_.size() - 1;
    for (std::size_t i = Hash(zahl) & maske;; i = (i + 1) & maske) {
      const std::uint32_t n = plaetze_[i];
      if (n == kFrei) {
        const auto nr = static_cast<std::uint32_t>(zahlen_.size());
        plaetze_[i] = nr;
        zahlen_.push_back(zahl);
        return {nr, true};
      }
      if (zahlen_[n] == zahl) return {n, false};
    }
  }
  // How many keys there are; their numbers run from 0.
  std::size_t Anzahl() const { return zahlen_.size(); }

 private:
  static constexpr std::uint32_t kFrei = 0xFFFFFFFFu;
  static std::size_t Hash(int zahl) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(zahl)) * 0x9E3779B97F4A7C15ull) >> 32);
  }
  void Wachsen() {
    plaetze_.assign(plaetze_.empty() ? 64 : plaetze_.size() * 2, kFrei);
    const std::size_t maske = plaetze_.size() - 1;
    for (std::uint32_t n = 0; n < zahlen_.size(); ++n) {
      std::size_t i = Hash(zahlen_[n]) & maske;
      while (plaetze_[i] != kFrei) i = (i + 1) & maske;
      plaetze_[i] = n;
    }
  }
  std::vector<std::uint32_t> plaetze_;
  std::vector<int> zahlen_;
};

// The text of every key wrapped to its lines, looked up and wrapped once per table:
// `text(key)` gives the key's text (empty: none, no lines). A key comes with its number in
// the table's Schluesseltafel. The lines given are valid until the next call.
template <typename Text>
class Umbruchmerker {
 public:
  Umbruchmerker(Vergleich& v, signed char breite, Text text) : v_(v), breite_(breite), text_(std::move(text)) {}

  const std::vector<AnsiString>& operator()(std::uint32_t nr, std::string_view schluessel) {
    if (schluessel.empty()) return keine_;
    if (nr >= zeilen_.size()) zeilen_.resize(nr + 1);
    Zeilen& z = zeilen_[nr];
    if (z.gelesen) return z.zeilen;
    schluessel_.assign(schluessel);
    const AnsiString text = text_(schluessel_);
    if (!text.empty()) {
      v_.TextUmbruchListe(text, &liste_, breite_);
      const std::vector<AnsiString>& umbrochen = liste_.Lines();
      z.zeilen.assign(umbrochen.begin(), umbrochen.end());
    }
    z.gelesen = true;
    return z.zeilen;
  }

 private:
  struct Zeilen {
    bool gelesen = false;
    std::vector<AnsiString> zeilen;
  };
  Vergleich& v_;
  const signed char breite_;
  Text text_;
  AnsiString schluessel_;
  TStringList liste_;
  const std::vector<AnsiString> keine_;
  std::vector<Zeilen> zeilen_;
};

// Room for the texts of the lines a table keeps: a text put here keeps its place until the
// room goes.
using Textablage = ::Textablage<8192>;

// At most N lines kept one after the other in one text, its own or one in a Textablage: line
// k runs from the end of line k-1 to ende[k]. Lines past the last non-empty one are empty.
// Not copied: its lines point into its own text.
template <std::size_t N>
class Zeilentext {
 public:
  Zeilentext() = default;
  Zeilentext(const Zeilentext&) = delete;
  Zeilentext& operator=(const Zeilentext&) = delete;

  // The first `n` entries of `zeilen`, in its own text.
  template <typename Zeilen>
  void Setze(const Zeilen& zeilen, std::size_t n) {
    text_.resize(Zaehle(zeilen, n));
    Lege(zeilen, text_.data());
  }
  // The same in `ablage`, which must keep its room as long as these lines are read.
  template <typename Zeilen>
  void Setze(const Zeilen& zeilen, std::size_t n, Textablage& ablage) {
    const std::size_t laenge = Zaehle(zeilen, n);
    Lege(zeilen, laenge == 0 ? nullptr : ablage.Platz(laenge));
  }
  // The number of lines up to the last non-empty one.
  std::size_t Anzahl() const { return anzahl_; }
  std::string_view operator[](std::size_t k) const {
    if (k >= anzahl_) return {};
    const std::size_t von = k == 0 ? 0 : ende_[k - 1];
    return std::string_view(anfang_ + von, ende_[k] - von);
  }

 private:
  // Sets the number of lines of the first `n` entries and answers the length of their text
  // (the empty lines after the last one add nothing).
  template <typename Zeilen>
  std::size_t Zaehle(const Zeilen& zeilen, std::size_t n) {
    const std::size_t m = n < N ? n : N;
    std::size_t laenge = 0;
    anzahl_ = 0;
    for (std::size_t k = 0; k < m; ++k) {
      const std::size_t l = std::string_view(zeilen[k]).size();
      laenge += l;
      if (l != 0) anzahl_ = k + 1;
    }
    return laenge;
  }
  // Copies the counted lines to `ziel`.
  template <typename Zeilen>
  void Lege(const Zeilen& zeilen, char* ziel) {
    anfang_ = ziel;
    std::size_t ende = 0;
    for (std::size_t k = 0; k < anzahl_; ++k) {
      const std::string_view z(zeilen[k]);
      if (!z.empty()) std::memcpy(ziel + ende, z.data(), z.size());
      ende += z.size();
      ende_[k] = static_cast<std::uint32_t>(ende);
    }
  }

  const char* anfang_ = nullptr;
  AnsiString text_;
  std::array<std::uint32_t, N> ende_{};
  std::size_t anzahl_ = 0;
};

// A text of up to 16 bytes (kKurz) by its length and two words of its bytes: the first and
// the last eight (overlapping for a text shorter than 16), or four, or the bytes one by one.
// Two such texts are equal when their Kurztexte are.
struct Kurztext {
  static constexpr std::size_t kKurz = 16;
  std::uint64_t a = 0, b = 0;
  std::size_t n = kKurz + 1;  // no text
  bool operator==(const Kurztext&) const = default;
};
inline Kurztext KurzVon(std::string_view s) {
  Kurztext k;
  k.n = s.size();
  const char* p = s.data();
  if (k.n >= 8) {
    std::memcpy(&k.a, p, 8);
    std::memcpy(&k.b, p + k.n - 8, 8);
  } else if (k.n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + k.n - 4, 4);
    k.a = a;
    k.b = b;
  } else {
    for (std::size_t i = 0; i < k.n; ++i) k.a |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return k;
}

// The wrapped lines of the last few texts of a column whose values repeat from position to
// position (a plan's teeth): a text seen again takes its lines from here instead of being
// wrapped anew. When all places are taken, the oldest one goes.
template <std::size_t N, std::size_t M = 16>
class Umbruchkreis {
 public:
  Umbruchkreis(Vergleich& v, signed char breite) : v_(v), breite_(breite) {}

  // The lines of TextUmbruch(text, ..., N, breite).
  const Zeilentext<N>& operator()(std::string_view text) {
    // A short text is found by its Kurztext alone, a longer one by its text.
    const bool kurz = text.size() <= Kurztext::kKurz;
    const Kurztext k = kurz ? KurzVon(text) : Kurztext{};
    for (std::size_t i = 0; i < anzahl_; ++i) {
      if (kurz ? schluessel_[i] == k
               : schluessel_[i].n == kLang && eintraege_[i].text.size() == text.size() && eintraege_[i].text == text)
        return eintraege_[i].zeilen;
    }
    const std::size_t i = anzahl_ < M ? anzahl_++ : naechster_++ % M;
    Eintrag& e = eintraege_[i];
    // A wrap that fails leaves the place to no text.
    schluessel_[i].n = kKeiner;
    e.text.assign(text);
    v_.TextUmbruch(e.text, umbruch_.data(), static_cast<signed char>(N), breite_);
    e.zeilen.Setze(umbruch_, N);
    schluessel_[i] = kurz ? k : Kurztext{.n = kLang};
    return e.zeilen;
  }

 private:
  // The length in the Kurztext of a place: of a longer text, of a place that holds none.
  static constexpr std::size_t kLang = Kurztext::kKurz + 1;
  static constexpr std::size_t kKeiner = Kurztext::kKurz + 2;
  struct Eintrag {
    AnsiString text;
    Zeilentext<N> zeilen;
  };
  Vergleich& v_;
  const signed char breite_;
  std::array<AnsiString, N> umbruch_;
  std::array<Kurztext, M> schluessel_{};  // of the places' texts, apart, to be read in one go
  std::array<Eintrag, M> eintraege_;
  std::size_t anzahl_ = 0;
  std::size_t naechster_ = 0;
};

// A read of a column whose texts repeat from row to row (the days of a plan's positions, its
// marks): the value read of each of the last few texts of up to 16 bytes the server wrote is
// taken again for the same text, instead of being read anew. Only for a read whose value
// depends on the text alone (and on the column's type, the same for all rows of a result); a
// read that fails keeps nothing. NULL and longer texts go to the read itself.
template <typename Wert, Wert (TFieldRef::*Lesen)() const, std::size_t N = 4>
class Gelesen {
 public:
  Wert operator()(const TFieldRef& feld) {
    std::string_view roh;
    if (!Roh(feld).Text(roh) || roh.size() > Kurztext::kKurz) return (feld.*Lesen)();
    const Kurztext k = KurzVon(roh);
    // The text found last comes again most often.
    if (k == texte_[letzter_]) return werte_[letzter_];
    for (std::size_t i = 0; i < anzahl_; ++i)
      if (k == texte_[i]) {
        letzter_ = i;
        return werte_[i];
      }
    const Wert w = (feld.*Lesen)();
    // When all places are taken, the oldest one goes.
    const std::size_t i = anzahl_ < N ? anzahl_++ : naechster_++ % N;
    texte_[i] = k;
    werte_[i] = w;
    letzter_ = i;
    return w;
  }

 private:
  // The field with the server's text.
  class Roh : public TFieldRef {
   public:
    explicit Roh(const TFieldRef& f) : TFieldRef(f) {}
    bool Text(std::string_view& raw) const { return Value(raw); }
  };
  std::array<Kurztext, N> texte_{};
  std::array<Wert, N> werte_{};
  std::size_t anzahl_ = 0;
  std::size_t naechster_ = 0;
  std::size_t letzter_ = 0;
};

}  // namespace plan
