// IBAN groups, the quarter of today and the date of the last examination.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"

namespace {

const char* const kRoemisch[] = {"I", "II", "III", "IV"};

int QuartalHeute() {
  int y = 0, m = 0, d = 0;
  DecodeDate(Date(), y, m, d);
  return (m - 1) / 3;
}

}  // namespace

AnsiString Vergleich::FormatIban(const AnsiString& iban) {
  // Grouped as stored, then trimmed: a blank the stored parts carry counts as a character.
  AnsiString r;
  std::string_view s = iban;
  while (s.size() > 4) {
    r.append(s.substr(0, 4));
    r.push_back(' ');
    s.remove_prefix(4);
  }
  r.append(s);
  return Trim(r);
}

AnsiString Vergleich::GetQuartalNr() { return kRoemisch[QuartalHeute()]; }

AnsiString Vergleich::GetQuartalJahr() {
  return AnsiString(kRoemisch[QuartalHeute()]) + "/" + FormatDateTime("yyyy", Date());
}

AnsiString Vergleich::LetzteUnters() {
  TPSQLQuery& q = DM().TableBehandlungP;
  const werte::SchliesseAmEnde schliesse(q);
  werte::OeffneNeu(q);
  q.Last();
  while (!q.Bof()) {
    if (q.FieldByName("Be_bemerk").AsString() == "#B")
      return FormatDateTime("dd.mm.yyyy", q.FieldByName("be_datum").AsDateTime());
    q.Prior();
  }
  return "--.--.----";
}
