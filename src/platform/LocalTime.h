// The workstation's local time of a moment, in one file per target: localtime_r on Linux
// (LocalTime_posix.cpp), localtime_s on Windows (LocalTime_win32.cpp); both are safe to
// call from any thread.
#pragma once

#include <ctime>

std::tm LocalTime(std::time_t t);
