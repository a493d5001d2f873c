// The keyed lookups, the plan-table lookup and the value getters of the data module
// against the test server.
#include <functional>

#include "data/Vorrat.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "support/DataFixture.h"

namespace {

// Runs the data module against a real server and checks the lookups from two sides: the client's
// round-trip counter and the server's count of prepared executions. A test fills tables with exec,
// calls the module through dm, then reads the dataset the call left behind. Lookups leave their
// dataset open, while the getters checked against Query1 must have closed it.
class DataModuleLookup : public DataFixture {
 protected:
  // Executions of the statements prepared on the module's connection so far.
  long PlannedExecutions() {
    // pg_prepared_statements lists the statements of the current session alone, so the probe has
    // to run over the module's own connection.
    TPSQLQuery q(&dm->DatabaseRT, "Probe");
    // Each run of a prepared statement raises either generic_plans or custom_plans, so their sum
    // counts runs whichever plan the server picked. With nothing prepared the sum is NULL, which
    // coalesce turns into 0.
    q.SQL.Add("select coalesce(sum(generic_plans + custom_plans), 0) from pg_prepared_statements");
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(DataModuleLookup, EachLookupFindsItsRowInOnePreparedRoundTrip) {
  exec(
      "INSERT INTO bema_leistungen (ba_ziffer, ba_beschr) VALUES ('01', 'Untersuchung');"
      "INSERT INTO goz_leistungen (goz_ziffer, goz_beschr) VALUES ('0010', 'Eingehende Untersuchung');"
      "INSERT INTO bbz_leistungen (bbz_ziffer, bbz_beschr) VALUES ('B1', 'Beratung');"
      "INSERT INTO bel_leistung (bel_ziffer, bel_text) VALUES ('0010', 'Modell');"
      "INSERT INTO leist_beschr (id_leist_beschr, leist_beschr) VALUES (5, 'Leistungstext');"
      "INSERT INTO faktorbegr (fbegr_abk, fbegr_text) VALUES ('sch', 'schwierig');"
      "INSERT INTO fbegr_liste (id_fbegr, fbegr) VALUES (3, 'erhoehter Aufwand');"
      "INSERT INTO kfo_plan (pat_nr, plan_nr, bemerk) VALUES (10, 2, 'KFO-Plan');"
      "INSERT INTO kassenarten (kas_art, kas_w_ze) VALUES ('AOK', 1.2345);"
      "INSERT INTO krankenkassen (kk_kassen_nr, kk_bezeichnung) VALUES ('1234567', 'Kasse');"
      "INSERT INTO bel_beschr (id_leist_beschr, leist_beschr) VALUES (5, 'Labortext');"
      "INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_ziffer, zaehler) VALUES (8, 'X1', 1);"
      "INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_plan_nr) VALUES (8, 44);"
      "INSERT INTO zebefund (plan_nr, befund) VALUES (4, 'k');"
      "INSERT INTO ze_plan (plan_nr, notiz) VALUES (4, 'ZE-Plan');"
      "INSERT INTO f_befund (plan_nr, befund) VALUES (4, 'f');"
      "INSERT INTO f_plan (plan_nr, notiz) VALUES (4, 'F-Plan');");
  TDatModRText& d = *dm;
  // The closures hide the different argument lists (a text, a number, patient plus plan), so one
  // loop can test all lookups. query refers to the dataset the lookup fills and is no copy. Of the
  // miss keys, 'SCH' against 'sch' pins case-sensitive matching; of the values, 1.2345 is expected
  // as "1,2345", with a decimal comma.
  const struct {
    const char* name;
    std::function<bool()> hit, miss;
    TPSQLQuery& query;
    const char* column;
    const char* value;
  } cases[] = {
      {"SucheBema", [&] { return d.SucheBema("01"); }, [&] { return d.SucheBema("99"); }, d.TableBema, "ba_beschr",
       "Untersuchung"},
      {"SucheGoz", [&] { return d.SucheGoz("0010"); }, [&] { return d.SucheGoz("0011"); }, d.TableGoz, "goz_beschr",
       "Eingehende Untersuchung"},
      {"SucheBbz", [&] { return d.SucheBbz("B1"); }, [&] { return d.SucheBbz("B2"); }, d.TableBbz, "bbz_beschr",
       "Beratung"},
      {"SucheBel", [&] { return d.SucheBel("0010"); }, [&] { return d.SucheBel("9999"); }, d.TableBel, "Bel_text",
       "Modell"},
      {"SucheLeistBeschr", [&] { return d.SucheLeistBeschr(5); }, [&] { return d.SucheLeistBeschr(6); },
       d.TableIdLeistBeschr, "leist_beschr", "Leistungstext"},
      {"SucheFaktorbegr", [&] { return d.SucheFaktorbegr("sch"); }, [&] { return d.SucheFaktorbegr("SCH"); },
       d.TableFaktorbegr, "fbegr_text", "schwierig"},
      {"SucheFBegrListe", [&] { return d.SucheFBegrListe(3); }, [&] { return d.SucheFBegrListe(0); }, d.TableFBegrListe,
       "fbegr", "erhoehter Aufwand"},
      // The right plan of another patient is no match.
      {"SucheKfoPlan", [&] { return d.SucheKfoPlan(10, 2); }, [&] { return d.SucheKfoPlan(11, 2); }, d.TableKfoPlan,
       "bemerk", "KFO-Plan"},
      {"SucheKasArt", [&] { return d.SucheKasArt("AOK"); }, [&] { return d.SucheKasArt("BKK"); }, d.TableKasArt,
       "Kas_w_ze", "1,2345"},
      {"SucheKrKasse", [&] { return d.SucheKrKasse("1234567"); }, [&] { return d.SucheKrKasse("7654321"); },
       d.TableKrKassen, "kk_bezeichnung", "Kasse"},
      {"SucheLabBeschr", [&] { return d.SucheLabBeschr(5); }, [&] { return d.SucheLabBeschr(6); }, d.TableLabBeschr,
       "leist_beschr", "Labortext"},
      {"SucheLml", [&] { return d.SucheLml(8); }, [&] { return d.SucheLml(9); }, d.TableLml, "lml_ziffer", "X1"},
      {"SucheLmb", [&] { return d.SucheLmb(8); }, [&] { return d.SucheLmb(9); }, d.TableLmb, "Lmb_plan_nr", "44"},
      {"SucheZeBefund", [&] { return d.SucheZeBefund(4); }, [&] { return d.SucheZeBefund(5); }, d.TableZeBefund,
       "befund", "k"},
      {"SucheZePlan", [&] { return d.SucheZePlan(4); }, [&] { return d.SucheZePlan(5); }, d.TableZePlan, "notiz",
       "ZE-Plan"},
      {"SuchefBefund", [&] { return d.SuchefBefund(4); }, [&] { return d.SuchefBefund(5); }, d.TablefBefund, "befund",
       "f"},
      {"SuchefPlan", [&] { return d.SuchefPlan(4); }, [&] { return d.SuchefPlan(5); }, d.TablefPlan, "notiz",
       "F-Plan"},
  };
  ASSERT_EQ(std::size(cases), 17u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const long planned = PlannedExecutions();
    // Read after the probe in the line above, because the probe is a request on the same
    // connection and would otherwise be counted as the lookup's.
    const auto trips = d.DatabaseRT.RoundTrips();
    ASSERT_TRUE(c.hit());
    // Compared before PlannedExecutions runs again, for the same reason. One trip on the first use
    // of a lookup means that preparing the statement is no request of its own; the count of 1
    // below shows that it did run as a prepared statement.
    EXPECT_EQ(d.DatabaseRT.RoundTrips() - trips, 1u);
    EXPECT_EQ(PlannedExecutions() - planned, 1);
    EXPECT_TRUE(c.query.Active());
    EXPECT_EQ(c.query.FieldByName(c.column).AsString(), c.value);

    // A key without a row: false, the query open and empty.
    EXPECT_FALSE(c.miss());
    EXPECT_TRUE(c.query.Active());
    EXPECT_EQ(c.query.RecordCount(), 0);
    // Reading a field of the empty result gives the empty text; the value of the hit just before
    // must not linger.
    EXPECT_EQ(c.query.FieldByName(c.column).AsString(), "");
  }
}

TEST_F(DataModuleLookup, OpenPlanTableReadsOnlyItsOwnTables) {
  exec(
      "INSERT INTO par_plan (pat_nr, plan_nr, datum1) VALUES (10, 1, '2024-01-02');"
      "INSERT INTO kfo_plan (pat_nr, plan_nr, ausgestellt) VALUES (10, 2, '2024-01-03');"
      "INSERT INTO kfb (pat_nr, plan_nr, ausgestellt) VALUES (10, 3, '2024-01-04');");
  // The last two cases each miss by one part of the key: plan 3 is in kfb but for patient 10, and
  // plan 2 of patient 10 is in kfo_plan, not par_plan.
  const struct {
    const char* table;
    int pat, plan;
    bool found;
  } cases[] = {
      {"par_plan", 10, 1, true}, {"kfo_plan", 10, 2, true}, {"kfb", 10, 3, true},
      {"kfb", 11, 3, false},     {"par_plan", 10, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(dm->OpenPlanTable(c.table, c.pat, c.plan), c.found);
    EXPECT_TRUE(dm->Query1.Active());
    if (c.found) EXPECT_EQ(dm->Query1.FieldByName("plan_nr").AsInteger(), c.plan);
  }

  // Any other name runs nothing: no request, Query1 as it was.
  const AnsiString before = dm->Query1.SQL.Text();
  // A table name cannot be bound as a parameter, so it has to match a known name exactly: a
  // different case, a trailing blank or text after the name is refused like an unknown table.
  for (const char* name : {"patient", "KFB", "kfb ", "", "kfo_plan where 1=1 --", "kfb; DROP TABLE patient"}) {
    SCOPED_TRACE(name);
    const auto trips = dm->DatabaseRT.RoundTrips();
    EXPECT_THROW(dm->OpenPlanTable(name, 10, 3), EDatabaseError);
    // An unchanged counter shows that the exception comes from the module before anything is sent,
    // not from the server.
    EXPECT_EQ(dm->DatabaseRT.RoundTrips(), trips);
    EXPECT_EQ(dm->Query1.SQL.Text(), before);
    EXPECT_TRUE(dm->Query1.Active());
  }
  // Gives "0" if the table still exists, as this test puts no patient in; had a DROP gone through,
  // the query itself would fail.
  EXPECT_EQ(scalar("SELECT count(*) FROM patient"), "0");
}

TEST_F(DataModuleLookup, GetAnzahlungSumsThePatientsDownPaymentsExactly) {
  dm->PatNr = 10;
  // SQL sums no rows to NULL, yet the getter has to answer a printable amount.
  EXPECT_EQ(dm->GetAnzahlung(), "0,00");
  exec("INSERT INTO anzahlung (anz_pat_nr, anz_betrag) VALUES (10, 100.00), (10, 50.50), (11, 999.99)");
  EXPECT_EQ(dm->GetAnzahlung(), "150,50");
  EXPECT_FALSE(dm->Query1.Active());
  // Ten times 0,10 is exactly 1,00; amounts are never summed as floating point.
  exec("INSERT INTO anzahlung (anz_pat_nr, anz_betrag) SELECT 12, 0.10 FROM generate_series(1, 10)");
  dm->PatNr = 12;
  EXPECT_EQ(dm->GetAnzahlung(), "1,00");
}

TEST_F(DataModuleLookup, GetBehandlerName) {
  exec(
      "INSERT INTO behandler (beh_abk, beh_anrede, beh_vorname, beh_name) VALUES"
      " ('dr', 'Dr.', 'Hans', 'Zahn'), ('oa', NULL, 'Eva', 'Mund'), ('ob', '', 'Eva', 'Mund'),"
      " ('bm', 'Frau', 'Jana', 'B\xC3\xB6hm')");
  // A NULL and an empty salutation must read alike, with no blank in front of the first name, and
  // an unknown abbreviation gives the empty text.
  const struct {
    const char* abk;
    AnsiString name;
  } cases[] = {
      {"dr", "Dr. Hans Zahn"}, {"oa", "Eva Mund"}, {"ob", "Eva Mund"}, {"bm", "Frau Jana Böhm"_cp}, {"xx", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dm->GetBehandlerName(c.abk), c.name) << c.abk;
    EXPECT_FALSE(dm->Query1.Active());
  }
}

TEST_F(DataModuleLookup, GetLetzteBehDatumTakesTheNewestRowWithAServiceNumber) {
  exec(
      "INSERT INTO behandlung (be_pat_nr, be_datum, be_uhrzeit, be_leistungsziffer) VALUES"
      " (10, '2024-01-10', '2024-01-10 09:00', '01'),"
      " (10, '2024-02-01', '2024-02-01 09:00', ''),"
      " (10, '2024-03-01', '2024-03-01 09:00', NULL),"
      " (10, '2023-12-01', '2023-12-01 09:00', 'Ä1'),"
      " (11, '2024-04-01', '2024-04-01 09:00', ''),"
      " (12, '2024-05-01', '2024-05-01 09:00', '01')");
  // For patient 10 the rows of February and March are newer but carry an empty or NULL service
  // number, so 10 January wins. Patient 11 has one row with an empty number and patient 13 no row
  // at all; both give the all-zero date.
  const struct {
    int pat;
    const char* datum;
  } cases[] = {{10, "10.01.2024"}, {11, "00.00.0000"}, {13, "00.00.0000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pat);
    dm->PatNr = c.pat;
    // The load binds the per-patient queries, TableBehandlungP among them, to this patient; before
    // it they select no one's rows. It does not matter that the table patient is empty here.
    dm->LoadPatData(c.pat, 0);
    EXPECT_EQ(dm->GetLetzteBehDatum(), c.datum);
    EXPECT_FALSE(dm->TableBehandlungP.Active());
  }
}

TEST_F(DataModuleLookup, GetPlanKuerzelFallsBackToTheSymbol) {
  exec("INSERT INTO ze_plansymb (ze_plansymb, ze_plan_kuerzel) VALUES ('K', 'Kr'), ('B', 'Br')");
  EXPECT_EQ(dm->GetPlanKuerzel("K"), "Kr");
  EXPECT_EQ(dm->GetPlanKuerzel("B"), "Br");
  EXPECT_EQ(dm->GetPlanKuerzel("Z"), "Z");
  // Unlike the getters on Query1, this one leaves its dataset open.
  EXPECT_TRUE(dm->TablePlansymb.Active());
}

// A supply of many keys: each key is new only the first time it is asked for, however many
// keys came before it, and after the fetch every key is answered from memory with its own
// row, a key without a row with none.
TEST_F(DataModuleLookup, ASupplyOfManyKeysKnowsEachKeyOnceAndServesItsRow) {
  // Step 2 creates the odd numbers 1 to 699, so in each table 350 of the 700 keys asked for have a
  // row and 350 have none.
  exec("INSERT INTO goz_leistungen (goz_ziffer, goz_beschr) SELECT 'G' || n, 'Text ' || n FROM generate_series(1, 700, 2) AS n;"
       "INSERT INTO leist_beschr (id_leist_beschr, leist_beschr) SELECT n, 'Beschr ' || n FROM generate_series(1, 700, 2) AS n");
  TLookupVorrat vorrat(*dm);
  for (int runde = 0; runde < 2; ++runde)
    for (int n = 1; n <= 700; ++n) {
      // True means the key was not yet on the list. The first round adds 700 text keys and 700
      // number keys, and the second must recognise all of them.
      EXPECT_EQ(vorrat.Text(dm->TableGoz, "G" + std::to_string(n)), runde == 0) << n;
      EXPECT_EQ(vorrat.Zahl(dm->TableIdLeistBeschr, n), runde == 0) << n;
    }
  EXPECT_FALSE(vorrat.Text(dm->TableGoz, std::string("G7")));
  // Fetches the collected keys, so they have to be registered before this call.
  vorrat.Hole();
  ASSERT_TRUE(vorrat.Bedient());
  // Taken after the fetch, so the comparison at the end covers just the 1400 lookups, which must
  // add no request.
  const auto vorher = dm->DatabaseRT.RoundTrips();
  for (int n = 1; n <= 700; ++n) {
    const bool da = n % 2 == 1;
    // The ordinary lookup is called, with no mention of the supply; even numbers must come back
    // false from memory rather than by asking the server again.
    ASSERT_EQ(dm->SucheGoz("G" + std::to_string(n)), da) << n;
    if (da) EXPECT_EQ(dm->TableGoz.FieldByName("goz_beschr").AsString(), "Text " + std::to_string(n));
    ASSERT_EQ(dm->SucheLeistBeschr(n), da) << n;
    if (da) EXPECT_EQ(dm->TableIdLeistBeschr.FieldByName("leist_beschr").AsString(), "Beschr " + std::to_string(n));
  }
  EXPECT_EQ(dm->DatabaseRT.RoundTrips(), vorher);
}

}  // namespace
