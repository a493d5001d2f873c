// The message pump of Linux, where the library has no windows: nothing waits.
#include "platform/Application.h"

void TApplication::ProcessMessages() {}
