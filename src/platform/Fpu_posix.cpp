// Linux computes long double at the x87 unit's full precision from the start.
#include "platform/Fpu.h"

ExtendedPrecision::ExtendedPrecision() = default;
ExtendedPrecision::~ExtendedPrecision() = default;
