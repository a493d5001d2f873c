// Guards for the queries a table builder uses during its run: they close the queries, or
// switch a row filter off with an empty text, on every way out, an exception included.
#pragma once

#include <initializer_list>
#include <vector>

#include "db/PSQL.h"

// Closes the queries when it goes; a null entry stands for a query this run leaves alone.
class AbfragenSchliessen {
 public:
  AbfragenSchliessen(std::initializer_list<TPSQLQuery*> abfragen) : abfragen_(abfragen) {}
  ~AbfragenSchliessen() {
    for (TPSQLQuery* q : abfragen_)
      if (q != nullptr) q->Close();
  }
  AbfragenSchliessen(const AbfragenSchliessen&) = delete;
  AbfragenSchliessen& operator=(const AbfragenSchliessen&) = delete;

 private:
  std::vector<TPSQLQuery*> abfragen_;
};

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
