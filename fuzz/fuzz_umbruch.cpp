// The word wrap of the tables on any text and any width: TextUmbruch into a fixed number
// of lines, TextUmbruchListe into a list, and TextTrennen.
// Input: the last byte is the width, the one before it the number of lines (both signed);
// the bytes in front are the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Vergleich_func.h"
#include "platform/StringList.h"

namespace {

// The text without the bytes that trimming drops: what no wrap may lose or add.
AnsiString Inhalt(std::string_view s) {
  AnsiString out;
  for (const char c : s)
    if (static_cast<unsigned char>(c) > 0x20) out.push_back(c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto breite = in.ConsumeIntegral<signed char>();
  const auto maxZeilen = in.ConsumeIntegral<signed char>();
  const AnsiString text = in.ConsumeRemainingBytesAsString();
  Vergleich v;

  TStringList liste;
  liste.Add("stale");
  v.TextUmbruchListe(text, &liste, breite);
  if (breite < 1) {
    FUZZ_CHECK(liste.Count() == 0);
  } else {
    AnsiString alle;
    for (const AnsiString& z : liste.Lines()) {
      FUZZ_CHECK(z.size() <= static_cast<std::size_t>(breite));
      FUZZ_CHECK(z == Trim(z));
      alle += z;
    }
    FUZZ_CHECK(Inhalt(alle) == Inhalt(text));
    // No empty line inside the text: a table stops at its first empty line.
    for (int i = 0; i + 1 < liste.Count(); ++i) FUZZ_CHECK(!liste.Strings(i).empty());
    // At most one line per width of text, and none for the empty text.
    FUZZ_CHECK(static_cast<std::size_t>(liste.Count()) <= text.size());
  }

  // Exactly as many lines as asked for, the first ones of the list, the rest empty; the
  // array is no larger than that, so a write beyond it is a finding.
  if (maxZeilen >= 1) {
    std::vector<AnsiString> zeilen(static_cast<std::size_t>(maxZeilen), "stale");
    v.TextUmbruch(text, zeilen.data(), maxZeilen, breite);
    for (int i = 0; i < maxZeilen; ++i) {
      const AnsiString& soll = i < liste.Count() ? liste.Strings(i) : AnsiString();
      FUZZ_CHECK(zeilen[static_cast<std::size_t>(i)] == soll);
    }
  } else {
    AnsiString einzige = "kept";
    v.TextUmbruch(text, &einzige, maxZeilen, breite);
    FUZZ_CHECK(einzige == "kept");
  }
  v.TextUmbruch(text, nullptr, maxZeilen, breite);

  const AnsiString vorn = v.TextTrennen(text);
  FUZZ_CHECK(text.starts_with(vorn));
  FUZZ_CHECK(vorn.find("^ ") == AnsiString::npos);
  FUZZ_CHECK(vorn.size() == text.size() || text.compare(vorn.size(), 2, "^ ") == 0);
  return 0;
}
