// printf-style formatting checked at run time; numbers are written by to_chars, so no
// locale takes part. A format is read once. A line of texts, characters and plain whole
// numbers is measured, appended as blanks and its values copied into place; any other line
// is built in a buffer on the stack and goes into its string in one piece.
#include "Sprintf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Exceptions.h"

namespace {

struct Directive {
  bool left = false, zero = false, plus = false, space = false;
  std::size_t width = 0;
  long precision = -1;  // none
  int length = 0;        // count of 'l' modifiers
};

[[noreturn]] void Bad(std::string_view format) {
  throw EConvertError("Format '" + AnsiString(format) + "' invalid or incompatible with argument");
}

// The text of one call: on the stack while it fits, then appended to the string.
class Zeile {
 public:
  explicit Zeile(AnsiString& out) : out_(out) {}
  Zeile(const Zeile&) = delete;
  Zeile& operator=(const Zeile&) = delete;

  void Put(std::string_view s) {
    if (s.size() > kSize - n_) {
      Flush();
      if (s.size() > kSize) {
        out_.append(s);
        return;
      }
    }
    std::memcpy(buf_ + n_, s.data(), s.size());
    n_ += s.size();
  }
  void Put(char c) {
    if (n_ == kSize) Flush();
    buf_[n_++] = c;
  }
  void Fill(char c, std::size_t count) {
    if (count > kSize - n_) {
      Flush();
      if (count > kSize) {
        out_.append(count, c);
        return;
      }
    }
    std::memset(buf_ + n_, c, count);
    n_ += count;
  }
  void Flush() {
    out_.append(buf_, n_);
    n_ = 0;
  }

 private:
  static constexpr std::size_t kSize = 512;
  AnsiString& out_;
  char buf_[kSize];
  std::size_t n_ = 0;
};

// Pads `body` (after an optional sign or prefix `lead`) to the field width.
void Emit(Zeile& out, const Directive& dir, std::string_view lead, std::string_view body, bool zeroPad) {
  const std::size_t len = lead.size() + body.size();
  const std::size_t fill = dir.width > len ? dir.width - len : 0;
  if (dir.left) {
    out.Put(lead);
    out.Put(body);
    out.Fill(' ', fill);
  } else if (zeroPad) {
    out.Put(lead);
    out.Fill('0', fill);
    out.Put(body);
  } else {
    out.Fill(' ', fill);
    out.Put(lead);
    out.Put(body);
  }
}

std::string_view SignLead(const Directive& dir, bool negative) {
  if (negative) return "-";
  if (dir.plus) return "+";
  if (dir.space) return " ";
  return "";
}

// An int argument of %u or %x is read as the C function reads its unsigned int; with
// "l" modifiers the full 64 bits count.
unsigned long long AsUnsigned(long long v, const Directive& dir) {
  if (dir.length == 0 && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<unsigned>::max())
    return static_cast<unsigned>(v);
  return static_cast<unsigned long long>(v);
}

void Integer(Zeile& out, const Directive& dir, bool negative, unsigned long long v, int base, bool upper) {
  char buf[24];
  char* const end = std::to_chars(buf, buf + sizeof buf, v, base).ptr;
  if (upper)
    for (char* c = buf; c < end; ++c)
      if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  const std::string_view digits(buf, static_cast<std::size_t>(end - buf));
  if (dir.precision < 0) {
    Emit(out, dir, SignLead(dir, negative), digits, dir.zero);
    return;
  }
  // A precision gives the least number of digits; with 0 the value 0 has none.
  std::string padded(digits == "0" && dir.precision == 0 ? std::string_view() : digits);
  if (padded.size() < static_cast<std::size_t>(dir.precision))
    padded.insert(0, static_cast<std::size_t>(dir.precision) - padded.size(), '0');
  Emit(out, dir, SignLead(dir, negative), padded, false);
}

void Fixed(Zeile& out, const Directive& dir, double v) {
  const long prec = dir.precision < 0 ? 6 : dir.precision;
  const bool negative = std::signbit(v);
  const double mag = std::fabs(v);
  if (!std::isfinite(mag)) {
    Emit(out, dir, SignLead(dir, negative && !std::isnan(v)), std::isnan(v) ? "nan" : "inf", false);
    return;
  }
  // Correctly rounded from the exact binary value, as the C function writes it.
  std::string buf(static_cast<std::size_t>(prec) + 330, '\0');
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), mag, std::chars_format::fixed,
                               static_cast<int>(prec));
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  Emit(out, dir, SignLead(dir, negative), buf, dir.zero);
}

}  // namespace

namespace {

// A format read once: each directive with the text before it, then the text after the
// last one (a step without conversion).
struct Schritt {
  std::size_t textAnfang = 0, textLaenge = 0;
  bool textBlank = false;  // the text is blanks only
  Directive dir;
  char conv = 0;  // 0: no directive; '%': a percent sign
};

// One field of a simple format, with the text before it: everything the line writer needs,
// read from the format once.
struct Feld {
  std::uint32_t textAnfang = 0;  // in Vorlage::texte
  std::uint32_t textLaenge = 0;
  std::size_t breite = 0;         // field width; 0 for the step after the last field
  std::size_t hoechstens = 0;     // longest value of a "%s" (its precision), else unlimited
  char art = 0;                   // 's', 'd' ('i' too), 'c'; 0 for the text after the last field
  bool links = false;
  bool textBlank = false;         // the text is blanks only (the line starts as blanks)
};

struct Vorlage {
  std::string format;
  std::vector<Schritt> schritte;
  // Only texts, percent signs, characters and plain whole numbers in fields padded with
  // blanks: the line can be measured first and written in place.
  bool einfach = false;
  // A simple format as fields, the last one only the text after the last directive; their
  // texts, each "%%" already a percent sign.
  std::string texte;
  std::vector<Feld> felder;
  bool textBlank = false;  // all texts are blanks
  bool nurTexte = false;   // every field a "%s" without precision
};

constexpr std::size_t kEinfachSchritte = 32;

bool Einfach(const std::vector<Schritt>& schritte) {
  if (schritte.size() > kEinfachSchritte) return false;
  for (const Schritt& s : schritte) {
    const Directive& d = s.dir;
    switch (s.conv) {
      case 0: case '%': case 's': case 'c': break;
      case 'd': case 'i':
        if (d.precision >= 0 || d.zero || d.plus || d.space) return false;
        break;
      default: return false;
    }
  }
  return true;
}

// The fields of a simple format: a percent sign joins the text of the next field.
void Felder(std::string_view format, Vorlage& v) {
  v.texte.clear();
  v.felder.clear();
  Feld f;
  for (const Schritt& s : v.schritte) {
    v.texte.append(format.substr(s.textAnfang, s.textLaenge));
    if (s.conv == '%') {
      v.texte.push_back('%');
      continue;
    }
    f.textLaenge = static_cast<std::uint32_t>(v.texte.size() - f.textAnfang);
    const std::string_view text(v.texte.data() + f.textAnfang, f.textLaenge);
    f.textBlank = text.find_first_not_of(' ') == std::string_view::npos;
    f.art = s.conv == 'i' ? 'd' : s.conv;
    f.breite = s.conv == 0 ? 0 : s.dir.width;
    f.links = s.dir.left;
    f.hoechstens = s.conv == 's' && s.dir.precision >= 0 ? static_cast<std::size_t>(s.dir.precision)
                                                         : std::numeric_limits<std::size_t>::max();
    v.felder.push_back(f);
    f = Feld();
    f.textAnfang = static_cast<std::uint32_t>(v.texte.size());
  }
  v.textBlank = v.texte.find_first_not_of(' ') == std::string::npos;
  v.nurTexte = std::all_of(v.felder.begin(), v.felder.end() - 1, [](const Feld& feld) {
    return feld.art == 's' && feld.hoechstens == std::numeric_limits<std::size_t>::max();
  });
}

void Lies(std::string_view format, std::vector<Schritt>& schritte) {
  schritte.clear();
  const char* const anfang = format.data();
  const char* p = anfang;
  const char* const end = p + format.size();
  for (;;) {
    Schritt s;
    const char* lit = p;
    while (p < end && *p != '%') ++p;
    s.textAnfang = static_cast<std::size_t>(lit - anfang);
    s.textLaenge = static_cast<std::size_t>(p - lit);
    s.textBlank = std::all_of(lit, p, [](char c) { return c == ' '; });
    if (p == end) {
      schritte.push_back(s);
      return;
    }
    if (++p == end) Bad(format);
    if (*p == '%') {
      s.conv = '%';
      ++p;
      schritte.push_back(s);
      continue;
    }
    Directive& dir = s.dir;
    for (; p < end; ++p) {
      const char f = *p;
      if (f == '-') dir.left = true;
      else if (f == '0') dir.zero = true;
      else if (f == '+') dir.plus = true;
      else if (f == ' ') dir.space = true;
      else break;
    }
    auto number = [&]() {
      std::size_t v = 0;
      while (p < end && *p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<std::size_t>(*p++ - '0');
        if (v > 100000) Bad(format);  // no field of this library is that wide
      }
      return v;
    };
    dir.width = number();
    if (p < end && *p == '.') {
      ++p;
      dir.precision = static_cast<long>(number());
    }
    while (p < end && (*p == 'l' || *p == 'h')) {
      if (*p == 'l') ++dir.length;
      ++p;
    }
    if (p == end) Bad(format);
    s.conv = *p++;
    switch (s.conv) {
      case 's': case 'd': case 'i': case 'u': case 'x': case 'X': case 'c': case 'f': case 'F': break;
      default: Bad(format);
    }
    schritte.push_back(s);
  }
}

// The formats of the tables are few and used for line after line: each is read once,
// found again by where its text lies and what it says (the text is compared on every call,
// so a format built in a buffer that is used again is never mistaken for an earlier one).
// A format's address chooses a set of four places; a new format takes the place in its set
// that was used least recently, so that two formats in turn never read each other out.
// The library runs on its host's thread, one call at a time, so its formats share one table.
struct Eintrag {
  const char* daten = nullptr;
  std::uint64_t benutzt = 0;  // the call that used it last
  Vorlage vorlage;
};
constexpr std::size_t kWege = 4;
// Made when the library is loaded, so that no call asks whether it is made yet (not
// constinit: with some compilers and standard libraries an empty std::string is no
// constant).
std::array<Eintrag, 256> cache;
constinit std::uint64_t aufrufe = 0;

const Vorlage& Gelesen(std::string_view format) {
  ++aufrufe;
  // The address spread over the sets by a multiplicative hash: formats that lie close
  // together in the program's data fall into different sets.
  const auto adresse = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(format.data()));
  Eintrag* const satz = &cache[static_cast<std::size_t>((adresse * 0x9E3779B97F4A7C15ull) >> 58) * kWege];
  Eintrag* alt = satz;
  for (std::size_t w = 0; w < kWege; ++w) {
    Eintrag& e = satz[w];
    if (e.daten == format.data()) {
      const std::string& bekannt = e.vorlage.format;
      if (bekannt.size() == format.size() &&
          (format.empty() || std::memcmp(bekannt.data(), format.data(), format.size()) == 0)) {
        e.benutzt = aufrufe;
        return e.vorlage;
      }
      // The same place with another text: this entry is out of date.
      alt = &e;
      break;
    }
    if (e.benutzt < alt->benutzt) alt = &e;
  }
  Eintrag& e = *alt;
  e.daten = nullptr;
  e.benutzt = 0;
  Lies(format, e.vorlage.schritte);
  e.vorlage.format.assign(format);
  e.vorlage.einfach = Einfach(e.vorlage.schritte);
  if (e.vorlage.einfach) Felder(format, e.vorlage);
  e.daten = format.data();
  e.benutzt = aufrufe;
  return e.vorlage;
}

// Copies of a few bytes without a call: two overlapping stores of the first and the last
// bytes, as the library's copy does inside.
inline void Kopiere(char* ziel, const char* quelle, std::size_t n) {
  if (n >= 16) {
    std::memcpy(ziel, quelle, n);
  } else if (n >= 8) {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, quelle, 8);
    std::memcpy(&b, quelle + n - 8, 8);
    std::memcpy(ziel, &a, 8);
    std::memcpy(ziel + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, quelle, 4);
    std::memcpy(&b, quelle + n - 4, 4);
    std::memcpy(ziel, &a, 4);
    std::memcpy(ziel + n - 4, &b, 4);
  } else if (n != 0) {
    // One to three bytes: the first, the middle and the last.
    ziel[0] = quelle[0];
    ziel[n / 2] = quelle[n / 2];
    ziel[n - 1] = quelle[n - 1];
  }
}

// A simple format: every field measured, the line made of blanks at its full length,
// then the texts copied into it. False, with nothing written, for any other format.
// A simple format of texts only ("%-10s %8s %s"): the values are read from the arguments
// twice, to measure the line and to write it, and need no copy of their own.
// `platz(laenge)` answers where the line goes, `laenge` blanks, or nullptr when there is no
// room for it: then nothing is written.
template <typename Platz>
void SchreibeTexte(Platz&& platz, std::string_view format, const Vorlage& v, std::span<const SprintfArg> args) {
  const Feld* const felder = v.felder.data();
  const std::size_t n = v.felder.size() - 1;
  if (args.size() < n) Bad(format);
  // The values as read while measuring: the second pass needs no look at the arguments.
  // Plain pointers, set below, so that the array costs nothing.
  const std::string_view* werte[kEinfachSchritte];
  std::size_t laenge = v.texte.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto* t = std::get_if<std::string_view>(&args[i]);
    if (!t) Bad(format);
    werte[i] = t;
    laenge += std::max(felder[i].breite, t->size());
  }
  char* ziel = platz(laenge);
  if (ziel == nullptr) return;
  const char* const texte = v.texte.data();
  for (std::size_t i = 0; i < n; ++i) {
    const Feld& f = felder[i];
    const std::string_view t = *werte[i];
    if (!f.textBlank) Kopiere(ziel, texte + f.textAnfang, f.textLaenge);
    ziel += f.textLaenge;
    const std::size_t fill = f.breite > t.size() ? f.breite - t.size() : 0;
    Kopiere(f.links ? ziel : ziel + fill, t.data(), t.size());
    ziel += fill + t.size();
  }
  const Feld& schluss = felder[n];
  if (!schluss.textBlank) Kopiere(ziel, texte + schluss.textAnfang, schluss.textLaenge);
}

template <typename Platz>
bool SchreibeEinfach(Platz&& platz, std::string_view format, const Vorlage& v, std::span<const SprintfArg> args) {
  if (!v.einfach) return false;
  if (v.nurTexte) {
    SchreibeTexte(platz, format, v, args);
    return true;
  }
  // The value of each field and where it and the text before it go in the line; plain
  // members, set below, so that the array costs nothing.
  struct Wert {
    const char* daten;
    std::size_t laenge;
    std::size_t textZiel, wertZiel;
    char zahl[24];
  };
  Wert werte[kEinfachSchritte];
  const Feld* const felder = v.felder.data();
  // The last step has no field: its text ends the line.
  const std::size_t n = v.felder.size() - 1;
  if (args.size() < n) Bad(format);
  std::size_t laenge = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Feld& f = felder[i];
    Wert& w = werte[i];
    const SprintfArg& a = args[i];
    if (f.art == 's') {
      const auto* t = std::get_if<std::string_view>(&a);
      if (!t) Bad(format);
      w.daten = t->data();
      w.laenge = std::min(t->size(), f.hoechstens);
    } else {
      const auto* z = std::get_if<long long>(&a);
      if (!z) Bad(format);
      w.daten = w.zahl;
      if (f.art == 'c') {
        w.zahl[0] = static_cast<char>(static_cast<unsigned char>(*z & 0xFF));
        w.laenge = 1;
      } else {
        char* p = w.zahl;
        if (*z < 0) *p++ = '-';
        const auto mag = static_cast<unsigned long long>(*z);
        p = std::to_chars(p, w.zahl + sizeof w.zahl, *z < 0 ? 0 - mag : mag).ptr;
        w.laenge = static_cast<std::size_t>(p - w.zahl);
      }
    }
    // A value wider than its field widens it; a narrower one has blanks before or after.
    const std::size_t breite = std::max(f.breite, w.laenge);
    w.textZiel = laenge;
    laenge += f.textLaenge;
    w.wertZiel = laenge + (f.links ? 0 : breite - w.laenge);
    laenge += breite;
  }
  const Feld& schluss = felder[n];
  const std::size_t schlussZiel = laenge;
  laenge += schluss.textLaenge;
  char* const zeile = platz(laenge);
  if (zeile == nullptr) return true;
  const char* const texte = v.texte.data();
  // The line is blanks already: blanks of the format need no copy.
  if (v.textBlank) {
    for (std::size_t i = 0; i < n; ++i) Kopiere(zeile + werte[i].wertZiel, werte[i].daten, werte[i].laenge);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const Feld& f = felder[i];
      const Wert& w = werte[i];
      if (!f.textBlank) Kopiere(zeile + w.textZiel, texte + f.textAnfang, f.textLaenge);
      Kopiere(zeile + w.wertZiel, w.daten, w.laenge);
    }
    if (!schluss.textBlank) Kopiere(zeile + schlussZiel, texte + schluss.textAnfang, schluss.textLaenge);
  }
  return true;
}

// Any other format, step by step.
void SchreibeAllgemein(AnsiString& text, std::string_view format, const Vorlage& v, std::span<const SprintfArg> args) {
  Zeile out(text);
  std::size_t next = 0;
  auto arg = [&]() -> const SprintfArg& {
    if (next >= args.size()) Bad(format);
    return args[next++];
  };
  for (const Schritt& s : v.schritte) {
    if (s.textLaenge != 0) out.Put(format.substr(s.textAnfang, s.textLaenge));
    const Directive& dir = s.dir;
    switch (s.conv) {
      case 0:
        break;
      case '%':
        out.Put('%');
        break;
      case 's': {
        const auto* a = std::get_if<std::string_view>(&arg());
        if (!a) Bad(format);
        std::string_view t = *a;
        if (dir.precision >= 0 && t.size() > static_cast<std::size_t>(dir.precision))
          t = t.substr(0, static_cast<std::size_t>(dir.precision));
        Emit(out, dir, "", t, false);
        break;
      }
      case 'd':
      case 'i': {
        const auto* a = std::get_if<long long>(&arg());
        if (!a) Bad(format);
        const bool negative = *a < 0;
        const unsigned long long mag = negative ? 0 - static_cast<unsigned long long>(*a)
                                                : static_cast<unsigned long long>(*a);
        Integer(out, dir, negative, mag, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const auto* a = std::get_if<long long>(&arg());
        if (!a) Bad(format);
        Directive unsignedDir = dir;
        unsignedDir.plus = unsignedDir.space = false;
        Integer(out, unsignedDir, false, AsUnsigned(*a, dir), s.conv == 'u' ? 10 : 16, s.conv == 'X');
        break;
      }
      case 'c': {
        const auto* a = std::get_if<long long>(&arg());
        if (!a) Bad(format);
        const char ch = static_cast<char>(static_cast<unsigned char>(*a & 0xFF));
        Emit(out, dir, "", std::string_view(&ch, 1), false);
        break;
      }
      default: {  // 'f', 'F'
        const auto* a = std::get_if<double>(&arg());
        if (!a) Bad(format);
        Fixed(out, dir, *a);
        break;
      }
    }
  }
  out.Flush();
}

}  // namespace

void SprintfAppend(AnsiString& text, std::string_view format, std::span<const SprintfArg> args) {
  const Vorlage& v = Gelesen(format);
  const auto platz = [&text](std::size_t laenge) {
    const std::size_t anfang = text.size();
    text.append(laenge, ' ');
    return text.data() + anfang;
  };
  if (!SchreibeEinfach(platz, format, v, args)) SchreibeAllgemein(text, format, v, args);
}

std::size_t SprintfZeileInRaum(char* ziel, std::size_t raum, std::string_view format, std::span<const SprintfArg> args) {
  const Vorlage& v = Gelesen(format);
  std::size_t laenge = 0;
  const auto platz = [ziel, raum, &laenge](std::size_t n) -> char* {
    laenge = n + 2;
    if (laenge > raum) return nullptr;
    ziel[n] = '\r';
    ziel[n + 1] = '\n';
    return ziel;
  };
  if (SchreibeEinfach(platz, format, v, args)) return laenge;
  AnsiString zeile;
  SchreibeAllgemein(zeile, format, v, args);
  laenge = zeile.size() + 2;
  if (laenge <= raum) {
    if (!zeile.empty()) std::memcpy(ziel, zeile.data(), zeile.size());
    ziel[zeile.size()] = '\r';
    ziel[zeile.size() + 1] = '\n';
  }
  return laenge;
}

AnsiString SprintfV(std::string_view format, std::span<const SprintfArg> args) {
  // The text goes into the string in one piece: one allocation of its own size.
  AnsiString out;
  SprintfAppend(out, format, args);
  return out;
}
