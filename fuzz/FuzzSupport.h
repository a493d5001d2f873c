// What the fuzz targets share: a quiet message sink, a fixed clock, a private folder for
// the readers that take a file, and the report of a broken property.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/AnsiString.h"

namespace fuzz {

// Once per process, before the first input: messages are counted instead of written to
// standard error, and the clock stands at 15.06.2026 12:00, so that a two-digit year
// reads the same on every run.
void Setup();
// The process's own folder, with a trailing separator; removed when the process ends.
const AnsiString& Folder();
// Writes `bytes` to `name` in that folder and answers the path.
AnsiString PutFile(std::string_view name, std::string_view bytes);
// Messages shown since the process started.
std::size_t MessageCount();

// A property that must hold for every input: prints what broke and aborts, which
// libFuzzer reports as a finding with the input that caused it.
#define FUZZ_CHECK(cond)                                      \
  do {                                                        \
    if (!(cond)) ::fuzz::Broken(#cond, __FILE__, __LINE__);   \
  } while (false)
[[noreturn]] void Broken(const char* what, const char* file, int line);

}  // namespace fuzz
