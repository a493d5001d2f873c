// What the tests of the hostile practice share: its rows, its files, the queries of the
// data module whose row filter no request may leave on, and the captions a message may
// carry.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "data/DatModRohT.h"
#include "support/TestSupport.h"

namespace hostile {

// The rows of the hostile practice (UTF-8 SQL, data/hostile_practice.sql).
inline std::string PraxisSql() { return ReadFileBytes(AnsiString(TPLMERGE_TEST_DATA) + "/hostile_practice.sql"); }

// The sound practice of the fault tests with its fault function (data/fault_practice.sql).
inline std::string StoerPraxisSql() { return ReadFileBytes(AnsiString(TPLMERGE_TEST_DATA) + "/fault_practice.sql"); }

// Replaces each table a fault can sit in by a view over it whose condition calls
// stoere(table, key) for every row it gives.
inline std::string StoerAnsichten() {
  static constexpr std::pair<const char*, const char*> kGestoert[] = {
      {"goz_leistungen", "goz_ziffer"}, {"bema_leistungen", "ba_ziffer"}, {"bel_beschr", "id_leist_beschr"},
      {"fbegr_liste", "id_fbegr"},      {"ze_plansymb", "ze_plansymb"},  {"kfo_plan", "plan_nr"},
      {"lab_mat_beleg", "lmb_lfd_nr"},  {"kassenarten", "kas_art"},     {"leist_beschr", "id_leist_beschr"},
  };
  std::string sql;
  for (const auto& [tabelle, spalte] : kGestoert) {
    const std::string t = tabelle;
    sql += "ALTER TABLE " + t + " RENAME TO " + t + "_echt; CREATE VIEW " + t + " AS SELECT * FROM " + t +
           "_echt WHERE stoere('" + t + "', " + spalte + "::text);";
  }
  return sql;
}

// Every query of the data module.
inline constexpr std::array<std::pair<const char*, TPSQLQuery TDatModRText::*>, 32> kAbfragen{{
    {"TableBehandlung", &TDatModRText::TableBehandlung},
    {"TableBemerk", &TDatModRText::TableBemerk},
    {"Query1", &TDatModRText::Query1},
    {"TableBehandlungP", &TDatModRText::TableBehandlungP},
    {"TableVersNachw", &TDatModRText::TableVersNachw},
    {"TableVersStat", &TDatModRText::TableVersStat},
    {"QueryAdres", &TDatModRText::QueryAdres},
    {"TableZePlanLeist", &TDatModRText::TableZePlanLeist},
    {"TablefLeist", &TDatModRText::TablefLeist},
    {"TablePatient", &TDatModRText::TablePatient},
    {"TableRechnung", &TDatModRText::TableRechnung},
    {"TableAnrede", &TDatModRText::TableAnrede},
    {"TableAbrechner", &TDatModRText::TableAbrechner},
    {"TableBema", &TDatModRText::TableBema},
    {"TableGoz", &TDatModRText::TableGoz},
    {"TableBbz", &TDatModRText::TableBbz},
    {"TableBel", &TDatModRText::TableBel},
    {"TablePlansymb", &TDatModRText::TablePlansymb},
    {"TableIdLeistBeschr", &TDatModRText::TableIdLeistBeschr},
    {"TableFaktorbegr", &TDatModRText::TableFaktorbegr},
    {"TableFBegrListe", &TDatModRText::TableFBegrListe},
    {"TableKfoPlan", &TDatModRText::TableKfoPlan},
    {"TableKasArt", &TDatModRText::TableKasArt},
    {"TableKrKassen", &TDatModRText::TableKrKassen},
    {"TableLabBeschr", &TDatModRText::TableLabBeschr},
    {"TableLml", &TDatModRText::TableLml},
    {"TableLmb", &TDatModRText::TableLmb},
    {"TableZeBefund", &TDatModRText::TableZeBefund},
    {"TableZePlan", &TDatModRText::TableZePlan},
    {"TablefBefund", &TDatModRText::TablefBefund},
    {"TablefPlan", &TDatModRText::TablefPlan},
    {"QueryQxSyst", &TDatModRText::QueryQxSyst},
}};

// The queries whose row filter is on or still has a text, joined by blanks; empty when
// none.
inline std::string OffeneFilter(TDatModRText& d) {
  std::string offen;
  for (const auto& [name, q] : kAbfragen) {
    const TPSQLQuery& query = d.*q;
    if (query.Filtered() || !query.FilterText().empty()) offen += std::string(offen.empty() ? "" : " ") + name;
  }
  return offen;
}

// The caption of a failure inside a builder or a value.
inline constexpr std::string_view kReplace = "TRohtextReplace::Replace";

// The captions the engine's own messages carry: the INI and language-file warnings and
// those of the payment code ("Warnung"), the plain message dialog of the tables (the
// empty caption), and the failure of a request.
inline bool BekannteUeberschrift(std::string_view caption) {
  return caption == kReplace || caption == "Warnung" || caption.empty();
}

// The language texts the builders read, as bad as a practice's files can hold them:
// printf specifiers, separators, every CP1252 letter. The lists of numbers stay lists.
inline std::string SpracheIni() {
  const std::string boese = "Summe %s%n%d #|# \xE4\xF6\xFC\xDF\x80\x9F\xFF";
  std::string s = "[2]\r\n200028=,0010,2200,001,\r\n";
  for (const char* id : {"200699", "200702", "200703", "200704", "200705", "200706", "200707", "200710", "200710a",
                         "200712", "200712a", "200713", "200713a", "200713b", "200716", "200716a", "200717", "200720",
                         "200721", "200722", "200723", "200724", "200278"})
    s += std::string(id) + "=" + boese + " " + id + "\r\n";
  s += "[5]\r\n500316=" + boese + "\r\n500317=" + boese + "\r\n500510=,01,13b,\r\n500513=,119,\r\n500514=,NEG,\r\n";
  s += "[6]\r\n600119=" + boese + "\r\n600120=\r\n600121=%s\r\n";
  return s;
}

}  // namespace hostile
