// The precision of long double arithmetic. The class library computes its extended values
// with the x87 unit's full 64-bit mantissa, as Linux does by default; Windows starts its
// threads at 53 bits, where every long double result is rounded as a double would be.
// While an ExtendedPrecision lives, the calling thread computes at 64 bits; the setting it
// found (the host's) comes back afterwards. One file per target: Fpu_posix.cpp (nothing
// to change), Fpu_win32.cpp.
#pragma once

class ExtendedPrecision {
 public:
  ExtendedPrecision();
  ~ExtendedPrecision();
  ExtendedPrecision(const ExtendedPrecision&) = delete;
  ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

 private:
  unsigned saved_ = 0;
};
