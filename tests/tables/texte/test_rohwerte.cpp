// The cells of a walk read by a row reader (Rohwerte.h) give what the field's own reads
// give: the same text, number and truth value, and the same error where the field's read
// raises one, for every kind of column and for NULL; a column the result lacks raises the
// list's error at its read, and a new result is read anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db/PSQL.h"
#include "platform/DateTime.h"
#include "platform/NumText.h"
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

std::string Zahltext(bool plain, double f, Currency c) {
  if (!plain) return "-";
  return std::to_string(f) + " " + std::to_string(c.Val);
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
      (8, '1234567890', '0012', 9, 1000000000, 0012, false, 99999999999.9999, 123, '2024-01-01'),
      (9, 'a', 'b', 1, 2, 3, true, 0.5, 1.25, NULL),
      (10, 'a', 'b', 1, 2, 3, true, -0.0005, 99999999999.9999, NULL),
      (11, 'a', 'b', 1, 2, 3, true, -99999999999, 123456789012.3456, NULL),
      (12, 'a', 'b', 1, 2, 3, true, 1, 0.00001, NULL),
      (13, 'a', 'b', 1, 2, 3, true, 2, -2.5, NULL),
      (14, 'a', 'b', 1, 2, 3, true, 3, 1e-300, NULL);
  )");
  TPSQLQuery q(&dm->DatabaseRT, "Roh");
  q.SQL.Add("select t, c, i2, i4, i8, b, n, f, d from roh order by nr");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 14);
  const TSpalten s(q, {"t", "c", "i2", "i4", "i8", "b", "n", "f", "d"});
  Zeilenleser<9> leser(s);
  std::deque<AnsiString> halde;
  int zeile = 0;
  for (q.First(); !q.Eof(); q.Next(), ++zeile) {
    // The columns in a changing order, so that each is read first in a row and read after
    // others.
    leser.Neu();
    for (std::size_t k = 0; k < 9; ++k) {
      const std::size_t spalte = (k + static_cast<std::size_t>(zeile)) % 9;
      const TFieldRef f = s[spalte];
      SCOPED_TRACE(testing::Message() << "row " << zeile << ", column " << f.FieldName());
      EXPECT_EQ(Ergebnis([&] { return std::string(leser.Text(spalte, halde)); }),
                Ergebnis([&] { return f.AsString(); }));
      EXPECT_EQ(Ergebnis([&] { return std::to_string(leser.Ganzzahl(spalte)); }),
                Ergebnis([&] { return std::to_string(f.AsInteger()); }));
      EXPECT_EQ(Ergebnis([&] { return std::string(leser.Wahrheit(spalte) ? "true" : "false"); }),
                Ergebnis([&] { return std::string(f.AsBoolean() ? "true" : "false"); }));
      EXPECT_EQ(Ergebnis([&] {
                  double d = 0;
                  Currency c;
                  const bool plain = leser.Zahl(spalte, d, c);
                  return Zahltext(plain, d, c);
                }),
                Ergebnis([&] {
                  double d = 0;
                  Currency c;
                  const bool plain = f.PlainNumber(d, c);
                  return Zahltext(plain, d, c);
                }));
      // A plain number's double and Currency as AsFloat and FromDouble of it give them.
      {
        double d = 0;
        Currency c;
        if (leser.FloatUndGeld(spalte, d, c)) {
          EXPECT_EQ(Ergebnis([&] { return std::to_string(d) + " " + std::to_string(c.Val); }),
                    Ergebnis([&] {
                      const double g = f.AsFloat();
                      return std::to_string(g) + " " + std::to_string(Currency::FromDouble(g).Val);
                    }));
          EXPECT_EQ(std::signbit(d), std::signbit(f.AsFloat()));
        }
      }
      EXPECT_EQ(leser.Art(spalte) == pgdb::Kind::Float, f.DataType() == TFieldType::ftFloat);
      std::string_view roh;
      EXPECT_EQ(leser.Roh(spalte, roh), !f.IsNull());
      // An integer column's text is the server's.
      if (!f.IsNull() && spalte >= 2 && spalte <= 4) EXPECT_EQ(AnsiString(roh), f.AsString());
      EXPECT_EQ(Ergebnis([&] { return std::to_string(leser.Feld(spalte).AsFloat()); }),
                Ergebnis([&] { return std::to_string(f.AsFloat()); }));
    }
  }
  // The converted texts stay where they are while more are added.
  q.First();
  leser.Neu();
  const std::string_view erster = leser.Text(0, halde);
  const AnsiString kopie(erster);
  for (int i = 0; i < 1000; ++i) halde.emplace_back(std::string(40, 'x'));
  EXPECT_EQ(erster, kopie);
  q.Next();
  q.Next();
  q.Next();
  leser.Neu();
  const std::string_view umgewandelt = leser.Text(0, halde);  // "Füllungsfläche", converted
  const AnsiString kopie2(umgewandelt);
  for (int i = 0; i < 1000; ++i) halde.emplace_back(std::string(40, 'y'));
  EXPECT_EQ(umgewandelt, kopie2);
  EXPECT_EQ(kopie2, "Füllungsfläche"_cp);
}

TEST_F(Rohwerte, AMissingColumnFailsAtItsReadAndANewResultIsReadAnew) {
  TPSQLQuery q(&dm->DatabaseRT, "Fehlt");
  q.SQL.Add("select 1::int4 as a, 'x'::text as b");
  q.Open();
  const TSpalten s(q, {"a", "fehlt", "b"});
  Zeilenleser<3> leser(s);
  q.First();
  leser.Neu();
  EXPECT_EQ(leser.Ganzzahl(0), 1);
  // The list's own error, at the read of the column, every time it is read.
  const std::string erwartet = Ergebnis([&] { return s[1].AsString(); });
  EXPECT_EQ(erwartet.substr(0, 2), "! ");
  std::deque<AnsiString> halde;
  EXPECT_EQ(Ergebnis([&] { return std::string(leser.Text(1, halde)); }), erwartet);
  EXPECT_EQ(Ergebnis([&] { return std::string(leser.Text(1, halde)); }), erwartet);
  EXPECT_EQ(leser.Text(2, halde), "x");

  // Another result with the columns in other places and other kinds.
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("select 'y'::text as b, 7::int2 as fehlt, 'z'::text as a union all select 'w', 8, '5'");
  q.Open();
  int zeile = 0;
  for (q.First(); !q.Eof(); q.Next(), ++zeile) {
    leser.Neu();
    EXPECT_EQ(Ergebnis([&] { return std::to_string(leser.Ganzzahl(0)); }),
              Ergebnis([&] { return std::to_string(s[0].AsInteger()); }));
    EXPECT_EQ(leser.Ganzzahl(1), zeile == 0 ? 7 : 8);
    EXPECT_EQ(leser.Text(2, halde), zeile == 0 ? "y" : "w");
  }
  // A closed query raises what the list raises.
  q.Close();
  leser.Neu();
  EXPECT_EQ(Ergebnis([&] { return std::to_string(leser.Ganzzahl(0)); }),
            Ergebnis([&] { return std::to_string(s[0].AsInteger()); }));
}

TEST_F(Rohwerte, AWalkOverFoundRowsReadsThoseRowsWhereverTheQueryStands) {
  exec(R"(CREATE TABLE gefunden (nr int4, t text, n numeric(15,4), d date);
    INSERT INTO gefunden VALUES (1, 'eins', 1.5, '2024-03-01'), (2, 'zwei', 2, NULL), (3, 'Füße', NULL, '2000-02-29'),
      (4, NULL, 'NaN', '1999-12-31'), (5, 'fünf', 'NaN', '2024-01-01'), (6, 'sechs', 6, NULL),
      (7, 'sieben', -0.0001, '2024-06-06');)");
  TPSQLQuery q(&dm->DatabaseRT, "Gefunden");
  q.SQL.Add("select nr, t, n, d from gefunden order by nr");
  q.Open();
  // Not every row, so that the rows the walk finds are not the places of the filtered list.
  q.SetFilter("nr <> 2 and nr <> 4", [](const TRecord& r) {
    const int nr = r.FieldByName("nr").AsInteger();
    return nr != 2 && nr != 4;
  });
  q.SetFiltered(true);
  const TSpalten s(q, {"nr", "t", "n", "d", "fehlt"});
  // What the fields read at each row (text, money, date, the missing column), by its number.
  using Werte = std::array<std::string, 4>;
  const auto lies = [](auto&& text, auto&& geld, auto&& tag, auto&& fehlt) {
    return Werte{Ergebnis(text), Ergebnis(geld), Ergebnis(tag), Ergebnis(fehlt)};
  };
  std::map<int, Werte> erwartet;
  for (q.First(); !q.Eof(); q.Next()) {
    erwartet[s[0].AsInteger()] = lies([&] { return s[1].AsString(); }, [&] { return CurrToStr(s[2].AsCurrency()); },
                                      [&] { return DateToStr(s[3].AsDateTime()); }, [&] { return s[4].AsString(); });
  }
  ASSERT_EQ(erwartet.size(), 5u);
  // The first walk finds the rows by the query and reads the number alone; the second
  // goes over them while the query stands at the last one, each column read there for the
  // first time at another row: the text at the first, the money at the second, the date
  // at the third.
  Zeilenleser<5> leser(s);
  std::vector<std::pair<int, int>> zeilen;  // number, row
  for (q.First(); !q.Eof(); q.Next()) {
    leser.Neu();
    const int nr = leser.Ganzzahl(0);
    zeilen.emplace_back(nr, leser.Zeile());
  }
  std::deque<AnsiString> halde;
  for (std::size_t k = 0; k < zeilen.size(); ++k) {
    const auto [nr, zeile] = zeilen[k];
    SCOPED_TRACE(nr);
    leser.Bei(zeile);
    EXPECT_EQ(leser.Ganzzahl(0), nr);
    const Werte gelesen = lies([&] { return std::string(leser.Text(1, halde)); },
                               [&] { return k >= 1 ? CurrToStr(leser.Feld(2).AsCurrency()) : ""; },
                               [&] { return k >= 2 ? DateToStr(leser.Feld(3).AsDateTime()) : ""; },
                               [&] { return std::string(leser.Text(4, halde)); });
    EXPECT_EQ(gelesen[0], erwartet[nr][0]);
    if (k >= 1) EXPECT_EQ(gelesen[1], erwartet[nr][1]);
    if (k >= 2) EXPECT_EQ(gelesen[2], erwartet[nr][2]);
    EXPECT_EQ(gelesen[3], erwartet[nr][3]);
  }
}

}  // namespace

// The comparison of two cell texts is that of the views: every length around the word
// sizes, equal texts, texts that differ in one byte at every place (high bytes included),
// and texts of other lengths with the same beginning.
TEST(RohwerteGleich, AsTheViewsCompare) {
  std::string a, b;
  for (std::size_t n = 0; n <= 40; ++n) {
    a.assign(n, 'x');
    for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<char>('0' + (i * 7) % 75);
    b = a;
    ASSERT_TRUE(rohwerte::Gleich(a, b)) << n;
    for (std::size_t i = 0; i < n; ++i) {
      for (const char anders : {'\0', '\x80', '\xff', static_cast<char>(a[i] + 1)}) {
        b = a;
        b[i] = anders;
        ASSERT_EQ(rohwerte::Gleich(a, b), std::string_view(a) == std::string_view(b)) << n << " " << i;
      }
    }
    for (std::size_t m = 0; m <= 40; ++m) {
      b.assign(a, 0, std::min(n, m));
      b.resize(m, 'x');
      ASSERT_EQ(rohwerte::Gleich(a, b), a == b) << n << " " << m;
    }
  }
  ASSERT_TRUE(rohwerte::Gleich({}, {}));
  ASSERT_FALSE(rohwerte::Gleich("2.3", "2.30"));
}
