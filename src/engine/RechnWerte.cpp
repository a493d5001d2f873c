// Invoice, dunning and payment values.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::GetMahnDatum(int /*rechnNr*/, int /*n*/) { return {}; }

AnsiString Vergleich::GetMahnGebuehr(const AnsiString& /*abrAbk*/, int /*n*/) { return {}; }

AnsiString Vergleich::GetZahlungszielTage(const AnsiString& /*abrAbk*/, bool /*ohneWert*/) { return {}; }

AnsiString Vergleich::GetRechnDatum(int /*rechnNr*/, const AnsiString& /*feld*/, int /*tage*/) { return {}; }

AnsiString Vergleich::GetRechnFeld(int /*rechnNr*/, const AnsiString& /*feld*/) { return {}; }

AnsiString Vergleich::GetKvkLeseDatum(int /*rechnNr*/) { return {}; }

AnsiString Vergleich::GetRechnOffenBetrag(int /*rechnNr*/, bool /*ohneAuffuellen*/) { return {}; }

void Vergleich::RechnBetragGgfAnzahlung(int /*rechnNr*/, TStrings* /*out*/) {}

void Vergleich::ZahlOderAbbuch(int /*rechnNr*/, TStrings* /*out*/) {}

AnsiString Vergleich::GetRechnBetrag(int /*rechnNr*/, const AnsiString& /*feld*/, bool /*ohneAuffuellen*/) { return {}; }

AnsiString Vergleich::GetDiagnoseSpalte(int /*spalte*/) { return {}; }
