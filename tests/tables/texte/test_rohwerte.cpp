// The cells of a walk read from the server's text (Rohwerte.h) give what the field's own
// reads give: the same text, number and truth value, and the same error where the field's
// read raises one, for every kind of column and for NULL.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

#include "db/PSQL.h"
#include "support/DataFixture.h"
#include "tables/Rohwerte.h"

namespace {

class Rohwerte : public DataFixture {};

// The value of a read, or the class and message of the error it raised.
template <typename F>
std::string Ergebnis(F&& lesen) {
  try {
    return "= " + lesen();
  } catch (const Exception& e) {
    return "! " + std::string(typeid(e).name()) + " " + e.Message;
  }
}

TEST_F(Rohwerte, EveryKindOfColumnReadsAsTheFieldsOwnRead) {
  exec(R"(CREATE TABLE roh (nr int4, t text, c bpchar(4), i2 int2, i4 int4, i8 int8, b bool, n numeric(15,4),
                               f float8, d date);
    INSERT INTO roh VALUES
      (1, 'abc', 'ab', 0, 0, 0, true, 1.5, 2.5, '2024-03-01'),
      (2, '', '', -1, -1, -1, false, -0.0001, -0.0, '1899-12-30'),
      (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
      (4, 'Füllungsfläche', 'Ä', 32767, 123456789, 123456789, true, 123456789, 1e20, '9999-12-31'),
      (5, 'ein Text von mehr als sechzehn Zeichen', '12', -32768, -123456789, 1234567890, false, 12.34567, 'NaN', NULL),
      (6, '€ und ß', 'x y', 7, 2147483647, 9999999999, NULL, -2147483648.5, '-Infinity', '2000-02-29'),
      (7, '-12', '-', 8, -2147483648, -9223372036854775808, true, 0, 0.1, '1970-01-01'),
      (8, '1234567890', '0012', 9, 1000000000, 0012, false, 99999999999.9999, 123, '2024-01-01');
  )");
  TPSQLQuery q(&dm->DatabaseRT, "Roh");
  q.SQL.Add("select t, c, i2, i4, i8, b, n, f, d from roh order by nr");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 8);
  std::deque<AnsiString> halde;
  int zeile = 0;
  for (q.First(); !q.Eof(); q.Next(), ++zeile) {
    for (int spalte = 0; spalte < q.FieldCount(); ++spalte) {
      const TFieldRef f = q.FieldRef(spalte);
      const Rohart art = RohartVon(f);
      SCOPED_TRACE(testing::Message() << "row " << zeile << ", column " << f.FieldName());
      // Each read with the kind of its column and with the general kind.
      for (const Rohart a : {art, Rohart::Anders}) {
        EXPECT_EQ(Ergebnis([&] { return std::string(TextSicht(f, a, halde)); }),
                  Ergebnis([&] { return f.AsString(); }));
        EXPECT_EQ(Ergebnis([&] { return std::to_string(Ganzzahl(f, a)); }),
                  Ergebnis([&] { return std::to_string(f.AsInteger()); }));
        EXPECT_EQ(Ergebnis([&] { return std::string(Wahrheit(f, a) ? "true" : "false"); }),
                  Ergebnis([&] { return std::string(f.AsBoolean() ? "true" : "false"); }));
      }
    }
  }
  // The converted texts stay where they are while more are added.
  const std::string_view erster = TextSicht(q.FieldRef(0), Rohart::Anders, halde);
  const AnsiString kopie(erster);
  for (int i = 0; i < 1000; ++i) halde.emplace_back(std::string(40, 'x'));
  EXPECT_EQ(erster, kopie);
}

TEST_F(Rohwerte, TheKindsAreTheColumnsTypes) {
  TPSQLQuery q(&dm->DatabaseRT, "Arten");
  q.SQL.Add("select 'a'::text as t, 'b'::varchar as v, 1::int2 as s, 2::int4 as i, 3::int8 as l, true as b, "
            "1.5::numeric as n, 2.5::float8 as f, date '2024-03-01' as d");
  q.Open();
  const Rohart erwartet[] = {Rohart::Text,     Rohart::Text,     Rohart::Ganzzahl, Rohart::Ganzzahl, Rohart::Ganzzahl,
                             Rohart::Wahrheit, Rohart::Anders,   Rohart::Anders,   Rohart::Anders};
  ASSERT_EQ(q.FieldCount(), static_cast<int>(std::size(erwartet)));
  for (int i = 0; i < q.FieldCount(); ++i) EXPECT_EQ(RohartVon(q.FieldRef(i)), erwartet[i]) << i;
}

}  // namespace
