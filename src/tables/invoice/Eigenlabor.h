// The own laboratory's positions that an orthodontic invoice bills: the row filter of the
// slip positions for the invoice's treatment period.
#pragma once

#include <cmath>

#include "db/PSQL.h"
#include "platform/DateTime.h"

// Positions made by the own laboratory, rendered, and dated within the treatment period,
// both days included. The filter is built from the invoice's date values and compares them
// as values; the text only describes it. Put a FilterAus on the query before.
inline void FilterBehandlungszeit(TPSQLQuery& lml, TDateTime beginn, TDateTime ende) {
  const double von = std::floor(beginn.Val);
  const double bis = std::floor(ende.Val);
  lml.SetFilter("lml_datum>='" + DateToStr(beginn) + "' and lml_datum<='" + DateToStr(ende) +
                    "' and lml_erbracht='true' and lml_labor='1'",
                [von, bis](const TRecord& r) {
                  const TField datum = r.FieldByName("lml_datum");
                  if (datum.IsNull()) return false;
                  const double tag = std::floor(datum.AsDateTime().Val);
                  return tag >= von && tag <= bis && r.FieldByName("lml_erbracht").AsBoolean() &&
                         r.FieldByName("lml_labor").AsString() == "1";
                });
  lml.SetFiltered(true);
}
