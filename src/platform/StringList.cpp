// TStringList: line list with the class library's text form and file loading.
#include "platform/StringList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/Files.h"

namespace {

[[noreturn]] void OutOfBounds(int index) {
  throw ERangeError("List index out of bounds (" + IntToStr(index) + ")");
}

[[noreturn]] void CannotOpen(const AnsiString& path, int err) {
  throw EInOutError("Cannot open file \"" + path + "\". " + std::strerror(err));
}

// UTF-16 code units to CP1252; what the code page lacks (and a broken pair) becomes '?'.
AnsiString Utf16ToCp1252(std::string_view bytes, bool bigEndian) {
  AnsiString out;
  out.reserve(bytes.size() / 2);
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
  };
  const auto put = [&](char32_t u) {
    const int c = cp1252::FromUnicode(u);
    out.push_back(c < 0 ? '?' : static_cast<char>(c));
  };
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    const char32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
      const char32_t lo = unit(i);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        i += 2;
        put(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        continue;
      }
    }
    put(u >= 0xD800 && u <= 0xDFFF ? char32_t{0xFFFD} : u);
  }
  if (i < bytes.size()) out.push_back('?');  // an odd byte at the end
  return out;
}

// Set when the store is gone: a list destroyed after it frees its room itself. Without a
// destructor, so it outlives the store.
constinit bool g_raumWeg = false;

// Room of the pieces of lists that are gone, kept for the next lists: a request builds its
// answer in the room the one before used, which the system has mapped already, instead of
// taking room anew (and faulting every page of it in) and giving it back at the end of
// every request. Blocks of the sizes kErstes << 0 .. kErstes << 8 (== kStueck) are kept, a
// few of each size and more of the largest. One store for the library, behind a lock (a
// request takes and gives back a few dozen blocks); a static object made at its first use,
// so that it goes with the library's other statics when the program ends or the library is
// unloaded.
class Raumvorrat {
 public:
  static constexpr int kGroessen = 9;

  Raumvorrat() = default;
  Raumvorrat(const Raumvorrat&) = delete;
  Raumvorrat& operator=(const Raumvorrat&) = delete;
  ~Raumvorrat() {
    const std::lock_guard<std::mutex> halt(sperre_);
    for (int g = 0; g < kGroessen; ++g)
      while (anzahl_[g] > 0) delete[] frei_[g][--anzahl_[g]];
    g_raumWeg = true;
  }

  // A kept block of the size `g`, or null.
  char* Nimm(int g) {
    const std::lock_guard<std::mutex> halt(sperre_);
    return anzahl_[g] > 0 ? frei_[g][--anzahl_[g]] : nullptr;
  }
  // Keeps a block of the size `g`; false when enough of its size are kept.
  bool Gib(int g, char* block) noexcept {
    const std::lock_guard<std::mutex> halt(sperre_);
    if (anzahl_[g] >= (g == kGroessen - 1 ? kPlaetze : 4)) return false;
    frei_[g][anzahl_[g]++] = block;
    return true;
  }

 private:
  static constexpr int kPlaetze = 16;
  std::mutex sperre_;
  std::array<std::array<char*, kPlaetze>, kGroessen> frei_{};
  std::array<int, kGroessen> anzahl_{};
};

Raumvorrat& Raum() {
  static Raumvorrat raum;
  return raum;
}

// A block of `kap` bytes of the kept size `g`.
char* RaumNehmen(int g, std::size_t kap) {
  char* const block = g_raumWeg ? nullptr : Raum().Nimm(g);
  return block != nullptr ? block : new char[kap];
}

// Keeps a block of the kept size `g`, or frees it.
void RaumGeben(int g, char* block) noexcept {
  if (g_raumWeg || !Raum().Gib(g, block)) delete[] block;
}

// The kept size of room `kap` is (kErstes << g), or -1.
int VorratsGroesse(std::size_t kap, std::size_t erstes, std::size_t groesstes) {
  if (kap < erstes || kap > groesstes || (kap & (kap - 1)) != 0) return -1;
  int g = 0;
  for (std::size_t k = erstes; k < kap; k <<= 1) ++g;
  return g;
}

}  // namespace

TStringList::Stueck::Stueck(std::size_t kap) : kapazitaet(kap) {
  static_assert((kStueck / kErstes) == (std::size_t{1} << (Raumvorrat::kGroessen - 1)));
  const int g = VorratsGroesse(kap, kErstes, kStueck);
  daten.reset(g < 0 ? new char[kap] : RaumNehmen(g, kap));
}

void TStringList::Stueck::Freigeben() noexcept {
  if (!daten) return;
  const int g = VorratsGroesse(kapazitaet, kErstes, kStueck);
  if (g < 0) {
    daten.reset();
  } else {
    RaumGeben(g, daten.release());
  }
}

TStringList::Stueck::Stueck(const Stueck& other)
    : daten(other.groesse == 0 ? nullptr : new char[other.groesse]),
      groesse(other.groesse),
      geblankt(other.groesse),
      kapazitaet(other.groesse) {
  if (groesse != 0) std::memcpy(daten.get(), other.daten.get(), groesse);
}

TStringList::Stueck& TStringList::Stueck::operator=(const Stueck& other) {
  if (this != &other) *this = Stueck(other);
  return *this;
}

TStringList::Stueck::Stueck(Stueck&& other) noexcept
    : daten(std::move(other.daten)),
      groesse(std::exchange(other.groesse, 0)),
      geblankt(std::exchange(other.geblankt, 0)),
      kapazitaet(std::exchange(other.kapazitaet, 0)) {}

TStringList::Stueck& TStringList::Stueck::operator=(Stueck&& other) noexcept {
  if (this == &other) return *this;
  Freigeben();
  daten = std::move(other.daten);
  groesse = std::exchange(other.groesse, 0);
  geblankt = std::exchange(other.geblankt, 0);
  kapazitaet = std::exchange(other.kapazitaet, 0);
  return *this;
}

std::string_view TStringList::Zeile(std::size_t i) const {
  if (!gepackt_) return lines_[i];
  const std::uint64_t e = enden_[i];
  const std::size_t stueck = static_cast<std::size_t>(e >> kStueckBits);
  const std::size_t ende = static_cast<std::size_t>(e & kEndeMaske);
  std::size_t anfang = 0;
  if (i > 0 && (enden_[i - 1] >> kStueckBits) == stueck) anfang = static_cast<std::size_t>(enden_[i - 1] & kEndeMaske) + 2;
  return StueckNr(stueck).Text().substr(anfang, ende - anfang);
}

void TStringList::Einzeln() const {
  if (!gepackt_) return;
  std::vector<AnsiString> lines;
  lines.reserve(enden_.size());
  for (std::size_t i = 0; i < enden_.size(); ++i) lines.emplace_back(Zeile(i));
  lines_ = std::move(lines);
  std::vector<Stueck>().swap(stuecke_);
  std::vector<std::uint64_t>().swap(enden_);
  gepackt_ = false;
}

TStringList::Stueck& TStringList::Raum(std::size_t n) {
  if (stuecke_.empty() || stuecke_.back().kapazitaet - stuecke_.back().groesse < n) {
    std::size_t kap = stuecke_.empty() ? kErstes : std::clamp(2 * stuecke_.back().kapazitaet, kErstes, kStueck);
    stuecke_.emplace_back(std::max(kap, n));
  }
  Stueck& st = stuecke_.back();
  const std::size_t bis = std::min(st.kapazitaet, std::max(st.groesse + n, st.geblankt + kBlanks));
  std::memset(st.daten.get() + st.geblankt, ' ', bis - st.geblankt);
  st.geblankt = bis;
  return st;
}

void TStringList::Anhaengen(const TStringList& other, TStringList* nehmen) {
  const std::uint64_t basis = stuecke_.size();
  stuecke_.reserve(stuecke_.size() + other.stuecke_.size());
  if (nehmen != nullptr) {
    for (Stueck& st : nehmen->stuecke_) stuecke_.push_back(std::move(st));
  } else {
    for (const Stueck& st : other.stuecke_) stuecke_.push_back(st);
  }
  enden_.reserve(enden_.size() + other.enden_.size());
  for (const std::uint64_t e : other.enden_) enden_.push_back(e + (basis << kStueckBits));
}

std::size_t TStringList::TextLength() const {
  std::size_t n = 0;
  if (gepackt_) {
    for (const Stueck& st : stuecke_) n += st.groesse;
  } else {
    for (const AnsiString& l : lines_) n += l.size() + 2;
  }
  return n;
}

char* TStringList::WriteText(char* ziel) const {
  const auto schreibe = [&ziel](std::string_view s) {
    // memcpy with a null pointer is undefined even for no bytes.
    if (!s.empty()) std::memcpy(ziel, s.data(), s.size());
    ziel += s.size();
  };
  if (gepackt_) {
    for (const Stueck& st : stuecke_) schreibe(st.Text());
    return ziel;
  }
  for (const AnsiString& l : lines_) {
    schreibe(l);
    schreibe("\r\n");
  }
  return ziel;
}

int TStringList::Add(std::string_view s) {
  if (!gepackt_) {
    // The string first: `s` may lie in one of the lines.
    AnsiString line(s);
    lines_.push_back(std::move(line));
    return Count() - 1;
  }
  // `s` may lie in one of the pieces: they do not move.
  return ZeileSchreiben([s](char* ziel, std::size_t raum) {
    const std::size_t n = s.size() + 2;
    if (n <= raum) {
      if (!s.empty()) std::memcpy(ziel, s.data(), s.size());
      ziel[s.size()] = '\r';
      ziel[s.size() + 1] = '\n';
    }
    return n;
  });
}

int TStringList::Add(const AnsiString& s) {
  if (gepackt_) return Add(std::string_view(s));
  lines_.push_back(s);
  return Count() - 1;
}

int TStringList::Add(AnsiString&& s) {
  if (gepackt_) return Add(std::string_view(s));
  lines_.push_back(std::move(s));
  return Count() - 1;
}

int TStringList::AddFormatted(std::string_view format, std::span<const SprintfArg> args) {
  if (!gepackt_) {
    lines_.push_back(SprintfV(format, args));
    return Count() - 1;
  }
  // A line that cannot be formatted raises before anything is written: nothing is added,
  // as with Add(Sprintf(...)).
  return ZeileSchreiben(
      [format, args](char* ziel, std::size_t raum) { return SprintfZeileInRaum(ziel, raum, format, args); });
}

int TStringList::AddTextZeileEinzeln(Zeilenschreiber schreiben, const std::string_view* werte) {
  const std::size_t n = schreiben(nullptr, 0, werte);
  AnsiString zeile(n, ' ');
  schreiben(zeile.data(), n, werte);
  zeile.resize(n - 2);
  lines_.push_back(std::move(zeile));
  return Count() - 1;
}

int TStringList::AddTextZeile(Zeilenschreiber schreiben, const std::string_view* werte) {
  // The list of strings in a function of its own: the buffer's way needs few registers.
  if (!gepackt_) return AddTextZeileEinzeln(schreiben, werte);
  return ZeileSchreiben([schreiben, werte](char* ziel, std::size_t raum) { return schreiben(ziel, raum, werte); });
}

void TStringList::Insert(int index, const AnsiString& s) {
  if (index < 0 || index > Count()) OutOfBounds(index);
  Einzeln();
  lines_.insert(lines_.begin() + index, s);
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  Einzeln();
  lines_.erase(lines_.begin() + index);
}

void TStringList::Clear() {
  lines_.clear();
  // The last (largest) piece keeps its room for the lines that follow.
  if (stuecke_.size() > 1) stuecke_.erase(stuecke_.begin(), stuecke_.end() - 1);
  if (!stuecke_.empty()) {
    if (stuecke_.front().kapazitaet == 0) {
      stuecke_.clear();
    } else {
      stuecke_.front().groesse = 0;
      stuecke_.front().geblankt = 0;
    }
  }
  enden_.clear();
}

const AnsiString& TStringList::Strings(int index) const {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  Einzeln();
  return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, const AnsiString& s) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  Einzeln();
  lines_[static_cast<std::size_t>(index)] = s;
}

int TStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Zeile(static_cast<std::size_t>(i)), s)) return i;
  return -1;
}

void TStringList::AddStrings(TStringList&& other) {
  if (&other == this) {
    AddStrings(static_cast<const TStringList&>(other));
    return;
  }
  if (gepackt_ && other.gepackt_ && enden_.empty()) {
    stuecke_.swap(other.stuecke_);
    enden_.swap(other.enden_);
  } else if (gepackt_ && other.gepackt_) {
    Anhaengen(other, &other);
  } else if (!gepackt_ && !other.gepackt_) {
    lines_.insert(lines_.end(), std::make_move_iterator(other.lines_.begin()),
                  std::make_move_iterator(other.lines_.end()));
  } else {
    AddStrings(static_cast<const TStringList&>(other));
  }
  other.Clear();
}

void TStringList::AddStrings(const TStringList& other) {
  if (&other == this) {
    const TStringList copy = other;
    AddStrings(copy);
    return;
  }
  const std::size_t n = static_cast<std::size_t>(other.Count());
  if (gepackt_ && other.gepackt_) {
    Anhaengen(other, nullptr);
  } else if (gepackt_) {
    for (const AnsiString& l : other.lines_) Add(std::string_view(l));
  } else {
    lines_.reserve(lines_.size() + n);
    for (std::size_t i = 0; i < n; ++i) lines_.emplace_back(other.Zeile(i));
  }
}

AnsiString TStringList::Text() const {
  if (gepackt_ && stuecke_.size() == 1) return AnsiString(stuecke_.front().Text());
  AnsiString out;
  AppendText(out);
  return out;
}

void TStringList::AppendText(AnsiString& out) const {
  if (gepackt_) {
    if (stuecke_.size() == 1) {
      out += stuecke_.front().Text();
      return;
    }
    out.reserve(out.size() + TextLength());
    for (const Stueck& st : stuecke_) out += st.Text();
    return;
  }
  out.reserve(out.size() + TextLength());
  for (const auto& l : lines_) {
    out += l;
    out += "\r\n";
  }
}

void TStringList::SetText(std::string_view text) {
  std::vector<AnsiString> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  // The text may be a view into this list's own buffer: it is read completely above.
  lines_ = std::move(lines);
  std::vector<Stueck>().swap(stuecke_);
  std::vector<std::uint64_t>().swap(enden_);
  gepackt_ = false;
}

void TStringList::LoadFromFile(const AnsiString& path) {
  std::string bytes;
  int err = 0;
  if (!ReadFileContent(path, bytes, err)) CannotOpen(path, err);
  const std::string_view b(bytes);
  if (b.starts_with("\xEF\xBB\xBF")) SetText(Utf8ToCp1252(b.substr(3)));
  else if (b.starts_with("\xFF\xFE")) SetText(Utf16ToCp1252(b.substr(2), false));
  else if (b.starts_with("\xFE\xFF")) SetText(Utf16ToCp1252(b.substr(2), true));
  else SetText(b);
}

void TStringList::SaveToFile(const AnsiString& path) const { WriteFileContent(path, Text()); }
