// The row filter of the E forms of the plan tables: only the positions whose Fakult is
// false. Made where the filter goes on; switched off with an empty text on every way out.
#pragma once

#include "db/PSQL.h"
#include "tables/Abfragen.h"

class FakultFilter {
 public:
  explicit FakultFilter(TPSQLQuery& positionen) : aus_(positionen) {
    positionen.SetFiltered(false);
    // A null Fakult is neither true nor 'false': the row is left out, as the filter text says.
    positionen.SetFilter("Fakult='false'", [](const TRecord& r) {
      const TField f = r.FieldByName("Fakult");
      return !f.IsNull() && !f.AsBoolean();
    });
    positionen.SetFiltered(true);
  }
  FakultFilter(const FakultFilter&) = delete;
  FakultFilter& operator=(const FakultFilter&) = delete;

 private:
  // A member of its own, so that the filter goes off also when switching it on fails
  // (a row the predicate cannot read).
  FilterAus aus_;
};
