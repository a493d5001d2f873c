// The orthodontic assessment grid, the plan notes and single plan columns of the current
// orthodontic plan.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"
#include "platform/Sprintf.h"

void Vergleich::KfoPlanMemo(const AnsiString& spalte, TStrings* out) {
  TDatModRText& d = DM();
  const werte::SchliesseAmEnde schliesse(d.TableKfoPlan);
  if (!d.SucheKfoPlan(d.PatNr, d.RechnNr)) return;
  // One entry: the memo's own line breaks stay in it and become the block's lines.
  const AnsiString text = d.TableKfoPlan.FieldByName(spalte).AsString();
  out->Clear();
  out->Add(text);
}

void Vergleich::AbschlLeistBEMA(TStrings* out) {
  TDatModRText& d = DM();
  out->Clear();
  const werte::SchliesseAmEnde schliesse(d.TableKfoPlan);
  if (d.TablePatient.IsEmpty()) return;
  if (!d.SucheKfoPlan(d.PatNr, d.RechnNr)) return;
  const AnsiString bewertung = d.TableKfoPlan.FieldByName("bew_zahl").AsString();
  const AnsiString buchstaben = d.TableKfoPlan.FieldByName("buchstabe").AsString();
  if (bewertung.empty()) return;

  out->Add("       I  II  III IV   V  Summe Buchst.");
  static constexpr const char* kZeilen[] = {"119OK", "119UK", "120  "};
  int k = 0;
  for (int r = 0; r < 3; ++r) {
    AnsiString zelle[5];
    int summe = 0;
    for (auto& z : zelle) {
      ++k;
      // The digit 0 marks an empty cell; any other character is shown, and counts only
      // when it is a digit.
      z = SubString(bewertung, k, 1);
      if (z == "0") z.clear();
      int wert = 0;
      if (TryStrToInt(z, wert)) summe += wert;
    }
    out->AddF("%s %2s  %2s  %2s  %2s  %2s  %4d  %3s", kZeilen[r], zelle[0], zelle[1], zelle[2], zelle[3],
              zelle[4], summe, SubString(buchstaben, r + 1, 1));
  }
}

AnsiString Vergleich::KfoPlanFeld(const AnsiString& spalte) {
  TDatModRText& d = DM();
  const werte::SchliesseAmEnde schliesse(d.TableKfoPlan);
  if (!d.SucheKfoPlan(d.PatNr, d.RechnNr)) return {};
  return d.TableKfoPlan.FieldByName(spalte).AsString();
}
