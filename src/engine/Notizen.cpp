// Note blocks of invoices and plans, and single fields of the patient row.
#include "engine/Vergleich_func.h"

AnsiString Vergleich::GetPatientFeld(const AnsiString& /*feld*/) { return {}; }

void Vergleich::GetRechnDiagnose(int /*rechnNr*/, TStrings* /*out*/) {}

void Vergleich::GetRechnRatenTab(TStrings* /*out*/) {}

int Vergleich::GetZusPlan1(int /*planNr*/) { return 0; }

void Vergleich::GetHkpRechnNotiz(TStrings* /*out*/, int /*rechnNr*/) {}

bool Vergleich::GetKvaNotiz(TStrings* /*out*/, int /*planNr*/) { return false; }

bool Vergleich::GetZPlNotiz(TStrings* /*out*/, int /*planNr*/) { return false; }

AnsiString Vergleich::GetZPlBehandler(int /*planNr*/) { return {}; }
