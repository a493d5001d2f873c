// The factor column of the invoice tables: the factor with four decimals, trailing zeros
// dropped down to one decimal (2,3000 -> 2,3; 2,3500 -> 2,35; 10,0000 -> 10,0).
#pragma once

#include "platform/AnsiString.h"
#include "platform/Currency.h"
#include "platform/FormatSettings.h"
#include "platform/NumText.h"

inline AnsiString FaktorText(Currency faktor) {
  AnsiString s = CurrToStrF(faktor, TFloatFormat::ffFixed, 4);
  const char komma = FormatSettings().DecimalSeparator;
  while (s.size() > 3 && s.back() == '0' && s[s.size() - 2] != komma) s.pop_back();
  return s;
}
