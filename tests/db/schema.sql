-- Schema of the practice database as the library reads and writes it: the 44 tables with
-- the columns the library names. Loaded into the template database "practice_template" by
-- tests/support/pgtest.sh; every test copies the template into a database of its own.
--
-- Types follow how the library reads a column: text, int4 (integer), int2 (small integer
-- only), numeric(15,4) (money, and counts or factors that are also read as money, so that
-- the money reads stay exact), float8 (floating only), date, timestamp, bool. Columns that
-- only join or sort are int4. Primary keys where a table holds one row per key; qxsyst has
-- none, since the settings lookup answers the first of several matching rows.

CREATE TABLE abrechner (
  ab_abk                  text PRIMARY KEY,
  ab_anrede               text,
  ab_titel                text,
  ab_name                 text,
  ab_vorname              text,
  ab_strasse              text,
  ab_plz                  text,
  ab_ort                  text,
  ab_tel                  text,
  ab_fax                  text,
  ab_email                text,
  ab_stempel_name         text,
  ab_stempel_titel        text,
  ab_stempel_strasse      text,
  ab_stempel_plz_ort      text,
  ab_stempel_tel          text,
  ab_stempel_kzv_nr       text,
  ab_vertragszahnarzt_nr  text,
  ab_steuer_nr            text,
  ab_iban1                text,
  ab_iban2                text,
  ab_iban3                text,
  ab_bic1                 text,
  ab_bic2                 text,
  ab_bic3                 text,
  ab_bank_blz1            text,
  ab_bank_blz2            text,
  ab_bank_blz3            text,
  ab_bank_kto_nr1         text,
  ab_bank_kto_nr2         text,
  ab_bank_kto_nr3         text,
  ab_bank_name1           text,
  ab_bank_name2           text,
  ab_bank_name3           text,
  ab_mahngebuer1          numeric(15,4),
  ab_mahngebuer2          numeric(15,4),
  ab_mahngebuer3          numeric(15,4),
  ab_mahngebuer4          numeric(15,4),
  ab_zahlungsziel         int4
);

CREATE TABLE anrede (
  num_anrede     int4 PRIMARY KEY,
  anrede         text,
  anrede_adress  text,
  anrede_brief   text
);

CREATE TABLE anzahlung (
  anz_pat_nr  int4,
  anz_betrag  numeric(15,4)
);

CREATE TABLE bank_bez (
  id_bank_bez  int4,
  bez          text
);

CREATE TABLE bank_blz (
  id_bank_blz  int4,
  blz          text
);

CREATE TABLE bank_kto (
  id_bank_kto  int4,
  kto_nr       text
);

CREATE TABLE bbz_leistungen (
  bbz_ziffer     text PRIMARY KEY,
  bbz_dr_zif     text,
  bbz_anal_bema  text,
  bbz_abr_regel  int4,
  bbz_beschr     text,
  bbz_gruppe     int4
);

CREATE TABLE behandler (
  beh_abk      text PRIMARY KEY,
  beh_anrede   text,
  beh_vorname  text,
  beh_name     text
);

-- One row per service or record-card entry; no natural key.
CREATE TABLE behandlung (
  be_pat_nr              int4,
  be_rechnungs_nr        int4,
  be_abr_abk             text,
  be_datum               date,
  be_uhrzeit             timestamp,
  be_leistungsart        int4,
  be_leistungsziffer     text,
  be_abrechnungs_art     text,
  be_einfachsatz_punkte  numeric(15,4),
  be_faktor              numeric(15,4),
  be_anzahl              int4,
  be_zuschlag            numeric(15,4),
  be_zahn                text,
  be_flaeche             text,
  be_id_leist_beschr     int4,
  be_id_bemerk           int4,
  be_bemerk              text,
  be_faktorbegr_id       int4,
  be_behandler_abk       text,
  be_benutzer_abk        text,
  be_kuerzel             text,
  be_sitzungs_nr         text,
  be_material            text,
  be_kas_gruppe          text,
  be_charge              text,
  be_plan_nr             int4,
  be_fehler_nr           int2,
  be_notfall             bool,
  be_abgerechnet         bool
);

CREATE TABLE bel_beschr (
  id_leist_beschr  int4,
  leist_beschr     text
);

CREATE TABLE bel_leistung (
  bel_ziffer      text PRIMARY KEY,
  bel_dr_zif      text,
  bel_kateg       text,
  bel_text        text,
  bel_beschr      text,
  bel_nur_charge  bool
);

CREATE TABLE bema_leistungen (
  ba_ziffer     text PRIMARY KEY,
  ba_dr_zif     text,
  ba_punkte     int4,
  ba_grup       int4,
  ba_abr_regel  int4,
  ba_beschr     text,
  ba_nr         text
);

CREATE TABLE bemerk_liste (
  id_bemerk  int4 PRIMARY KEY,
  bemerk     text,
  rechnung   bool,
  color_nr   int2
);

CREATE TABLE f_befund (
  plan_nr   int4,
  zahn      text,
  befund    text,
  leistung  text,
  tp        text
);

CREATE TABLE f_plan (
  plan_nr      int4 PRIMARY KEY,
  rechnung_nr  int4,
  d_abrpat     date,
  lab_eig      numeric(15,4),
  lab_fremd    numeric(15,4),
  notiz        text,
  behandler    text,
  ze_plan_nr   int4,
  plan_typ     int4
);

CREATE TABLE f_pleist (
  plan_nr    int4,
  zaehler    int4,
  katalog    text,
  ziffer     text,
  pnkt_satz  numeric(15,4),
  faktor     numeric(15,4),
  anzahl     numeric(15,4),
  zahn       text,
  fakt_begr  text,
  fakult     bool,
  datum      date,
  id_beschr  int4,
  zuschlag   numeric(15,4)
);

CREATE TABLE faktorbegr (
  fbegr_abk   text,
  fbegr_text  text,
  fbegr_art   int4
);

CREATE TABLE fbegr_liste (
  id_fbegr   int4,
  fbegr_art  int4,
  fbegr      text
);

CREATE TABLE goz_leistungen (
  goz_ziffer     text PRIMARY KEY,
  goz_dr_zif     text,
  goz_anal_bema  text,
  goz_abr_regel  int4,
  goz_gruppe     int4,
  goz_beschr     text,
  goz_art_pos    int4
);

CREATE TABLE hausarzt (
  num_hausarzt  int4 PRIMARY KEY,
  anrede        text,
  titel         text,
  vorname       text,
  name          text,
  strasse       text,
  plz           text,
  ort           text,
  tel1          text,
  tel2          text,
  fax           text,
  email         text
);

CREATE TABLE id_adres (
  id_adres    int4 PRIMARY KEY,
  id_plz      int4,
  id_ort      int4,
  anschr_zus  text,
  strasse     text,
  land_code   text,
  tel1        text,
  tel2        text,
  tel3        text,
  fax         text,
  email       text
);

CREATE TABLE id_bank (
  id_bank    int4 PRIMARY KEY,
  id_bez     int4,
  id_blz     int4,
  id_kto_nr  int4,
  iban       text,
  bic        text
);

CREATE TABLE kassenarten (
  kas_art     text PRIMARY KEY,
  kas_w_cons  numeric(15,4),
  kas_w_ze    numeric(15,4),
  kas_w_par   numeric(15,4),
  kas_w_kfo   numeric(15,4),
  kas_w_kfb   numeric(15,4),
  kas_w_ip    numeric(15,4)
);

CREATE TABLE kfb (
  pat_nr       int4,
  plan_nr      int4,
  ausgestellt  date
);

CREATE TABLE kfo_plan (
  pat_nr       int4,
  plan_nr      int4,
  ausgestellt  date,
  beleg_nr     int4,
  bemerk       text,
  anamnese     text,
  diagnose     text,
  therapie     text,
  geraete      text,
  gepl_leist   text,
  bew_zahl     text,
  buchstabe    text,
  lab_kosten   numeric(15,4),
  pauschale    int4,
  zuschuss     int4,
  kig          text,
  PRIMARY KEY (pat_nr, plan_nr)
);

CREATE TABLE kr_schein (
  ks_pat_nr  int4,
  ks_datum   date,
  ks_kvk     bool
);

CREATE TABLE krankenkassen (
  kk_kassen_nr    text PRIMARY KEY,
  kk_bezeichnung  text,
  kk_strasse      text,
  kk_plz          text,
  kk_ort          text,
  kk_kas_art      text
);

CREATE TABLE lab_mat_beleg (
  lmb_lfd_nr       int4 PRIMARY KEY,
  lmb_plan_art     int4,
  lmb_plan_nr      int4,
  lmb_pat_nr       int4,
  lmb_aufschlag    int4,
  lmb_eigen_memo   text,
  lmb_fremd1_memo  text,
  lmb_fremd2_memo  text,
  lmb_fremd3_memo  text
);

CREATE TABLE lab_mat_leistung (
  lml_lfd_nr       int4,
  lml_datum        date,
  lml_labor        int4,
  lml_ziffer       text,
  zaehler          int4,
  lml_erbracht     bool,
  lml_einz_betr    numeric(15,4),
  lml_anzahl       numeric(15,4),
  lml_id_beschr    int4,
  lml_typ          int4,
  lml_mwst         numeric(15,4),
  lml_notiz        text,
  lml_zahn         text,
  lml_charge       text,
  cha_herstel      text,
  cha_ce           text,
  cha_haltbar_bis  date
);

CREATE TABLE leist_beschr (
  id_leist_beschr  int4 PRIMARY KEY,
  leist_beschr     text
);

CREATE TABLE ort_liste (
  id_ort  int4,
  ort     text
);

CREATE TABLE par_plan (
  pat_nr   int4,
  plan_nr  int4,
  datum1   date
);

CREATE TABLE patient (
  pa_pat_nr                  int4 PRIMARY KEY,
  pa_titel                   text,
  pa_name                    text,
  pa_vorname                 text,
  pa_namzus                  text,
  pa_namzus2                 text,
  pa_geb_datum               date,
  pa_geb_ort                 text,
  pa_beruf                   text,
  pa_arbgeber                text,
  pa_anrede                  int4,
  pa_sex                     text,
  pa_behandler               text,
  pa_diagn                   text,
  pa_risiko                  text,
  pa_komment                 text,
  pa_sonstiges               text,
  pa_id_adres                int4,
  pa_id_bank                 int4,
  pa_bankeinzug              bool,
  num_hausarzt               int4,
  num_ueberweiser            int4,
  pa_versicherter_name       text,
  pa_versicherter_titel      text,
  pa_versicherter_vorname    text,
  pa_versicherter_namzus     text,
  pa_versicherter_anrede     int4,
  pa_versicherter_geb_datum  date,
  pa_rechn_an_name           text,
  pa_rechn_an_titel          text,
  pa_rechn_an_vorname        text,
  pa_rechn_an_namzus         text,
  pa_rechn_an_anrede         int4,
  pa_rechn_an_geb_datum      date,
  pa_rechn_an_id_adres       int4
);

CREATE TABLE plz_liste (
  id_plz  int4,
  plz     text
);

CREATE TABLE qm_dokum (
  doc_nr     int4 PRIMARY KEY,
  last_edit  date
);

CREATE TABLE qxsyst (
  section  text,
  key      text,
  value    text
);

CREATE TABLE rechnung (
  re_rechn_nr        int4,
  re_abrechner_abk   text,
  re_betrag          numeric(15,4),
  re_mahngebuer      numeric(15,4),
  re_zins            numeric(15,4),
  re_rabatt          numeric(15,4),
  re_anzahlung       numeric(15,4),
  re_datum           date,
  re_zahlungsziel    date,
  re_behandl_beginn  date,
  re_behandl_ende    date,
  re_mahn_dat1       date,
  re_mahn_dat2       date,
  re_mahn_dat3       date,
  re_mahn_dat4       date,
  re_plan_nr         int4,
  re_rechn_art       int4,
  re_raten           text,
  re_mwst            text,
  re_datum01         date,
  re_datumae1        date,
  re_diagnose        text,
  re_kfo_kz          text,
  PRIMARY KEY (re_rechn_nr, re_abrechner_abk)
);

CREATE TABLE text_kat (
  text_gruppe  int4,
  text_abk     text,
  text_beschr  text
);

CREATE TABLE ueberweiser (
  num_ueberweiser  int4 PRIMARY KEY,
  anrede           text,
  titel            text,
  vorname          text,
  name             text,
  strasse          text,
  plz              text,
  ort              text,
  tel1             text,
  tel2             text,
  fax              text,
  email            text,
  anschr_zus       text
);

CREATE TABLE versichertenstatus (
  vs_pat_nr           int4,
  vs_ab_datum         date,
  vs_kas_nr           text,
  vs_kasnr_karte      text,
  vs_kas_bezeichnung  text,
  vs_vknr             text,
  vs_versicherten_nr  text,
  vs_mart             int4,
  vs_ergaen           text,
  vs_kvk_gueltig_bis  date,
  vs_versich_art      int4,
  vs_karte_art        text
);

CREATE TABLE ze_plan (
  plan_nr        int4 PRIMARY KEY,
  hkp_art        text,
  zahgoz         numeric(15,4),
  zus_plan1      int4,
  zus_plan2      int4,
  unfall         bool,
  punktwert      numeric(15,4),
  lab_fremd      numeric(15,4),
  lab_eig        numeric(15,4),
  betr_porto     numeric(15,4),
  betr_metal     numeric(15,4),
  betr_zuschuss  numeric(15,4),
  zuschuss       int4,
  anz_krone      int4,
  sonstiges      int4,
  notiz          text,
  behandler      text,
  pat_plan_nr    text,
  text1          text,
  text2          text,
  text3          text,
  text4          text,
  d_ausstel      date,
  d_genehm       date,
  ort_voraus     text,
  antrag_nr      text,
  betr_ust       numeric(15,4),
  plan_typ       text
);

CREATE TABLE ze_plansymb (
  ze_plansymb      text,
  ze_plan_kuerzel  text
);

CREATE TABLE zebefund (
  plan_nr   int4,
  zahn      text,
  befund    text,
  leistung  text,
  tp        text
);

CREATE TABLE zepleist (
  plan_nr    int4,
  zaehler    int4,
  zahn       text,
  ziffer     text,
  v_n        bool,
  pnkt_satz  numeric(15,4),
  anzahl     float8,
  katalog    text,
  fakt_begr  text,
  faktor     numeric(15,4),
  fakult     bool
);
