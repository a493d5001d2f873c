// printf-style formatting with the C conventions the table formats use ("%-41s", "%9s",
// "%3d", "%5.2f", "%c", "%%"), independent of any locale: "%f" writes a decimal point.
// Widths and precisions count CP1252 bytes; a longer value widens the field, nothing is cut
// except by a precision on "%s". Arguments are checked against the conversions at run
// time: a mismatch or a missing argument raises EConvertError, never undefined behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "AnsiString.h"

using SprintfArg = std::variant<long long, double, std::string_view>;

// Appends the formatted text to `out`: a line can be built in a buffer that is reused.
void SprintfAppend(AnsiString& out, std::string_view format, std::span<const SprintfArg> args);
AnsiString SprintfV(std::string_view format, std::span<const SprintfArg> args);
// The same line followed by CR LF, written to `ziel` when it fits into its `raum` bytes,
// which are blanks: answers the length of line and CR LF, and writes nothing when that is
// more than `raum`. Raises as SprintfAppend does, before anything is written.
std::size_t SprintfZeileInRaum(char* ziel, std::size_t raum, std::string_view format, std::span<const SprintfArg> args);

namespace sprintf_detail {
inline SprintfArg Arg(const AnsiString& s) { return std::string_view(s); }
inline SprintfArg Arg(const char* s) { return std::string_view(s); }
inline SprintfArg Arg(std::string_view s) { return s; }
inline SprintfArg Arg(char c) { return static_cast<long long>(static_cast<unsigned char>(c)); }
inline SprintfArg Arg(double d) { return d; }
inline SprintfArg Arg(long double d) { return static_cast<double>(d); }
inline SprintfArg Arg(float d) { return static_cast<double>(d); }
template <typename T>
  requires std::is_integral_v<T>
inline SprintfArg Arg(T v) { return static_cast<long long>(v); }
}  // namespace sprintf_detail

// The arguments stay on the stack; only the text is allocated.
template <typename... Args>
AnsiString Sprintf(std::string_view format, const Args&... args) {
  const std::array<SprintfArg, sizeof...(Args)> a{sprintf_detail::Arg(args)...};
  return SprintfV(format, a);
}

template <typename... Args>
void SprintfAppend(AnsiString& out, std::string_view format, const Args&... args) {
  const std::array<SprintfArg, sizeof...(Args)> a{sprintf_detail::Arg(args)...};
  SprintfAppend(out, format, std::span<const SprintfArg>(a));
}

// A line format of plain text fields only ("%s", "%12s", "%-12s"), read when the program is
// compiled: `kTextZeile<"%-10s %9s">` holds the text before each field, its width and its
// side. A format with anything else ("%d", "%.3s", "%%", a lone '%') is no kTextZeile; it
// stays with Sprintf. Its line is the one Sprintf gives: a value narrower than its field is
// padded with blanks (before it, or after it for "%-"), a longer one widens the field.
namespace sprintf_detail {
template <std::size_t N>
struct FormatText {
  char s[N]{};
  consteval FormatText(const char (&t)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = t[i];
  }
  constexpr std::size_t size() const { return N - 1; }
};

// The number of fields of a plain text format, or -1 for any other format.
template <std::size_t N>
consteval int TextFelder(const FormatText<N>& f) {
  int felder = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f.s[i] != '%') continue;
    ++i;
    if (i < f.size() && f.s[i] == '-') ++i;
    if (i < f.size() && f.s[i] == '0') return -1;
    std::size_t breite = 0;
    while (i < f.size() && f.s[i] >= '0' && f.s[i] <= '9') {
      breite = breite * 10 + static_cast<std::size_t>(f.s[i] - '0');
      if (breite > 4096) return -1;
      ++i;
    }
    if (i >= f.size() || f.s[i] != 's') return -1;
    ++felder;
  }
  return felder;
}
}  // namespace sprintf_detail

// One field of a TextZeile: the text before it, its width and its side.
struct TextFeld {
  std::string_view vor;
  std::uint16_t breite = 0;
  bool links = false;
};

template <std::size_t K>
struct TextZeile {
  std::string_view format;  // the whole format, as Sprintf reads it
  std::array<TextFeld, K> felder{};
  std::string_view nach;  // the text after the last field
  std::size_t fest = 0;   // the length of all the text outside the fields
  // Appends the line of `werte` (K of them) to `out`, followed by CR LF when `zeilenende`:
  // made for this one format, with its texts and widths as constants.
  void (*anhaengen)(AnsiString& out, const std::string_view* werte, bool zeilenende) = nullptr;
  // Writes the line of `werte` followed by CR LF to `ziel` when it fits into its `raum`
  // bytes, which are blanks (the padding is not written again); answers the length of
  // line and CR LF, and writes nothing when that is more than `raum`.
  std::size_t (*schreiben)(char* ziel, std::size_t raum, const std::string_view* werte) = nullptr;
};

namespace sprintf_detail {
template <FormatText F>
consteval TextZeile<static_cast<std::size_t>(TextFelder(F))> LiesFelder() {
  TextZeile<static_cast<std::size_t>(TextFelder(F))> z;
  z.format = std::string_view(F.s, F.size());
  std::size_t anfang = 0, feld = 0;
  for (std::size_t i = 0; i < F.size(); ++i) {
    if (F.s[i] != '%') continue;
    TextFeld& f = z.felder[feld++];
    f.vor = std::string_view(F.s + anfang, i - anfang);
    z.fest += i - anfang;
    ++i;
    if (F.s[i] == '-') {
      f.links = true;
      ++i;
    }
    for (; F.s[i] != 's'; ++i) f.breite = static_cast<std::uint16_t>(f.breite * 10 + (F.s[i] - '0'));
    anfang = i + 1;
  }
  z.nach = std::string_view(F.s + anfang, F.size() - anfang);
  z.fest += F.size() - anfang;
  return z;
}
}  // namespace sprintf_detail

namespace sprintf_detail {
template <FormatText F>
concept TextFormat = TextFelder(F) >= 0;

// A short text copied without a call (the pieces of a table line are mostly a few bytes):
// two overlapping loads and stores cover every length up to 16, reading nothing outside.
[[gnu::always_inline]] inline void KurzKopieren(char* ziel, const char* q, std::size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(ziel, q, n);
      return;
    }
    std::uint64_t a, b;
    std::memcpy(&a, q, 8);
    std::memcpy(&b, q + n - 8, 8);
    std::memcpy(ziel, &a, 8);
    std::memcpy(ziel + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, q, 4);
    std::memcpy(&b, q + n - 4, 4);
    std::memcpy(ziel, &a, 4);
    std::memcpy(ziel + n - 4, &b, 4);
  } else if (n != 0) {
    ziel[0] = q[0];
    ziel[n / 2] = q[n / 2];
    ziel[n - 1] = q[n - 1];
  }
}

constexpr bool NurBlanks(std::string_view t) {
  for (const char c : t)
    if (c != ' ') return false;
  return true;
}

// The line writer of one format: the fields unrolled, each text between them a copy of a
// constant size (none for blanks: the line starts as blanks), each width a constant.
template <FormatText F>
struct Zeilenschreiber {
  static constexpr auto z = LiesFelder<F>();
  static constexpr std::size_t K = z.felder.size();

  template <std::size_t I>
  static char* Feld(char* ziel, std::string_view w) {
    constexpr TextFeld f = z.felder[I];
    if constexpr (!NurBlanks(f.vor)) std::memcpy(ziel, f.vor.data(), f.vor.size());
    ziel += f.vor.size();
    const std::size_t n = w.size();
    if constexpr (f.breite == 0) {
      KurzKopieren(ziel, w.data(), n);
      return ziel + n;
    } else {
      const std::size_t rand = n < f.breite ? f.breite - n : 0;
      KurzKopieren(f.links ? ziel : ziel + rand, w.data(), n);
      return ziel + n + rand;
    }
  }

  static std::size_t Laenge(const std::string_view* w) {
    return [w]<std::size_t... I>(std::index_sequence<I...>) {
      return (z.fest + ... + (w[I].size() > z.felder[I].breite ? w[I].size() : std::size_t{z.felder[I].breite}));
    }(std::make_index_sequence<K>{});
  }

  static std::size_t Schreiben(char* ziel, std::size_t raum, const std::string_view* w) {
    const std::size_t laenge = Laenge(w) + 2;
    if (laenge > raum) return laenge;
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((ziel = Feld<I>(ziel, w[I])), ...); }(std::make_index_sequence<K>{});
    if constexpr (!NurBlanks(z.nach)) std::memcpy(ziel, z.nach.data(), z.nach.size());
    ziel += z.nach.size();
    ziel[0] = '\r';
    ziel[1] = '\n';
    return laenge;
  }

  static void Anhaengen(AnsiString& out, const std::string_view* w, bool zeilenende) {
    const std::size_t laenge = Laenge(w);
    const std::size_t alt = out.size();
    // Blanks throughout: the padding of the fields is then written already.
    out.resize(alt + laenge + (zeilenende ? 2 : 0), ' ');
    char* ziel = out.data() + alt;
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((ziel = Feld<I>(ziel, w[I])), ...); }(std::make_index_sequence<K>{});
    if constexpr (!NurBlanks(z.nach)) std::memcpy(ziel, z.nach.data(), z.nach.size());
    if (zeilenende) {
      ziel += z.nach.size();
      ziel[0] = '\r';
      ziel[1] = '\n';
    }
  }
};

template <FormatText F>
consteval TextZeile<static_cast<std::size_t>(TextFelder(F))> LiesTextZeile() {
  auto z = LiesFelder<F>();
  z.anhaengen = &Zeilenschreiber<F>::Anhaengen;
  z.schreiben = &Zeilenschreiber<F>::Schreiben;
  return z;
}
}  // namespace sprintf_detail

template <sprintf_detail::FormatText F>
  requires sprintf_detail::TextFormat<F>
inline constexpr auto kTextZeile = sprintf_detail::LiesTextZeile<F>();

template <typename T>
concept TextWert = std::is_convertible_v<const T&, std::string_view>;

// The line Sprintf(z.format, werte...) gives.
template <std::size_t K, TextWert... A>
  requires(sizeof...(A) == K)
AnsiString Sprintf(const TextZeile<K>& z, const A&... werte) {
  const std::array<std::string_view, K> w{std::string_view(werte)...};
  AnsiString s;
  z.anhaengen(s, w.data(), false);
  return s;
}
