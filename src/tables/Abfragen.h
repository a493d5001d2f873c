// Guards for the queries a table builder uses during its run: they switch a row filter
// off with an empty text on every way out, an exception included.
#pragma once

#include "db/PSQL.h"

// Switches the row filter of the query off and empties it when it goes. Made before the
// filter is set, so that the filter goes off also when setting it or the walk under it
// fails.
class FilterAus {
 public:
  explicit FilterAus(TPSQLQuery& q) : q_(q) {}
  ~FilterAus() {
    q_.SetFiltered(false);
    q_.SetFilter({}, {});
  }
  FilterAus(const FilterAus&) = delete;
  FilterAus& operator=(const FilterAus&) = delete;

 private:
  TPSQLQuery& q_;
};
