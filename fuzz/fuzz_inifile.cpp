// The INI file reader and the profile rules on any file: a section and a key name, then
// the file's bytes. Input: the section and the key name, each ended by a backslash and
// one more byte, then the file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>

#include "FuzzSupport.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/IniFunc.h"

namespace {

// The letters and digits of `s`, or `fallback` when none: a name every reader and
// writer spells the same way.
AnsiString PlainName(std::string_view s, const char* fallback) {
  AnsiString out;
  for (const char c : s)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(c);
  return out.empty() ? AnsiString(fallback) : out;
}

// A value that reads back as written: no blank or control character at either end, no
// line break, no surrounding quotes.
AnsiString PlainValue(std::string_view s) {
  AnsiString out;
  for (const char c : s) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\'' ? '_' : c);
  return Trim(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  SetExeFolder(fuzz::Folder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const AnsiString section = in.ConsumeRandomLengthString(64);
  const AnsiString key = in.ConsumeRandomLengthString(64);
  const AnsiString bytes = in.ConsumeRemainingBytesAsString();
  const AnsiString path = fuzz::PutFile("probe.ini", bytes);

  const TIniFile ini(path);
  // Two defaults tell a key that is there from one that is not.
  FUZZ_CHECK(ini.ValueExists(section, key) == (ini.ReadString(section, key, "\x01") == ini.ReadString(section, key, "\x02")));
  if (ini.ValueExists(section, key)) FUZZ_CHECK(ini.SectionExists(section));
  (void)ini.ReadInteger(section, key, 7);
  (void)ini.ReadBool(section, key, true);
  const auto keys = ini.ReadSection(section);
  // The first keys of a section stand for all: each lookup reads the file from the top.
  constexpr std::size_t kProbe = 16;
  std::map<AnsiString, AnsiString> before;
  for (std::size_t i = 0; i < keys.size() && i < kProbe; ++i) {
    FUZZ_CHECK(ini.ValueExists(section, keys[i]));
    before[AnsiUpperCase(keys[i])] = ini.ReadString(section, keys[i], "");
  }

  // The profile rule: the file's value, or "F#" after a warning; an empty section is
  // refused before the file is read.
  const std::size_t shown = fuzz::MessageCount();
  try {
    const AnsiString found = SucheIniEintrag(path, section, key);
    const AnsiString s =
        section.size() >= 2 && section.front() == '[' && section.back() == ']' ? section.substr(1, section.size() - 2)
                                                                               : section;
    if (ini.ReadSection(s).empty() || !ini.ValueExists(s, key)) {
      FUZZ_CHECK(found == IniFehler && fuzz::MessageCount() == shown + 1);
    } else {
      FUZZ_CHECK(found == ini.ReadString(s, key, "") && fuzz::MessageCount() == shown);
    }
  } catch (const ERangeError&) {
    FUZZ_CHECK(section.empty());
  }
  // The language texts beside the executable are such files too.
  if (!key.empty()) {
    fuzz::PutFile(static_cast<unsigned char>(key.front()) < '7' ? "sprache.ini" : "sprache2.ini", bytes);
    FUZZ_CHECK(getm(key) == ini.ReadString(AnsiString(1, key.front()), key, ""));
  }

  // A write keeps every other key of the section and reads back as written.
  const AnsiString wSection = PlainName(section, "Fuzz");
  const AnsiString wKey = PlainName(key, "Wert");
  const AnsiString wValue = PlainValue(key);
  std::map<AnsiString, AnsiString> others;
  const auto wKeys = ini.ReadSection(wSection);
  for (std::size_t i = 0; i < wKeys.size() && i < kProbe; ++i)
    others[AnsiUpperCase(wKeys[i])] = ini.ReadString(wSection, wKeys[i], "");
  FUZZ_CHECK(SaveIniEintrag(path, wSection, wKey, wValue));
  const TIniFile after(path);
  FUZZ_CHECK(after.ReadString(wSection, wKey, "\x01") == wValue);
  FUZZ_CHECK(SucheIniEintrag(path, wSection, wKey) == wValue);
  for (const auto& [k, v] : others)
    if (k != AnsiUpperCase(wKey)) FUZZ_CHECK(after.ReadString(wSection, k, "\x01") == v);
  if (!SameText(section, wSection))
    for (const auto& [k, v] : before) FUZZ_CHECK(after.ReadString(section, k, "\x01") == v);
  return 0;
}
