// The exact long double of a number in the C form ("-12.5", "2e-2": sign, digits, a point,
// an exponent), whatever the C library's locale: rounded once to the nearest value. False
// when the text is no such number or its value lies outside the range. One file per
// target: CFloat_posix.cpp (std::from_chars), CFloat_win32.cpp (the C++ library of the
// Windows target reads long double only to a double's precision).
#pragma once

#include <string>

bool ParseCFloat(const std::string& text, long double& value);
