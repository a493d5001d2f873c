// Fields of the insurance-status row valid at a date: the row is walked for from the newest
// one back, and some fields come in the fixed-width forms of the orthodontic forms.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"

namespace {

using werte::Aufgefuellt;

// The insurer number of the chip-card era: 12 characters with "36" in positions 4 and 5.
bool NeueForm(const AnsiString& kasNr) { return kasNr.size() == 12 && SubString(kasNr, 4, 2) == "36"; }

// Insurer part, insured number, kind of insured person, supplement and four fillers.
AnsiString StatusZeile(const TPSQLQuery& q) {
  const AnsiString kasNr = q.FieldByName("vs_kas_nr").AsString();
  const AnsiString karte = q.FieldByName("vs_kasnr_karte").AsString();
  const bool neu = NeueForm(kasNr);
  const AnsiString f = werte::StatusFueller();

  AnsiString kasse;
  if (!neu && karte.empty()) kasse = "10" + SubString(kasNr, 4, 7);
  else if (!neu && karte.size() == 9) kasse = karte;
  else if (kasNr.size() == 12) kasse = SubString(kasNr, 4, 7);
  else kasse = kasNr;

  AnsiString z = Aufgefuellt(kasse, 9) + " " + q.FieldByName("vs_versicherten_nr").AsString();
  z = Aufgefuellt(z, 22) + " " + IntToStr(q.FieldByName("vs_mart").AsInteger());

  AnsiString erg = q.FieldByName("vs_ergaen").AsString();
  if (neu || erg == "1" || erg == "0") {
    erg = f + f;
  } else {
    // Two positions, filled in front as the patient's supplement is ("6" gives "06").
    while (erg.size() < 2) erg.insert(0, f);
  }
  return z + erg + f + f + f + f;
}

AnsiString Feld(const TPSQLQuery& q, const AnsiString& feld) {
  if (feld == "vs_kas_nr") return StatusZeile(q);
  if (feld == "vs_kas_nr2") return SubString(q.FieldByName("vs_kas_nr").AsString(), 4, 7);
  if (feld == "vs_kas_bezeichnung") {
    // Always at least one blank between the name and the code.
    AnsiString z = Aufgefuellt(SubString(q.FieldByName("vs_kas_bezeichnung").AsString(), 1, 27), 28);
    const AnsiString vknr = q.FieldByName("vs_vknr").AsString();
    if (vknr.size() == 2) z += vknr;
    return z;
  }
  if (feld == "vs_kvk_gueltig_bis") {
    const TDateTime bis = q.FieldByName("vs_kvk_gueltig_bis").AsDateTime();
    return bis.Val > 0 ? FormatDateTime("mm/yy", bis) : AnsiString(5, ' ');
  }
  return q.FieldByName(feld).AsString();
}

}  // namespace

AnsiString Vergleich::GetVersFeldAm(TDateTime datum, const AnsiString& feld) {
  TPSQLQuery& q = DM().TableVersStat;
  const werte::SchliesseAmEnde schliesse(q);
  werte::OeffneNeu(q);
  // Ascending by the valid-from date: the first row from the end that has begun by the
  // date is the one in force (of equal dates the last one).
  q.Last();
  while (!q.Bof()) {
    if (q.FieldByName("vs_ab_datum").AsDateTime() <= datum) return Feld(q, feld);
    q.Prior();
  }
  return " ";
}

AnsiString Vergleich::GetVersFeldRechn(int rechnNr, const AnsiString& feld) {
  TDatModRText& d = DM();
  if (!werte::LiesRechnung(d, rechnNr)) return " ";
  return GetVersFeldAm(d.TableRechnung.FieldByName("re_behandl_beginn").AsDateTime(), feld);
}

AnsiString Vergleich::GetVersFeldKfoPlan(int planNr, const AnsiString& feld) {
  TDatModRText& d = DM();
  const werte::SchliesseAmEnde schliesse(d.TableKfoPlan);
  if (!d.SucheKfoPlan(d.PatNr, planNr)) return " ";
  TDateTime ausgestellt = d.TableKfoPlan.FieldByName("ausgestellt").AsDateTime();
  // A plan not issued yet prints the insurance of today.
  if (ausgestellt.Val == 0) ausgestellt = Date();
  return GetVersFeldAm(ausgestellt, feld);
}
