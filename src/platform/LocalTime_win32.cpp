// Local time on Windows, from the C library's time zone of the workstation.
#include "platform/LocalTime.h"

std::tm LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_s(&tm, &t);
  return tm;
}
