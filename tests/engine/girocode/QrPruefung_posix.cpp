// The payload of a QR-code picture, decoded by zbarimg.
#include <sys/wait.h>

#include <cstdio>

#include "engine/girocode/QrPruefung.h"

void qrpruefung::ExpectPayload(const std::string& path, const std::string& payload) {
  // A missing zbarimg fails the test: the round trip is the only check that the symbol is
  // readable.
  const std::string cmd = "zbarimg --nodbus -q -Sbinary '" + path + "'";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << cmd;
    return;
  }
  std::string out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = ::pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
    ADD_FAILURE() << "zbarimg is missing (package zbar-tools)";
  else if (WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "zbarimg found no symbol in " << path << " (exit " << WEXITSTATUS(status) << ")";
  EXPECT_EQ(out, payload) << "decoded from " << path;
}
