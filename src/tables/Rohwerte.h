// Cells of a walk read from the server's text where that text already is the value: a text
// column's ASCII text is its own CP1252 and stays a view into the result, an integer
// column's short number is read in place. Anything else goes through the field's own read,
// with the value and the error it gives.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>

#include "db/PSQL.h"

// A field with its text as the server wrote it.
class Rohfeld : public TFieldRef {
 public:
  explicit Rohfeld(const TFieldRef& f) : TFieldRef(f) {}
  // False for NULL and without a row.
  bool Roh(std::string_view& raw) const { return Value(raw); }
};

namespace rohwerte {

inline bool NurAscii(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, sizeof w);
    if ((w & 0x8080808080808080ull) != 0) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

// A whole number of one to nine digits, with a minus sign or without.
inline bool KurzeZahl(std::string_view s, int& out) {
  const bool negativ = !s.empty() && s[0] == '-';
  const std::size_t n = s.size() - (negativ ? 1 : 0);
  if (n == 0 || n > 9) return false;
  int v = 0;
  for (std::size_t i = negativ ? 1 : 0; i < s.size(); ++i) {
    const unsigned d = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
    if (d > 9) return false;
    v = v * 10 + static_cast<int>(d);
  }
  out = negativ ? -v : v;
  return true;
}

}  // namespace rohwerte

// The kind of a column as these reads tell them apart, found once per result.
enum class Rohart : unsigned char { Anders, Text, Ganzzahl, Wahrheit };

inline Rohart RohartVon(const TFieldRef& f) {
  switch (f.DataType()) {
    case TFieldType::ftString: return Rohart::Text;
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftLargeint: return Rohart::Ganzzahl;
    case TFieldType::ftBoolean: return Rohart::Wahrheit;
    default: return Rohart::Anders;
  }
}

// AsString of the field as a view: into the result for an ASCII text or an integer, else
// into `halde`, which keeps the converted texts (its entries never move). Valid as long as
// the result and the halde live.
namespace rohwerte {
// The long ways, kept out of line so that the short ones stay small where they are used.
[[gnu::noinline]] inline std::string_view Umgewandelt(const TFieldRef& f, std::deque<AnsiString>& halde) {
  return halde.emplace_back(f.AsString());
}
[[gnu::noinline]] inline int GanzzahlAllgemein(const TFieldRef& f) { return f.AsInteger(); }
}  // namespace rohwerte

inline std::string_view TextSicht(const TFieldRef& f, Rohart art, std::deque<AnsiString>& halde) {
  std::string_view raw;
  if (art == Rohart::Text || art == Rohart::Ganzzahl) {
    if (!Rohfeld(f).Roh(raw)) return {};
    if (art == Rohart::Ganzzahl || rohwerte::NurAscii(raw)) [[likely]]
      return raw;
  }
  return rohwerte::Umgewandelt(f, halde);
}

// AsInteger of the field.
inline int Ganzzahl(const TFieldRef& f, Rohart art) {
  std::string_view raw;
  int v = 0;
  if (art == Rohart::Ganzzahl) {
    if (!Rohfeld(f).Roh(raw)) return 0;
    if (rohwerte::KurzeZahl(raw, v)) [[likely]]
      return v;
  }
  return rohwerte::GanzzahlAllgemein(f);
}

// AsBoolean of the field.
inline bool Wahrheit(const TFieldRef& f, Rohart art) {
  if (art != Rohart::Wahrheit) return f.AsBoolean();
  std::string_view raw;
  return Rohfeld(f).Roh(raw) && raw == "t";
}
