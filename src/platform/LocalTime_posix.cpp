// Local time on Linux.
#include "platform/LocalTime.h"

std::tm LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}
