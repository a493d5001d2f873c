// Small helpers of the value getters: the filler of the insurance-status fields, a guard
// that closes a shared query on every way out, and queries read anew.
#pragma once

#include "data/DatModRohT.h"
#include "db/PSQL.h"
#include "platform/AnsiString.h"
#include "platform/DateTime.h"

namespace werte {

// The status fields have been filled with zeros since the card rules of 1 July 2018; the
// day of the request decides, not the date of the document. A constant date, so that no
// locale can read the cut-over differently.
inline AnsiString StatusFueller() { return Date() >= EncodeDate(2018, 7, 1) ? "0" : " "; }

// Closes the query when the scope ends, however it ends, so that the next user opens it
// again with the SQL the context loading gave it.
class SchliesseAmEnde {
 public:
  explicit SchliesseAmEnde(TPSQLQuery& q) : q_(q) {}
  ~SchliesseAmEnde() { q_.Close(); }
  SchliesseAmEnde(const SchliesseAmEnde&) = delete;
  SchliesseAmEnde& operator=(const SchliesseAmEnde&) = delete;

 private:
  TPSQLQuery& q_;
};

// Opens the query again with the statement the context loading gave it: rows another
// reader left open may be stale.
inline void OeffneNeu(TPSQLQuery& q) {
  q.Close();
  q.Prepare();
  q.Open();
}

// Reads the invoice `rechnNr` of the context's biller into TableRechnung, asking the
// database again whatever the query holds; true when the row exists.
inline bool LiesRechnung(TDatModRText& d, int rechnNr) {
  TPSQLQuery& q = d.TableRechnung;
  q.Close();
  q.Params(0).SetAsInteger(rechnNr);
  q.Params(1).SetAsString(d.AbrAbk);
  q.Open();
  return !q.IsEmpty();
}

// The text filled on the right with blanks to `breite` characters; a longer one stays.
inline AnsiString Aufgefuellt(AnsiString s, std::size_t breite) {
  if (s.size() < breite) s.append(breite - s.size(), ' ');
  return s;
}

}  // namespace werte
