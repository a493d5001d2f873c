// The message box of Linux, where the library shows no windows: one line on standard error.
#include <cstdio>

#include "platform/Dialogs.h"

void SystemMessageBox(const AnsiString& text, const AnsiString& caption, unsigned /*flags*/) {
  const AnsiString line = MessageLine(text, caption) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
