// The fee invoice of the demo practice (demo/practice.sql, demo/templates/rechnung.txt):
// its context and the placeholders of its template in their order, for the tests that
// fill a whole document while the server fails.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#ifndef TPLMERGE_DEMO_DIR
#error "TPLMERGE_DEMO_DIR must name the demo folder"
#endif

namespace demo {

// SetData of the invoice: patient, invoice number, biller and form kind.
inline constexpr int kPatNr = 2;
inline constexpr int kRechnNr = 1001;
inline constexpr const char* kAbrAbk = "abr1";
inline constexpr int kFormArt = 11;

inline constexpr const char* kRechnungNamen[] = {
    "#KOPF#Briefkopf",      "#DUPLIKAT#",          "#RechnAnAnschr#",  "#RechnNr#",        "#RechnDatum#",
    "#PatTVName#",          "#PatName#",           "#PatGebDatum#",    "#BehandBeginn#",   "#BehandEnde#",
    "#RechnDiagnose#",      "#RechnLeistTab#",     "#RechnBetrGgfAnzahl#", "#RechnZahlOderAbbuch#",
    "#AbrBankbez1#",        "#AbrIban1#",          "#AbrBic1#",        "#GiroCode#",       "#FUSS#Fusszeile",
};

// A file of the demo folder, as it stands.
inline std::string Datei(const std::string& name) {
  const std::string pfad = std::string(TPLMERGE_DEMO_DIR) + "/" + name;
  std::ifstream in(pfad, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + pfad);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace demo
