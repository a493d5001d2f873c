// The QR-code component: the symbol drawn module by module into a bitmap.
#include "platform/Barcode2D.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// The QR symbol (ISO/IEC 18004) of a text in byte mode at error correction M, the smallest
// version up to 13, as one byte per module (bit 0 the colour). The mask is chosen as
// libqrencode chooses it, the penalty of each of the eight masks computed its way, so
// that the symbol is module for module the one that library makes.
namespace qr {

constexpr int kMaxVersion = 13;

// Per version (index 1 .. 13) at level M: the data codewords, the blocks of the short
// group and of the long one (one data codeword more), and the ECC codewords per block.
struct Bloecke {
  int daten;
  int kurz;
  int lang;
  int ecc;
};
constexpr std::array<Bloecke, kMaxVersion + 1> kBloecke{{
    {0, 0, 0, 0},
    {16, 1, 0, 10},
    {28, 1, 0, 16},
    {44, 1, 0, 26},
    {64, 2, 0, 18},
    {86, 2, 0, 24},
    {108, 4, 0, 16},
    {124, 4, 0, 18},
    {154, 2, 2, 22},
    {182, 3, 2, 22},
    {216, 4, 1, 26},
    {254, 1, 4, 30},
    {290, 6, 2, 22},
    {334, 8, 1, 22},
}};

// The centres of the alignment patterns per version (index 1 .. 13); 0 ends a list.
constexpr std::array<std::array<int, 3>, kMaxVersion + 1> kAusrichtung{{
    {0, 0, 0},   {0, 0, 0},   {6, 18, 0},  {6, 22, 0},  {6, 26, 0},  {6, 30, 0},  {6, 34, 0},
    {6, 22, 38}, {6, 24, 42}, {6, 26, 46}, {6, 28, 50}, {6, 30, 54}, {6, 32, 58}, {6, 34, 62},
}};

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1.
struct Galois {
  std::array<std::uint8_t, 512> exp{};
  std::array<int, 256> log{};
  constexpr Galois() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x);
      log[static_cast<std::size_t>(x)] = i;
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
    for (int i = 255; i < 512; ++i) exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i - 255)];
  }
  std::uint8_t Mal(std::uint8_t a, std::uint8_t b) const {
    if (a == 0 || b == 0) return 0;
    return exp[static_cast<std::size_t>(log[a] + log[b])];
  }
};
constexpr Galois kGf;

// The Reed-Solomon ECC codewords of one block.
void Ecc(const std::uint8_t* daten, int n, int eccLaenge, std::uint8_t* ecc) {
  // The generator (x - a^0) ... (x - a^(eccLaenge-1)), highest coefficient (1) left out,
  // then as logarithms, -1 for a coefficient 0.
  std::array<std::uint8_t, 32> gen{};
  gen[static_cast<std::size_t>(eccLaenge - 1)] = 1;
  std::uint8_t wurzel = 1;
  for (int i = 0; i < eccLaenge; ++i) {
    for (int j = 0; j < eccLaenge; ++j) {
      gen[static_cast<std::size_t>(j)] = kGf.Mal(gen[static_cast<std::size_t>(j)], wurzel);
      if (j + 1 < eccLaenge) gen[static_cast<std::size_t>(j)] ^= gen[static_cast<std::size_t>(j + 1)];
    }
    wurzel = kGf.Mal(wurzel, 0x02);
  }
  std::array<int, 32> genLog{};
  for (int j = 0; j < eccLaenge; ++j) {
    const std::uint8_t g = gen[static_cast<std::size_t>(j)];
    genLog[static_cast<std::size_t>(j)] = g == 0 ? -1 : kGf.log[g];
  }
  std::array<std::uint8_t, 33> rest{};
  for (int i = 0; i < n; ++i) {
    const std::uint8_t faktor = daten[i] ^ rest[0];
    std::copy_n(rest.begin() + 1, eccLaenge, rest.begin());
    rest[static_cast<std::size_t>(eccLaenge)] = 0;
    if (faktor == 0) continue;
    const int l = kGf.log[faktor];
    for (int j = 0; j < eccLaenge; ++j)
      if (const int g = genLog[static_cast<std::size_t>(j)]; g >= 0)
        rest[static_cast<std::size_t>(j)] ^= kGf.exp[static_cast<std::size_t>(g + l)];
  }
  std::copy_n(rest.begin(), eccLaenge, ecc);
}

}  // namespace qr
namespace qr {

// A row (or column) of up to 128 modules as bits, module x in bit x.
struct Zeile {
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;
};
constexpr Zeile operator^(Zeile a, Zeile b) { return {a.lo ^ b.lo, a.hi ^ b.hi}; }
constexpr Zeile operator&(Zeile a, Zeile b) { return {a.lo & b.lo, a.hi & b.hi}; }
constexpr Zeile operator~(Zeile a) { return {~a.lo, ~a.hi}; }
// Module x + 1 in bit x.
constexpr Zeile Naechstes(Zeile a) { return {(a.lo >> 1) | (a.hi << 63), a.hi >> 1}; }
// Module x - 1 in bit x.
constexpr Zeile Vorheriges(Zeile a) { return {a.lo << 1, (a.hi << 1) | (a.lo >> 63)}; }
constexpr void SetzeBit(Zeile& z, int x) {
  if (x < 64) z.lo |= std::uint64_t{1} << x;
  else z.hi |= std::uint64_t{1} << (x - 64);
}
constexpr bool Bit(const Zeile& z, int x) { return ((x < 64 ? z.lo >> x : z.hi >> (x - 64)) & 1) != 0; }
// The modules 0 .. n-1.
constexpr Zeile Erste(int n) {
  if (n <= 0) return {};
  if (n < 64) return {(std::uint64_t{1} << n) - 1, 0};
  if (n == 64) return {~std::uint64_t{0}, 0};
  return {~std::uint64_t{0}, (std::uint64_t{1} << (n - 64)) - 1};
}
// The modules set; counted by halves, quarters and so on, which is as fast as the
// processor's own count where the target does not promise one.
inline int Bits(std::uint64_t v) {
  v -= (v >> 1) & 0x5555555555555555u;
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((v * 0x0101010101010101u) >> 56);
}
inline int Anzahl(const Zeile& z) { return Bits(z.lo) + (z.hi != 0 ? Bits(z.hi) : 0); }

// Whether mask `maske` turns the module in column x, row y.
constexpr bool Umkehren(int maske, int x, int y) {
  switch (maske) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (y / 2 + x / 3) % 2 == 0;
    case 5: return (x * y) % 2 + (x * y) % 3 == 0;
    case 6: return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default: return ((x * y) % 3 + (x + y) % 2) % 2 == 0;
  }
}

// The modules each mask turns, by row (rows y and y + 12 alike) and by column (columns x
// and x + 12 alike).
struct Maskenmuster {
  std::array<std::array<Zeile, 12>, 8> zeilen{};
  std::array<std::array<Zeile, 12>, 8> spalten{};
  constexpr Maskenmuster() {
    for (int m = 0; m < 8; ++m)
      for (int r = 0; r < 12; ++r)
        for (int i = 0; i < 128; ++i) {
          if (Umkehren(m, i, r)) SetzeBit(zeilen[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)], i);
          if (Umkehren(m, r, i)) SetzeBit(spalten[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)], i);
        }
  }
};
constexpr Maskenmuster kMasken;

// The places of the format information's 15 bits, each twice: beside the top left finder
// bits 0-5 down column 8, 6-7 skipping the timing row, 8 on row 8 left of column 8, 9-14
// along row 8 to the left, skipping column 6; the copy bits 0-7 along row 8 from the
// right edge, 8-14 down column 8 to the bottom.
template <typename F>
void FormatStellen(int breite, int bits, F&& stelle) {
  for (int i = 0; i < 15; ++i) {
    const bool d = ((bits >> i) & 1) != 0;
    if (i < 6) stelle(8, i, d);
    else if (i < 8) stelle(8, i + 1, d);
    else if (i == 8) stelle(7, 8, d);
    else stelle(14 - i, 8, d);
    if (i < 8) stelle(breite - 1 - i, 8, d);
    else stelle(8, breite - 15 + i, d);
  }
}

// The format information of level M (indicator 00) and a mask.
constexpr int FormatBits(int maske) {
  int rest = maske;
  for (int i = 0; i < 10; ++i) rest = (rest << 1) ^ ((rest >> 9) * 0x537);
  return ((maske << 10) | rest) ^ 0x5412;
}

// The run lengths of a row of `breite` modules as libqrencode lists them: a row that
// begins dark begins with a -1, so that the dark runs have the odd places. Answers their
// number.
inline int Laengen(const Zeile& z, int breite, int* l) {
  int n = 0;
  if (z.lo & 1) l[n++] = -1;
  // Bit x: module x differs from module x + 1, a run ends at x.
  const Zeile enden = (z ^ Naechstes(z)) & Erste(breite - 1);
  int anfang = 0;
  for (std::uint64_t t = enden.lo; t != 0; t &= t - 1) {
    const int x = std::countr_zero(t);
    l[n++] = x + 1 - anfang;
    anfang = x + 1;
  }
  for (std::uint64_t t = enden.hi; t != 0; t &= t - 1) {
    const int x = 64 + std::countr_zero(t);
    l[n++] = x + 1 - anfang;
    anfang = x + 1;
  }
  l[n++] = breite - anfang;
  return n;
}

// Bit 0 the colour, kFunktion for the modules of the finder, timing and alignment
// patterns, the format and version information and the dark module, which no mask changes.
constexpr std::uint8_t kFunktion = 0x80;

class Symbol {
 public:
  explicit Symbol(int version) : version_(version), breite_(17 + 4 * version), m_(Flaeche(), 0) {
    Muster();
  }
  int Breite() const { return breite_; }
  const std::vector<std::uint8_t>& Module() const { return m_; }

  // The codewords along the zigzag from the bottom right corner, most significant bit
  // first; the modules left over stay light.
  void Fuelle(const std::vector<std::uint8_t>& worte) {
    std::size_t bit = 0;
    const std::size_t bits = worte.size() * 8;
    bool aufwaerts = true;
    for (int rechts = breite_ - 1; rechts >= 1; rechts -= 2) {
      if (rechts == 6) rechts = 5;
      for (int k = 0; k < breite_; ++k) {
        const int y = aufwaerts ? breite_ - 1 - k : k;
        for (int x = rechts; x >= rechts - 1; --x) {
          std::uint8_t& m = At(x, y);
          if (m & kFunktion) continue;
          if (bit < bits) m = (worte[bit / 8] >> (7 - bit % 8)) & 1;
          ++bit;
        }
      }
      aufwaerts = !aufwaerts;
    }
  }

  // Applies the mask of the least penalty, with its format information. The penalties
  // are counted on the rows and columns as bits.
  void Maskiere() {
    const int w = breite_;
    std::array<Zeile, 128> daten{}, funktion{}, datenS{}, funktionS{};
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t m = At(x, y);
        if (m & 1) {
          SetzeBit(daten[static_cast<std::size_t>(y)], x);
          SetzeBit(datenS[static_cast<std::size_t>(x)], y);
        }
        if (m & kFunktion) {
          SetzeBit(funktion[static_cast<std::size_t>(y)], x);
          SetzeBit(funktionS[static_cast<std::size_t>(x)], y);
        }
      }
    const Zeile voll = Erste(w);
    int beste = 0;
    int wenigste = std::numeric_limits<int>::max();
    std::array<Zeile, 128> zeilen{}, spalten{};
    for (int maske = 0; maske < 8; ++maske) {
      const auto& mz = kMasken.zeilen[static_cast<std::size_t>(maske)];
      const auto& ms = kMasken.spalten[static_cast<std::size_t>(maske)];
      for (int i = 0; i < w; ++i) {
        const auto k = static_cast<std::size_t>(i);
        zeilen[k] = daten[k] ^ (mz[k % 12] & ~funktion[k] & voll);
        spalten[k] = datenS[k] ^ (ms[k % 12] & ~funktionS[k] & voll);
      }
      FormatStellen(w, FormatBits(maske), [&](int x, int y, bool d) {
        if (!d) return;
        SetzeBit(zeilen[static_cast<std::size_t>(y)], x);
        SetzeBit(spalten[static_cast<std::size_t>(x)], y);
      });
      int dunkel = 0;
      for (int i = 0; i < w; ++i) dunkel += Anzahl(zeilen[static_cast<std::size_t>(i)]);
      const int w2 = w * w;
      const int anteil = (200 * dunkel + w2) / w2 / 2;
      const int strafe = std::abs(anteil - 50) / 5 * 10 + Strafe(zeilen, spalten);
      if (strafe < wenigste) {
        wenigste = strafe;
        beste = maske;
      }
    }
    std::vector<std::uint8_t> ergebnis(m_.size());
    Maskiert(beste, ergebnis);
    FormatStellen(w, FormatBits(beste), [&](int x, int y, bool d) {
      ergebnis[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(kFunktion | (d ? 1 : 0));
    });
    m_ = std::move(ergebnis);
  }

 private:
  std::size_t Flaeche() const { return static_cast<std::size_t>(breite_) * static_cast<std::size_t>(breite_); }
  std::uint8_t& At(int x, int y) {
    return m_[static_cast<std::size_t>(y) * static_cast<std::size_t>(breite_) + static_cast<std::size_t>(x)];
  }
  void Setze(int x, int y, bool dunkel) { At(x, y) = static_cast<std::uint8_t>(kFunktion | (dunkel ? 1 : 0)); }

  void Finder(int x0, int y0) {
    for (int dy = -1; dy <= 7; ++dy)
      for (int dx = -1; dx <= 7; ++dx) {
        const int x = x0 + dx;
        const int y = y0 + dy;
        if (x < 0 || y < 0 || x >= breite_ || y >= breite_) continue;
        const int d = std::max(std::abs(dx - 3), std::abs(dy - 3));
        Setze(x, y, d != 2 && d != 4);
      }
  }

  void Muster() {
    Finder(0, 0);
    Finder(breite_ - 7, 0);
    Finder(0, breite_ - 7);
    for (int i = 8; i < breite_ - 8; ++i) {
      Setze(i, 6, i % 2 == 0);
      Setze(6, i, i % 2 == 0);
    }
    const auto& mitten = kAusrichtung[static_cast<std::size_t>(version_)];
    for (const int ay : mitten)
      for (const int ax : mitten) {
        if (ax == 0 || ay == 0) continue;
        const int letzte = breite_ - 7;
        if ((ax == 6 && ay == 6) || (ax == 6 && ay == letzte) || (ax == letzte && ay == 6)) continue;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) Setze(ax + dx, ay + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
      }
    // The format information's places, light until a mask is chosen, and the dark module.
    for (int i = 0; i <= 8; ++i) {
      if (i != 6) {
        Setze(8, i, false);
        Setze(i, 8, false);
      }
    }
    for (int i = 0; i < 8; ++i) {
      Setze(breite_ - 1 - i, 8, false);
      Setze(8, breite_ - 1 - i, false);
    }
    Setze(8, breite_ - 8, true);
    if (version_ >= 7) {
      int rest = version_;
      for (int i = 0; i < 12; ++i) rest = (rest << 1) ^ ((rest >> 11) * 0x1F25);
      const int bits = version_ << 12 | rest;
      for (int i = 0; i < 18; ++i) {
        const bool dunkel = ((bits >> i) & 1) != 0;
        Setze(breite_ - 11 + i % 3, i / 3, dunkel);
        Setze(i / 3, breite_ - 11 + i % 3, dunkel);
      }
    }
  }

  // The symbol with mask `maske` into `ziel`.
  void Maskiert(int maske, std::vector<std::uint8_t>& ziel) const {
    std::size_t i = 0;
    for (int y = 0; y < breite_; ++y)
      for (int x = 0; x < breite_; ++x, ++i) {
        std::uint8_t m = m_[i];
        if (!(m & kFunktion) && Umkehren(maske, x, y)) m ^= 1;
        ziel[i] = m;
      }
  }

  // The penalty of rows and columns as libqrencode counts it: runs of five or more of one
  // colour, 2 x 2 blocks of one colour, and dark-light-dark-dark-dark-light-dark runs in
  // the ratio 1:1:3:1:1 with a light run of at least four times the unit before or after.
  int Strafe(const std::array<Zeile, 128>& zeilen, const std::array<Zeile, 128>& spalten) const {
    const int w = breite_;
    int strafe = 0;
    // A 2 x 2 block at x, x + 1 of rows y - 1 and y.
    const Zeile links = Erste(w - 1);
    for (int y = 1; y < w; ++y) {
      const Zeile a = zeilen[static_cast<std::size_t>(y - 1)];
      const Zeile b = zeilen[static_cast<std::size_t>(y)];
      strafe += 3 * Anzahl(~(a ^ Naechstes(a)) & ~(b ^ Naechstes(b)) & ~(a ^ b) & links);
    }
    // A run of L >= 5 modules of one colour costs 3 + (L - 5): it has L - 4 places where
    // five modules of one colour begin, and one place where the first of them begins.
    const auto lang = [&](const Zeile& z) {
      const Zeile gleich = ~(z ^ Naechstes(z)) & links;
      const Zeile zwei = gleich & Naechstes(gleich);
      const Zeile fuenf = zwei & Naechstes(Naechstes(zwei));
      return Anzahl(fuenf) + 2 * Anzahl(fuenf & ~Vorheriges(fuenf));
    };
    std::array<int, 130> l{};
    for (int i = 0; i < w; ++i) {
      const Zeile& z = zeilen[static_cast<std::size_t>(i)];
      const Zeile& sp = spalten[static_cast<std::size_t>(i)];
      strafe += lang(z) + Finderartige(l.data(), Laengen(z, w, l.data()));
      strafe += lang(sp) + Finderartige(l.data(), Laengen(sp, w, l.data()));
    }
    return strafe;
  }

  // The finder-like runs among the run lengths `l` of a row: a dark run (odd place) of
  // three units with light, then dark runs of one unit on either side, and a light run of
  // four units or the end of the list beyond them on one side.
  static int Finderartige(const int* l, int n) {
    int strafe = 0;
    for (int i = 3; i < n - 2; i += 2) {
      const int f = l[i - 1];
      if (l[i] != 3 * f || l[i - 2] != f || l[i + 1] != f || l[i + 2] != f) continue;
      if (i == 3 || l[i - 3] >= 4 * f) strafe += 40;
      else if (i + 4 >= n || l[i + 3] >= 4 * f) strafe += 40;
    }
    return strafe;
  }

  int version_;
  int breite_;
  std::vector<std::uint8_t> m_;
};

// The smallest version up to kMaxVersion that holds `n` bytes in byte mode, else 0.
int Version(std::size_t n) {
  for (int v = 1; v <= kMaxVersion; ++v) {
    const std::size_t laengenBits = v < 10 ? 8 : 16;
    if (4 + laengenBits + 8 * n <= static_cast<std::size_t>(kBloecke[static_cast<std::size_t>(v)].daten) * 8) return v;
  }
  return 0;
}

// The symbol of `text` (not empty, version(text.size()) != 0).
Symbol Kodiere(std::string_view text, int version) {
  const Bloecke& b = kBloecke[static_cast<std::size_t>(version)];
  // The data codewords: mode 0100, the length, the bytes, up to four zero bits, zero bits
  // to the byte, then 0xEC and 0x11 in turn.
  std::vector<std::uint8_t> daten;
  daten.reserve(static_cast<std::size_t>(b.daten));
  std::uint32_t puffer = 0;
  int bits = 0;
  const auto haenge = [&](std::uint32_t wert, int laenge) {
    puffer = (puffer << laenge) | wert;
    bits += laenge;
    while (bits >= 8) {
      bits -= 8;
      daten.push_back(static_cast<std::uint8_t>(puffer >> bits));
    }
    puffer &= (1u << bits) - 1;
  };
  haenge(0x4, 4);
  haenge(static_cast<std::uint32_t>(text.size()), version < 10 ? 8 : 16);
  for (const char c : text) haenge(static_cast<unsigned char>(c), 8);
  const std::size_t frei = static_cast<std::size_t>(b.daten) * 8 - (daten.size() * 8 + static_cast<std::size_t>(bits));
  haenge(0, static_cast<int>(std::min<std::size_t>(4, frei)));
  if (bits > 0) haenge(0, 8 - bits);
  for (std::uint8_t pad = 0xEC; daten.size() < static_cast<std::size_t>(b.daten); pad ^= 0xEC ^ 0x11)
    daten.push_back(pad);

  // The blocks, the short ones first, and their codewords interleaved: the data words
  // column by column, then the ECC words.
  const int bloecke = b.kurz + b.lang;
  const int kurzLaenge = b.daten / bloecke;
  std::vector<std::uint8_t> ecc(static_cast<std::size_t>(bloecke * b.ecc));
  std::vector<int> anfang(static_cast<std::size_t>(bloecke) + 1);
  for (int k = 0; k < bloecke; ++k) {
    const int laenge = kurzLaenge + (k >= b.kurz ? 1 : 0);
    anfang[static_cast<std::size_t>(k) + 1] = anfang[static_cast<std::size_t>(k)] + laenge;
    Ecc(daten.data() + anfang[static_cast<std::size_t>(k)], laenge, b.ecc,
        ecc.data() + static_cast<std::size_t>(k * b.ecc));
  }
  std::vector<std::uint8_t> worte;
  worte.reserve(daten.size() + ecc.size());
  for (int i = 0; i <= kurzLaenge; ++i)
    for (int k = 0; k < bloecke; ++k)
      if (anfang[static_cast<std::size_t>(k)] + i < anfang[static_cast<std::size_t>(k) + 1])
        worte.push_back(daten[static_cast<std::size_t>(anfang[static_cast<std::size_t>(k)] + i)]);
  for (int i = 0; i < b.ecc; ++i)
    for (int k = 0; k < bloecke; ++k) worte.push_back(ecc[static_cast<std::size_t>(k * b.ecc + i)]);

  Symbol s(version);
  s.Fuelle(worte);
  s.Maskiere();
  return s;
}

}  // namespace qr

TBarcode2D_QRCode* g_giroCodeKomponente = nullptr;

}  // namespace

void TBarcode2D_QRCode::SetBarcode(const AnsiString& text) {
  barcode_ = text;
  if (Image == nullptr) return;
  if (text.empty()) throw EInvalidGraphic("QR code: no text to encode");
  static_assert(MaxVersion == qr::kMaxVersion);
  const int version = qr::Version(text.size());
  if (version == 0)
    throw EInvalidGraphic("QR code: the text of " + IntToStr(static_cast<long long>(text.size())) +
                          " bytes needs a version above " + IntToStr(MaxVersion));
  const qr::Symbol code = qr::Kodiere(text, version);

  const int module = code.Breite();
  const int seite = (module + 2 * QuietZone) * ModulePixel;
  TBitmap& bild = Image->Picture.Bitmap;
  bild.SetSize(0, 0);
  bild.SetSize(seite, seite);  // all white
  bild.PixelsPerMetre = PixelsPerMetre;
  // Each row of modules is drawn into its first row of pixels, the dark modules that touch
  // as one run, and that row is copied into the others.
  const std::uint8_t* zeile = code.Module().data();
  for (int y = 0; y < module; ++y, zeile += module) {
    const int top = (y + QuietZone) * ModulePixel;
    TColor* const pixel = bild.ScanLine(top);
    for (int x = 0; x < module;) {
      if ((zeile[x] & 1) == 0) {
        ++x;
        continue;
      }
      const int von = x;
      while (x < module && (zeile[x] & 1) != 0) ++x;
      std::fill(pixel + (von + QuietZone) * ModulePixel, pixel + (x + QuietZone) * ModulePixel, clBlack);
    }
    for (int k = 1; k < ModulePixel; ++k) std::copy_n(pixel, seite, bild.ScanLine(top + k));
  }
}

TBarcode2D_QRCode* GiroCodeKomponente() { return g_giroCodeKomponente; }

void SetGiroCodeKomponente(TBarcode2D_QRCode* komponente) { g_giroCodeKomponente = komponente; }
