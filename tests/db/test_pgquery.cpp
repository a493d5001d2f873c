// The database components against the test server: connecting, named parameters,
// prepared statements and round trips, field conversions, row filters and navigation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "db/PSQL.h"
#include "db/PgInternal.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/NumText.h"
#include "support/PgTest.h"
#include "support/System.h"
#include "support/TestSupport.h"

namespace {

// Days since 30.12.1899 of 1 March 2024 and the fraction of 14:05:09.
constexpr double kMarch1st2024 = 45352.0;
// 14:05:09 is 50400 + 300 + 9 = 50709 seconds, so the fraction is 50709 / 86400, about 0.58691 of
// a day. The divisor has to stay a floating one: with 86400 as a whole number the division would
// give 0.
constexpr double k140509 = (14 * 3600 + 5 * 60 + 9) / 86400.0;

// Fixture for the server tests of this file, and the base of FieldConversionTest. The queries it
// hands out belong to the test that asked for them, and a query held in a local variable ends with
// the test body, before the fixture is torn down.
class PgQueryTest : public PgDatabaseTest {
 protected:
  // A query on the test connection with the given SQL lines.
  std::unique_ptr<TPSQLQuery> Query(const AnsiString& name, std::initializer_list<const char*> lines) {
    // The name given here is what error texts begin with, as in "Query1: Parameter 'zz' not
    // found". Tests that compare whole messages therefore depend on it.
    auto q = std::make_unique<TPSQLQuery>(db.get(), name);
    // Every entry is a line of its own and ends in CR LF in the text the server gets, as the
    // lookup in pg_prepared_statements below shows. A token must not be split across two entries,
    // and a "--" comment ends with its entry.
    for (const char* l : lines) q->SQL.Add(l);
    return q;
  }
};

// ---------------------------------------------------------------------------------------
// The rewrite of named parameters

TEST(ParamRewrite, NumbersNamesAndLeavesQuotedTextAlone) {
  // The rules by example: a name used again in any case shares the number and keeps its first
  // spelling, so :Nr, :nr and :NR are all $1 under "Nr". A colon is left alone in literals, E''
  // strings with a backslash quote, quoted names, comments (block comments nest), dollar quotes
  // and :: casts. In a[1:2] a digit follows the colon, which starts no name. An unclosed quote
  // protects everything up to the end.
  const struct {
    const char* sql;
    const char* text;
    std::vector<AnsiString> names;
  } cases[] = {
      {"select * from t where a=:a and b=:b", "select * from t where a=$1 and b=$2", {"a", "b"}},
      {"where x=:Nr or y=:nr or z=:NR", "where x=$1 or y=$1 or z=$1", {"Nr"}},
      {"select ':a', 'it''s :b', :c", "select ':a', 'it''s :b', $1", {"c"}},
      {"select E'\\' :a', :b", "select E'\\' :a', $1", {"b"}},
      {"select \"x:y\" from t where v=:v", "select \"x:y\" from t where v=$1", {"v"}},
      {"select :a::int, x::text", "select $1::int, x::text", {"a"}},
      {"select 1 -- :a\r\n, :b", "select 1 -- :a\r\n, $1", {"b"}},
      {"select /* :a /* :b */ :c */ :d", "select /* :a /* :b */ :c */ $1", {"d"}},
      {"select $q$ :a $q$, :b", "select $q$ :a $q$, $1", {"b"}},
      {"select a[1:2], :_x1", "select a[1:2], $1", {"_x1"}},
      {"select ':unclosed", "select ':unclosed", {}},
  };
  for (const auto& c : cases) {
    // Runs on the text alone, so this test needs no server. The position in names gives the
    // number: names[0] belongs to $1, names[1] to $2. That is why the list is compared in order
    // and not just as a set.
    const pgdb::RewrittenSql r = pgdb::RewriteParams(c.sql);
    EXPECT_EQ(r.text, c.text) << c.sql;
    EXPECT_EQ(r.names, c.names) << c.sql;
  }
}

TEST_F(PgQueryTest, NamedParametersReachTheServer) {
  // Only :a and :b are parameters here; :A is the first one again, and ':x', 'x::y', "col:name"
  // and the closing comment hold colons that must reach the server unchanged. If one of them were
  // taken for a parameter, ParamCount would exceed 2.
  auto q = Query("Query1", {"select :a::int + :b::int as sum, ':x' as lit, :A::int as again, ",
                            "'x::y' as cast_text, \"col:name\".v as quoted",
                            "from (select 7 as v) as \"col:name\" -- :comment"});
  // Fatal, because the lines below go on to Params(0) and Params(1), and an index outside the list
  // throws.
  ASSERT_EQ(q->ParamCount(), 2);
  EXPECT_EQ(q->Params(0).Name, "a");
  EXPECT_EQ(q->Params(1).Name, "b");
  // Set once as "A", the value serves both places of the parameter: sum is 2 + 3 = 5 and again is
  // 2. Access by name and access by index reach the same list.
  q->ParamByName("A").SetAsInteger(2);
  q->Params(1).SetAsInteger(3);
  q->Open();
  EXPECT_EQ(q->FieldByName("sum").AsInteger(), 5);
  EXPECT_EQ(q->FieldByName("lit").AsString(), ":x");
  EXPECT_EQ(q->FieldByName("again").AsInteger(), 2);
  EXPECT_EQ(q->FieldByName("cast_text").AsString(), "x::y");
  EXPECT_EQ(q->FieldByName("quoted").AsInteger(), 7);

  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q->ParamByName("zz"); }), "Query1: Parameter 'zz' not found");
  // With two parameters the valid indexes are 0 and 1. A bad index is an ERangeError, while an
  // unknown name is an EDatabaseError that names the query.
  EXPECT_THROW(q->Params(2), ERangeError);
}

TEST_F(PgQueryTest, ChangedSqlKeepsValuesOfParametersOfTheSameName) {
  auto q = Query("Query1", {"select :nr::int as v"});
  q->ParamByName("nr").SetAsInteger(4);
  // For a moment the text holds no parameter at all, and nr must still have its 4 once the new
  // text mentions it again: 4 + 1 = 5 below. Values are carried over by name, not by position.
  q->SQL.Clear();
  q->SQL.Add("select :nr::int + :other::int as v");
  q->ParamByName("other").SetAsInteger(1);
  q->Open();
  EXPECT_EQ(q->FieldByName("v").AsInteger(), 5);
  // Sets the parameters back to NULL, and NULL + NULL is NULL on the server. The Close that
  // follows is needed, since Open on an open query sends nothing and would leave the old 5 in
  // place.
  q->ClearParams();
  q->Close();
  q->Open();
  EXPECT_TRUE(q->FieldByName("v").IsNull());
}

// ---------------------------------------------------------------------------------------
// Field conversions on the columns of the practice schema

class FieldConversionTest : public PgQueryTest {
 protected:
  // Leaves two rows of behandlung, one with values and one with NULL in the columns the tests
  // read, and the query open on the first of them. The tests below begin there without opening
  // anything.
  void SetUp() override {
    PgQueryTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function. Without this check the
    // statements below would run on a fixture that is only half set up.
    if (HasFatalFailure()) return;
    // UTF-8 on the wire: "Ä1" and a remark with letters CP1252 lacks (Ł, ł, ę, ź).
    pg->exec(
        "insert into behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, "
        "be_leistungsart, be_leistungsziffer, be_einfachsatz_punkte, be_faktor, be_anzahl, be_zuschlag, "
        "be_bemerk, be_fehler_nr, be_notfall, be_abgerechnet) values "
        "(42, 7, '1', '2024-03-01', '2024-03-01 14:05:09.25', 3, '\xC3\x84" "1', 12.5, 2.3, 2, 1234567.8912, "
        "'\xC5\x81ukasz Wa\xC5\x82\xC4\x99sa, \xC5\xBA', -3, true, false), "
        "(43, null, null, null, null, null, null, null, null, null, null, null, null, null, null)");
    pg->exec("insert into zepleist (plan_nr, zaehler, anzahl, fakult) values (1, 1, 0.5, null)");
    // The order by fixes which row is which: patient 42 with the values comes first, patient 43
    // with the NULLs is last. The tests reach them by staying put or by calling Last.
    behandlung = Query("TableBehandlung", {"select * from behandlung order by be_pat_nr"});
    behandlung->Open();
  }
  std::unique_ptr<TPSQLQuery> behandlung;
};

// Reads the first row only. Each column is read through several accessors, because a conversion
// depends on the column's type as well as on the type asked for.
TEST_F(FieldConversionTest, ValuesOfEveryColumnType) {
  TPSQLQuery& q = *behandlung;
  ASSERT_EQ(q.RecordCount(), 2);
  // int4, int2
  EXPECT_EQ(q.FieldByName("be_pat_nr").AsString(), "42");
  EXPECT_EQ(q.FieldByName("be_pat_nr").AsInteger(), 42);
  EXPECT_EQ(q.FieldByName("be_pat_nr").AsCurrency(), Currency(42));
  EXPECT_EQ(q.FieldByName("be_pat_nr").AsFloat(), 42.0);
  EXPECT_TRUE(q.FieldByName("be_pat_nr").AsBoolean());
  EXPECT_EQ(q.FieldByName("be_pat_nr").DataType(), TFieldType::ftInteger);
  EXPECT_EQ(q.FieldByName("be_fehler_nr").AsString(), "-3");
  EXPECT_EQ(q.FieldByName("be_fehler_nr").AsInteger(), -3);
  EXPECT_EQ(q.FieldByName("be_fehler_nr").DataType(), TFieldType::ftSmallint);
  // text, UTF-8 to CP1252; a letter the code page lacks reads as '?'
  EXPECT_EQ(q.FieldByName("be_leistungsziffer").AsString(), "Ä1"_cp);
  // One '?' for each letter, not for each UTF-8 byte: the four letters missing from the code page
  // take two bytes each on the wire and leave four question marks.
  EXPECT_EQ(q.FieldByName("be_bemerk").AsString(), "?ukasz Wa??sa, ?");
  // A text column holding '1' converts on request, to the number 1 and to true, yet still reports
  // itself as a string column.
  EXPECT_EQ(q.FieldByName("be_abr_abk").AsInteger(), 1);
  EXPECT_TRUE(q.FieldByName("be_abr_abk").AsBoolean());
  EXPECT_EQ(q.FieldByName("be_abr_abk").DataType(), TFieldType::ftString);
  // numeric(15,4): exact, decimal comma, no trailing zeros
  EXPECT_EQ(q.FieldByName("be_einfachsatz_punkte").AsString(), "12,5");
  // FromCount counts ten-thousandths: 12.5 is 125000 of them and 2.3 is 23000.
  EXPECT_EQ(q.FieldByName("be_einfachsatz_punkte").AsCurrency(), Currency::FromCount(125000));
  EXPECT_EQ(q.FieldByName("be_einfachsatz_punkte").AsFloat(), 12.5);
  EXPECT_EQ(q.FieldByName("be_faktor").AsString(), "2,3");
  EXPECT_EQ(q.FieldByName("be_faktor").AsCurrency(), Currency::FromCount(23000));
  EXPECT_EQ(q.FieldByName("be_faktor").AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("be_zuschlag").AsString(), "1234567,8912");
  // 1234567.8912 is 12345678912 ten-thousandths, more than 32 bits hold, so the count has to be
  // carried in 64 bits all the way.
  EXPECT_EQ(q.FieldByName("be_zuschlag").AsCurrency(), Currency::FromCount(12345678912));
  EXPECT_EQ(q.FieldByName("be_zuschlag").DataType(), TFieldType::ftBCD);
  // date, timestamp
  EXPECT_EQ(q.FieldByName("be_datum").AsString(), "01.03.2024");
  EXPECT_EQ(q.FieldByName("be_datum").AsDateTime(), TDateTime(kMarch1st2024));
  EXPECT_EQ(q.FieldByName("be_datum").DataType(), TFieldType::ftDate);
  EXPECT_EQ(q.FieldByName("be_uhrzeit").AsString(), "01.03.2024 14:05:09");
  // The stored time has a quarter of a second. AsDateTime keeps it, while the text above stops at
  // whole seconds. The tolerance of 1e-9 days is under a tenth of a millisecond: wide enough for
  // the rounding of a double, far too narrow to miss a lost quarter second.
  EXPECT_NEAR(q.FieldByName("be_uhrzeit").AsDateTime().Val, kMarch1st2024 + k140509 + 0.25 / 86400, 1e-9);
  EXPECT_EQ(q.FieldByName("be_uhrzeit").DataType(), TFieldType::ftDateTime);
  // bool
  EXPECT_EQ(q.FieldByName("be_notfall").AsString(), "True");
  EXPECT_TRUE(q.FieldByName("be_notfall").AsBoolean());
  // A boolean column reads as the number 1 for true and as the words "True" and "False", not as
  // the letters t and f that PostgreSQL uses in its text form.
  EXPECT_EQ(q.FieldByName("be_notfall").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("be_abgerechnet").AsString(), "False");
  EXPECT_FALSE(q.FieldByName("be_abgerechnet").AsBoolean());
  EXPECT_EQ(q.FieldByName("be_notfall").DataType(), TFieldType::ftBoolean);

  // float8
  auto z = Query("TableZePlanLeist", {"select * from zepleist"});
  z->Open();
  // The decimal comma applies to float columns as to numeric ones, while AsFloat and AsCurrency
  // give the plain values: 0.5 and 5000 ten-thousandths.
  EXPECT_EQ(z->FieldByName("anzahl").AsString(), "0,5");
  EXPECT_EQ(z->FieldByName("anzahl").AsFloat(), 0.5);
  EXPECT_EQ(z->FieldByName("anzahl").AsCurrency(), Currency::FromCount(5000));
  EXPECT_EQ(z->FieldByName("anzahl").DataType(), TFieldType::ftFloat);
  // A boolean NULL: the empty text, the mark of a position without the flag.
  EXPECT_EQ(z->FieldByName("Fakult").AsString(), "");
  EXPECT_FALSE(z->FieldByName("Fakult").AsBoolean());
}

TEST_F(FieldConversionTest, NullReadsAsEmptyZeroAndFalse) {
  TPSQLQuery& q = *behandlung;
  // Moves to patient 43, the row of NULLs.
  q.Last();
  // Fatal, so that the loop cannot run against the filled row by mistake and report a failure for
  // every column.
  ASSERT_EQ(q.FieldByName("be_pat_nr").AsInteger(), 43);
  for (const char* col : {"be_rechnungs_nr", "be_abr_abk", "be_datum", "be_uhrzeit", "be_leistungsart",
                          "be_leistungsziffer", "be_einfachsatz_punkte", "be_faktor", "be_anzahl", "be_zuschlag",
                          "be_bemerk", "be_fehler_nr", "be_notfall", "be_abgerechnet"}) {
    // NULL is settled before any conversion by type. be_bemerk is a text and be_datum a date, yet
    // AsInteger, AsFloat and AsDateTime answer zero for both, where a text such as 'abc' raises
    // EConvertError (see ConversionEdgeCases).
    const TField f = q.FieldByName(col);
    EXPECT_TRUE(f.IsNull()) << col;
    EXPECT_EQ(f.AsString(), "") << col;
    EXPECT_EQ(f.AsInteger(), 0) << col;
    EXPECT_EQ(f.AsCurrency(), Currency()) << col;
    EXPECT_EQ(f.AsFloat(), 0.0) << col;
    EXPECT_EQ(f.AsDateTime(), TDateTime()) << col;
    EXPECT_FALSE(f.AsBoolean()) << col;
  }
}

// The values of one column read row by row: NULL apart from the empty text, texts of every
// length and of letters beyond ASCII, whole numbers of every width.
TEST_F(FieldConversionTest, EveryRowOfAColumnReadsItsOwnValue) {
  // The SQL is written in CP1252 like the results: \xE4 goes out as the letter and must come back
  // as the same single byte. n only sorts the rows and is not selected.
  auto q = Query("Query1", {"select t, i from (values (1, 'abc', 1), (2, '', -7), (3, null, null), "
                            "(4, 'Z\xE4hne', 2147483647), (5, repeat('x', 300), -2147483648), (6, ' ', 0), "
                            "(7, repeat('\xFC', 9), 123456789)) as v(n, t, i) order by n"});
  q->Open();
  // Rows in the order of n. For the NULL row, text and number hold what the accessors answer, ""
  // and 0; the null flag alone tells it from the second row, whose text is really empty. The two
  // extreme numbers are the limits of a 32-bit int.
  const struct {
    bool null;
    std::string text;
    int number;
  } rows[] = {{false, "abc", 1},           {false, "", -7},
              {true, "", 0},               {false, "Z\xE4hne", 2147483647},
              {false, std::string(300, 'x'), -2147483648}, {false, " ", 0},
              {false, std::string(9, '\xFC'), 123456789}};
  ASSERT_EQ(q->RecordCount(), 7);
  // Starts with text on purpose and is reused for every row: AsString(into) has to replace what is
  // there, also with the empty text of a NULL, and must not append to it.
  AnsiString into = "room used before";
  for (const auto& row : rows) {
    const TField t = q->FieldByName("t");
    EXPECT_EQ(t.IsNull(), row.null) << row.text;
    EXPECT_EQ(t.AsString(), row.text);
    t.AsString(into);
    EXPECT_EQ(into, row.text);
    // AsStringView gets a string it may use as storage, so a caller keeps room alive for as long
    // as the view is used. Reusing it for column i is fine here, because the view of t has already
    // been compared.
    AnsiString room;
    EXPECT_EQ(t.AsStringView(room), row.text);
    EXPECT_EQ(q->FieldByName("i").AsStringView(room), row.null ? "" : std::to_string(row.number));
    EXPECT_EQ(q->FieldByName("i").IsNull(), row.null);
    EXPECT_EQ(q->FieldByName("i").AsInteger(), row.number);
    EXPECT_EQ(q->FieldByName("i").AsString(), row.null ? "" : std::to_string(row.number));
    q->Next();
  }
}

// A column list takes the values of all its columns together at its first read of a
// result: more columns than it takes in one pass, a name the result lacks, a column read by
// name before the list and another after it, NULL apart from the empty text in every row.
TEST_F(FieldConversionTest, AListReadsEveryColumnOfEveryRowAsTheFieldDoes) {
  constexpr int kCols = 40;
  std::string select = "select ";
  // Builds one select with 40 columns, c0 to c39, over seven rows. The NULLs and the empty texts
  // shift by one row from column to column, so a value taken from a neighbouring row or column
  // shows up as a mismatch.
  for (int c = 0; c < kCols; ++c) {
    if (c > 0) select += ", ";
    // Row n of column c: NULL when (n + c) % 5 == 0, else '' when it is 1 (a whole number
    // in column 3 instead), else "c:n" (column 4 a text beyond ASCII).
    const std::string k = "(n + " + std::to_string(c) + ") % 5";
    // Column 3 is the only int4 and has no branch for an empty text, as '' is no number. For n = 2
    // the remainder (2 + 3) % 5 is 0 and the value NULL; for n = 3 it is 1 and the value is still
    // 3003.
    if (c == 3)
      select += "case " + k + " when 0 then null else n * 1000 + 3 end::int4";
    else
      select += "case " + k + " when 0 then null when 1 then '' else " +
                (c == 4 ? std::string("'\xC4' || n::text") : "'" + std::to_string(c) + ":' || n::text") + " end";
    select += " as c" + std::to_string(c);
  }
  select += " from generate_series(0, 6) as n order by n";
  auto q = Query("Viele", {select.c_str()});
  q->Open();
  // The names of the list: every column but c7, one the result lacks, c39 twice.
  std::vector<std::string> names;
  // Leaving out c7 shifts the list against the columns: names[6] is c6, but names[7] is c8.
  // Position in the list and position in the result must not be mixed up.
  for (int c = 0; c < kCols; ++c)
    if (c != 7) names.push_back("c" + std::to_string(c));
  // The list ends with names[38] = "c39", names[39] = "fehlt" and names[40] = "c39" again. A
  // missing name in the middle must not disturb the one after it, and both entries of c39 must
  // give the same values.
  names.push_back("fehlt");
  names.push_back("c39");
  const TSpalten list(*q, {names[0], names[1], names[2], names[3], names[4], names[5], names[6], names[7],
                           names[8], names[9], names[10], names[11], names[12], names[13], names[14],
                           names[15], names[16], names[17], names[18], names[19], names[20], names[21],
                           names[22], names[23], names[24], names[25], names[26], names[27], names[28],
                           names[29], names[30], names[31], names[32], names[33], names[34], names[35],
                           names[36], names[37], names[38], names[39], names[40]});
  ASSERT_EQ(names.size(), 41u);
  // Mirrors the CASE of the SQL above and has to be changed together with it. Column 3 is tested
  // before the remainder 1, since it gives a number there and not an empty text: n = 3 expects
  // "3003". The pair holds the NULL flag and the text.
  const auto expected = [](int c, int n) -> std::pair<bool, std::string> {
    if ((n + c) % 5 == 0) return {true, ""};
    if (c == 3) return {false, std::to_string(n * 1000 + 3)};
    if ((n + c) % 5 == 1) return {false, ""};
    if (c == 4) return {false, "\xC4" + std::to_string(n)};
    return {false, std::to_string(c) + ":" + std::to_string(n)};
  };
  int n = 0;
  for (q->First(); !q->Eof(); q->Next(), ++n) {
    // Column c2 read by name before the list's first read of this result.
    EXPECT_EQ(q->FieldByName("c2").AsString(), expected(2, n).second);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == "fehlt") {
        // The unknown name fails when its value is read, not when the list is built, and it does
        // so on every row while the other columns of the list go on answering.
        EXPECT_THROW(list[i].AsString(), EDatabaseError);
        continue;
      }
      // "c12" gives 12. This must come after the check for "fehlt", whose remaining letters are no
      // number and would make std::stoi throw.
      const int c = std::stoi(names[i].substr(1));
      const auto [null, text] = expected(c, n);
      EXPECT_EQ(list[i].IsNull(), null) << names[i] << " row " << n;
      EXPECT_EQ(list[i].AsString(), text) << names[i] << " row " << n;
      if (c == 3) EXPECT_EQ(list[i].AsInteger(), null ? 0 : n * 1000 + 3);
    }
    // The column the list leaves out, by name after it.
    EXPECT_EQ(q->FieldByName("c7").AsString(), expected(7, n).second);
    EXPECT_EQ(q->FieldByName("c7").IsNull(), expected(7, n).first);
  }
  // generate_series(0, 6) gives seven rows. Without this count an empty result would skip the loop
  // and the test would pass with nothing compared.
  EXPECT_EQ(n, 7);
}

// Texts beyond ASCII read again and again, in every way, give their CP1252 text each time;
// a view taken on the first read still shows it after every other value was read.
TEST_F(FieldConversionTest, TextsBeyondAsciiReadAgainGiveTheSameText) {
  // Three kinds of rows mixed: NULL, plain ASCII and text beyond ASCII. For n = 2 the last kind is
  // three times chr(228), then "2", a blank, the euro sign and chr(322). CP1252 has the euro sign
  // as \x80 but lacks chr(322), which therefore reads as '?'.
  auto q = Query("Query1", {"select n, case when n % 5 = 0 then null when n % 5 = 1 then 'plain ' || n "
                            "else repeat(chr(228), n % 7 + 1) || n || ' ' || chr(8364) || chr(322) end as t "
                            "from generate_series(1, 600) n order by n"});
  q->Open();
  ASSERT_EQ(q->RecordCount(), 600);
  const auto expected = [](int n) -> std::string {
    if (n % 5 == 0) return "";
    if (n % 5 == 1) return "plain " + std::to_string(n);
    return std::string(static_cast<std::size_t>(n % 7 + 1), '\xE4') + std::to_string(n) + " \x80?";
  };
  std::vector<std::string_view> firstViews;
  // One room per row, all made before the first view is taken. If the vector grew during the loop
  // its strings would move, and views into them would be left pointing at freed memory.
  std::vector<AnsiString> rooms(600);
  // The first pass converts and keeps its views; the two others read the same rows again in the
  // same result and must find the same texts, whatever the earlier reads left behind.
  for (int pass = 0; pass < 3; ++pass) {
    int n = 1;
    AnsiString into = "room used before";
    for (q->First(); !q->Eof(); q->Next(), ++n) {
      const TFieldRef t = q->FieldRef(q->FieldIndex("t"));
      const std::string want = expected(n);
      AnsiString room;
      // Only the views of the first pass are kept, so only they get a room that outlives the loop.
      // The later passes use a room that ends with the row, after the view was compared.
      const std::string_view view = t.AsStringView(pass == 0 ? rooms[static_cast<std::size_t>(n - 1)] : room);
      EXPECT_EQ(view, want) << n;
      if (pass == 0) firstViews.push_back(view);
      EXPECT_EQ(t.AsString(), want) << n;
      t.AsString(into);
      EXPECT_EQ(into, want) << n;
    }
  }
  // All three passes are over and the query is still open. A view that pointed into storage shared
  // between reads would by now show the text of some other row.
  for (int n = 1; n <= 600; ++n) EXPECT_EQ(firstViews[static_cast<std::size_t>(n - 1)], expected(n)) << n;
}

// The view of a value is the text AsString gives, for every column type, NULL included.
TEST_F(FieldConversionTest, TheViewOfEveryValueIsItsText) {
  TPSQLQuery& q = *behandlung;
  // Goes through both rows of the fixture, so each column type is seen with a value and, in the
  // second row, most of them with NULL.
  for (q.First(); !q.Eof(); q.Next())
    for (int c = 0; c < q.FieldCount(); ++c) {
      const TFieldRef f = q.FieldRef(c);
      AnsiString room;
      EXPECT_EQ(f.AsStringView(room), f.AsString()) << f.FieldName();
    }
}

TEST_F(FieldConversionTest, NamesIgnoreCaseAndAnUnknownNameIsNamed) {
  TPSQLQuery& q = *behandlung;
  EXPECT_EQ(q.FieldByName("BE_PAT_NR").AsInteger(), 42);
  // The field reports its name as the server gave it, not as the caller spelled it.
  EXPECT_EQ(q.FieldByName("Be_pat_nr").FieldName(), "be_pat_nr");
  EXPECT_EQ(q.Fields(0).FieldName(), "be_pat_nr");
  EXPECT_EQ(q.FieldCount(), 29);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.FieldByName("be_nope"); }), "TableBehandlung: Field 'be_nope' not found");
  // With 29 columns the last valid index is 28, so 29 is the first one outside.
  EXPECT_THROW(q.Fields(29), ERangeError);
  q.Close();
  // be_pat_nr does exist, so the closed dataset is reported, and not an unknown field.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.FieldByName("be_pat_nr"); }),
            "TableBehandlung: Cannot perform this operation on a closed dataset");
}

// Money from a numeric column, from a text column and from a float column rounds alike:
// to the nearest ten-thousandth, a tie to the even one, as Currency::FromDouble does.
// Column names as the server gives them: found without regard to case (letters beyond
// ASCII too), the first column of a name wins, the field names them in CP1252 as given.
TEST_F(PgQueryTest, ColumnsAreFoundByTheirNamesInAnyCase) {
  // The SQL in CP1252, as every query's.
  auto q = Query("Q", {"select 1 as a_b, 'x'::text as \"Gross\", 2.5::numeric as \"gr\xF6\xDF" "e\", "
                       "4 as \"\xC4RZTE\", 5 as a_b, true as \"gross\", 7 as \"\x80\""});
  q->Open();
  // "gross" matches both column 1 and column 5; the type tells which was found, a string and not
  // the boolean of column 5. "grosse" and "a_" are one letter longer or shorter than a real name
  // and must not match by their beginning. In "gr\xF6\xDF" "e" the literal is split because e is a
  // hex digit and would otherwise join the escape.
  const struct {
    const char* name;   // CP1252
    int column;         // -1: not found
    const char* field;  // its FieldName, CP1252
    TFieldType type;
  } faelle[] = {
      {"a_b", 0, "a_b", TFieldType::ftInteger},
      {"A_B", 0, "a_b", TFieldType::ftInteger},
      {"gross", 1, "Gross", TFieldType::ftString},
      {"GROSS", 1, "Gross", TFieldType::ftString},
      {"gr\xF6\xDF" "e", 2, "gr\xF6\xDF" "e", TFieldType::ftBCD},
      {"GR\xD6\xDF" "E", 2, "gr\xF6\xDF" "e", TFieldType::ftBCD},
      {"\xC4rzte", 3, "\xC4RZTE", TFieldType::ftInteger},
      {"\xE4RZTE", 3, "\xC4RZTE", TFieldType::ftInteger},
      {"\x80", 6, "\x80", TFieldType::ftInteger},
      {"grosse", -1, "", TFieldType::ftUnknown},
      {"a_", -1, "", TFieldType::ftUnknown},
  };
  for (const auto& f : faelle) {
    // The names that are not found are tested by their message only. The continue keeps a column
    // of -1 away from the index lookups below.
    if (f.column < 0) {
      EXPECT_EQ(MessageOf<EDatabaseError>([&] { q->FieldByName(f.name); }),
                "Q: Field '" + AnsiString(f.name) + "' not found");
      continue;
    }
    EXPECT_EQ(q->FieldIndex(f.name), f.column) << f.name;
    const TField field = q->FieldByName(f.name);
    EXPECT_EQ(field.FieldName(), f.field) << f.name;
    EXPECT_EQ(field.DataType(), f.type) << f.name;
    EXPECT_EQ(q->Fields(f.column).FieldName(), f.field) << f.name;
  }
  // Columns 0 and 4 are both integers called a_b, so their type cannot tell them apart; the value
  // can: 1 is the first, 5 would be the second.
  EXPECT_EQ(q->FieldByName("a_b").AsInteger(), 1);
  EXPECT_EQ(q->FieldByName("GROSS").AsString(), "x");
}

TEST_F(PgQueryTest, MoneyTiesGoToTheEvenCountFromEveryColumnType) {
  // Counts are ten-thousandths. 0.00025 is 2.5 of them, a tie, and goes to the even 2; 0.00035 is
  // 3.5 and goes to 4. 0.000251 is 2.51, no tie, and goes to 3. 1.23455 is 12345.5 and becomes
  // 12346, while 1.23445 is 12344.5 and becomes 12344. The negative values mirror the positive
  // ones.
  const struct {
    const char* value;
    std::int64_t count;
  } cases[] = {
      {"0.00025", 2}, {"-0.00025", -2}, {"0.00035", 4}, {"-0.00035", -4},
      {"0.000251", 3}, {"1.23455", 12346}, {"1.23445", 12344},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The one value arrives twice, as numeric and as text with a decimal comma. Most of these
    // decimals have no exact double, so a conversion that went through one could lose the tie and
    // round to the wrong side.
    auto q = Query("Query1", {"select (:v::text)::numeric as num, replace(:v::text, '.', ',') as txt"});
    q->ParamByName("v").SetAsString(c.value);
    q->Open();
    EXPECT_EQ(q->FieldByName("num").AsCurrency().Count(), c.count);
    EXPECT_EQ(q->FieldByName("txt").AsCurrency().Count(), c.count);
    EXPECT_EQ(q->FieldByName("num").AsCurrency(), StrToCurr(q->FieldByName("txt").AsString()));
  }
  // The float column meets a tie only where the double is one: 0.5 ten-thousandths exactly.
  auto f = Query("Query1", {"select 0.00005::float8 as a, 0.00015::float8 as b"});
  f->Open();
  // Compared with FromDouble and not with a fixed count: the literals 0.00005 and 0.00015 are
  // already rounded when they become doubles, and the column must only agree with what the same
  // double gives elsewhere.
  EXPECT_EQ(f->FieldByName("a").AsCurrency(), Currency::FromDouble(0.00005));
  EXPECT_EQ(f->FieldByName("b").AsCurrency(), Currency::FromDouble(0.00015));
}

TEST_F(PgQueryTest, ConversionEdgeCases) {
  auto q = Query("Query1", {"select 2.5::numeric as half_even, 3.5::numeric as half_up, -2.6::numeric as neg, ",
                            "1.00005::numeric as cur_up, -1.00005::numeric as cur_down, 1.00004::numeric as cur_cut, ",
                            "0.0::numeric(15,4) as zero, 100.0000::numeric(15,4) as hundred, ",
                            "2.5::float8 as f_half, 1e300::float8 as huge, 'NaN'::float8 as nan, ",
                            "'abc'::text as word, '12,5'::text as money_text, '1'::text as one, ",
                            "'T'::text as t, 'false'::text as f, 'ja'::text as ja, ",
                            "'1899-12-29'::date as before_epoch, 'infinity'::date as inf_date, ",
                            "'1899-12-29 06:00'::timestamp as before_epoch_ts, '10:30:00'::time as t_only, ",
                            "9999999999::int8 as big"});
  q->Open();
  // Whole numbers round to the nearest, a half to the even neighbour, for numeric and float
  // columns alike: 2.5 gives 2, 3.5 gives 4, and -2.6 gives -3 and is not cut to -2.
  const struct {
    const char* column;
    int asInteger;
  } ints[] = {{"half_even", 2}, {"half_up", 4}, {"neg", -3}, {"f_half", 2}, {"one", 1}, {"zero", 0}};
  for (const auto& c : ints) EXPECT_EQ(q->FieldByName(c.column).AsInteger(), c.asInteger) << c.column;

  // Money beyond four decimals rounds to the nearest count, a tie to the even one.
  EXPECT_EQ(q->FieldByName("cur_up").AsCurrency(), Currency::FromCount(10000));
  // -1.00005 is -10000.5 counts, and the even neighbour is -10000. The positive value above ends
  // at 10000 by the same rule.
  EXPECT_EQ(q->FieldByName("cur_down").AsCurrency(), Currency::FromCount(-10000));
  EXPECT_EQ(q->FieldByName("cur_cut").AsCurrency(), Currency::FromCount(10000));
  EXPECT_EQ(q->FieldByName("money_text").AsCurrency(), Currency::FromCount(125000));
  EXPECT_EQ(q->FieldByName("zero").AsString(), "0");
  // Dropping trailing zeros ends at the decimal sign: 100.0000 reads "100", not "1".
  EXPECT_EQ(q->FieldByName("hundred").AsString(), "100");

  // As booleans the texts 'T', 'false' and '1' are understood. 'ja' is not and raises
  // EConvertError below, so a new spelling does not quietly count as false.
  EXPECT_TRUE(q->FieldByName("t").AsBoolean());
  EXPECT_FALSE(q->FieldByName("f").AsBoolean());
  EXPECT_TRUE(q->FieldByName("one").AsBoolean());

  // Values that do not convert raise EConvertError, never a crash.
  for (const char* col : {"word", "huge", "nan", "big"}) EXPECT_THROW(q->FieldByName(col).AsInteger(), EConvertError) << col;
  EXPECT_THROW(q->FieldByName("ja").AsBoolean(), EConvertError);
  EXPECT_THROW(q->FieldByName("word").AsDateTime(), EConvertError);
  // An infinite date has no serial number and cannot become a TDateTime. Its text stays readable,
  // so a caller can still show it.
  EXPECT_THROW(q->FieldByName("inf_date").AsDateTime(), EConvertError);
  EXPECT_EQ(q->FieldByName("inf_date").AsString(), "infinity");

  // Before 30.12.1899 the serial is negative and the time lies further from zero.
  EXPECT_EQ(q->FieldByName("before_epoch").AsDateTime(), TDateTime(-1.0));
  // The day is -1 and six hours are a quarter of a day. The time is added away from zero, -(1 +
  // 0.25) = -1.25, where plain arithmetic on the time line would give -0.75.
  EXPECT_EQ(q->FieldByName("before_epoch_ts").AsDateTime(), TDateTime(-1.25));
  // A time without a date lies on day 0, so only the fraction is left: 10.5 / 24 = 0.4375.
  EXPECT_EQ(q->FieldByName("t_only").AsDateTime(), TDateTime(10.5 / 24));
  // Too large for AsInteger, which throws above, but the text of an int8 is given in full.
  EXPECT_EQ(q->FieldByName("big").AsString(), "9999999999");
}

// ---------------------------------------------------------------------------------------
// Parameters

TEST_F(PgQueryTest, ParameterTextsAsTheServerStoresThem) {
  // The placeholders carry no casts: each value travels as text and takes its type from the column
  // it is inserted into. The texts the setters write must therefore be ones PostgreSQL reads for
  // that type.
  auto ins = Query("Query1", {"insert into behandlung (be_pat_nr, be_anzahl, be_leistungsziffer, be_datum, be_uhrzeit, ",
                              "be_zuschlag, be_faktor, be_notfall, be_bemerk, be_fehler_nr) values ",
                              "(:pat, :anz, :ziffer, :datum, :zeit, :zuschlag, :faktor, :notfall, :bemerk, :fehler)"});
  // The smallest int, written as a difference because 2147483648 by itself does not fit an int.
  ins->ParamByName("pat").SetAsInteger(-2147483647 - 1);
  ins->ParamByName("anz").SetAsSmallInt(3);
  ins->ParamByName("ziffer").SetAsString("Müller € 'x'"_cp);
  // The same moment goes to both columns. SetAsDate drops the time and stores 2024-03-01, while
  // SetAsDateTime keeps it down to the half second and stores 14:05:09.5.
  ins->ParamByName("datum").SetAsDate(TDateTime(kMarch1st2024 + k140509));
  ins->ParamByName("zeit").SetAsDateTime(TDateTime(kMarch1st2024 + k140509 + 0.5 / 86400));
  ins->ParamByName("zuschlag").SetAsCurrency(Currency::FromCount(-12345678));
  ins->ParamByName("faktor").SetAsFloat(0.1);
  ins->ParamByName("notfall").SetAsBoolean(true);
  // Clear sends NULL, not an empty text; the query below asks for exactly that with "is null".
  ins->ParamByName("bemerk").Clear();
  ins->ParamByName("fehler").SetAsSmallInt(-5);
  ins->ExecSQL();
  EXPECT_EQ(ins->RowsAffected(), 1);

  // Compares what the server stored, in its own notation, so that an error in writing cannot be
  // hidden by a matching error in reading. The text is expected in UTF-8 here. be_bemerk appears
  // only inside "is null", as joining a NULL with || would turn the whole line into NULL.
  EXPECT_EQ(pg->scalar("select be_pat_nr || '|' || be_anzahl || '|' || be_leistungsziffer || '|' || be_datum || '|' "
                       "|| be_uhrzeit || '|' || be_zuschlag || '|' || be_faktor || '|' || be_notfall || '|' "
                       "|| (be_bemerk is null) || '|' || be_fehler_nr from behandlung"),
            "-2147483648|3|M\xC3\xBCller \xE2\x82\xAC 'x'|2024-03-01|2024-03-01 14:05:09.5|-1234.5678|0.1000|true|true|-5");

  // Read back: the CP1252 text comes back byte for byte.
  auto sel = Query("Query1", {"select * from behandlung where be_leistungsziffer = :z"});
  sel->ParamByName("z").SetAsString("Müller € 'x'"_cp);
  sel->Open();
  ASSERT_EQ(sel->RecordCount(), 1);
  EXPECT_EQ(sel->FieldByName("be_leistungsziffer").AsString(), "Müller € 'x'"_cp);
}

TEST(ParamWire, TextsOfTheTypedSetters) {
  // The same parameter goes through all the cases, so each setter must replace the text of the one
  // before it and leave nothing of a longer one behind.
  TParam p("x");
  EXPECT_TRUE(p.IsNull());
  const struct {
    std::function<void(TParam&)> set;
    const char* wire;
  } cases[] = {
      {[](TParam& t) { t.SetAsInteger(-17); }, "-17"},
      {[](TParam& t) { t.SetAsBoolean(false); }, "false"},
      {[](TParam& t) { t.SetAsFloat(12.5); }, "12.5"},
      {[](TParam& t) { t.SetAsFloat(0.1 + 0.2); }, "0.30000000000000004"},
      {[](TParam& t) { t.SetAsFloat(1e-7); }, "1e-07"},
      {[](TParam& t) { t.SetAsCurrency(Currency::FromCount(5)); }, "0.0005"},
      {[](TParam& t) { t.SetAsCurrency(Currency::FromCount(-10000)); }, "-1.0000"},
      {[](TParam& t) { t.SetAsCurrency(Currency::FromCount(INT64_MIN)); }, "-922337203685477.5808"},
      {[](TParam& t) { t.SetAsDate(TDateTime(2.75)); }, "1900-01-01"},
      {[](TParam& t) { t.SetAsDateTime(TDateTime(2.75)); }, "1900-01-01 18:00:00"},
      {[](TParam& t) { t.SetAsString("\xE4\x80"); }, "\xC3\xA4\xE2\x82\xAC"},
  };
  // Some of the limits: the count INT64_MIN has no positive counterpart in 64 bits, so its digits
  // cannot be made by simply negating it. 0.1 + 0.2 needs 17 digits to come back as the same
  // double. The serial 2.75 is 1 January 1900, 18:00, of which SetAsDate keeps the day.
  for (const auto& c : cases) {
    c.set(p);
    EXPECT_FALSE(p.IsNull());
    EXPECT_EQ(p.Wire(), c.wire);
  }
  p.Clear();
  EXPECT_TRUE(p.IsNull());
}

// ---------------------------------------------------------------------------------------
// Prepared statements and round trips

TEST_F(PgQueryTest, PreparesOncePerConnectionAndTextAndLooksUpInOneRoundTrip) {
  // Two patients, so that the lookup for number 3 below finds nothing.
  pg->exec("insert into patient (pa_pat_nr, pa_name) values (1, 'Eins'), (2, 'Zwei')");
  const char* sql = "select * from patient where pa_pat_nr=:pa_pat_nr";
  auto q = Query("TablePatient", {sql});

  std::uint64_t before = db->RoundTrips();
  q->Prepare();
  EXPECT_TRUE(q->Prepared());
  EXPECT_EQ(db->RoundTrips(), before + 1);
  // Neither a second Prepare nor a second query object with the same text costs a request: the
  // counter still stands at before + 1 after both.
  q->Prepare();
  auto again = Query("TablePatient2", {sql});
  again->Prepare();
  EXPECT_TRUE(again->Prepared());
  EXPECT_EQ(db->RoundTrips(), before + 1) << "the same text is prepared once per connection";

  // A keyed lookup: close, set the key, open.
  for (int nr : {1, 2, 3}) {
    // The counter is read again for every key, so each lookup is held to its own single request,
    // the one without a row included.
    before = db->RoundTrips();
    q->Close();
    q->ParamByName("pa_pat_nr").SetAsInteger(nr);
    q->Open();
    EXPECT_EQ(db->RoundTrips(), before + 1) << nr;
    EXPECT_EQ(q->RecordCount(), nr < 3 ? 1 : 0);
  }
  // The loop ended on key 3, which has no row. Reading a column of the empty result gives the
  // empty text and does not throw.
  EXPECT_EQ(q->FieldByName("pa_name").AsString(), "");
  q->Close();
  q->ParamByName("pa_pat_nr").SetAsInteger(2);
  q->Open();
  EXPECT_EQ(q->FieldByName("pa_name").AsString(), "Zwei");
  before = db->RoundTrips();
  q->Open();  // already open: nothing sent, the row stays
  EXPECT_EQ(db->RoundTrips(), before);
  EXPECT_EQ(q->FieldByName("pa_name").AsString(), "Zwei");

  // The server holds one statement of that text for this session (the lines end in CR LF).
  auto ps = Query("Query1", {"select count(*) as n from pg_prepared_statements ",
                             "where statement = E'select * from patient where pa_pat_nr=$1\\r\\n'"});
  ps->Open();
  EXPECT_EQ(ps->FieldByName("n").AsInteger(), 1);

  // An unprepared query costs one round trip as well.
  before = db->RoundTrips();
  ps->Close();
  ps->Open();
  EXPECT_EQ(db->RoundTrips(), before + 1);
}

TEST_F(PgQueryTest, APreparedQueryOpensAgainAfterAReconnect) {
  pg->exec("insert into patient (pa_pat_nr, pa_name) values (1, 'Eins')");
  auto q = Query("TablePatient", {"select pa_name from patient where pa_pat_nr=:nr"});
  q->Prepare();
  // Prepared statements live in the server's session and end with it, so Prepared turns false at
  // once and not at the next failed run.
  db->SetConnected(false);
  EXPECT_FALSE(q->Prepared());
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q->Open(); }), "TablePatient: Database not connected");
  db->SetConnected(true);
  // The counter starts at zero with the new connection, and connecting does not count. A
  // difference taken across a reconnect would be meaningless, which is why this test compares
  // absolute numbers.
  EXPECT_EQ(db->RoundTrips(), 0u);
  q->ParamByName("nr").SetAsInteger(1);
  q->Open();
  EXPECT_EQ(q->FieldByName("pa_name").AsString(), "Eins");
  EXPECT_TRUE(q->Prepared());
  EXPECT_EQ(db->RoundTrips(), 1u);  // prepared and executed on the new session in one round trip
}

TEST_F(PgQueryTest, AChangeOfTheSqlUnprepares) {
  auto q = Query("Query1", {"select 1 as v"});
  q->Prepare();
  q->Open();
  // One change of the text does two things: it closes the query, as its rows belong to the old
  // text, and it gives up the prepared state.
  q->SQL.Clear();
  EXPECT_FALSE(q->Active());
  EXPECT_FALSE(q->Prepared());
  q->SQL.Add("select 2 as v");
  q->Open();
  EXPECT_EQ(q->FieldByName("v").AsInteger(), 2);
  // Open ran the new text without preparing it. A query that should stay prepared needs a new
  // Prepare after its SQL was changed.
  EXPECT_FALSE(q->Prepared());
}

// ---------------------------------------------------------------------------------------
// Failures

TEST_F(PgQueryTest, AFailingStatementNamesTheQuery) {
  auto q = Query("TableGhost", {"select * from no_such_table where id=:id"});
  const std::string prep = MessageOf<EDatabaseError>([&] { q->Prepare(); });
  // rfind with position 0 looks at the beginning only, so the query's name must lead the message
  // and not merely occur in it.
  EXPECT_EQ(prep.rfind("TableGhost: ", 0), 0u) << prep;
  EXPECT_NE(prep.find("no_such_table"), std::string::npos) << prep;
  EXPECT_FALSE(q->Prepared());

  auto open = Query("TableGhost", {"select * from no_such_table"});
  const std::string msg = MessageOf<EDatabaseError>([&] { open->Open(); });
  EXPECT_EQ(msg.rfind("TableGhost: ", 0), 0u) << msg;
  EXPECT_NE(msg.find("no_such_table"), std::string::npos) << msg;
  EXPECT_FALSE(open->Active());

  // The statement is valid and fails only when it runs, unlike the missing table above. Both kinds
  // reach the caller as EDatabaseError.
  auto bad = Query("Query1", {"select 1/0 as v"});
  EXPECT_THROW(bad->Open(), EDatabaseError);
  auto empty = Query("Query1", {});
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { empty->Open(); }), "Query1: No SQL statement available");

  // The connection carries on.
  auto ok = Query("Query1", {"select 1 as v"});
  ok->Open();
  EXPECT_EQ(ok->FieldByName("v").AsInteger(), 1);
}

TEST_F(PgQueryTest, ConnectionErrorsCarryNoPasswordOrConnectionString) {
  // A port where nothing listens.
  const int freePort = FreeTcpPort();
  // The refused connection below depends on a real port number, so the test stops here if none was
  // found.
  ASSERT_NE(freePort, 0);

  const struct {
    const char* what;
    int port;
    const char* password;
    const char* expect;
  } cases[] = {
      {"wrong password", pg->port(), "Geheim-Falsch-0815", "password authentication failed"},
      {"wrong port", freePort, pg->password().c_str(), "Connection refused"},
  };
  // Each failure must name its cause and yet show neither the password that was used nor the words
  // password= or dbname=, the marks of a connection string. Comparing the message with its trimmed
  // form makes sure that the line break at the end of libpq's messages is gone.
  for (const auto& c : cases) {
    TPSQLDatabase other;
    pg->Fill(other);
    other.Port = c.port;
    other.UserPassword = c.password;
    const std::string msg = MessageOf<EDatabaseError>([&] { other.SetConnected(true); });
    EXPECT_FALSE(other.Connected()) << c.what;
    EXPECT_NE(msg.find(c.expect), std::string::npos) << c.what << ": " << msg;
    EXPECT_EQ(msg.find(c.password), std::string::npos) << c.what << ": " << msg;
    EXPECT_EQ(msg.find("password="), std::string::npos) << c.what << ": " << msg;
    EXPECT_EQ(msg.find("dbname="), std::string::npos) << c.what << ": " << msg;
    EXPECT_EQ(msg, Trim(msg)) << c.what;
  }

  // A database name is a name only, never read as connection settings.
  TPSQLDatabase other;
  pg->Fill(other);
  // If libpq were allowed to expand the name as a connection string, port and host would be taken
  // from it and the server would never be reached. The server's own answer, quoting the whole
  // name, proves that it arrived as one value.
  other.DatabaseName = "nix port=1 host=/nowhere";
  const std::string msg = MessageOf<EDatabaseError>([&] { other.SetConnected(true); });
  EXPECT_NE(msg.find("database \"nix port=1 host=/nowhere\" does not exist"), std::string::npos) << msg;
}

TEST_F(PgQueryTest, WithoutAPasswordLibpqTakesItFromTheEnvironment) {
  TPSQLDatabase other;
  pg->Fill(other);
  other.UserPassword.clear();
  SetEnv("PGPASSWORD", pg->password());
  // Points libpq at a password file that does not exist, so that the file of the user running the
  // tests cannot supply the password in place of the variable. It stays in force for the last
  // connect too, which has to fail.
  SetEnv("PGPASSFILE", "/nonexistent");
  // Does not end the test on an exception, so the variable is removed again in either case.
  EXPECT_NO_THROW(other.SetConnected(true));
  UnsetEnv("PGPASSWORD");
  EXPECT_TRUE(other.Connected());
  // A new attempt needs the connection closed first. With the variable gone there is no source for
  // a password left, which shows that the first connect really took it from there.
  other.Close();
  EXPECT_FALSE(other.Connected());
  EXPECT_THROW(other.SetConnected(true), EDatabaseError);
}

TEST_F(PgQueryTest, ParamsGiveFurtherConnectionSettings) {
  TPSQLDatabase other;
  pg->Fill(other);
  EXPECT_EQ(other.Params.Text(), "");  // the component brings none of its own
  other.Params.Add("application_name=first");
  // The same setting twice, the second time with blanks around the sign: the later entry wins and
  // the blanks belong neither to name nor value. In the options line below only the first '='
  // separates, as the value holds one itself.
  other.Params.Add("application_name = second");
  other.Params.Add("options=-c work_mem=7MB");
  other.Params.Add("client_encoding=WIN1252");  // the texts are converted here, never by the server
  other.SetConnected(true);
  TPSQLQuery q(&other, "Query1");
  q.SQL.Add("select current_setting('application_name') as app, current_setting('work_mem') as mem, ");
  q.SQL.Add("current_setting('client_encoding') as enc");
  q.Open();
  EXPECT_EQ(q.FieldByName("app").AsString(), "second");
  EXPECT_EQ(q.FieldByName("mem").AsString(), "7MB");
  // The entry for client_encoding has no effect: the session runs in UTF-8, which the conversions
  // between CP1252 and the wire rely on.
  EXPECT_EQ(q.FieldByName("enc").AsString(), "UTF8");
}

TEST_F(PgQueryTest, DatesReadTheSameWhateverDateStyleTheDatabaseSets) {
  // A database setting applies to sessions that begin after it, so the test opens a connection of
  // its own instead of using the one the fixture already has.
  pg->exec("alter database \"" + pg->name() + "\" set datestyle = 'German, DMY'");
  pg->exec("insert into patient (pa_pat_nr, pa_geb_datum) values (1, '2024-03-01')");
  TPSQLDatabase other;
  pg->Fill(other);
  other.SetConnected(true);
  TPSQLQuery q(&other, "TablePatient");
  q.SQL.Add("select pa_geb_datum, timestamp '2024-03-01 14:05:09' as ts from patient");
  q.Open();
  // Under the German style the server would write 01.03.2024, and a reader expecting 2024-03-01
  // would fail or mix up day and month. The result must not depend on the setting.
  EXPECT_EQ(q.FieldByName("pa_geb_datum").AsDateTime(), TDateTime(kMarch1st2024));
  EXPECT_EQ(q.FieldByName("ts").AsString(), "01.03.2024 14:05:09");
}

// ---------------------------------------------------------------------------------------
// Navigation and filters

TEST_F(PgQueryTest, NavigationOnRowsAndOnAnEmptyResult) {
  pg->exec("insert into patient (pa_pat_nr) values (1), (2), (3)");
  auto q = Query("TablePatient", {"select pa_pat_nr from patient order by 1"});
  EXPECT_NO_THROW(q->Close());  // closed: harmless
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->RecordCount(), 0);
  // On a closed query Close, Eof and RecordCount answer quietly, but moving is an error.
  EXPECT_THROW(q->Next(), EDatabaseError);
  q->Open();
  EXPECT_TRUE(q->Bof());
  EXPECT_FALSE(q->Eof());
  std::vector<int> seen;
  for (; !q->Eof(); q->Next()) seen.push_back(q->FieldByName("pa_pat_nr").AsInteger());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q->FieldByName("pa_pat_nr").AsInteger(), 3);  // the last row stays current
  // After the loop Eof is set and row 3 is still current. One step back clears Eof and goes to row
  // 2; it does not stop at row 3 again.
  q->Prior();
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->FieldByName("pa_pat_nr").AsInteger(), 2);
  q->First();
  // A step back from the first row stays on it and only sets Bof.
  q->Prior();
  EXPECT_TRUE(q->Bof());
  EXPECT_EQ(q->FieldByName("pa_pat_nr").AsInteger(), 1);
  q->Last();
  // Last sets Eof at once, although the last row is current and readable. A loop on !Eof started
  // after Last would therefore not run, so loops begin with First.
  EXPECT_TRUE(q->Eof());
  EXPECT_FALSE(q->Bof());
  EXPECT_EQ(q->FieldByName("pa_pat_nr").AsInteger(), 3);
  q->Close();
  q->Close();
  EXPECT_FALSE(q->Active());

  auto e = Query("TablePatient", {"select * from patient where pa_pat_nr = -1"});
  e->Open();
  EXPECT_TRUE(e->Active());
  EXPECT_TRUE(e->IsEmpty());
  EXPECT_TRUE(e->Eof());
  EXPECT_TRUE(e->Bof());
  // On an empty result every move is harmless and leaves both Eof and Bof set, so callers need not
  // check IsEmpty before moving.
  e->First();
  e->Next();
  e->Prior();
  e->Last();
  EXPECT_TRUE(e->Eof());
  EXPECT_TRUE(e->Bof());
  EXPECT_EQ(e->FieldByName("pa_name").AsString(), "");
  EXPECT_EQ(e->FieldByName("pa_pat_nr").AsInteger(), 0);
  EXPECT_EQ(e->FieldByName("pa_geb_datum").AsDateTime(), TDateTime());
  EXPECT_FALSE(e->FieldByName("pa_bankeinzug").AsBoolean());
  // An unknown name is an error even without a row, while known columns read as empty, zero or
  // false. Spelling mistakes thus show up on empty tables too.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { e->FieldByName("nope"); }), "TablePatient: Field 'nope' not found");
}

TEST_F(PgQueryTest, FilterStaysAcrossCloseAndOpenUntilSwitchedOff) {
  pg->exec("insert into zepleist (plan_nr, zaehler, ziffer, fakult) values "
           "(1, 1, 'a', true), (1, 2, 'b', false), (1, 3, 'c', null), (1, 4, 'd', false)");
  auto q = Query("TableZePlanLeist", {"select * from zepleist where plan_nr=:nr order by zaehler"});
  q->Prepare();
  q->ParamByName("nr").SetAsInteger(1);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 4);

  // The function decides which rows pass. The text beside it is what FilterText returns, and names
  // such as "none" and "bad" further down show that it need not be an expression at all.
  q->SetFilter("Fakult='false'", [](const TRecord& r) {
    const TField f = r.FieldByName("Fakult");
    // A NULL flag reads as false, so without the IsNull check row c would pass as well and the
    // result would be "bcd" instead of "bd".
    return !f.IsNull() && !f.AsBoolean();
  });
  EXPECT_EQ(q->RecordCount(), 4) << "a filter acts once it is switched on";
  q->SetFiltered(true);
  auto ziffern = [&] {
    std::string s;
    for (q->First(); !q->Eof(); q->Next()) s += q->FieldByName("ziffer").AsString();
    return s;
  };
  // With the filter on, RecordCount counts the rows that pass, and First, Next and Last move among
  // those alone.
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(ziffern(), "bd");
  q->Last();
  EXPECT_EQ(q->FieldByName("ziffer").AsString(), "d");

  q->Close();
  q->Open();
  EXPECT_TRUE(q->Filtered());
  EXPECT_EQ(q->FilterText(), "Fakult='false'");
  EXPECT_EQ(ziffern(), "bd");

  q->SetFiltered(false);
  EXPECT_EQ(q->RecordCount(), 4);
  EXPECT_EQ(ziffern(), "abcd");

  // A filter that lets nothing pass gives an empty dataset.
  q->SetFilter("none", [](const TRecord&) { return false; });
  q->SetFiltered(true);
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->FieldByName("ziffer").AsString(), "");

  // An unknown column in the filter names the column and the query.
  q->SetFiltered(false);
  // The query is closed before the faulty filter is set, so the function meets its first row
  // inside Open. The error then comes from Open, and the query must not be left half open.
  q->Close();
  q->SetFilter("bad", [](const TRecord& r) { return r.FieldByName("nix").AsBoolean(); });
  q->SetFiltered(true);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q->Open(); }), "TableZePlanLeist: Field 'nix' not found");
  EXPECT_FALSE(q->Active());
}

// Kept rows: the same statement with the same values answers from memory while the
// connection keeps rows (and only then, and only for a query that keeps its rows), as
// the server answered it; a statement run for its effect drops them.
TEST_F(PgQueryTest, KeptRowsAnswerTheSameStatementAndValuesAgain) {
  pg->exec("insert into zepleist (plan_nr, zaehler, ziffer) values (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c')");
  auto q = Query("TableZePlanLeist", {"select * from zepleist where plan_nr=:nr order by zaehler"});
  // Two switches are needed before rows are kept: this one on the query and KeepRows on the
  // connection. The query andere has the same text but not this switch, to show that it is not
  // answered from the other's rows.
  q->KeepsRows = true;
  auto andere = Query("Query1", {"select * from zepleist where plan_nr=:nr order by zaehler"});
  const auto ziffern = [](TPSQLQuery& query, int nr) {
    query.Close();
    query.Params(0).SetAsInteger(nr);
    query.Open();
    std::string s;
    for (query.First(); !query.Eof(); query.Next()) s += query.FieldByName("ziffer").AsString();
    return s;
  };
  const auto trips = [&] { return db->RoundTrips(); };

  // Not kept before the connection keeps rows.
  auto before = trips();
  EXPECT_EQ(ziffern(*q, 1), "ab");
  pg->exec("update zepleist set ziffer = 'x' where plan_nr = 1 and zaehler = 1");
  EXPECT_EQ(ziffern(*q, 1), "xb");
  EXPECT_EQ(trips(), before + 2);

  // From here on the first run for each value asks the server and the next one is answered from
  // memory. The row is changed behind the connection's back in between, so the old "xb" is the
  // proof that nothing was asked.
  db->KeepRows();
  before = trips();
  EXPECT_EQ(ziffern(*q, 1), "xb");
  pg->exec("update zepleist set ziffer = 'y' where plan_nr = 1 and zaehler = 1");
  EXPECT_EQ(ziffern(*q, 1), "xb");
  EXPECT_EQ(ziffern(*q, 2), "c");
  // Three runs, two requests: plan 1, then plan 1 from memory, then plan 2. Rows are kept per
  // value, so plan 2 cannot be answered with the rows of plan 1.
  EXPECT_EQ(trips(), before + 2) << "the second run of plan 1 was answered from the kept rows";
  // A filter acts on the kept rows as on any.
  q->SetFilter("ziffer='b'", [](const TRecord& r) { return r.FieldByName("ziffer").AsString() == "b"; });
  q->SetFiltered(true);
  EXPECT_EQ(ziffern(*q, 1), "b");
  // Filter and function are taken off again so that the comparisons below see all rows. The kept
  // rows themselves were not thinned out by the filter.
  q->SetFiltered(false);
  q->SetFilter({}, {});
  // A query that does not keep its rows asks the server.
  EXPECT_EQ(ziffern(*andere, 1), "yb");
  EXPECT_EQ(trips(), before + 3);

  // A statement of this connection that writes: the next run reads anew.
  auto schreibe = Query("Query1", {"update zepleist set ziffer = 'z' where zaehler = 2 and plan_nr = 1"});
  // ExecSQL drops the kept rows although it only touches one of them. The next run therefore also
  // sees the 'y' written earlier from outside, and "yz" is then kept again: one request for two
  // runs.
  schreibe->ExecSQL();
  before = trips();
  EXPECT_EQ(ziffern(*q, 1), "yz");
  EXPECT_EQ(ziffern(*q, 1), "yz");
  EXPECT_EQ(trips(), before + 1);

  // KeepRows starts anew; DropKeptRows stops keeping.
  pg->exec("update zepleist set ziffer = 'v' where plan_nr = 1 and zaehler = 1");
  // Calling KeepRows while rows are being kept throws them away. Otherwise the run below would
  // still answer "yz".
  db->KeepRows();
  EXPECT_EQ(ziffern(*q, 1), "vz");
  db->DropKeptRows();
  before = trips();
  EXPECT_EQ(ziffern(*q, 1), "vz");
  EXPECT_EQ(ziffern(*q, 1), "vz");
  EXPECT_EQ(trips(), before + 2);
}

// The rows of a supply's keys are kept for the lookup when it keeps its rows: after the
// supply is gone they still answer, and the lookup knows which keys it holds.
TEST_F(PgQueryTest, ASuppliedKeyIsKeptWithTheLookup) {
  pg->exec("insert into zepleist (plan_nr, zaehler, ziffer) values (1, 1, 'a'), (2, 1, 'b'), (2, 2, 'c')");
  auto lookup = Query("TableZePlanLeist", {"select * from zepleist where plan_nr=:nr order by zaehler"});
  lookup->KeepsRows = true;
  auto batch = Query("TableZePlanLeist", {"select * from zepleist where plan_nr = any(cast(:keys as int4[])) "
                                          "order by plan_nr, zaehler"});
  std::vector<TParam> keys;
  // Key 3 has no rows in the table. It is asked for all the same, to show that a known empty
  // answer is kept like any other.
  for (const int k : {1, 2, 3}) {
    keys.emplace_back("key");
    keys.back().SetAsInteger(k);
  }
  db->KeepRows();
  batch->Params(0).SetAsString("{1,2,3}");
  batch->Open();
  // Hands the rows of the batch to the lookup, divided by plan_nr. The list of keys matters beside
  // the rows: from the rows alone key 3 could not be told from a key that was never asked for.
  lookup->SetSupply(*batch, "plan_nr", keys);
  lookup->ClearSupply();
  TParam vier("key");
  vier.SetAsInteger(4);
  EXPECT_TRUE(lookup->HasKeptRows(keys[1]));
  EXPECT_TRUE(lookup->HasKeptRows(keys[2]));
  // Key 4 was not in the list, so nothing is known about it and the lookup would have to ask. Key
  // 3 above is known to be empty, which is a different answer.
  EXPECT_FALSE(lookup->HasKeptRows(vier));

  const auto before = db->RoundTrips();
  lookup->Params(0).SetAsInteger(2);
  lookup->Open();
  ASSERT_EQ(lookup->RecordCount(), 2);
  EXPECT_EQ(lookup->FieldByName("ziffer").AsString(), "b");
  lookup->Close();
  lookup->Params(0).SetAsInteger(3);
  lookup->Open();
  EXPECT_TRUE(lookup->IsEmpty());
  // Both lookups, the one with two rows and the empty one, were answered without a request,
  // although the supply had been cleared before them.
  EXPECT_EQ(db->RoundTrips(), before);
}

// OpenKey answers as Close, the parameter set, Open and RecordCount do: the same rows, the
// same requests, with and without kept rows, a supply, a filter; text and number keys.
TEST_F(PgQueryTest, OpenKeyAnswersAsCloseSetAndOpen) {
  pg->exec("insert into zepleist (plan_nr, zaehler, ziffer) values (1, 1, 'a'), (2, 1, 'b'), (2, 2, '\xC3\xA4'), "
           "(3, 1, 'c')");
  // Sums up a result in one text, the count first and then the rows. For key 2 without a filter
  // that is "2:", "1b", and 2 with the letter \xE4. Comparing these texts covers number, order and
  // content at once.
  const auto rows = [](TPSQLQuery& q) {
    std::string s = std::to_string(q.RecordCount()) + ":";
    for (q.First(); !q.Eof(); q.Next()) s += q.FieldByName("zaehler").AsString() + q.FieldByName("ziffer").AsString();
    return s;
  };
  struct Way {
    std::unique_ptr<TPSQLQuery> nr, ziffer;
  };
  // Each way its own statements (one with a comment), so that each keeps its own rows.
  const auto make = [&](bool keeps, const char* tail) {
    // tail makes the texts of the two ways differ. Kept rows go by statement text and values, so
    // with equal texts the new way would be answered from rows the old way had just fetched, and
    // the comparison of requests would fail.
    Way w{Query("TableZePlanLeist", {"select * from zepleist where plan_nr=:nr order by zaehler", tail}),
          Query("TableZePlanLeist", {"select * from zepleist where ziffer=:z order by plan_nr", tail})};
    w.nr->KeepsRows = w.ziffer->KeepsRows = keeps;
    w.nr->PrepareOnFirstRun();
    return w;
  };
  // Keys 1, 2 and 4 come twice, so the second time can be answered from kept rows. Key 4 has no
  // rows but is in the supply; key 3 has a row but is not in the supply and must be fetched.
  const int numbers[] = {1, 2, 4, 2, 3, 1, 4};
  const AnsiString texts[] = {"a", "\xE4", "zz", "a", "\xE4", ""};
  for (const bool keeping : {false, true})
    for (const bool supply : {false, true})
      for (const bool filter : {false, true}) {
        const std::string what = std::string(keeping ? "kept " : "") + (supply ? "supply " : "") + (filter ? "filter" : "");
        // KeepRows starts anew in each round, so no round profits from rows kept in the one
        // before.
        if (keeping) db->KeepRows(); else db->DropKeptRows();
        Way old = make(keeping, ""), neu = make(keeping, "-- the new way");
        auto batch = Query("TableZePlanLeist", {"select * from zepleist where plan_nr = any(cast(:keys as int4[]))"});
        if (supply) {
          // Holds the keys 1, 2 and 4 but not 3, the same list that is passed to SetSupply as
          // texts. The list must name the keys that were asked for, 4 included, although no row
          // has it.
          batch->Params(0).SetAsString("{1,2,4}");
          batch->Open();
          const std::string_view keys[] = {"1", "2", "4"};
          old.nr->SetSupply(*batch, "plan_nr", std::span<const std::string_view>(keys));
          neu.nr->SetSupply(*batch, "plan_nr", std::span<const std::string_view>(keys));
        }
        for (Way* w : {&old, &neu})
          for (TPSQLQuery* q : {w->nr.get(), w->ziffer.get()}) {
            q->SetFilter("zaehler=1", [](const TRecord& r) { return r.FieldByName("zaehler").AsInteger() == 1; });
            // The filter is set in every round and only switched on in half of them. With it, key
            // 2 shows one of its two rows, and found and RecordCount must follow the filtered
            // view.
            q->SetFiltered(filter);
          }
        for (const int k : numbers) {
          auto before = db->RoundTrips();
          old.nr->Close();
          old.nr->Params(0).SetAsInteger(k);
          old.nr->Open();
          const bool found = old.nr->RecordCount() >= 1;
          const auto oldTrips = db->RoundTrips() - before;
          before = db->RoundTrips();
          // The result says whether at least one row is there, the same as RecordCount() >= 1
          // after the three separate calls. The requests are counted separately for each way and
          // must be equal, not merely few.
          EXPECT_EQ(neu.nr->OpenKey(k), found) << what << k;
          EXPECT_EQ(db->RoundTrips() - before, oldTrips) << what << k;
          EXPECT_EQ(rows(*neu.nr), rows(*old.nr)) << what << k;
          // OpenKey has to leave the parameter set as well, since later code may read it or open
          // the query again with it.
          EXPECT_EQ(neu.nr->Params(0).Wire(), old.nr->Params(0).Wire());
        }
        // \xE4 is the CP1252 form of the letter stored as UTF-8, so the key is converted on its
        // way out. "zz" and the empty text match no row; the repeated keys can be answered from
        // kept rows.
        for (const AnsiString& k : texts) {
          old.ziffer->Close();
          old.ziffer->Params(0).SetAsString(k);
          old.ziffer->Open();
          EXPECT_EQ(neu.ziffer->OpenKey(k), old.ziffer->RecordCount() >= 1) << what << k;
          EXPECT_EQ(rows(*neu.ziffer), rows(*old.ziffer)) << what << k;
        }
      }
  db->DropKeptRows();
  auto none = Query("Query1", {"select 1"});
  // The statement has no parameter to put the key into. Both forms, for numbers and for texts,
  // report this like any index outside the list.
  EXPECT_THROW(none->OpenKey(1), ERangeError);
  EXPECT_THROW(none->OpenKey(AnsiString("a")), ERangeError);
}

// ---------------------------------------------------------------------------------------
// Statements without rows and transactions

TEST_F(PgQueryTest, TransactionsCommitRollBackAndReportAFailedCommit) {
  auto ins = Query("Query1", {"insert into bemerk_liste (id_bemerk, bemerk) values (:id, :text)"});
  ins->Prepare();
  // Runs the prepared insert for one id; a repeated id is what makes the statement fail further
  // down.
  auto put = [&](int id) {
    ins->ParamByName("id").SetAsInteger(id);
    ins->ParamByName("text").SetAsString("[@]x");
    ins->ExecSQL();
  };

  db->StartTransaction();
  EXPECT_TRUE(db->InTransaction());
  // A second start is refused and does not harm the transaction already open: the insert below
  // still belongs to it and disappears with its Rollback.
  EXPECT_THROW(db->StartTransaction(), EDatabaseError);
  put(1);
  db->Rollback();
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(pg->scalar("select count(*) from bemerk_liste"), "0");

  db->StartTransaction();
  // PostgreSQL accepts LOCK TABLE only inside a transaction, so this also shows that Execute and
  // the queries of the connection share the one that was started.
  db->Execute("LOCK TABLE bemerk_liste IN SHARE ROW EXCLUSIVE MODE");
  put(1);
  db->Commit();
  EXPECT_EQ(pg->scalar("select count(*) from bemerk_liste"), "1");

  // A failed statement dooms the transaction: its commit is a failure, nothing is written.
  db->StartTransaction();
  put(2);
  EXPECT_THROW(put(1), EDatabaseError);
  // PostgreSQL answers COMMIT in a failed transaction with a rollback and no error. The component
  // has to turn that into an exception, or the caller would believe that row 2 was written. The
  // transaction is over all the same, as InTransaction shows.
  EXPECT_THROW(db->Commit(), EDatabaseError);
  EXPECT_FALSE(db->InTransaction());
  EXPECT_EQ(pg->scalar("select count(*) from bemerk_liste"), "1");

  // Execute on the connection has no query behind it, so the message stands without a name in
  // front, unlike those of ExecSQL and Open.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { db->Execute("select * from no_such_table"); }),
            "relation \"no_such_table\" does not exist");
  db->Close();
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { db->Execute("select 1"); }), "Database not connected");
}

}  // namespace
