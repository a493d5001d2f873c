// The default printer from CUPS. The spooler is asked over a connection of our own with
// short time-outs, so that an absent or stuck spooler gives the empty name instead of
// holding up the host.
#include "platform/Printer.h"

#include <cups/cups.h>

#include <cstring>
#include <sys/socket.h>

namespace {

constexpr int kConnectMsec = 2000;
constexpr double kRequestSeconds = 3.0;

}  // namespace

AnsiString DefaultPrinterName() {
  char buf[2048];
  std::memset(buf, 0, sizeof buf);
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMsec,
                              nullptr);
  if (http == nullptr) return AnsiString();
  // Without a callback a request that times out is given up.
  httpSetTimeout(http, kRequestSeconds, nullptr, nullptr);
  if (const char* name = cupsGetDefault2(http)) std::strncpy(buf, name, sizeof buf - 1);
  httpClose(http);
  // CUPS names are UTF-8; the library's texts are CP1252.
  return Utf8ToCp1252(buf);
}
