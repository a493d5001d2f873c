// The fixture of the invoice-table tests: a patient with invoice 100 of biller "abr1",
// the language texts of the tables, and treatment rows added in the order they are listed.
#pragma once

#include <string>

#include "support/EngineFixture.h"

// One treatment row; numbers are SQL literals so that a test can write "NaN" or "-10".
struct Beh {
  const char* datum = "2024-02-01";
  int art = 0;
  const char* nr = "01";
  const char* kat = "0";
  const char* einfach = "10";
  const char* faktor = "1";
  int anzahl = 1;
  const char* zuschlag = "0";
  const char* zahn = "";
  const char* flaeche = "";
  int beschr = 0;
  int bemerkId = 0;
  const char* bemerk = "";
  int rechnNr = 100;
  int begr = 0;  // be_faktorbegr_id
};

class InvoiceFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    writeSprache(
        "[2]\r\n200028=,2020,\r\n200707=Summe Labor\r\n200710=Rechnungsbetrag\r\n200713=Summe Honorar\r\n"
        "200720=Honorar (E)\r\n200721=Labor (E)\r\n200722=Praxislabor (E)\r\n200723=Fremdlabor (E)\r\n"
        "200724=GOZ-Liste (E)\r\n[5]\r\n500316=Achtung\r\n500317=weicht ab\r\n");
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster')");
  }

  // The invoice row with its stored amount (an SQL literal).
  void rechnung(const std::string& betrag) const {
    exec("INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag) VALUES (100, 'abr1', " + betrag + ")");
  }

  void add(const Beh& p) {
    ++n_;
    exec("INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart, "
         "be_leistungsziffer, be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl, be_zuschlag, "
         "be_zahn, be_flaeche, be_id_leist_beschr, be_id_bemerk, be_bemerk, be_faktorbegr_id) VALUES (1, " +
         std::to_string(p.rechnNr) + ", '1', '" + p.datum + "', timestamp '2000-01-01 08:00' + interval '" +
         std::to_string(n_) + " minutes', " + std::to_string(p.art) + ", '" + p.nr + "', '" + p.kat + "', " +
         p.einfach + ", " + p.faktor + ", " + std::to_string(p.anzahl) + ", " + p.zuschlag + ", '" + p.zahn +
         "', '" + p.flaeche + "', " + std::to_string(p.beschr) + ", " + std::to_string(p.bemerkId) + ", '" +
         p.bemerk + "', " + std::to_string(p.begr) + ")");
  }

  // The invoice of patient 1 as the context; the treatment rows are read anew.
  void open() { setContext(1, 100); }

  // The rule lines of the tables.
  const std::string strichLang = std::string(90, '_');
  const std::string strichMinus = std::string(82, ' ') + std::string(8, '-');
  const std::string strichGleich = std::string(82, ' ') + std::string(8, '=');
  const std::string strichUnter = std::string(82, ' ') + std::string(8, '_');

 private:
  int n_ = 0;
};

// The CP1252 text of lines written in UTF-8, each followed by CR LF.
inline AnsiString Tabelle(std::initializer_list<std::string_view> lines) { return Cp(Crlf(lines)); }
