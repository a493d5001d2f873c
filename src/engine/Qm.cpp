// The quarter of an orthodontic invoice and the quality-management values.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"
#include "platform/Files.h"

AnsiString Vergleich::GetQuartalKfo(int rechnNr) {
  TDatModRText& d = DM();
  // Always asked anew: the form prints the quarter of exactly this invoice and biller.
  if (!werte::LiesRechnung(d, rechnNr)) return " ";
  // An invoice without a treatment start reads as 30.12.1899 and prints as 4/1899.
  const TDateTime beginn = d.TableRechnung.FieldByName("re_behandl_beginn").AsDateTime();
  int y = 0, m = 0, t = 0;
  DecodeDate(beginn, y, m, t);
  return IntToStr((m - 1) / 3 + 1) + "/" + FormatDateTime("yyyy", beginn);
}

AnsiString Vergleich::GetQmFreigabeDatum(int docNr, const AnsiString& feld, const AnsiString& vorgabe) {
  TPSQLQuery& q = DM().Query1;
  const werte::SchliesseAmEnde schliesse(q);
  NewStatement(q, {"select * from qm_dokum where doc_nr=:doc_nr"});
  q.Prepare();
  q.ParamByName("doc_nr").SetAsInteger(docNr);
  q.Open();
  if (q.IsEmpty()) return vorgabe;
  return q.FieldByName(feld).AsString();
}

AnsiString Vergleich::GetQmTextZeile(int zeile) {
  const AnsiString& datei = DM().QmLeitungDatei;
  if (!FileExists(datei)) return datei + " ist nicht vorhanden!";
  // Read on every call: the practice may edit the guideline while documents are printed.
  TStringList zeilen;
  zeilen.LoadFromFile(datei);
  if (zeile < 0 || zeile >= zeilen.Count()) return "?";
  return zeilen[zeile];
}
