// TIniFile: reads and writes INI files the way the Windows profile functions do.
#include "platform/IniFile.h"

#include <unordered_set>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/Files.h"

namespace {

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed and unquoted
};

// The line without its line end (CR LF, LF or CR).
std::string_view Body(std::string_view raw) {
  if (raw.ends_with("\r\n")) raw.remove_suffix(2);
  else if (raw.ends_with('\n') || raw.ends_with('\r')) raw.remove_suffix(1);
  return raw;
}

bool HasLineEnd(std::string_view raw) { return raw.ends_with('\n') || raw.ends_with('\r'); }

ParsedLine Parse(std::string_view raw) {
  const std::string_view line = TrimView(Body(raw));
  ParsedLine p;
  if (line.empty() || line.front() == ';') return p;
  if (line.front() == '[') {
    std::string_view name = line.substr(1);
    const auto close = name.find(']');
    if (close != std::string_view::npos) name = name.substr(0, close);
    p.kind = LineKind::Section;
    p.name = TrimView(name);
    return p;
  }
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return p;
  p.name = TrimView(line.substr(0, eq));
  if (p.name.empty()) return p;
  std::string_view value = TrimView(line.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  p.kind = LineKind::Key;
  p.value = value;
  return p;
}

std::vector<AnsiString> SplitKeepingLineEnds(std::string_view text) {
  std::vector<AnsiString> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.emplace_back(text.substr(start, i + 1 - start));
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool HoldsLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

TIniFile::TIniFile(AnsiString fileName) : fileName_(std::move(fileName)) { Reload(); }

TIniFile::TIniFile(AnsiString fileName, std::string_view content)
    : fileName_(std::move(fileName)), lines_(SplitKeepingLineEnds(content)) {}

void TIniFile::Reload() {
  lines_.clear();
  // A file that is missing or cannot be read holds no sections, as for the profile functions.
  std::string bytes;
  int err = 0;
  if (ReadFileContent(fileName_, bytes, err)) lines_ = SplitKeepingLineEnds(bytes);
}

void TIniFile::Save() const {
  AnsiString text;
  for (const auto& l : lines_) text += l;
  // A full disk or a crash half way must not cost the file (the connection settings).
  ReplaceFileContent(fileName_, text);
}

int TIniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine p = Parse(lines_[i]);
    if (p.kind == LineKind::Section && SameText(p.name, section)) return static_cast<int>(i);
  }
  return -1;
}

int TIniFile::FindKey(int sectionLine, std::string_view key) const {
  if (sectionLine < 0) return -1;
  for (auto i = static_cast<std::size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
    const ParsedLine p = Parse(lines_[i]);
    if (p.kind == LineKind::Section) break;
    if (p.kind == LineKind::Key && SameText(p.name, key)) return static_cast<int>(i);
  }
  return -1;
}

AnsiString TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view deflt) const {
  const int k = FindKey(FindSection(section), key);
  if (k < 0) return AnsiString(deflt);
  return AnsiString(Parse(lines_[static_cast<std::size_t>(k)]).value);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int deflt) const {
  const int k = FindKey(FindSection(section), key);
  if (k < 0) return deflt;
  int v = 0;
  return TryStrToInt(Parse(lines_[static_cast<std::size_t>(k)]).value, v) ? v : deflt;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool deflt) const {
  return ReadInteger(section, key, deflt ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(FindSection(section), key) >= 0;
}

std::vector<AnsiString> TIniFile::ReadSection(std::string_view section) const {
  std::vector<AnsiString> keys;
  const int s = FindSection(section);
  if (s < 0) return keys;
  std::unordered_set<AnsiString> seen;
  for (auto i = static_cast<std::size_t>(s) + 1; i < lines_.size(); ++i) {
    const ParsedLine p = Parse(lines_[i]);
    if (p.kind == LineKind::Section) break;
    if (p.kind == LineKind::Key && seen.insert(AnsiUpperCase(p.name)).second) keys.emplace_back(p.name);
  }
  return keys;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would end the entry early and turn the rest into lines of their own.
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value))
    throw EInOutError("Cannot write a line break into \"" + fileName_ + "\"");
  // Neither may a name read back as something else: a key line starting with "[" is a
  // section, one starting with ";" a comment, a "=" in the key ends the key early, a "]"
  // in the section ends its name early.
  const std::string_view keyText = TrimView(key);
  if (keyText.starts_with('[') || keyText.starts_with(';') || key.find('=') != std::string_view::npos)
    throw EInOutError("Cannot write the key \"" + AnsiString(key) + "\" into \"" + fileName_ + "\"");
  if (section.find(']') != std::string_view::npos)
    throw EInOutError("Cannot write the section \"" + AnsiString(section) + "\" into \"" + fileName_ + "\"");
  Reload();
  const AnsiString entry = AnsiString(key) + "=" + AnsiString(value);
  const int s = FindSection(section);
  if (s < 0) {
    if (!lines_.empty() && !HasLineEnd(lines_.back())) lines_.back() += "\r\n";
    lines_.push_back("[" + AnsiString(section) + "]\r\n");
    lines_.push_back(entry + "\r\n");
    Save();
    return;
  }
  const int k = FindKey(s, key);
  if (k >= 0) {
    AnsiString& line = lines_[static_cast<std::size_t>(k)];
    const std::string_view raw(line);
    const std::string_view body = Body(raw);
    // The key as the file spells it stays; only the value after the "=" changes.
    AnsiString updated(body.substr(0, body.find('=') + 1));
    updated += value;
    updated += raw.substr(body.size());
    line = std::move(updated);
    Save();
    return;
  }
  // After the section's last key, so that comments and blank lines before the next section
  // stay where they are.
  auto last = static_cast<std::size_t>(s);
  for (auto i = last + 1; i < lines_.size(); ++i) {
    const ParsedLine p = Parse(lines_[i]);
    if (p.kind == LineKind::Section) break;
    if (p.kind == LineKind::Key) last = i;
  }
  if (!HasLineEnd(lines_[last])) lines_[last] += "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last) + 1, entry + "\r\n");
  Save();
}
