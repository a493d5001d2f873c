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
    return AddTextZeile(z.anhaengen, w.data());
  }
  int AddTextZeile(void (*anhaengen)(AnsiString&, const std::string_view*, bool), const std::string_view* werte);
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
  // The piece of the buffer the next line goes into: the last one while it has room.
  AnsiString& Stueck() {
    AnsiString& letztes = weitere_.empty() ? text_ : weitere_.back();
    if (letztes.capacity() < kErstes || letztes.capacity() - letztes.size() >= kZeile) return letztes;
    return NeuesStueck();
  }
  [[gnu::noinline]] AnsiString& NeuesStueck();
  [[gnu::noinline]] int AddTextZeileEinzeln(void (*anhaengen)(AnsiString&, const std::string_view*, bool),
                                            const std::string_view* werte);
  const AnsiString& StueckNr(std::size_t i) const { return i == 0 ? text_ : weitere_[i - 1]; }
  // A line of the buffer ends here, in the last piece; CR LF follows.
  void Beende(AnsiString& stueck) {
    enden_.push_back((static_cast<std::uint64_t>(weitere_.size()) << kStueckBits) | stueck.size());
    // Two characters in place: appending a text would be a call.
    stueck.push_back('\r');
    stueck.push_back('\n');
  }
  // The pieces and lines of another list's buffer after this list's: copied, or taken
  // from `nehmen` (the same list as `other`) when it is not needed any more.
  void Anhaengen(const TStringList& other, TStringList* nehmen);

  // The buffer grows as one string up to kErstes; then it goes on in pieces of kStueck
  // reserved at once, so that a long list is never copied to grow. A new piece is begun
  // when less than kZeile is left in the last one (a longer line grows its piece).
  static constexpr std::size_t kErstes = 16 * 1024;
  static constexpr std::size_t kStueck = 64 * 1024;
  static constexpr std::size_t kZeile = 1024;
  static constexpr int kStueckBits = 40;
  static constexpr std::uint64_t kEndeMaske = (std::uint64_t{1} << kStueckBits) - 1;

  // One string per line, once the list is no longer kept in its buffer.
  mutable std::vector<AnsiString> lines_;
  // While gepackt_: all lines, each followed by CR LF, in pieces of the buffer (a line
  // never spans two), and for each line its piece and where it ends there.
  mutable AnsiString text_;                 // the first piece
  mutable std::vector<AnsiString> weitere_;  // the pieces after it
  mutable std::vector<std::uint64_t> enden_;
  mutable bool gepackt_ = true;
};

// The class library passes lists as TStrings; here one class serves for both.
using TStrings = TStringList;
