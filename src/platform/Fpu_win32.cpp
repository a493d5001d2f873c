// The x87 precision control of the calling thread on Windows.
#include <float.h>

#include "platform/Fpu.h"

ExtendedPrecision::ExtendedPrecision() {
  unsigned int current = 0;
  _controlfp_s(&current, 0, 0);
  saved_ = current & _MCW_PC;
  _controlfp_s(&current, _PC_64, _MCW_PC);
}

ExtendedPrecision::~ExtendedPrecision() {
  unsigned int current = 0;
  _controlfp_s(&current, saved_, _MCW_PC);
}
