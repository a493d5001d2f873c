// The date range that the laboratory list reads from the additional text of a document:
// characters 1 to 10 and 11 to 20, each a date of the locale. Input: the additional text.
#include <cmath>
#include <cstdint>

#include "FuzzSupport.h"
#include "tables/lab/LabZeitraum.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const AnsiString zusatz(reinterpret_cast<const char*>(data), size);
  const auto z = labor::LeseZeitraum(zusatz);
  // What follows the twentieth character is not part of the range.
  const auto kurz = labor::LeseZeitraum(zusatz.substr(0, 20));
  FUZZ_CHECK(z.has_value() == kurz.has_value());
  if (!z) return 0;
  FUZZ_CHECK(z->von == kurz->von && z->bis == kurz->bis);
  // Whole days of the calendar, which the filter writes as dates again; and each part was
  // exactly that short date, nothing the lenient reader would also take.
  const AnsiString teile[] = {zusatz.substr(0, 10), zusatz.substr(10, 10)};
  int i = 0;
  for (const TDateTime d : {z->von, z->bis}) {
    FUZZ_CHECK(d.Val == std::trunc(d.Val) && d.Val >= -693593 && d.Val <= 2958465);
    TDateTime back;
    FUZZ_CHECK(TryStrToDate(DateToStr(d), back) && back == d);
    FUZZ_CHECK(DateToStr(d) == teile[i++]);
  }
  return 0;
}
