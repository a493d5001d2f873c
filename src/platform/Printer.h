// The default printer of the workstation, from the print spooler (CUPS on Linux,
// Printer_posix.cpp; the Windows spooler, Printer_win32.cpp).
#pragma once

#include "AnsiString.h"

// The name of the default printer; empty when no spooler answers in time or none is set.
AnsiString DefaultPrinterName();
