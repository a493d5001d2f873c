// The text dental chart and the charts of a slip and of the denture planning.
#include "engine/Vergleich_func.h"

void Vergleich::ZahnSchema(TStrings* /*out*/, TPSQLQuery& /*befund*/, bool /*tab*/, bool /*mitTP*/, bool /*planModus*/,
                           bool /*tpMitte*/) {}

void Vergleich::ZahnSchemaBeispiel(TStrings* /*out*/) {}

void Vergleich::LabBefund(TStrings* /*out*/, bool /*tab*/) {}

void Vergleich::ProthPlanung(TStrings* /*out*/, bool /*formR*/) {}
