// Database faults inside the tables: for each table builder the connection ended by the
// server and a statement that fails, both while the builder is half way through its rows.
// The request answers its failure with its message, no side file is left half written or
// shown for the failed table, and after the fault the next request of the host (which
// connects anew once) answers as before.
//
// The faults are deterministic: a table the builder reads is replaced by a view over it
// whose condition calls stoere(table, key). For the one key armed in the table "stoerung"
// the function ends its own session (pg_terminate_backend) or raises an error; the key is
// one the builder looks up after it has read the rows before it.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "HostileSupport.h"
#include "engine/Vergleich_func.h"
#include "interface/RohtextReplace.h"
#include "platform/Files.h"
#include "support/EngineFixture.h"

namespace {

// A sound practice in which every table has rows before and after the key that fails.
const char* const kPraxis = R"SQL(
INSERT INTO qxsyst VALUES ('SYSTEM', 'BegruendR', '1'), ('SYSTEM', 'BegruendVZ', '* ');
INSERT INTO abrechner (ab_abk, ab_name, ab_vorname, ab_titel, ab_iban1, ab_bic1)
  VALUES ('abr1', 'Zahn', 'Doris', 'Dr.', 'DE02120300000000202051', 'BYLADEM1001');
INSERT INTO patient (pa_pat_nr, pa_name, pa_vorname, pa_geb_datum) VALUES (1, 'Muster', 'Max', '1980-05-01');
INSERT INTO kassenarten VALUES ('A1', 1.1, 1.2, 1.3, 1.4, 1.5, 1.6), ('A2', 2.1, 2.2, 2.3, 2.4, 2.5, 2.6);
INSERT INTO krankenkassen VALUES ('K1', 'Kasse', 'Weg 1', '12345', 'Ort', 'A1');
INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_versicherten_nr, vs_versich_art)
  VALUES (1, '2020-01-01', 'K1', 'X123', 1);
INSERT INTO goz_leistungen (goz_ziffer, goz_beschr, goz_gruppe, goz_anal_bema, goz_abr_regel) VALUES
  ('0010', 'Eingehende Untersuchung', 1, '01', 1), ('2200', 'Teilkrone', 1, '13b', 1),
  ('2210', 'Vollkrone', 1, '01', 1);
INSERT INTO bema_leistungen (ba_ziffer, ba_beschr, ba_grup, ba_punkte, ba_nr) VALUES
  ('01', 'Untersuchung', 1, 18, '1'), ('13b', 'Fuellung zweiflaechig', 1, 39, '2'), ('40', 'Anaesthesie', 1, 8, '3');
INSERT INTO bel_leistung (bel_ziffer, bel_text, bel_kateg, bel_nur_charge) VALUES
  ('0010', 'Modell', 'A', false), ('9330', 'Versand', 'B', false), ('MET', 'Gold', 'C', false),
  ('MAT', 'Gips', 'D', false);
INSERT INTO bel_beschr VALUES (1, 'Modell aus Superhartgips'), (2, 'Versandkosten'), (3, 'Goldlegierung'),
  (4, 'Einbettmasse');
INSERT INTO leist_beschr VALUES (1, 'Untersuchung des Mundes'), (2, 'Teilkrone gegossen'), (3, 'Fuellung'),
  (4, 'Modell');
INSERT INTO fbegr_liste VALUES (1, 4, 'Erhoehter Zeitaufwand'), (2, 4, 'Schwierige Lage'), (3, 4, 'Tiefe Karies');
INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_datum, re_behandl_beginn, re_behandl_ende,
                      re_plan_nr, re_rechn_art, re_diagnose, re_kfo_kz)
  VALUES (1, 'abr1', 100, '2020-06-30', '2020-01-01', '2020-12-31', 1, 2,
          rpad('Diagnose', 72) || '0010000' || '0000020000', 'AE');
INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_leistungsart, be_leistungsziffer,
                        be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl, be_zahn,
                        be_id_leist_beschr, be_faktorbegr_id) VALUES
  (1, 1, '1', '2020-02-01', 0, '0010', '1', 5.62, 2.3, 1, '11', 1, 1),
  (1, 1, '1', '2020-02-02', 0, '2200', '1', 100, 2.3, 1, '12', 2, 2),
  (1, 1, '1', '2020-02-03', 0, '2210', '1', 110, 2.3, 1, '13', 2, 3),
  (1, 1, '1', '2020-02-03', 3, '01', '0', 18, 1, 1, '14', 1, 0),
  (1, 1, '1', '2020-02-03', 3, '13b', '0', 39, 1, 1, '15', 3, 0),
  (1, 1, '1', '2020-02-03', 3, '40', '0', 8, 1, 1, '16', 3, 0),
  (1, 1, '1', '2020-02-04', 9, '0010', '2', 10, 1, 1, '11', 4, 0),
  (1, 1, '1', '2020-02-04', 9, '9330', '2', 5, 1, 1, '11', 4, 0),
  (1, 1, '1', '2020-02-05', 10, 'MAT', '1', 3, 1, 2, '11', 4, 0);
INSERT INTO ze_plan (plan_nr, plan_typ, hkp_art, zus_plan1, zus_plan2, betr_ust, lab_eig, lab_fremd, zahgoz,
                     pat_plan_nr, notiz)
  VALUES (1, '2', 'x', 1, 2, 0, 50, 20, 500, 'P-1', 'Notiz');
INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, katalog, anzahl, pnkt_satz, faktor, fakult) VALUES
  (1, 1, '11', '0010', '1', 1, 5.62, 2.3, true), (1, 2, '12', '2200', '1', 1, 100, 3.5, false),
  (1, 3, '13', '2210', '1', 1, 110, 3.5, false), (1, 4, '14', '13b', '0', 1, 39, 1, false);
INSERT INTO zebefund VALUES (1, '11', 'k', 'K', 'K'), (1, '12', 'b', 'B', 'B'), (1, '13', 'k', 'V', 'V');
INSERT INTO ze_plansymb VALUES ('K', 'KM'), ('B', 'BV'), ('V', 'VM');
INSERT INTO f_plan (plan_nr, plan_typ, ze_plan_nr, lab_eig, lab_fremd, notiz) VALUES
  (1, 1, 1, 10, 20, 'Zusatz'), (2, 1, 1, 0, 0, 'Zweiter');
INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, pnkt_satz, faktor, anzahl, zahn, fakult, datum) VALUES
  (1, 1, '1', '0010', 5.62, 2.3, 1, '11', true, '2020-01-01'), (1, 2, '1', '2200', 100, 3.5, 1, '12', false, '2020-01-01'),
  (1, 3, '1', '2210', 110, 3.5, 1, '13', false, '2020-01-01'), (2, 1, '1', '0010', 5.62, 2.3, 1, '11', true, '2020-01-01'),
  (2, 2, '1', '2200', 100, 2.3, 1, '12', true, '2020-01-01');
INSERT INTO f_befund VALUES (1, '11', 'k', 'K', 'K'), (1, '12', 'b', 'B', 'B');
INSERT INTO kfo_plan (pat_nr, plan_nr, beleg_nr, bemerk, anamnese, diagnose, therapie, geraete, gepl_leist,
                      bew_zahl, buchstabe, lab_kosten, pauschale, zuschuss, kig)
  VALUES (1, 1, 1, 'Bemerkung', 'Anamnese', 'Diagnose', 'Therapie', 'Geraete',
          rpad('11', 23) || rpad('0010', 8) || '  1' || rpad('2,3', 6) || '5,62' || rpad('', 8) || '@' ||
          rpad('12', 23) || rpad('2200', 8) || '  1' || rpad('2,3', 6) || '100,00' || rpad('', 8) || '@' ||
          rpad('13', 23) || rpad('2210', 8) || '  1' || rpad('2,3', 6) || '110,00' || rpad('', 8) || '@',
          '123451234512345', 'ABC', 40, 1, 80, 'D3');
INSERT INTO lab_mat_beleg VALUES (1, 1, 1, 1, 10, 'Eigenes Labor', 'Fremdlabor 1', '', '');
INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, zaehler, lml_erbracht, lml_einz_betr,
                              lml_anzahl, lml_id_beschr, lml_typ, lml_mwst, lml_zahn, lml_charge, cha_herstel, cha_ce,
                              cha_haltbar_bis) VALUES
  (1, '2020-03-01', 1, '0010', 1, true, 10, 1, 1, 1, 7, '11', '', '', '', NULL),
  (1, '2020-03-02', 1, '9330', 2, false, 5, 1, 2, 1, 19, '11', '', '', '', NULL),
  (1, '2020-03-03', 1, 'MET', 3, true, 30, 1, 3, 3, 19, '11', 'L-1', 'Hersteller', 'CE', '2030-01-01'),
  (1, '2020-03-04', 1, 'MAT', 4, true, 2, 1, 4, 2, 19, '12', 'L-2', 'Hersteller', 'CE', '2030-01-01'),
  (1, '2020-03-05', 2, '0010', 5, false, 10, 1, 1, 1, 19, '12', '', '', '', NULL);

-- The fault: the armed key of a table ends the session or fails its statement.
CREATE TABLE stoerung (tabelle text, schluessel text, art text);
CREATE FUNCTION stoere(t text, k text) RETURNS bool LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  a text;
BEGIN
  SELECT art INTO a FROM stoerung WHERE tabelle = t AND schluessel = k;
  IF a = 'abbruch' THEN
    PERFORM pg_terminate_backend(pg_backend_pid());
    -- The session ends at the next check for interrupts, which the sleep makes at once.
    PERFORM pg_sleep(10);
  ELSIF a = 'fehler' THEN
    RAISE EXCEPTION 'Stoerung in % bei %', t, k;
  END IF;
  RETURN true;
END
$$;
)SQL";

// The tables a fault can sit in, each behind a view on its key column.
const std::vector<std::pair<std::string, std::string>> kGestoert = {
    {"goz_leistungen", "goz_ziffer"}, {"bema_leistungen", "ba_ziffer"}, {"bel_beschr", "id_leist_beschr"},
    {"fbegr_liste", "id_fbegr"},      {"ze_plansymb", "ze_plansymb"},  {"kfo_plan", "plan_nr"},
    {"lab_mat_beleg", "lmb_lfd_nr"},  {"kassenarten", "kas_art"},     {"leist_beschr", "id_leist_beschr"},
};

std::string Ansichten() {
  std::string sql;
  for (const auto& [tabelle, spalte] : kGestoert)
    sql += "ALTER TABLE " + tabelle + " RENAME TO " + tabelle + "_echt; CREATE VIEW " + tabelle + " AS SELECT * FROM " +
           tabelle + "_echt WHERE stoere('" + tabelle + "', " + spalte + "::text);";
  return sql;
}

struct Fall {
  const char* name;     // the placeholder
  const char* tabelle;  // where the fault sits
  const char* schluessel;
  const char* seiten = "";  // the side files the table writes on the sound practice
};

// One case per builder (and per side-file writer of the fee-invoice table), each with a
// key the builder reaches after rows it has already turned into lines.
const Fall kFaelle[] = {
    {"#RechnLeistTab#", "goz_leistungen", "2200"},
    {"#TRechnLeistTabK#", "fbegr_liste", "2"},
    // Form E writes the justification list and the own laboratory's positions as side files.
    {"#RechnLeistTabE#", "fbegr_liste", "2", "FktBegr.txt ELabPos.txt"},
    {"#RechnLeistTabE#", "leist_beschr", "4", "FktBegr.txt ELabPos.txt"},
    // The orthodontic form E writes the own laboratory's receipt through the laboratory list.
    {"#KfoRechnLeistTabE#", "bel_beschr", "3", "FktBegr.txt ELabPos.txt KfoELBeleg.txt"},
    {"#KfoRechnLeistTab#", "bel_beschr", "3"},
    {"#RechnLeistTabV#", "goz_leistungen", "2200"},
    {"#HkpRechnLeistTab#", "goz_leistungen", "2200"},
    {"#RechnTabKfo#", "bema_leistungen", "13b"},
    {"#KvaLeistTab#", "goz_leistungen", "2200"},
    {"#TKvaLeistTabE\xA7" "2_23#", "goz_leistungen", "2210"},
    {"#KVAKostGesamt#", "goz_leistungen", "2200"},
    {"#MkfLeistTab#", "goz_leistungen", "2200"},
    {"#MkfLeistTabE\xA7" "2_23#", "goz_leistungen", "2210"},
    {"#MkfKvaTab#", "goz_leistungen", "2200"},
    {"#ZusKostGesamt#", "goz_leistungen", "2200"},
    {"#KvaKfoTab#", "goz_leistungen", "2200"},
    {"#KfoBemerk#", "kfo_plan", "1"},
    {"#AbschlLeistBEMA#", "kfo_plan", "1"},
    {"#ELabListeTab#", "bel_beschr", "2"},
    {"#TLabListeVTabN#", "bel_beschr", "2"},
    {"#LabAuftragTab#", "bel_beschr", "2"},
    {"#ELabAuftragTab#", "bel_beschr", "3"},
    {"#ELabAuftragNotiz#", "lab_mat_beleg", "1"},
    {"#ELabKonfErklEU#", "bel_beschr", "4"},
    {"#ELabBelegMetall#", "bel_beschr", "3"},
    {"#LabBefund#", "ze_plansymb", "B"},
    {"#ProthPlanung#", "ze_plansymb", "B"},
    {"#ProthPlanungR#", "ze_plansymb", "B"},
};

// The side files of the fee-invoice table and the blocks that show them.
const std::pair<const char*, const char*> kSeitendateien[] = {
    {"FktBegr.txt", "#RechnBergruendungen#"},
    {"ELabPos.txt", "#RechnELabBeleg#"},
    {"KfoELBeleg.txt", "#KfoRechnELabBeleg#"},
};

struct Stoerfall {
  Fall fall;
  // "abbruch": the session ends; "fehler": the statement fails; "beides": the session
  // ends, and on the next call the statement fails on the new connection
  const char* art;
};

void PrintTo(const Stoerfall& s, std::ostream* os) {
  *os << s.art << " in " << s.fall.tabelle << " at " << s.fall.schluessel << " for " << s.fall.name;
}

struct Seitenstand {
  std::vector<Answer> bloecke;
  std::vector<std::string> dateien;  // "<none>" for a missing file
};

class TableFaults : public EngineFixture, public ::testing::WithParamInterface<Stoerfall> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(kPraxis);
    exec(Ansichten());
    work->write("sprache.ini", "[2]\r\n200710=Summe\r\n200713=Honorar\r\n200710a=Gesamt\r\n");
    // The connection step again, on a connection of its own: the practice settings are
    // read now that they are there, and the statements are prepared on the views.
    data().DatabaseRT.SetConnected(false);
    ASSERT_TRUE(engine().OpenDatabase());
    messages->clear();
    setContext(1, 1);
  }

  // One host call: it may connect anew first, as every export does.
  Answer Aufruf(const AnsiString& name) {
    engine().NeuerAufruf();
    messages->clear();
    return ask(name);
  }

  // The failed request: kind 2 and one message of the request, with the server's text
  // for a failed statement; no row filter left on and the document number unchanged.
  void PruefeFehlschlag(const Fall& f, const Answer& a, bool fehler) {
    const std::string name = f.name;
    EXPECT_EQ(a.kind, 2) << name << " " << a;
    ASSERT_EQ(messages->size(), 1u) << name;
    const RecordedMessage m = messages->messages()[0];
    EXPECT_EQ(m.caption, hostile::kReplace) << name;
    EXPECT_EQ(m.flags & MB_ICONSTOP, MB_ICONSTOP);
    if (fehler)
      EXPECT_NE(m.text.find("Stoerung in " + std::string(f.tabelle) + " bei " + f.schluessel), AnsiString::npos)
          << name << ": " << m.text;
    else
      EXPECT_FALSE(m.text.empty()) << name;
    EXPECT_EQ(hostile::OffeneFilter(data()), "") << name;
    EXPECT_EQ(data().RechnNr, 1) << name;
    EXPECT_EQ(engine().RechnNr, 1) << name;
  }

  Seitenstand Seiten() {
    Seitenstand s;
    for (const auto& [datei, block] : kSeitendateien) {
      s.bloecke.push_back(ask(block));
      const AnsiString pfad = workDir() + datei;
      s.dateien.push_back(FileExists(pfad) ? ReadFileBytes(pfad) : "<none>");
    }
    return s;
  }
};

TEST_P(TableFaults, FailsWithItsMessageAndAnswersAgainAfterwards) {
  const Fall& f = GetParam().fall;
  const std::string art = GetParam().art;
  const AnsiString name = f.name;
  const bool wert = name == "#KVAKostGesamt#" || name == "#ZusKostGesamt#" || name == "#ELabBelegMetall#";

  // Undisturbed: the builder reads its rows and writes its lines (and side files).
  const Answer vorher = Aufruf(name);
  ASSERT_EQ(vorher.kind, wert ? 0 : 1) << vorher;
  ASSERT_NE(vorher.text, wert ? "\r\n" : "") << name << " answers nothing on the sound practice";
  EXPECT_TRUE(messages->messages().empty() || messages->messages()[0].caption.empty()) << name;
  const Seitenstand seitenVorher = Seiten();
  for (std::size_t i = 0; i < std::size(kSeitendateien); ++i)
    if (std::string(f.seiten).find(kSeitendateien[i].first) != std::string::npos)
      EXPECT_NE(seitenVorher.bloecke[i].text, "") << name << " wrote no " << kSeitendateien[i].first;

  // The fault in the middle of the table. After an ended session the statement may fail
  // as well on the next call: then on the new connection, whose statements are prepared
  // with their first run.
  const bool beides = art == "beides";
  exec("INSERT INTO stoerung VALUES ('" + std::string(f.tabelle) + "', '" + f.schluessel + "', '" +
       (beides ? "abbruch" : art) + "')");
  PruefeFehlschlag(f, Aufruf(name), !beides && art == "fehler");
  if (beides) {
    exec("UPDATE stoerung SET art = 'fehler'");
    PruefeFehlschlag(f, Aufruf(name), true);
  }

  // No side file is shown for the failed table, and none is left half written: each holds
  // what it held before or is gone.
  const Seitenstand seitenGestoert = Seiten();
  for (std::size_t i = 0; i < std::size(kSeitendateien); ++i) {
    EXPECT_EQ(seitenGestoert.bloecke[i], (Answer{1, ""})) << kSeitendateien[i].second << " after " << name;
    if (seitenGestoert.dateien[i] != "<none>")
      EXPECT_EQ(seitenGestoert.dateien[i], seitenVorher.dateien[i]) << kSeitendateien[i].first << " after " << name;
  }

  // The next call of the host, the fault gone, answers as before.
  exec("DELETE FROM stoerung");
  const Answer nachher = Aufruf(name);
  EXPECT_EQ(nachher, vorher) << name;
  EXPECT_TRUE(messages->messages().empty() || messages->messages()[0].caption.empty()) << name;
  const Seitenstand seitenNachher = Seiten();
  for (std::size_t i = 0; i < std::size(kSeitendateien); ++i) {
    EXPECT_EQ(seitenNachher.bloecke[i], seitenVorher.bloecke[i]) << kSeitendateien[i].second << " after " << name;
    EXPECT_EQ(seitenNachher.dateien[i], seitenVorher.dateien[i]) << kSeitendateien[i].first << " after " << name;
  }
  EXPECT_EQ(hostile::OffeneFilter(data()), "") << name;
  EXPECT_EQ(data().RechnNr, 1) << name;
}

std::vector<Stoerfall> Faelle() {
  std::vector<Stoerfall> v;
  for (const char* art : {"abbruch", "fehler", "beides"})
    for (const Fall& f : kFaelle) v.push_back({f, art});
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Builder, TableFaults, ::testing::ValuesIn(Faelle()),
    [](const ::testing::TestParamInfo<Stoerfall>& info) {
      std::string n = std::string(info.param.art) + "_";
      for (const char c : std::string(info.param.fall.name) + "_" + info.param.fall.tabelle)
        n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n + "_" + std::to_string(info.index);
    });

}  // namespace
