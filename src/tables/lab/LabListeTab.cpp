// The laboratory position list with its totals per VAT rate.
#include "engine/Vergleich_func.h"

Currency Vergleich::LabListeTab(int /*belegNr*/, TStrings* /*out*/, signed char /*laborArt*/, bool /*notizN*/, bool /*tab*/,
                               bool /*inRechnung*/, bool /*schmalD*/, signed char /*aufrufModus*/) {
  return {};
}
