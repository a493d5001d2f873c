-- A sound practice for the database faults inside the tables: every table has rows before
-- and after the key that fails. Each table a fault can sit in is replaced by a view over it
-- (HostileSupport.h, StoerAnsichten) whose condition calls stoere(table, key): for the key
-- armed in the table "stoerung" the function ends its own session or raises an error.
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
  (1, 3, '13', '2210', '1', 1, 110, 3.5, false), (1, 4, '14', '13b', '0', 1, 39, 1, false),
  (1, 5, '15', '40', '0', 1, 8, 1, false);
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
