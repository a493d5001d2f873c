// The shared setup of the fuzz targets.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"

namespace fuzz {

namespace {

// Only ever goes up, so a caller has to compare two readings to see whether one input raised a
// message.
std::size_t g_messages = 0;
// Empty until Setup succeeds, then ends in a slash so that PutFile can append a bare name.
AnsiString g_folder;

void RemoveFolder() {
  if (g_folder.empty()) return;
  std::error_code ec;
  // The error_code overload reports failure without a filesystem_error, which would terminate the
  // process if it left an exit handler.
  std::filesystem::remove_all(g_folder, ec);
}

}  // namespace

void Setup() {
  if (!g_folder.empty()) return;
  SetMessageSink([](const AnsiString&, const AnsiString&, unsigned) { ++g_messages; });
  // The fraction 0.5 is half a day, so the clock stands at noon and date-dependent results repeat
  // between runs.
  SetClock([] { return TDateTime(EncodeDate(2026, 6, 15).Val + 0.5); });
  // Memory-backed where there is one: the file readers write every input.
  const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
  std::string pattern = std::string(base != nullptr ? base : std::filesystem::temp_directory_path().c_str()) +
                        "/tplmerge-fuzz-XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  g_folder = pattern + "/";
  std::atexit(RemoveFolder);
}

const AnsiString& Folder() { return g_folder; }

AnsiString PutFile(std::string_view name, std::string_view bytes) {
  const AnsiString path = g_folder + AnsiString(name);
  WriteFileContent(path, bytes);
  return path;
}

std::size_t MessageCount() { return g_messages; }

void Broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  // abort skips atexit handlers, so the folder and its input files remain on disk.
  std::abort();
}

}  // namespace fuzz
