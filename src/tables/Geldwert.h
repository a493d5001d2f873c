// The Currency of a field, read the quicker way where the server's text allows it.
#pragma once

#include "db/PSQL.h"

// AsCurrency of the field. A value of the server's plain numeric form (whole, or at most four
// decimals) is taken from PlainNumber, which reads it without the general decimal reader; any
// other value is read by AsCurrency, with the errors it raises.
inline Currency Geldwert(const TFieldRef& f) {
  double d = 0;
  Currency c;
  return f.PlainNumber(d, c) ? c : f.AsCurrency();
}
