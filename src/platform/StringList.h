// TStringList: an ordered list of 8-bit lines, as the class library's string list.
//
// A list that is only added to and then taken as a whole (Text, AppendText, AddStrings)
// keeps its lines in a buffer, each followed by CR LF: adding a line allocates nothing of
// its own, a long list goes on in large pieces instead of being copied to grow, and the
// text is a copy of the pieces. The first call that needs the lines as strings
// (Strings, operator[], Lines, Insert, Delete, SetStrings, SetText) turns the list into one
// string per line, and the list stays so. Such a call changes the list's inside even on a
// const list: a list is used by one thread at a time, as every object of the library.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "AnsiString.h"
#include "Sprintf.h"

class TStringList {
 public:
  TStringList() = default;
  virtual ~TStringList() = default;
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;

  int Add(const AnsiString& s);
  int Add(AnsiString&& s);
  int Add(const char* s) { return Add(std::string_view(s)); }
  int Add(std::string_view s);
  // Adds the line Sprintf(format, args...) would give, written straight into the list:
  // `list.AddF("%-10s %9s", text, betrag)` does what `list.Add(Sprintf("%-10s %9s", text,
  // betrag))` does (same text, same EConvertError, and nothing added when it raises),
  // without a string of its own.
  template <typename... Args>
  int AddF(std::string_view format, const Args&... args) {
    const std::array<SprintfArg, sizeof...(Args)> a{sprintf_detail::Arg(args)...};
    return AddFormatted(format, a);
  }
  int AddFormatted(std::string_view format, std::span<const SprintfArg> args);
  // The same for a format of plain text fields read at compile time (kTextZeile), with
  // text values: the line is measured once and written straight into the buffer.
  template <std::size_t K, TextWert... A>
    requires(sizeof...(A) == K)
  int AddF(const TextZeile<K>& z, const A&... werte) {
    const std::array<std::string_view, K> w{std::string_view(werte)...};
    return AddTextZeile(z.schreiben, w.data());
  }
  using Zeilenschreiber = std::size_t (*)(char* ziel, std::size_t raum, const std::string_view* werte);
  int AddTextZeile(Zeilenschreiber schreiben, const std::string_view* werte);
  void Insert(int index, const AnsiString& s);
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(gepackt_ ? enden_.size() : lines_.size()); }
  // ERangeError ("List index out of bounds (<i>)") outside 0 .. Count-1.
  const AnsiString& Strings(int index) const;
  void SetStrings(int index, const AnsiString& s);
  const AnsiString& operator[](int index) const { return Strings(index); }
  int IndexOf(std::string_view s) const;  // without regard to case; -1 when missing
  void AddStrings(const TStringList& other);
  // The lines of a list that is not needed any more, moved instead of copied.
  void AddStrings(TStringList&& other);

  // Every line followed by CR LF, the last one included; no lines give the empty text.
  AnsiString Text() const;
  // The same appended to `out`, with room made for all of it at once.
  void AppendText(AnsiString& out) const;
  // The length of Text(), in either form, without building it.
  std::size_t TextLength() const;
  // Text() written to `ziel`, which has room for TextLength() bytes (no terminating zero);
  // answers the end of what was written. A buffered list stays buffered.
  char* WriteText(char* ziel) const;
  // Split at CR LF, LF or CR; a final line break adds no line, the empty text no line.
  void SetText(std::string_view text);

  // CP1252, or UTF-8 / UTF-16 (LE or BE) when a byte-order mark says so, converted to
  // CP1252. EInOutError when the file cannot be read.
  void LoadFromFile(const AnsiString& path);
  // CR LF after every line, no byte-order mark. EInOutError when it cannot be written.
  void SaveToFile(const AnsiString& path) const;

  const std::vector<AnsiString>& Lines() const {
    Einzeln();
    return lines_;
  }

 private:
  // The line `i` (0 .. Count-1) as it stands, in either form.
  std::string_view Zeile(std::size_t i) const;
  // The lines of the buffer as strings; the list keeps this form from now on.
  void Einzeln() const;
  // A piece of the buffer: room reserved at once, filled from the front. The room after
  // the filled part up to `geblankt` is blanks, so that a line writer need not write the
  // padding; it is made blanks a little at a time. A copy holds only the filled part.
  // The room of the usual sizes comes from, and goes back to, a store of room
  // (StringList.cpp), so that the lists of one request after the other reuse it.
  struct Stueck {
    std::unique_ptr<char[]> daten;
    std::size_t groesse = 0;
    std::size_t geblankt = 0;
    std::size_t kapazitaet = 0;

    Stueck() = default;
    explicit Stueck(std::size_t kap);
    ~Stueck() { Freigeben(); }
    Stueck(const Stueck& other);
    Stueck& operator=(const Stueck& other);
    Stueck(Stueck&& other) noexcept;
    Stueck& operator=(Stueck&& other) noexcept;
    std::string_view Text() const { return {daten.get(), groesse}; }

   private:
    void Freigeben() noexcept;
  };

  // Writes one line with its CR LF at the end of the buffer: `schreiben(ziel, raum)`
  // writes it when it fits into the `raum` blanks at `ziel` and answers its length either
  // way. One look at the room per line; a line that does not fit is written again into a
  // new piece.
  template <typename Schreiben>
  int ZeileSchreiben(Schreiben&& schreiben) {
    Stueck* s = stuecke_.empty() ? nullptr : &stuecke_.back();
    char* ziel = s == nullptr ? nullptr : s->daten.get() + s->groesse;
    std::size_t n = schreiben(ziel, s == nullptr ? 0 : s->geblankt - s->groesse);
    if (s == nullptr || n > s->geblankt - s->groesse) {
      s = &Raum(n);
      n = schreiben(s->daten.get() + s->groesse, s->geblankt - s->groesse);
    }
    enden_.push_back((static_cast<std::uint64_t>(stuecke_.size() - 1) << kStueckBits) | (s->groesse + n - 2));
    s->groesse += n;
    return Count() - 1;
  }
  // The last piece, with at least `n` blanks after its filled part: more of its room made
  // blanks, or a new piece.
  [[gnu::noinline]] Stueck& Raum(std::size_t n);
  [[gnu::noinline]] int AddTextZeileEinzeln(Zeilenschreiber schreiben, const std::string_view* werte);
  const Stueck& StueckNr(std::size_t i) const { return stuecke_[i]; }
  // The pieces and lines of another list's buffer after this list's: copied, or taken
  // from `nehmen` (the same list as `other`) when it is not needed any more.
  void Anhaengen(const TStringList& other, TStringList* nehmen);

  // The pieces begin small and double up to kStueck; a longer line has a piece of its own
  // size. A line that does not fit into the rest of the last piece begins a new one; the
  // pieces never move, so that a view of a line stays valid while lines are added.
  static constexpr std::size_t kErstes = 256;
  static constexpr std::size_t kStueck = 64 * 1024;
  static constexpr std::size_t kBlanks = 2048;  // made blanks at a time
  static constexpr int kStueckBits = 40;
  static constexpr std::uint64_t kEndeMaske = (std::uint64_t{1} << kStueckBits) - 1;

  // One string per line, once the list is no longer kept in its buffer.
  mutable std::vector<AnsiString> lines_;
  // While gepackt_: all lines, each followed by CR LF, in pieces of the buffer (a line
  // never spans two), and for each line its piece and where it ends there.
  mutable std::vector<Stueck> stuecke_;
  mutable std::vector<std::uint64_t> enden_;
  mutable bool gepackt_ = true;
};

// The class library passes lists as TStrings; here one class serves for both.
using TStrings = TStringList;
