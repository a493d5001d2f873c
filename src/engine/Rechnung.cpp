// The invoice row that the invoice values share: TableRechnung serves as a one-row cache
// that lasts one context.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"

bool Vergleich::SucheRechnung(int rechnNr) {
  TDatModRText& d = DM();
  TPSQLQuery& q = d.TableRechnung;
  // A closed query or one without a row is never the current invoice; a row from before
  // the last context change may have changed in the database since.
  if (rechnungGeprueft_ && q.Active() && !q.IsEmpty() && !q.Eof() &&
      q.FieldByName("re_rechn_nr").AsInteger() == rechnNr && q.FieldByName("re_abrechner_abk").AsString() == d.AbrAbk)
    return true;
  const bool gefunden = werte::LiesRechnung(d, rechnNr);
  rechnungGeprueft_ = true;
  return gefunden;
}
