// A fixed workstation clock for one test: the engine's date values read it, and the
// system clock is back when the guard goes.
#pragma once

#include "platform/DateTime.h"

class FesteUhr {
 public:
  FesteUhr(int jahr, int monat, int tag, int stunde = 12, int minute = 0, int sekunde = 0) {
    stelle(jahr, monat, tag, stunde, minute, sekunde);
  }
  ~FesteUhr() { SetClock({}); }
  FesteUhr(const FesteUhr&) = delete;
  FesteUhr& operator=(const FesteUhr&) = delete;

  void stelle(int jahr, int monat, int tag, int stunde = 12, int minute = 0, int sekunde = 0) {
    const TDateTime t(EncodeDate(jahr, monat, tag).Val + EncodeTime(stunde, minute, sekunde, 0).Val);
    SetClock([t] { return t; });
  }
};
