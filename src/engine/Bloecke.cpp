// The blocks the dispatcher builds itself: addresses, files, memos, the patient marks and the additional plan of a cost estimate.
#include "engine/Vergleich_func.h"

void Vergleich::AnschriftBlock(TStrings* /*out*/, bool /*rechnungsEmpfaenger*/) {}

void Vergleich::KasAnschrBlock(TStrings* /*out*/) {}

void Vergleich::ZusatzDateiBlock(TStrings* /*out*/) {}

void Vergleich::SeitenDateiBlock(TStrings* /*out*/, const AnsiString& /*datei*/) {}

void Vergleich::MemoBlock(TStrings* /*out*/, const AnsiString& /*text*/) {}

void Vergleich::PatKennzeichenBlock(TStrings* /*out*/) {}

void Vergleich::MkfKvaTabBlock(TStrings* /*out*/) {}
