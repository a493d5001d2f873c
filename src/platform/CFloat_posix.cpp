// The C form of a number to long double on Linux.
#include <charconv>

#include "platform/CFloat.h"

bool ParseCFloat(const std::string& text, long double& value) {
  long double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}
