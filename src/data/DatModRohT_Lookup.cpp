// The keyed lookups of the catalogues, plans and laboratory slips, and the small value
// getters (down payments, practitioner's name, last treatment date, plan abbreviation).
// A lookup leaves its query open on the found row for the caller to read.
#include <array>
#include <string_view>

#include "data/DatModRohT.h"
#include "platform/Exceptions.h"
#include "platform/NumText.h"

namespace {

// Points a prepared query at a key and answers whether it found a row.
bool Lookup(TPSQLQuery& query, const AnsiString& key) { return query.OpenKey(key); }
bool Lookup(TPSQLQuery& query, int key) { return query.OpenKey(key); }

// The plan tables a laboratory slip may refer to. The name goes into the statement's
// text, so it must be one of these and nothing else.
constexpr std::array<std::string_view, 3> kPlanTables = {"par_plan", "kfo_plan", "kfb"};

}  // namespace

bool TDatModRText::SucheBema(const AnsiString& ziffer) { return Lookup(TableBema, ziffer); }
bool TDatModRText::SucheGoz(const AnsiString& ziffer) { return Lookup(TableGoz, ziffer); }
bool TDatModRText::SucheBbz(const AnsiString& ziffer) { return Lookup(TableBbz, ziffer); }
bool TDatModRText::SucheBel(const AnsiString& ziffer) { return Lookup(TableBel, ziffer); }
bool TDatModRText::SucheLeistBeschr(int id) { return Lookup(TableIdLeistBeschr, id); }
bool TDatModRText::SucheFaktorbegr(const AnsiString& abk) { return Lookup(TableFaktorbegr, abk); }
bool TDatModRText::SucheFBegrListe(int id) { return Lookup(TableFBegrListe, id); }

bool TDatModRText::SucheKfoPlan(int patNr, int planNr) {
  TableKfoPlan.Close();
  TableKfoPlan.Params(0).SetAsInteger(patNr);
  TableKfoPlan.Params(1).SetAsInteger(planNr);
  TableKfoPlan.Open();
  return TableKfoPlan.RecordCount() >= 1;
}

bool TDatModRText::SucheKasArt(const AnsiString& kasArt) { return Lookup(TableKasArt, kasArt); }
bool TDatModRText::SucheKrKasse(const AnsiString& kassenNr) { return Lookup(TableKrKassen, kassenNr); }
bool TDatModRText::SucheLabBeschr(int id) { return Lookup(TableLabBeschr, id); }
bool TDatModRText::SucheLml(int lfdNr) { return Lookup(TableLml, lfdNr); }
bool TDatModRText::SucheLmb(int lfdNr) { return Lookup(TableLmb, lfdNr); }
bool TDatModRText::SucheZeBefund(int planNr) { return Lookup(TableZeBefund, planNr); }
bool TDatModRText::SucheZePlan(int planNr) { return Lookup(TableZePlan, planNr); }
bool TDatModRText::SuchefBefund(int planNr) { return Lookup(TablefBefund, planNr); }
bool TDatModRText::SuchefPlan(int planNr) { return Lookup(TablefPlan, planNr); }

bool TDatModRText::OpenPlanTable(const AnsiString& tabelle, int patNr, int planNr) {
  bool known = false;
  for (const std::string_view name : kPlanTables) known = known || tabelle == name;
  if (!known) throw EDatabaseError("OpenPlanTable: '" + tabelle + "' is no plan table");

  NewStatement(Query1, {"select * from " + tabelle + " where pat_nr=:pat_nr and plan_nr=:plan_nr"});
  Query1.PrepareOnFirstRun();
  Query1.Params(0).SetAsInteger(patNr);
  Query1.Params(1).SetAsInteger(planNr);
  Query1.Open();
  return Query1.RecordCount() >= 1;
}

AnsiString TDatModRText::GetAnzahlung() {
  NewStatement(Query1, {"select * from anzahlung where anz_pat_nr=:anz_pat_nr"});
  Query1.PrepareOnFirstRun();
  Query1.Params(0).SetAsInteger(PatNr);
  Query1.Open();
  Currency summe;
  if (Query1.RecordCount() >= 1) {
    Query1.First();
    for (int i = Query1.RecordCount(); i > 0; --i) {
      summe += Query1.FieldByName("anz_betrag").AsCurrency();
      Query1.Next();
    }
  }
  Query1.Close();
  return CurrToStrF(summe, TFloatFormat::ffFixed, 2);
}

AnsiString TDatModRText::GetBehandlerName(const AnsiString& abk) {
  NewStatement(Query1, {"select * from behandler where beh_abk=:beh_abk"});
  Query1.PrepareOnFirstRun();
  Query1.Params(0).SetAsString(abk);
  Query1.Open();
  AnsiString name;
  if (Query1.RecordCount() >= 1) {
    name = Trim(Query1.FieldByName("beh_anrede").AsString() + " " + Query1.FieldByName("beh_vorname").AsString() +
                " " + Query1.FieldByName("beh_name").AsString());
  }
  Query1.Close();
  return name;
}

AnsiString TDatModRText::GetLetzteBehDatum() {
  AnsiString datum = "00.00.0000";
  TableBehandlungP.Open();
  // Newest first; counting the rows keeps the walk independent of where Bof turns true.
  TableBehandlungP.Last();
  for (int i = TableBehandlungP.RecordCount(); i > 0; --i) {
    if (!TableBehandlungP.FieldByName("Be_leistungsziffer").AsString().empty()) {
      datum = TableBehandlungP.FieldByName("Be_datum").AsString();
      break;
    }
    TableBehandlungP.Prior();
  }
  TableBehandlungP.Close();
  return datum;
}

AnsiString TDatModRText::GetPlanKuerzel(const AnsiString& symbol) {
  if (Lookup(TablePlansymb, symbol)) return TablePlansymb.FieldByName("ze_plan_kuerzel").AsString();
  return symbol;
}
