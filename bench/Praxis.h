// A generated practice for volume: patients, each with a fee invoice, a cost estimate, an
// additional plan, a treatment plan with its prosthetics invoice and a laboratory slip of a
// chosen number of positions, deterministic from a seed. Used by the benchmark and by tests that need many rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace praxis {

struct Parameter {
  int patienten = 10;
  // Positions of every invoice, plan and laboratory slip.
  int positionen = 50;
  std::uint64_t saat = 1;
};

// The document numbers of patient `pat` (1 .. patienten).
inline int Rechnung(int pat) { return 100000 + pat; }     // fee invoice (rechnung, behandlung)
inline int Kostenplan(int pat) { return 200000 + pat; }   // cost estimate (ze_plan, plan_typ "2")
inline int Heilplan(int pat) { return 300000 + pat; }     // treatment plan of the slip (ze_plan, "1")
inline int Zusatzplan(int pat) { return 400000 + pat; }   // additional plan (f_plan)
inline int Laborbeleg(int pat) { return 500000 + pat; }   // laboratory slip (lab_mat_beleg)
inline int HkpRechnung(int pat) { return 600000 + pat; }  // prosthetics invoice of the treatment plan

struct Praxis {
  // Statements in UTF-8 for a database that holds the practice schema and no rows; every
  // statement ends with ";" and a line break.
  std::vector<std::string> sql;
  // The amount of each fee invoice and of each prosthetics invoice as their tables add
  // them up, in cents, by patient.
  std::vector<std::int64_t> rechnungsBetragCent;
  std::vector<std::int64_t> hkpBetragCent;
};

// The biller of every invoice is "abr1"; the settings number the factor justifications.
Praxis Erzeuge(const Parameter& p);

}  // namespace praxis
