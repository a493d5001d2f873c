// The practice schema of the test database: its tables, its keys and the statements the
// library sends against it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/PSQL.h"
#include "support/PgTest.h"

namespace {

using SchemaTest = PgDatabaseTest;

// The comparison runs both ways: a table missing from the template fails it, and so does one too
// many, so whoever adds a table to the schema must enter it here and raise the count below.
TEST_F(SchemaTest, TemplateHoldsThe44TablesOfThePracticeDatabase) {
  // The names stand in byte order, the order in which the query has to return them. The underscore
  // (0x5F) sorts before the lower-case letters (from 0x61), so "f_pleist" comes before
  // "faktorbegr" and "ze_plansymb" before "zebefund". A new name put in dictionary order could
  // fail the comparison although the table exists.
  const std::vector<std::string> expected = {
      "abrechner",     "anrede",         "anzahlung",        "bank_bez",       "bank_blz",
      "bank_kto",      "bbz_leistungen", "behandler",        "behandlung",     "bel_beschr",
      "bel_leistung",  "bema_leistungen", "bemerk_liste",    "f_befund",       "f_plan",
      "f_pleist",      "faktorbegr",     "fbegr_liste",      "goz_leistungen", "hausarzt",
      "id_adres",      "id_bank",        "kassenarten",      "kfb",            "kfo_plan",
      "kr_schein",     "krankenkassen",  "lab_mat_beleg",    "lab_mat_leistung", "leist_beschr",
      "ort_liste",     "par_plan",       "patient",          "plz_liste",      "qm_dokum",
      "qxsyst",        "rechnung",       "text_kat",         "ueberweiser",    "versichertenstatus",
      "ze_plan",       "ze_plansymb",    "zebefund",         "zepleist"};
  // Guards the list itself: a name dropped from both the list and the schema would still compare
  // equal, and only this count would notice.
  ASSERT_EQ(expected.size(), 44u);

  // Each test database is a copy of the template, so the copy shows the template.
  TPSQLQuery q(db.get(), "Tables");
  // The filter on 'public' keeps the server's own catalog tables out, and the sort is needed
  // because the vectors are compared position by position.
  q.SQL.Add("select table_name from information_schema.tables where table_schema = 'public' order by 1");
  q.Open();
  std::vector<std::string> tables;
  for (q.First(); !q.Eof(); q.Next()) tables.push_back(q.FieldByName("table_name").AsString());
  // This also settles the case of the table names, since the expected ones are all lower case; the
  // query that follows looks at column names only.
  EXPECT_EQ(tables, expected);

  // Every name is lower case, so that the statements need no quotes.
  EXPECT_EQ(pg->scalar("select count(*) from information_schema.columns where table_schema = 'public' "
                       "and column_name <> lower(column_name)"),
            "0");
}

// The statements the connection step prepares, the settings lookup and the record-card
// write: each must prepare against the schema (a missing table or column fails here with
// the query's name in the message).
TEST_F(SchemaTest, EveryStatementOfTheDataModulePrepares) {
  // The name is only a label for the query and may repeat: "Query1" stands for five different
  // statements and "TableLml" for two that differ in their sort order. Each entry of lines becomes
  // one line of the SQL text, so a long statement can be split between any two words.
  const struct {
    const char* name;
    std::vector<const char*> lines;
  } statements[] = {
      {"QueryQxSyst", {"select value from qxsyst where section=:section and key=:key"}},
      {"TableVersNachw", {"select * from kr_schein order by ks_pat_nr, ks_datum"}},
      {"TableVersStat", {"select * from versichertenstatus order by vs_pat_nr, vs_ab_datum"}},
      {"TableBemerk", {"select * from bemerk_liste where id_bemerk=:id_bemerk"}},
      {"QueryAdres",
       {"select anschr_zus,strasse,land_code,plz,ort,tel1,tel2,tel3,fax,email from id_adres,plz_liste,ort_liste ",
        "where id_adres.id_adres=:id_nr and plz_liste.id_plz=id_adres.id_plz and ort_liste.id_ort=id_adres.id_ort"}},
      {"TableZePlanLeist", {"select * from zepleist where plan_nr=:nr order by zaehler"}},
      {"TablefLeist", {"select * from f_pleist where plan_nr=:nr order by zaehler"}},
      {"TableRechnung", {"select * from rechnung where re_rechn_nr=:r_nr and re_abrechner_abk=:abr_abk"}},
      {"TableAnrede", {"select * from anrede where anrede=:anrede"}},
      {"TableAbrechner", {"select * from abrechner where ab_abk=:ab_abk"}},
      {"TableBema", {"select * from bema_leistungen where ba_ziffer=:ba_ziffer"}},
      {"TableGoz", {"select * from goz_leistungen where goz_ziffer=:goz_ziffer"}},
      {"TableBbz", {"select * from bbz_leistungen where bbz_ziffer=:bbz_ziffer"}},
      {"TableBel", {"select * from bel_leistung where bel_ziffer=:bel_ziffer"}},
      {"TablePlansymb", {"select ze_plan_kuerzel from ze_plansymb where ze_plansymb=:ze_plansymb"}},
      {"TableIdLeistBeschr", {"select * from leist_beschr where id_leist_beschr=:id_leist_beschr"}},
      {"TableFaktorbegr", {"select * from faktorbegr where fbegr_abk=:fbegr_abk"}},
      {"TableFBegrListe", {"select * from fbegr_liste where id_fbegr=:id_fbegr"}},
      {"TableKfoPlan", {"select * from kfo_plan where pat_nr=:pat_nr and plan_nr=:plan_nr"}},
      {"TableKasArt", {"select * from kassenarten where kas_art=:kas_art"}},
      {"TableKrKassen", {"select * from krankenkassen where kk_kassen_nr=:kk_kassen_nr"}},
      {"TableZePlan", {"select * from ze_plan where plan_nr=:plan_nr"}},
      {"TableZeBefund", {"select * from zebefund where plan_nr=:plan_nr"}},
      {"TablefPlan", {"select * from f_plan where plan_nr=:plan_nr"}},
      {"TablefBefund", {"select * from f_befund where plan_nr=:plan_nr"}},
      {"TableLabBeschr", {"select * from bel_beschr where id_leist_beschr=:id_leist_beschr"}},
      {"TableLmb", {"select * from lab_mat_beleg where lmb_lfd_nr=:lmb_lfd_nr"}},
      {"TableLml",
       {"select * from lab_mat_leistung where lml_lfd_nr=:lml_lfd_nr order by lml_datum, lml_labor, lml_ziffer"}},
      {"TableLml", {"select * from lab_mat_leistung where lml_lfd_nr=:lml_lfd_nr order by zaehler"}},
      {"Query1", {"select * from hausarzt where num_hausarzt=:num_hausarzt"}},
      {"Query1", {"select * from ueberweiser where num_ueberweiser=:num_ueberweiser"}},
      {"Query1", {"select max(id_bemerk) from bemerk_liste"}},
      {"Query1",
       {"INSERT INTO bemerk_liste (id_bemerk, bemerk, rechnung, color_nr) ",
        "VALUES (:id_bemerk, :bemerk, :rechnung, :color_nr) "}},
      {"Query1",
       {"INSERT INTO behandlung (be_pat_nr, be_datum, be_uhrzeit,",
        "be_behandler_abk, be_benutzer_abk, be_zahn, be_leistungsziffer, be_kuerzel, be_flaeche, ",
        "be_leistungsart, be_abrechnungs_art, be_anzahl, be_einfachsatz_punkte, be_faktor, ",
        "be_faktorbegr_id, be_id_bemerk, be_bemerk, be_id_leist_beschr, be_sitzungs_nr, be_rechnungs_nr, ",
        "be_notfall, be_abgerechnet, be_plan_nr, be_material, be_zuschlag, be_fehler_nr, ",
        "be_kas_gruppe, be_charge, be_abr_abk) ",
        "VALUES (:be_pat_nr, :be_datum, :be_uhrzeit, :be_behandler_abk, :be_benutzer_abk, :be_zahn, ",
        ":be_leistungsziffer, :be_kuerzel, :be_flaeche, :be_leistungsart, :be_abrechnungs_art, :be_anzahl, ",
        ":be_einfachsatz_punkte, :be_faktor, :be_faktorbegr_id, :be_id_bemerk, :be_bemerk, ",
        ":be_id_leist_beschr, :be_sitzungs_nr, :be_rechnungs_nr, :be_notfall, :be_abgerechnet, :be_plan_nr, ",
        ":be_material, :be_zuschlag, :be_fehler_nr, :be_kas_gruppe, :be_charge, :be_abr_abk)"}},
  };
  // Each statement gets a query object of its own, so no text or parameter is carried over from
  // the one before.
  for (const auto& s : statements) {
    TPSQLQuery q(db.get(), s.name);
    for (const char* line : s.lines) q.SQL.Add(line);
    // The parameters are left without values, as only the preparation is tested. A failure does
    // not end the loop, so one run reports every statement that no longer fits the schema; the
    // text is printed too because the name alone can be ambiguous.
    EXPECT_NO_THROW(q.Prepare()) << s.name << ": " << q.SQL.Text();
  }
  // Preparing must not execute: had the last INSERT above run, its row would be counted here.
  EXPECT_EQ(pg->scalar("select count(*) from behandlung"), "0");
}

// Each row is inserted twice, unchanged. A rejected repeat proves that some key covers the row,
// but not which columns form it; the two inserts after the loop narrow that down for rechnung and
// kfo_plan.
TEST_F(SchemaTest, KeysFollowOneRowPerKey) {
  const struct {
    // Holds the column list as well as the table name, because it is pasted in front of "values".
    const char* table;
    const char* row;
    // True if the second, identical insert has to be refused, false if both rows may stand side by
    // side.
    bool unique;
  } cases[] = {
      {"patient (pa_pat_nr, pa_name)", "(1, 'A')", true},
      {"rechnung (re_rechn_nr, re_abrechner_abk)", "(1, 'abr1')", true},
      {"kfo_plan (pat_nr, plan_nr)", "(1, 2)", true},
      {"bemerk_liste (id_bemerk, bemerk)", "(1, 'x')", true},
      // The settings lookup answers the first of several matching rows, so they may exist.
      {"qxsyst (section, key, value)", "('SYSTEM', 'BegruendR', '1')", false},
      {"behandlung (be_pat_nr, be_rechnungs_nr)", "(1, 0)", false},
  };
  for (const auto& c : cases) {
    // The first case gives "insert into patient (pa_pat_nr, pa_name) values (1, 'A')".
    const std::string insert = std::string("insert into ") + c.table + " values " + c.row;
    // The first insert has to succeed before the second means anything: with a misspelt column
    // both would throw, and the repeat would look like a key violation.
    ASSERT_NO_THROW(pg->exec(insert)) << insert;
    // The later cases rely on a refused insert leaving the session usable. Inside an open
    // transaction the server would reject every statement after the first error.
    if (c.unique)
      EXPECT_THROW(pg->exec(insert), std::runtime_error) << insert;
    else
      EXPECT_NO_THROW(pg->exec(insert)) << insert;
  }
  // Same invoice number, other biller: a row of its own.
  EXPECT_NO_THROW(pg->exec("insert into rechnung (re_rechn_nr, re_abrechner_abk) values (1, 'abr2')"));
  // The loop has left the row (1, 2) in place, so this is a second plan for the same patient. A
  // key on pat_nr alone would refuse it; the key has to include plan_nr.
  EXPECT_NO_THROW(pg->exec("insert into kfo_plan (pat_nr, plan_nr) values (1, 3)"));
}

}  // namespace
