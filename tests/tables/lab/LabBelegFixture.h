// A laboratory slip in the test database for the order-list, note, metal and declaration
// tests: the slip row, its positions, descriptions and catalogue rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace labbeleg {

using Lines = std::vector<std::string>;

// Builds a laboratory slip row by row in the test database. LabBelegTest first adds patient 1 and
// the text that the total line prints; a test then inserts the slip, its positions, descriptions
// and catalogue rows and asks for an answer about slip 7. A position points to its description by
// id and to its catalogue row by code.
constexpr int kBeleg = 7;

using sql::Q;

// Padded with blanks to `n` on the right (links) or on the left (rechts); longer texts stay.
inline std::string Links(const std::string& s, std::size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }
// The comparison comes before the subtraction because both sizes are unsigned: "1000,00" in a
// field of 6 would wrap 6 - 7 to a huge count instead of giving no blanks.
inline std::string Rechts(const std::string& s, std::size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }

// Tests fill it with designated initializers, which C++ accepts in declaration order only, so a
// field that moves breaks them.
struct Posten {
  std::string zahn = "21";
  std::string ziffer = "0120";
  std::string anzahl = "1";
  std::string einzel = "10";
  std::string mwst = "19";
  int beschr = 0;
  std::string labor = "1";  // "NULL" for none
  int typ = 1;
  std::string erbracht = "NULL";
  std::string charge = "NULL";
  std::string herstel = "NULL";
  std::string ce = "NULL";
  std::string haltbar = "NULL";  // "yyyy-mm-dd"
  int beleg = kBeleg;
  std::string datum = "2024-03-01";  // the position query sorts by date, laboratory, code
};

class LabBelegTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it is tested before
    // the database is used.
    if (HasFatalFailure()) return;
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster')");
    writeSprache("[2]\r\n200710a=Gesamtbetrag, EUR\r\n");
  }
  void beleg(int nr = kBeleg, const std::string& eigen = "NULL", const std::string& fremd1 = "NULL",
             const std::string& fremd2 = "NULL", const std::string& fremd3 = "NULL") {
    exec("INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_aufschlag, lmb_eigen_memo, lmb_fremd1_memo, lmb_fremd2_memo, "
         "lmb_fremd3_memo) VALUES (" +
         std::to_string(nr) + ", 0, " + Q(eigen) + ", " + Q(fremd1) + ", " + Q(fremd2) + ", " + Q(fremd3) + ")");
  }
  // Laboratory and erbracht go into the statement unquoted, so they must be SQL literals such as
  // 2, true or NULL.
  void position(const Posten& p) {
    exec("INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, zaehler, lml_erbracht, "
         "lml_einz_betr, lml_anzahl, lml_id_beschr, lml_typ, lml_mwst, lml_zahn, lml_charge, cha_herstel, cha_ce, "
         "cha_haltbar_bis) VALUES (" +
         std::to_string(p.beleg) + ", " + Q(p.datum) + ", " + p.labor + ", " + Q(p.ziffer) + ", " +
         std::to_string(++zaehler_) + ", " + p.erbracht + ", " + Q(p.einzel) + ", " + Q(p.anzahl) + ", " +
         std::to_string(p.beschr) + ", " + std::to_string(p.typ) + ", " + Q(p.mwst) + ", " + Q(p.zahn) + ", " +
         Q(p.charge) + ", " + Q(p.herstel) + ", " + Q(p.ce) + ", " + Q(p.haltbar) + ")");
  }
  void beschreibung(int id, const std::string& text) {
    exec("INSERT INTO bel_beschr VALUES (" + std::to_string(id) + ", " + Q(text) + ")");
  }
  void katalog(const std::string& ziffer, const std::string& drZif, const std::string& text = "NULL") {
    exec("INSERT INTO bel_leistung (bel_ziffer, bel_dr_zif, bel_text) VALUES (" + Q(ziffer) + ", " + Q(drZif) +
         ", " + Q(text) + ")");
  }
  // Removes the slip data between the cases of one test; the patient stays and zaehler_ keeps
  // counting.
  void leeren() { exec("DELETE FROM lab_mat_beleg; DELETE FROM lab_mat_leistung; DELETE FROM bel_beschr; "
                       "DELETE FROM bel_leistung"); }

 private:
  int zaehler_ = 0;
};

}  // namespace labbeleg
