-- A small demo practice for scripts/demo.sh: one biller, three patients with addresses and
-- an invoice. All names, addresses and accounts are made up.
SET client_encoding = 'UTF8';

INSERT INTO anrede (num_anrede, anrede, anrede_adress, anrede_brief) VALUES
  (1, 'Herr', 'Herrn', 'Sehr geehrter Herr'),
  (2, 'Frau', 'Frau', 'Sehr geehrte Frau');

INSERT INTO plz_liste (id_plz, plz) VALUES (1, '12345'), (2, '12347');
INSERT INTO ort_liste (id_ort, ort) VALUES (1, 'Musterstadt'), (2, 'Beispielheim');

INSERT INTO id_adres (id_adres, id_plz, id_ort, strasse, land_code, tel1, email) VALUES
  (1, 1, 1, 'Lindenallee 4', 'D', '01234 567890', 'erika.beispiel@example.org'),
  (2, 2, 2, 'Am Mühlbach 17', 'D', '01234 987650', NULL),
  (3, 1, 1, 'Hauptstraße 1a', 'D', NULL, 'klara.probe@example.net');

INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_geb_datum, pa_geb_ort, pa_anrede, pa_sex,
                     pa_id_adres) VALUES
  (1, '', 'Beispiel', 'Erika', '1975-03-14', 'Musterstadt', 2, '2', 1),
  (2, 'Dr.', 'Mustermann', 'Max', '1968-11-02', 'Beispielheim', 1, '1', 2),
  (3, '', 'Probe', 'Klara', '2001-07-30', 'Musterstadt', 2, '2', 3);

INSERT INTO abrechner (ab_abk, ab_anrede, ab_titel, ab_name, ab_vorname, ab_strasse, ab_plz, ab_ort, ab_tel,
                       ab_fax, ab_email, ab_stempel_name, ab_stempel_strasse, ab_stempel_plz_ort,
                       ab_stempel_tel, ab_iban1, ab_bic1, ab_bank_name1, ab_zahlungsziel,
                       ab_mahngebuer1, ab_mahngebuer2) VALUES
  ('abr1', 'Frau', 'Dr. med. dent.', 'Zahnfee', 'Johanna', 'Praxisweg 2', '12345', 'Musterstadt',
   '01234 111222', '01234 111223', 'praxis@example.com', 'Zahnarztpraxis Dr. Zahnfee', 'Praxisweg 2',
   '12345 Musterstadt', '01234 111222', 'DE02120300000000202051', 'TESTDEFFXXX', 'Demobank Musterstadt', 14,
   2.5000, 5.0000);

INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, re_anzahlung,
                      re_datum, re_zahlungsziel, re_behandl_beginn, re_behandl_ende, re_rechn_art) VALUES
  (1001, 'abr1', 187.4200, 0, 0, 0, 0, '2026-12-01', '2026-12-15', '2026-11-03', '2026-11-24', 1);

INSERT INTO qxsyst (section, key, value) VALUES
  ('SYSTEM', 'KZV_Bezirk', '99'),
  ('SYSTEM', 'BegruendR', '1');
