// printf-style formatting with the C conventions the table formats use ("%-41s", "%9s",
// "%3d", "%5.2f", "%c", "%%"), independent of any locale: "%f" writes a decimal point.
// Widths and precisions count CP1252 bytes; a longer value widens the field, nothing is cut
// except by a precision on "%s". Arguments are checked against the conversions at run
// time: a mismatch or a missing argument raises EConvertError, never undefined behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "AnsiString.h"

using SprintfArg = std::variant<long long, double, std::string_view>;

// Appends the formatted text to `out`: a line can be built in a buffer that is reused.
void SprintfAppend(AnsiString& out, std::string_view format, std::span<const SprintfArg> args);
AnsiString SprintfV(std::string_view format, std::span<const SprintfArg> args);

namespace sprintf_detail {
inline SprintfArg Arg(const AnsiString& s) { return std::string_view(s); }
inline SprintfArg Arg(const char* s) { return std::string_view(s); }
inline SprintfArg Arg(std::string_view s) { return s; }
inline SprintfArg Arg(char c) { return static_cast<long long>(static_cast<unsigned char>(c)); }
inline SprintfArg Arg(double d) { return d; }
inline SprintfArg Arg(long double d) { return static_cast<double>(d); }
inline SprintfArg Arg(float d) { return static_cast<double>(d); }
template <typename T>
  requires std::is_integral_v<T>
inline SprintfArg Arg(T v) { return static_cast<long long>(v); }
}  // namespace sprintf_detail

// The arguments stay on the stack; only the text is allocated.
template <typename... Args>
AnsiString Sprintf(std::string_view format, const Args&... args) {
  const std::array<SprintfArg, sizeof...(Args)> a{sprintf_detail::Arg(args)...};
  return SprintfV(format, a);
}

template <typename... Args>
void SprintfAppend(AnsiString& out, std::string_view format, const Args&... args) {
  const std::array<SprintfArg, sizeof...(Args)> a{sprintf_detail::Arg(args)...};
  SprintfAppend(out, format, std::span<const SprintfArg>(a));
}
