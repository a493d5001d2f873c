// Numbers as text in the locale of FormatSettings, as the class library writes and reads
// them. Money is formatted from its exact count, never through a double.
#pragma once

#include "AnsiString.h"
#include "Currency.h"

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ffFixed: `digits` decimals, no thousands separator; falls back to the exponent form when
// the integer part has more digits than `precision`. ffNumber: as ffFixed with thousands
// separators. ffGeneral: the shortest form of at most `precision` significant digits,
// without trailing zeros. The value is rounded once, half away from zero on its decimal
// digits, to at most `precision` significant digits and (ffFixed, ffNumber) `digits`
// decimals; ffFixed and ffNumber then pad the decimals with zeros.
AnsiString FloatToStrF(long double value, TFloatFormat format, int precision, int digits);
// The same, always the general way (FloatToStrF writes the fixed form of a double with up
// to four decimals directly; its tests compare the two).
AnsiString FloatToStrFAllgemein(long double value, TFloatFormat format, int precision, int digits);
// ffGeneral with 15 significant digits.
AnsiString FloatToStr(long double value);

// ffFixed and ffNumber of the exact count with `digits` decimals (0 to 4 round half away
// from zero at the last kept decimal, more pad with zeros); ffGeneral the shortest form.
AnsiString CurrToStrF(Currency value, TFloatFormat format, int digits);
// The same, always the general way (CurrToStrF writes the money forms with up to four
// decimals directly; its tests compare the two).
AnsiString CurrToStrFAllgemein(Currency value, TFloatFormat format, int digits);
AnsiString CurrToStr(Currency value);

// Exact decimal text in the locale ("1234,5", "-0,005", " 12"); leading and trailing
// blanks are skipped, more than four decimals round to the nearest count with ties to
// even. EConvertError
// "'<text>' is not a valid floating point value" for anything else.
Currency StrToCurr(std::string_view s);
bool TryStrToCurr(std::string_view s, Currency& value);
long double StrToFloat(std::string_view s);
bool TryStrToFloat(std::string_view s, long double& value);
