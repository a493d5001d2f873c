// The default printer from the Windows print spooler.
#include "platform/Printer.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winspool.h>

#include <cstring>

AnsiString DefaultPrinterName() {
  // The spooler's 8-bit query into a cleared buffer of 2048 bytes: the name in the ANSI
  // code page, or nothing when the query fails or no default printer is set.
  char buf[2048];
  std::memset(buf, 0, sizeof buf);
  DWORD size = sizeof buf;
  if (!::GetDefaultPrinterA(buf, &size)) return AnsiString();
  buf[sizeof buf - 1] = '\0';
  return AnsiString(buf);
}
