// TStringList: line list with the class library's text form and file loading.
#include "platform/StringList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Exceptions.h"

namespace {

[[noreturn]] void OutOfBounds(int index) {
  throw ERangeError("List index out of bounds (" + IntToStr(index) + ")");
}

[[noreturn]] void CannotOpen(const AnsiString& path, int err) {
  throw EInOutError("Cannot open file \"" + path + "\". " + std::strerror(err));
}

[[noreturn]] void CannotCreate(const AnsiString& path, int err) {
  throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(err));
}

// A path that holds a NUL would name a different file once it reaches the C library.
bool UsablePath(const AnsiString& path) { return !path.empty() && path.find('\0') == AnsiString::npos; }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string ReadAll(const AnsiString& path) {
  if (!UsablePath(path)) CannotOpen(path, ENOENT);
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) CannotOpen(path, errno);
  std::string bytes;
  errno = 0;
  char buf[65536];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
    bytes.append(buf, n);
    if (n < sizeof buf) break;
  }
  // A folder opens on Linux; the read then fails with EISDIR.
  if (std::ferror(f.get())) CannotOpen(path, errno != 0 ? errno : EIO);
  return bytes;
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

void TStringList::AddStrings(const TStringList& other) {
  if (&other == this) {
    const std::vector<AnsiString> copy = other.lines_;
    lines_.insert(lines_.end(), copy.begin(), copy.end());
    return;
  }
  lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
}

AnsiString TStringList::Text() const {
  std::size_t size = 0;
  for (const auto& l : lines_) size += l.size() + 2;
  AnsiString out;
  out.reserve(size);
  for (const auto& l : lines_) {
    out += l;
    out += "\r\n";
  }
  return out;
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
  const std::string bytes = ReadAll(path);
  const std::string_view b(bytes);
  if (b.starts_with("\xEF\xBB\xBF")) SetText(Utf8ToCp1252(b.substr(3)));
  else if (b.starts_with("\xFF\xFE")) SetText(Utf16ToCp1252(b.substr(2), false));
  else if (b.starts_with("\xFE\xFF")) SetText(Utf16ToCp1252(b.substr(2), true));
  else SetText(b);
}

void TStringList::SaveToFile(const AnsiString& path) const {
  if (!UsablePath(path)) CannotCreate(path, ENOENT);
  const AnsiString text = Text();
  FilePtr f(std::fopen(path.c_str(), "wb"));
  if (!f) CannotCreate(path, errno);
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size()) CannotCreate(path, errno != 0 ? errno : EIO);
  // The data may only reach the disk at the close; its failure is a failed write.
  if (std::fclose(f.release()) != 0) CannotCreate(path, errno != 0 ? errno : EIO);
}
