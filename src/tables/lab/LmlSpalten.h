// The columns the laboratory lists read of a slip's positions (lab_mat_leistung) and of
// their catalogue and description rows, their numbers looked up once per result.
#pragma once

#include <string_view>

#include "data/DatModRohT.h"
#include "db/PSQL.h"
#include "tables/Ansichten.h"

namespace labor {

using ::Ansichten;

enum PositionSpalte : std::size_t {
  kZiffer, kLabor, kEinzBetr, kIdBeschr, kTyp, kAnzahl, kMwst, kZahn, kDatum, kNotiz, kHersteller, kCe,
  kHaltbarBis, kCharge
};

// The columns of a position: the list reads those up to kNotiz, the metals list and the
// declaration the others too. One list for all, so that the slip takes them out of the
// result in one pass.
class PositionsSpalten : public TSpalten {
 public:
  explicit PositionsSpalten(const TPSQLQuery& lml)
      : TSpalten(lml, {"lml_ziffer", "lml_labor", "lml_einz_betr", "lml_id_beschr", "lml_typ", "lml_anzahl",
                       "lml_mwst", "lml_zahn", "lml_datum", "lml_notiz", "cha_herstel", "cha_ce", "cha_haltbar_bis",
                       "lml_charge"}) {}
};

enum KatalogSpalte : std::size_t { kNurCharge, kKateg, kText, kDruckNr };

// The catalogue row (bel_leistung) of a position and its description (bel_beschr).
struct Kataloge {
  explicit Kataloge(TDatModRText& d)
      : bel(d.TableBel, {"bel_nur_charge", "bel_kateg", "bel_text", "bel_dr_zif"}),
        beschr(d.TableLabBeschr, {"leist_beschr"}) {}
  TSpalten bel;
  TSpalten beschr;
};

}  // namespace labor
