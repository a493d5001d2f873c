// TIniFile with the semantics of the Windows profile functions: section and key names
// compared without regard to case, values trimmed and stripped of one pair of surrounding
// quotes, the first match wins, a line without "=" is no key, a line starting with ";"
// is a comment. The file is read when the object is made; writes go to disk at once and
// keep every other line of the file as it was.
#pragma once

#include <vector>

#include "AnsiString.h"

class TIniFile {
 public:
  explicit TIniFile(AnsiString fileName);
  // The file as its caller has just read it: `content` takes the place of reading it.
  TIniFile(AnsiString fileName, std::string_view content);

  const AnsiString& FileName() const { return fileName_; }

  AnsiString ReadString(std::string_view section, std::string_view key, std::string_view deflt) const;
  // Decimal, or hexadecimal with "0x"/"$"; anything else gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int deflt) const;
  // ReadInteger(key, deflt) != 0.
  bool ReadBool(std::string_view section, std::string_view key, bool deflt) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Key names of a section in file order (first occurrence of each).
  std::vector<AnsiString> ReadSection(std::string_view section) const;

  // Writes the key (adding section and key as needed) and saves the file.
  // EInOutError when the file cannot be written.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Writes are saved at once; kept for callers that flush explicitly.
  void UpdateFile() {}

 private:
  // Index of the header line of the first matching section, -1 when there is none.
  int FindSection(std::string_view section) const;
  // Index of the line of the first matching key below that header, -1 when there is none.
  int FindKey(int sectionLine, std::string_view key) const;
  void Reload();
  void Save() const;

  AnsiString fileName_;
  // The file's lines, each with its own line end, so that a write keeps them as they were.
  std::vector<AnsiString> lines_;
};
