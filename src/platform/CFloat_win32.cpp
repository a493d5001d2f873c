// The C form of a number to long double on Windows: mingw-w64's strtold rounds to the full
// 64-bit mantissa, but reads the decimal point of the C library's locale, which the host
// may have set; the point of the C form is put in its place first.
#include <cerrno>
#include <clocale>
#include <cstdlib>

#include "platform/CFloat.h"

bool ParseCFloat(const std::string& text, long double& value) {
  if (text.empty()) return false;
  std::string local = text;
  const char* point = std::localeconv()->decimal_point;
  if (point != nullptr && *point != '\0' && std::string(point) != ".") {
    const auto at = local.find('.');
    if (at != std::string::npos) local.replace(at, 1, point);
  }
  char* end = nullptr;
  errno = 0;
  const long double v = __mingw_strtold(local.c_str(), &end);
  if (end != local.c_str() + local.size() || errno == ERANGE) return false;
  value = v;
  return true;
}
