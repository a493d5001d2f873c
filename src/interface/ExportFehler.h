// The last line of defence of the exports: a failure that no operation showed itself is
// shown here, captioned with the export's name, before the export answers its failure.
#pragma once

#include <exception>

#include "platform/Dialogs.h"

// Called inside a catch block: shows what was thrown. The message box itself may throw
// (a full memory, a host's sink); that must not escape either.
inline void MeldeFehler(const char* exportName) noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      MessageBox(e.what(), exportName, MB_ICONSTOP);
    } catch (...) {
      MessageBox("Unknown exception", exportName, MB_ICONSTOP);
    }
  } catch (...) {
  }
}
