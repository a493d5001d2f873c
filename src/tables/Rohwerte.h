// The cells of a walk over the rows of a result, read by a column list: the first read of
// a column in a result and the first read of a row the query stands at go through the list
// (with its errors); the others read the column's cells in place, as the field's own inline
// reads do, and hand every other value to the field itself, with its value and its errors.
// A later walk may go over rows an earlier one found without moving the query (Bei).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>

#include "db/PSQL.h"

namespace rohwerte {

// A field with the place it reads.
class Feldort : public TFieldRef {
 public:
  explicit Feldort(const TFieldRef& f) : TFieldRef(f) {}
  const ResultValues* Ergebnis() const { return result_; }
  int Spalte() const { return column_; }
  int Zeile() const { return row_; }
};

// a == b, for the short texts of a cell taken in place: the words of both ends compared
// (they overlap for a text shorter than two words), so that a short text needs no call.
[[gnu::always_inline]] inline bool Gleich(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  const auto wort8 = [](const char* z) {
    std::uint64_t w;
    std::memcpy(&w, z, sizeof w);
    return w;
  };
  const auto wort4 = [](const char* z) {
    std::uint32_t w;
    std::memcpy(&w, z, sizeof w);
    return w;
  };
  if (n >= 8) {
    if (n > 16) return std::memcmp(p, q, n) == 0;
    return wort8(p) == wort8(q) && wort8(p + n - 8) == wort8(q + n - 8);
  }
  if (n >= 4) return wort4(p) == wort4(q) && wort4(p + n - 4) == wort4(q + n - 4);
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

}  // namespace rohwerte

// The N columns of a list at the current row of its query. Neu() before the reads of
// every row.
template <std::size_t N>
class Zeilenleser {
 public:
  explicit Zeilenleser(const TSpalten& s) : s_(s) {}

  // The query stands at another row.
  void Neu() { zeile_ = -1; }
  // The row of the result the reads since Neu() went to; -1 before the first of them.
  int Zeile() const { return zeile_; }
  // The reads go to `zeile`, a row of the result this reader read before (Zeile() after a
  // read), wherever the query stands: for a walk over rows a walk by the query found, as
  // long as the query holds that result. The first read of a column still goes through
  // the list, with its errors.
  void Bei(int zeile) { zeile_ = zeile; }

  // The field of column i (for the reads done by the field alone).
  TFieldRef Feld(std::size_t i) {
    return Zelle(i) != nullptr ? TFieldRef(ergebnis_, spalten_[i], zeile_) : s_[i];
  }
  // The server's text; false for NULL and without a row.
  [[gnu::always_inline]] bool Roh(std::size_t i, std::string_view& raw) {
    const pgdb::Cell* c = Zelle(i);
    if (c == nullptr || c->length < 0) return false;
    raw = c->View();
    return true;
  }
  // AsInteger.
  [[gnu::always_inline]] int Ganzzahl(std::size_t i) {
    const pgdb::Cell* c = Zelle(i);
    int v = 0;
    if (c != nullptr && arten_[i] == pgdb::Kind::Int && c->length > 0 && pgdb::ParseShortInt(c->View(), v)) return v;
    return FeldGanzzahl(i);
  }
  // AsString as a view (AsStringView): into the result, or a converted text kept in
  // `halde`, whose entries never move; valid as long as the result and the halde.
  [[gnu::always_inline]] std::string_view Text(std::size_t i, std::deque<AnsiString>& halde) {
    const pgdb::Cell* c = Zelle(i);
    if (c != nullptr) {
      if (c->length < 0) return {};
      const pgdb::Kind art = arten_[i];
      const std::string_view raw = c->View();
      if (art == pgdb::Kind::Int || art == pgdb::Kind::Int8 || (art == pgdb::Kind::Text && AllAscii(raw)))
        return raw;
    }
    return Umgewandelt(i, halde);
  }
  // PlainNumber.
  [[gnu::always_inline]] bool Zahl(std::size_t i, double& f, Currency& c) {
    const pgdb::Cell* z = Zelle(i);
    if (z == nullptr) return s_[i].PlainNumber(f, c);
    if (z->length < 0) {
      f = 0.0;
      c = {};
      return true;
    }
    const pgdb::Kind art = arten_[i];
    if (art != pgdb::Kind::Numeric && art != pgdb::Kind::Int && art != pgdb::Kind::Int8) return false;
    return pgdb::ParsePlainDecimal(z->View(), f, c);
  }
  // AsFloat, and Currency::FromDouble of it, where the server wrote a plain number: NULL,
  // or at most fifteen digits with at most four decimals within 10^15 counts. Its double
  // is the nearest one to the decimal, within 2^-53 of it relatively, that is below a tenth
  // of a count, so FromDouble, which rounds to the nearest count, gives the decimal's count
  // back. False for any other value (f and c then hold nothing): the caller reads the field.
  bool FloatUndGeld(std::size_t i, double& f, Currency& c) {
    constexpr std::int64_t kGenau = 1'000'000'000'000'000;
    const pgdb::Cell* z = Zelle(i);
    if (z == nullptr) return false;
    if (z->length < 0) {
      f = 0.0;
      c = {};
      return true;
    }
    const pgdb::Kind art = arten_[i];
    if (art != pgdb::Kind::Numeric && art != pgdb::Kind::Int && art != pgdb::Kind::Int8 && art != pgdb::Kind::Float)
      return false;
    return pgdb::ParsePlainDecimal(z->View(), f, c) && c.Val >= -kGenau && c.Val <= kGenau;
  }
  // How the field reads its column (Text without a row).
  pgdb::Kind Art(std::size_t i) { return Zelle(i) != nullptr ? arten_[i] : pgdb::Kind::Text; }
  // AsBoolean.
  bool Wahrheit(std::size_t i) {
    const pgdb::Cell* c = Zelle(i);
    if (c == nullptr || arten_[i] != pgdb::Kind::Bool) return Feld(i).AsBoolean();
    return c->length >= 0 && c->View() == "t";
  }

 private:
  [[gnu::noinline]] int FeldGanzzahl(std::size_t i) { return Feld(i).AsInteger(); }
  // The field's own view, a converted text in a new place of the halde.
  [[gnu::noinline]] std::string_view Umgewandelt(std::size_t i, std::deque<AnsiString>& halde) {
    if (halde.empty() || !halde.back().empty()) halde.emplace_back();
    return Feld(i).AsStringView(halde.back());
  }
  // The cell of column i in the current row; nullptr without a row.
  [[gnu::always_inline]] const pgdb::Cell* Zelle(std::size_t i) {
    if (zeile_ < 0 || zellen_[i] == nullptr) [[unlikely]]
      return UeberListe(i);
    return zellen_[i] + zeile_;
  }
  // Through the list: the first read of a row the query stands at, and of a column in a
  // result.
  [[gnu::noinline]] const pgdb::Cell* UeberListe(std::size_t i) {
    const rohwerte::Feldort f(s_[i]);
    const ResultValues* r = f.Ergebnis();
    if (r == nullptr || f.Zeile() < 0) {
      zeile_ = -1;
      return nullptr;
    }
    if (r != ergebnis_ || r->id != id_) {
      zellen_.fill(nullptr);
      ergebnis_ = r;
      id_ = r->id;
      zeile_ = -1;  // no row of another result
    }
    if (zellen_[i] == nullptr) {
      spalten_[i] = f.Spalte();
      arten_[i] = r->KindOf(f.Spalte());
      zellen_[i] = r->CellsOf(f.Spalte());
      // A column first read in a row already found (by the query, or given by Bei) keeps it.
      if (zeile_ >= 0) return zellen_[i] + zeile_;
    }
    zeile_ = f.Zeile();
    return zellen_[i] + zeile_;
  }

  const TSpalten& s_;
  const ResultValues* ergebnis_ = nullptr;
  std::uint64_t id_ = 0;
  int zeile_ = -1;
  std::array<const pgdb::Cell*, N> zellen_{};
  std::array<int, N> spalten_{};
  std::array<pgdb::Kind, N> arten_{};
};
