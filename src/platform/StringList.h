// TStringList: an ordered list of 8-bit lines, as the class library's string list.
#pragma once

#include <vector>

#include "AnsiString.h"

class TStringList {
 public:
  TStringList() = default;
  virtual ~TStringList() = default;
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;

  int Add(const AnsiString& s);
  int Add(AnsiString&& s);
  int Add(const char* s) { return Add(AnsiString(s)); }
  void Insert(int index, const AnsiString& s);
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(lines_.size()); }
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
  // Split at CR LF, LF or CR; a final line break adds no line, the empty text no line.
  void SetText(std::string_view text);

  // CP1252, or UTF-8 / UTF-16 (LE or BE) when a byte-order mark says so, converted to
  // CP1252. EInOutError when the file cannot be read.
  void LoadFromFile(const AnsiString& path);
  // CR LF after every line, no byte-order mark. EInOutError when it cannot be written.
  void SaveToFile(const AnsiString& path) const;

  const std::vector<AnsiString>& Lines() const { return lines_; }

 private:
  std::vector<AnsiString> lines_;
};

// The class library passes lists as TStrings; here one class serves for both.
using TStrings = TStringList;
