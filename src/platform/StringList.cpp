// TStringList: line list with the class library's text form and file loading.
#include "platform/StringList.h"

#include <cstring>
#include <iterator>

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

}  // namespace

std::string_view TStringList::Zeile(std::size_t i) const {
  if (!gepackt_) return lines_[i];
  const std::size_t anfang = i == 0 ? 0 : enden_[i - 1] + 2;
  return std::string_view(text_).substr(anfang, enden_[i] - anfang);
}

void TStringList::Einzeln() const {
  if (!gepackt_) return;
  std::vector<AnsiString> lines;
  lines.reserve(enden_.size());
  for (std::size_t i = 0; i < enden_.size(); ++i) lines.emplace_back(Zeile(i));
  lines_ = std::move(lines);
  AnsiString().swap(text_);
  std::vector<std::size_t>().swap(enden_);
  gepackt_ = false;
}

int TStringList::Add(std::string_view s) {
  if (!gepackt_) {
    // The string first: `s` may lie in one of the lines.
    AnsiString line(s);
    lines_.push_back(std::move(line));
  } else {
    text_ += s;
    Beende();
  }
  return Count() - 1;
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
  const std::size_t vorher = text_.size();
  const std::size_t zeilen = enden_.size();
  try {
    SprintfAppend(text_, format, args);
    Beende();
  } catch (...) {
    // A line that could not be formatted adds nothing, as with Add(Sprintf(...)).
    text_.resize(vorher);
    enden_.resize(zeilen);
    throw;
  }
  return Count() - 1;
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
  text_.clear();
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
    text_.swap(other.text_);
    enden_.swap(other.enden_);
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
    const std::size_t versatz = text_.size();
    text_ += other.text_;
    enden_.reserve(enden_.size() + n);
    for (const std::size_t e : other.enden_) enden_.push_back(versatz + e);
  } else if (gepackt_) {
    for (const AnsiString& l : other.lines_) {
      text_ += l;
      Beende();
    }
  } else {
    lines_.reserve(lines_.size() + n);
    for (std::size_t i = 0; i < n; ++i) lines_.emplace_back(other.Zeile(i));
  }
}

AnsiString TStringList::Text() const {
  if (gepackt_) return text_;
  AnsiString out;
  AppendText(out);
  return out;
}

void TStringList::AppendText(AnsiString& out) const {
  if (gepackt_) {
    out += text_;
    return;
  }
  std::size_t size = out.size();
  for (const auto& l : lines_) size += l.size() + 2;
  out.reserve(size);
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
  AnsiString().swap(text_);
  std::vector<std::size_t>().swap(enden_);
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
