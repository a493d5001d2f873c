// Values of the orthodontic forms that the lookup composes: the status value, the card
// imprint lines and the parts of the additional text.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"

using werte::Aufgefuellt;

AnsiString Vergleich::GetVersStatus(bool kfoPlan) {
  TDatModRText& d = DM();
  const auto g = [&](const char* feld) {
    return kfoPlan ? GetVersFeldKfoPlan(d.RechnNr, feld) : GetVersFeldRechn(d.RechnNr, feld);
  };
  const AnsiString f = werte::StatusFueller();
  Puffer1 = f + f;
  AnsiString s;
  if (g("Vs_karte_art") == "1") {
    AnsiString e = g("vs_ergaen");
    // An empty supplement takes two fillers like "1" and "0", so the value keeps its
    // five characters.
    if (e == "1" || e == "0" || e.empty()) e = f + f;
    else if (e.size() == 1) e = f + e;
    s = e + Puffer1;
  } else {
    s = f + f + f + f;
  }
  return g("vs_mart") + s;
}

AnsiString Vergleich::GetKvkKopfZeile(int zeile) {
  TDatModRText& d = DM();
  switch (zeile) {
    case 2:
      return SubString(d.PatName, 1, 30);
    case 3:
      // The birth date "dd.mm.yyyy" shortened to "dd.mm.yy".
      KasAnschr[11] = d.PatGebDatum;
      return Aufgefuellt(SubString(d.PatTVName, 1, 21), 22) + SubString(KasAnschr[11], 1, 6) +
             SubString(KasAnschr[11], 9, 2);
    case 4:
      return SubString(d.PatStrasse, 1, 30);
    case 5:
      return Aufgefuellt(SubString(d.PatOrt, 1, 24), 25) + GetVersFeldKfoPlan(d.RechnNr, "vs_kvk_gueltig_bis");
    case 7:
      return "0" + d.KzvBezirk + d.AbrStKzvNr + " 999999991  " + FormatDateTime("dd/mm/yy", Date());
    default:
      return {};
  }
}

AnsiString Vergleich::GetZusatzTeil(int von, int anzahl) { return SubString(DM().ZusatzText, von, anzahl); }

AnsiString Vergleich::GetKfoRechnLfdNr() {
  const AnsiString& z = DM().ZusatzText;
  const std::size_t p = z.find("LfdNr");
  if (p == AnsiString::npos) return " ";
  return z.substr(p + 5);
}
