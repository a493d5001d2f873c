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

int TStringList::Add(const AnsiString& s) {
  lines_.push_back(s);
  return Count() - 1;
}

int TStringList::Add(AnsiString&& s) {
  lines_.push_back(std::move(s));
  return Count() - 1;
}

void TStringList::Insert(int index, const AnsiString& s) {
  if (index < 0 || index > Count()) OutOfBounds(index);
  lines_.insert(lines_.begin() + index, s);
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  lines_.erase(lines_.begin() + index);
}

void TStringList::Clear() { lines_.clear(); }

const AnsiString& TStringList::Strings(int index) const {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, const AnsiString& s) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  lines_[static_cast<std::size_t>(index)] = s;
}

int TStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(lines_[static_cast<std::size_t>(i)], s)) return i;
  return -1;
}

void TStringList::AddStrings(TStringList&& other) {
  if (&other == this) {
    AddStrings(static_cast<const TStringList&>(other));
    return;
  }
  lines_.insert(lines_.end(), std::make_move_iterator(other.lines_.begin()),
                std::make_move_iterator(other.lines_.end()));
  other.lines_.clear();
}

void TStringList::AddStrings(const TStringList& other) {
  if (&other == this) {
    const std::vector<AnsiString> copy = other.lines_;
    lines_.insert(lines_.end(), copy.begin(), copy.end());
    return;
  }
  lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
}

AnsiString TStringList::Text() const {
  AnsiString out;
  AppendText(out);
  return out;
}

void TStringList::AppendText(AnsiString& out) const {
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
  lines_ = std::move(lines);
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
