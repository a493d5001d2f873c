// Guards for the state a block changes for its own run: a shared query closed again, a
// context number put back, on every way out of the scope, exceptions included.
#pragma once

#include <utility>

#include "db/PSQL.h"

// Closes the query when the scope ends.
class SchliesseAmEnde {
 public:
  explicit SchliesseAmEnde(TPSQLQuery& query) : query_(query) {}
  ~SchliesseAmEnde() { query_.Close(); }
  SchliesseAmEnde(const SchliesseAmEnde&) = delete;
  SchliesseAmEnde& operator=(const SchliesseAmEnde&) = delete;

 private:
  TPSQLQuery& query_;
};

// Gives `ziel` the value `wert` for the scope; the value it had comes back at its end.
template <typename T>
class SetzeFuerDauer {
 public:
  SetzeFuerDauer(T& ziel, T wert) : ziel_(ziel), alt_(std::move(ziel)) { ziel_ = std::move(wert); }
  ~SetzeFuerDauer() { ziel_ = std::move(alt_); }
  SetzeFuerDauer(const SetzeFuerDauer&) = delete;
  SetzeFuerDauer& operator=(const SetzeFuerDauer&) = delete;

 private:
  T& ziel_;
  T alt_;
};
