-- The demo practice of scripts/demo.sh: one biller, four patients and the rows of one
-- document of every kind (letter, fee invoice, prosthetics invoice with its plans,
-- orthodontic invoice, cost estimate, additional plan, orthodontic cost estimate,
-- laboratory slip and order). All names, addresses, accounts and numbers are made up;
-- the invoice amounts are those the tables add up to.
SET client_encoding = 'UTF8';

-- Practice settings: numbered factor justifications with their prefixes, filling surfaces.
INSERT INTO qxsyst (section, key, value) VALUES
  ('SYSTEM', 'KZV_Bezirk', '99'),
  ('SYSTEM', 'BegruendR', '1'),
  ('SYSTEM', 'BegruendVZ', 'Begründung '),
  ('SYSTEM', 'BemerkVZ', 'Hinweis: '),
  ('SYSTEM', 'PrnFuelFlaeche', '1');

INSERT INTO abrechner (ab_abk, ab_anrede, ab_titel, ab_name, ab_vorname, ab_strasse, ab_plz, ab_ort, ab_tel,
                       ab_fax, ab_email, ab_stempel_name, ab_stempel_titel, ab_stempel_strasse,
                       ab_stempel_plz_ort, ab_stempel_tel, ab_stempel_kzv_nr, ab_vertragszahnarzt_nr,
                       ab_steuer_nr, ab_iban1, ab_bic1, ab_bank_name1, ab_zahlungsziel,
                       ab_mahngebuer1, ab_mahngebuer2, ab_mahngebuer3, ab_mahngebuer4) VALUES
  ('abr1', 'Frau', 'Dr. med. dent.', 'Zahnfee', 'Johanna', 'Praxisweg 2', '12345', 'Musterstadt',
   '01234 111222', '01234 111223', 'praxis@example.com', 'Zahnarztpraxis Dr. Zahnfee', 'Zahnärztin',
   'Praxisweg 2', '12345 Musterstadt', '01234 111222', '99/1234', '123456', '123/456/78901',
   'DE02120300000000202051', 'BYLADEM1001', 'Demobank Musterstadt', 14,
   2.5000, 5.0000, 7.5000, 10.0000);

INSERT INTO behandler (beh_abk, beh_anrede, beh_vorname, beh_name) VALUES
  ('JZ', 'Frau Dr.', 'Johanna', 'Zahnfee'),
  ('KÖ', 'Herr', 'Konstantin', 'Öhlschläger');

INSERT INTO anrede (num_anrede, anrede, anrede_adress, anrede_brief) VALUES
  (1, 'Herr', 'Herrn', 'Sehr geehrter Herr'),
  (2, 'Frau', 'Frau', 'Sehr geehrte Frau');

INSERT INTO plz_liste (id_plz, plz) VALUES (1, '12345'), (2, '12347');
INSERT INTO ort_liste (id_ort, ort) VALUES (1, 'Musterstadt'), (2, 'Beispielheim');

INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse, land_code, tel1, tel2, tel3, fax, email) VALUES
  (1, 1, 1, '', 'Lindenallee 4', 'D', '01234 567890', '', '', '', 'r.weissmann@example.org'),
  (2, 2, 2, '', 'Am Mühlbach 17', 'D', '01234 987650', '', '', '', 'jm@example.net'),
  (3, 1, 1, '', 'Schloßstraße 8', 'D', '01234 445566', '', '0170 1234567', '', 'anja.schaefer@example.org'),
  (4, 1, 1, 'bei Öztürk-Groß', 'Hauptstraße 1a', 'D', '01234 778899', '', '', '', 'b.oeztuerk@example.com');

INSERT INTO bank_bez (id_bank_bez, bez) VALUES (1, 'Sparkasse Musterstadt');
INSERT INTO bank_blz (id_bank_blz, blz) VALUES (1, '');
INSERT INTO bank_kto (id_bank_kto, kto_nr) VALUES (1, '');
INSERT INTO id_bank (id_bank, id_bez, id_blz, id_kto_nr, iban, bic) VALUES
  (1, 1, 1, 1, 'DE89370400440532013000', 'COBADEFFXXX');

INSERT INTO hausarzt (num_hausarzt, anrede, titel, vorname, name, strasse, plz, ort, tel1, tel2, fax, email) VALUES
  (1, 'Frau', 'Dr. med.', 'Gisèle', 'Hausärztin', 'Marktplatz 3', '12345', 'Musterstadt', '01234 202020', '', '',
   'praxis.hausaerztin@example.org');

INSERT INTO krankenkassen (kk_kassen_nr, kk_bezeichnung, kk_strasse, kk_plz, kk_ort, kk_kas_art) VALUES
  ('109999999', 'Demo-Krankenkasse Nord', 'Kassenallee 1', '12345', 'Musterstadt', 'AOK'),
  ('108888888', 'Beispiel Ersatzkasse', 'Am Ring 10', '12347', 'Beispielheim', 'EK');

INSERT INTO kassenarten (kas_art, kas_w_cons, kas_w_ze, kas_w_par, kas_w_kfo, kas_w_kfb, kas_w_ip) VALUES
  ('AOK', 1.2166, 1.1208, 1.2166, 1.0857, 1.2166, 1.2166),
  ('EK', 1.2341, 1.1352, 1.2341, 1.0995, 1.2341, 1.2341);

-- Patients: 1 the letter; 2 a private patient with a fee invoice; 3 a child in orthodontic
-- treatment, insured with and billed to her mother; 4 a statutory patient with a crown.
INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_namzus, pa_namzus2, pa_geb_datum, pa_geb_ort,
                     pa_beruf, pa_arbgeber, pa_anrede, pa_sex, pa_behandler, pa_diagn, pa_risiko, pa_komment,
                     pa_sonstiges, pa_id_adres, pa_id_bank, pa_bankeinzug, num_hausarzt, num_ueberweiser,
                     pa_versicherter_name, pa_versicherter_titel, pa_versicherter_vorname, pa_versicherter_namzus,
                     pa_versicherter_anrede, pa_versicherter_geb_datum,
                     pa_rechn_an_name, pa_rechn_an_titel, pa_rechn_an_vorname, pa_rechn_an_namzus,
                     pa_rechn_an_anrede, pa_rechn_an_geb_datum, pa_rechn_an_id_adres) VALUES
  (1, '', 'Weißmann', 'Renée', '', '', '1975-03-14', 'Köln', 'Übersetzerin', '', 2, '2', 'JZ', '', '', '', '',
   1, 0, false, 1, 0, '', '', '', '', 0, NULL, '', '', '', '', 0, NULL, 0),
  (2, 'Dr.', 'Müller-Lüdenscheidt', 'Jürgen', '', '', '1968-11-02', 'Düsseldorf', 'Architekt', '', 1, '1', 'JZ',
   '', '', '', '', 2, 1, false, 0, 0, '', '', '', '', 0, NULL, '', '', '', '', 0, NULL, 0),
  (3, '', 'Schäfer', 'Lea', '', '', '2014-07-30', 'Musterstadt', 'Schülerin', '', 2, '2', 'KÖ', '', '', '',
   '>KE KFO BEMA<', 3, 0, false, 1, 0, 'Schäfer', '', 'Anja', '', 2, '1983-05-09',
   'Schäfer', '', 'Anja', '', 2, '1983-05-09', 3),
  (4, '', 'Öztürk', 'Björn', '', '', '1959-09-21', 'Göttingen', 'Elektromeister', '', 1, '1', 'JZ',
   'Parodontitis, behandelt 2024', 'Marcumar-Patient', '', '', 4, 0, false, 0, 0,
   '', '', '', '', 0, NULL, '', '', '', '', 0, NULL, 0);

INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_kasnr_karte, vs_kas_bezeichnung, vs_vknr,
                                vs_versicherten_nr, vs_mart, vs_ergaen, vs_kvk_gueltig_bis, vs_versich_art,
                                vs_karte_art) VALUES
  (3, '2024-01-01', '109999999', '109999999', 'Demo-Krankenkasse Nord', '99123', 'S123456789', 3, '',
   '2029-12-31', 1, 'eGK'),
  (4, '2020-01-01', '109999999', '109999999', 'Demo-Krankenkasse Nord', '99123', 'O987654321', 1, '',
   '2028-06-30', 1, 'eGK');

INSERT INTO kr_schein (ks_pat_nr, ks_datum, ks_kvk) VALUES (3, '2026-10-05', true), (4, '2026-10-12', true);

-- Catalogues: BEMA (statutory), GOZ (private), BBZ, the laboratory catalogue and its
-- descriptions, plan symbols and factor justifications.
INSERT INTO bema_leistungen (ba_ziffer, ba_dr_zif, ba_punkte, ba_grup, ba_abr_regel, ba_beschr, ba_nr) VALUES
  ('01', '', 18, 0, 0, 'Eingehende Untersuchung', '0101'),
  ('IP1', '', 20, 6, 0, 'Mundhygienestatus', '0601'),
  ('IP4', '', 12, 6, 2, 'Lokale Fluoridierung der Zähne', '0604'),
  ('119a', '', 60, 4, 0, 'Umformung eines Kiefers, einfach durchführbare Behandlung, je Quartal', '4119'),
  ('120a', '', 41, 4, 0, 'Einstellung der Kiefer in den Regelbiss, einfach durchführbar, je Quartal', '4120'),
  ('126a', '', 42, 4, 0, 'Eingliederung eines Brackets oder eines Attachments', '4126'),
  ('19', '', 19, 2, 0, 'Provisorische Krone oder provisorisches Brückenglied', '2019'),
  ('20b', '', 148, 2, 0, 'Vestibulär verblendete Krone', '2020'),
  ('89', '', 15, 2, 0, 'Beseitigung grober Artikulations- und Okklusionsstörungen', '2089');

INSERT INTO goz_leistungen (goz_ziffer, goz_dr_zif, goz_anal_bema, goz_abr_regel, goz_gruppe, goz_beschr,
                            goz_art_pos) VALUES
  ('0010', '', '01', 0, 1, 'Eingehende Untersuchung zur Feststellung von Zahn-, Mund- und Kiefererkrankungen', 0),
  ('0070', '', '', 0, 1, 'Vitalitätsprüfung eines Zahnes oder mehrerer Zähne einschließlich Vergleichstest, je Sitzung', 0),
  ('0090', '', '', 0, 1, 'Intraorale Infiltrationsanästhesie', 0),
  ('1020', '', 'IP4', 1, 1, 'Lokale Fluoridierung zur Verbesserung der Zahnhartsubstanz, je Sitzung', 0),
  ('1040', '', '', 0, 1, 'Professionelle Zahnreinigung, je Zahn', 0),
  ('2030', '', '', 0, 1, 'Besondere Maßnahmen beim Präparieren oder Füllen, je Kieferhälfte oder Frontzahnbereich', 0),
  ('2080', '', '', 0, 1, 'Präparieren einer Kavität und Restauration mit Kompositmaterialien in Adhäsivtechnik, zweiflächig', 0),
  ('2150', '', '', 0, 1, 'Einlagefüllung, einflächig', 0),
  ('2197', '', '', 0, 1, 'Adhäsive Befestigung (plastischer Aufbau, Stift, Inlay, Krone, Teilkrone, Veneer)', 0),
  ('4050', '', '', 0, 1, 'Entfernung harter und weicher Zahnbeläge, je einwurzeliger Zahn', 0),
  ('6030', '', '', 0, 4, 'Maßnahmen zur Umformung eines Kiefers, umfangreich', 0),
  ('6100', '', '', 0, 4, 'Eingliederung eines Klebebrackets zur Aufnahme orthodontischer Hilfsmittel', 0),
  ('6150', '', '', 0, 4, 'Eingliederung eines ungeteilten Bogens, alle Zähne umfassend', 0);

INSERT INTO bbz_leistungen (bbz_ziffer, bbz_dr_zif, bbz_anal_bema, bbz_abr_regel, bbz_beschr, bbz_gruppe) VALUES
  ('0010', '', '', 0, 'Modell aus Superhartgips', 10),
  ('7020', '', '', 0, 'Aufbissschiene aus Kunststoff, adjustiert', 10),
  ('M001', '', '', 0, 'Einmal-Abformlöffel', 10),
  ('M010', '', '', 0, 'Präzisions-Abformmaterial', 10);

INSERT INTO leist_beschr (id_leist_beschr, leist_beschr) VALUES
  (1, 'Eingehende Untersuchung zur Feststellung von Zahn-, Mund- und Kiefererkrankungen'),
  (2, 'Vitalitätsprüfung eines Zahnes oder mehrerer Zähne einschließlich Vergleichstest'),
  (3, 'Intraorale Infiltrationsanästhesie'),
  (4, 'Präparieren einer Kavität und Restauration mit Kompositmaterialien in Adhäsivtechnik, zweiflächig'),
  (5, 'Adhäsive Befestigung einer Kompositfüllung'),
  (6, 'Professionelle Zahnreinigung, je Zahn'),
  (7, 'Modell aus Superhartgips'),
  (8, 'Aufbissschiene aus Kunststoff, adjustiert'),
  (9, 'Einmal-Abformlöffel'),
  (10, 'Mundhygienestatus und eingehende Unterweisung'),
  (11, 'Eingehende Untersuchung'),
  (12, 'Umformung eines Kiefers, einfach durchführbare Behandlung, je Quartal'),
  (13, 'Einstellung der Kiefer in den Regelbiss, je Quartal'),
  (14, 'Eingliederung eines Brackets'),
  (15, 'Bracket-Set, Metall, 20 Stück'),
  (16, 'Fluoridlack'),
  (17, 'Individuelle Fluoridierungsschiene'),
  (18, 'Lokale Fluoridierung mit Lack, je Sitzung');

INSERT INTO bemerk_liste (id_bemerk, bemerk, rechnung, color_nr) VALUES
  (1, 'Nächster Recall-Termin in sechs Monaten empfohlen.^ intern: Patient wünscht Termine vormittags', true, 0),
  (2, 'Kontrolle der Bracketposition', false, 0);

INSERT INTO fbegr_liste (id_fbegr, fbegr_art, fbegr) VALUES
  (1, 1, 'tief subgingival liegende Kavität mit erschwerter Trockenlegung und Zugänglichkeit'),
  (2, 2, 'überdurchschnittlicher Zeitaufwand wegen starker Blutungsneigung (Marcumar)'),
  (3, 3, 'eingeschränkte Mundöffnung nach Kiefergelenkserkrankung');

INSERT INTO faktorbegr (fbegr_abk, fbegr_text, fbegr_art) VALUES
  ('zeit', 'Überdurchschnittlicher Zeitaufwand wegen fest haftender, subgingivaler Konkremente', 2),
  ('kfo1', 'Erhöhter Schwierigkeitsgrad durch ausgeprägten Engstand im Frontzahnbereich', 1);

INSERT INTO bel_leistung (bel_ziffer, bel_dr_zif, bel_kateg, bel_text, bel_beschr, bel_nur_charge) VALUES
  ('0010', '', 'A', '', 'Modell', false),
  ('0052', '', 'A', '', 'Sägeschnittmodell', false),
  ('1022', '', 'B', 'Vollverblendung in Keramik', 'Vollkeramische Verblendung', false),
  ('1021', '', 'B', '', 'Gerüst für Krone', false),
  ('7001', '', 'K', 'Aktivator nach Andresen-Häupl', 'Aktivator', false),
  ('9330', '', 'M', 'Au 75 / Pt 4 / Pd 2', 'Edelmetall-Legierung', false),
  ('9340', '', 'M', '', 'Verblendkeramik', false),
  ('9350', '', 'M', '', 'Kunststoff', false),
  ('0022', '', 'M', '', 'Fluoridlack', false),
  ('NEM', '', 'M', '', 'Nichtedelmetall', true);

INSERT INTO bel_beschr (id_leist_beschr, leist_beschr) VALUES
  (1, 'Modell aus Superhartgips'),
  (2, 'Sägeschnittmodell mit Zahnkranz'),
  (3, 'Vollverblendung Keramik, Krone 36'),
  (4, 'Kronengerüst gegossen, Zahn 36'),
  (5, 'Aktivator mit Labialbogen'),
  (6, 'Gold-Platin-Legierung'),
  (7, 'Verblendkeramik Dentin A3'),
  (8, 'Kaltpolymerisat, rosa'),
  (9, 'Zirkonoxid-Krone monolithisch, Zahn 46'),
  (10, 'Fluoridlack, Tube');

INSERT INTO ze_plansymb (ze_plansymb, ze_plan_kuerzel) VALUES
  ('KV', 'KV'), ('KM', 'KM'), ('ww', 'ww'), ('f', 'f'), ('k', 'k'), ('x', 'x');

-- Patient 1: an earlier treatment, the date of the recall letter.
INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart,
                        be_leistungsziffer, be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl,
                        be_zuschlag, be_zahn, be_flaeche, be_id_leist_beschr, be_id_bemerk, be_bemerk,
                        be_faktorbegr_id) VALUES
  (1, 0, '1', '2026-06-18', '2026-06-18 09:30', 0, '01', '0', 18, 1, 1, 0, '', '', 11, 0, '', 0);

-- Fee invoice 1001 of patient 2: GOZ positions over three sessions with numbered factor
-- justifications, a remark for the invoice, laboratory and material positions.
INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, re_anzahlung,
                      re_datum, re_zahlungsziel, re_behandl_beginn, re_behandl_ende, re_plan_nr, re_rechn_art,
                      re_raten, re_mwst, re_diagnose, re_kfo_kz) VALUES
  (1001, 'abr1', 501.7800, 0, 0, 0, 0, '2026-12-01', '2026-12-15', '2026-11-03', '2026-11-24', 0, 1,
   '', '', 'Karies an 16 und 17, Bruxismus', '');

INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart,
                        be_leistungsziffer, be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl,
                        be_zuschlag, be_zahn, be_flaeche, be_id_leist_beschr, be_id_bemerk, be_bemerk,
                        be_faktorbegr_id) VALUES
  (2, 1001, '1', '2026-11-03', '2026-11-03 08:00', 0, '0010', '1', 5.62, 2.3, 1, 0, '', '', 1, 0, '', 0),
  (2, 1001, '1', '2026-11-03', '2026-11-03 08:01', 0, '0070', '1', 2.81, 2.3, 1, 0, '16,17', '', 2, 0, '', 0),
  (2, 1001, '1', '2026-11-03', '2026-11-03 08:02', 0, '0090', '1', 3.37, 2.3, 2, 0, '16,17', '', 3, 0, '', 0),
  (2, 1001, '1', '2026-11-10', '2026-11-10 10:00', 0, '2080', '1', 32.34, 3.5, 1, 0, '16', 'mo', 4, 0, '', 1),
  (2, 1001, '1', '2026-11-10', '2026-11-10 10:01', 0, '2197', '1', 7.31, 3.0, 1, 0, '16', '', 5, 0, '', 2),
  (2, 1001, '1', '2026-11-10', '2026-11-10 10:02', 0, '2080', '1', 32.34, 3.5, 1, 0, '17', 'od', 4, 0, '', 1),
  (2, 1001, '1', '2026-11-24', '2026-11-24 14:00', 0, '1040', '1', 1.57, 2.3, 28, 0, '18-28, 38-48', '', 6, 0, '', 0),
  (2, 1001, '1', '2026-11-24', '2026-11-24 14:01', 0, '', '1', 0, 0, 0, 0, '', '', 0, 1, '', 0),
  (2, 1001, '1', '2026-11-24', '2026-11-24 14:02', 9, '0010', '2', 9.80, 1, 2, 0, 'OK, UK', '', 7, 0, '', 0),
  (2, 1001, '1', '2026-11-24', '2026-11-24 14:03', 9, '7020', '2', 89.50, 1, 1, 0, 'OK', '', 8, 0, '', 0),
  (2, 1001, '1', '2026-11-24', '2026-11-24 14:04', 11, 'M001', '2', 4.20, 1, 2, 0, '', '', 9, 0, '', 0);

-- Patient 4: a treatment and cost plan for a crown on 36 (plan 501) with a GOZ attachment
-- (601) and a private treatment (602), billed as prosthetics invoice 1002; a private cost
-- estimate for an inlay (502); an additional plan for prophylaxis (603); the laboratory
-- slip of the crown (701); private services of a statutory patient, invoice 1004, beside
-- what the insurer would pay for them.
INSERT INTO ze_plan (plan_nr, hkp_art, zahgoz, zus_plan1, zus_plan2, unfall, punktwert, lab_fremd, lab_eig,
                     betr_porto, betr_metal, betr_zuschuss, zuschuss, anz_krone, sonstiges, notiz, behandler,
                     pat_plan_nr, text1, text2, text3, text4, d_ausstel, d_genehm, ort_voraus, antrag_nr,
                     betr_ust, plan_typ) VALUES
  (501, '1', 33.6500, 601, 602, false, 1.1208, 0, 412.3500, 0, 0, 456.7800, 60, 1, 0,
   'Krone 36 vestibulär verblendet, Bonus 30 % (Bonusheft vollständig).', 'JZ', '2026/017',
   'Regelversorgung mit gleichartiger Versorgung', '', '', 'Musterstadt', '2026-09-15', '2026-09-29',
   'Praxislabor Musterstadt', 'HKP-2026-0815', 0, '1'),
  (502, '', 0, 0, 0, false, 0, 385.0000, 0, 0, 0, 0, 0, 0, 0,
   'Keramikinlay 26 statt Kompositfüllung; Material vom Fremdlabor.', 'JZ', '2026/021',
   'Kostenvoranschlag gültig drei Monate', 'Die Kasse beteiligt sich nicht.', '', '', '2026-11-20', NULL,
   '', '', 0, '2');

INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, v_n, pnkt_satz, anzahl, katalog, fakt_begr, faktor, fakult) VALUES
  (501, 1, '36', '20b', true, 148, 1, '0', '', 1, NULL),
  (501, 2, '36', '19', true, 19, 1, '0', '', 1, NULL),
  (501, 3, '36, 37, 46, 47', '89', false, 15, 1, '0', '', 1, NULL),
  (502, 1, '26', '2150', NULL, 64.17, 1, '1', '~3', 3.0, false),
  (502, 2, '26', '2197', NULL, 7.31, 1, '1', '', 2.3, false),
  (502, 3, '26', '0090', NULL, 3.37, 2, '1', '', 2.3, true),
  (502, 4, '26', 'M010', NULL, 8.50, 1, '2', '', 1, NULL);

INSERT INTO zebefund (plan_nr, zahn, befund, leistung, tp) VALUES
  (501, '36', 'ww', 'KV', 'KM'),
  (501, '46', 'k', '', ''),
  (501, '18', 'f', '', ''),
  (501, '28', 'f', '', '');

INSERT INTO f_plan (plan_nr, rechnung_nr, d_abrpat, lab_eig, lab_fremd, notiz, behandler, ze_plan_nr, plan_typ) VALUES
  (601, 1002, '2026-12-02', 0, 0, 'Zusätzliche Leistungen zur Krone 36 nach GOZ', 'JZ', 501, 1),
  (602, 1002, '2026-12-02', 0, 0, 'Professionelle Zahnreinigung vor der Eingliederung', 'JZ', 501, 2),
  (603, 0, NULL, 24.5000, 0, 'Prophylaxe-Programm 2027: zweimal jährlich, Fluoridierungsschiene im Praxislabor.',
   'KÖ', 0, 3);

INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, pnkt_satz, faktor, anzahl, zahn, fakt_begr, fakult, datum,
                      id_beschr, zuschlag) VALUES
  (601, 1, '1', '2197', 7.31, 2.3, 1, '36', '', false, '2026-11-26', 0, 0),
  (601, 2, '1', '2030', 3.66, 2.3, 2, '36', '', false, '2026-11-26', 0, 0),
  (602, 1, '1', '1040', 1.57, 2.3, 28, '18-28, 38-48', '', false, '2026-11-19', 0, 0),
  (603, 1, '1', '1040', 1.57, 2.3, 28, '18-28, 38-48', '', false, NULL, 0, 0),
  (603, 2, '1', '1020', 2.81, 2.3, 1, 'OK, UK', '', false, NULL, 0, 0),
  (603, 3, '1', '4050', 0.56, 3.5, 20, 'OK, UK', 'zeit', false, NULL, 0, 0),
  (603, 4, '3', '0022', 3.80, 1, 1, '', '', NULL, NULL, 0, 0),
  (603, 5, '5', 'SCH', 18.00, 1, 1, 'OK', '', NULL, NULL, 17, 0);

INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, re_anzahlung,
                      re_datum, re_zahlungsziel, re_behandl_beginn, re_behandl_ende, re_plan_nr, re_rechn_art,
                      re_raten, re_mwst, re_diagnose, re_kfo_kz) VALUES
  (1002, 'abr1', 294.2800, 0, 0, 0, 0, '2026-12-03', '2026-12-17', '2026-10-06', '2026-11-26', 501, 2,
   '', '19', '', '');

INSERT INTO lab_mat_beleg (lmb_lfd_nr, lmb_plan_art, lmb_plan_nr, lmb_pat_nr, lmb_aufschlag, lmb_eigen_memo,
                           lmb_fremd1_memo, lmb_fremd2_memo, lmb_fremd3_memo) VALUES
  (701, 1, 501, 4, 10, 'Farbe A3, Schichtung nach Foto vom 15.10.', 'Bitte bis 20.11. liefern; Antagonist 16 beachten.',
   '', ''),
  (702, 3, 1, 3, 0, 'Aktivator mit Labialbogen, Kontrolle nach vier Wochen', '', '', '');

INSERT INTO lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, zaehler, lml_erbracht, lml_einz_betr,
                              lml_anzahl, lml_id_beschr, lml_typ, lml_mwst, lml_notiz, lml_zahn, lml_charge,
                              cha_herstel, cha_ce, cha_haltbar_bis) VALUES
  (701, '2026-10-20', 1, '0010', 1, true, 9.80, 2, 1, 1, 7, '', '', '', '', '', NULL),
  (701, '2026-10-20', 1, '0052', 2, true, 18.40, 1, 2, 1, 7, '', '36', '', '', '', NULL),
  (701, '2026-10-27', 1, '1021', 3, true, 96.50, 1, 4, 1, 7, '', '36', '', '', '', NULL),
  (701, '2026-10-27', 1, '1022', 4, true, 182.70, 1, 3, 1, 7, 'Farbe A3', '36', '', '', '', NULL),
  (701, '2026-10-27', 1, '9330', 5, true, 48.90, 1.5, 6, 3, 19, '', '36', 'AU75-2026-0934', 'Edelmetall Dental GmbH',
   'CE 0483', '2031-03-31'),
  (701, '2026-10-27', 1, '9340', 6, true, 7.45, 2, 7, 2, 19, '', '36', 'VK-A3-775120-B', 'Keramik-Werke Süd AG',
   'CE 0123', '2028-09-30'),
  (701, '2026-11-10', 2, '1022', 7, false, 210.00, 1, 9, 1, 19, '', '46', '', '', '', NULL),
  (702, '2026-10-14', 1, '7001', 1, true, 185.00, 1, 5, 1, 7, '', 'OK, UK', '', '', '', NULL),
  (702, '2026-10-14', 1, '9350', 2, true, 12.50, 1, 8, 2, 19, '', '', 'KP-44871', 'Dentalkunststoffe Nord',
   'CE 0197', '2027-12-31'),
  (702, '2026-09-18', 1, '0010', 3, true, 9.80, 2, 1, 1, 7, '', '', '', '', '', NULL),
  (702, '2026-10-20', 2, '0010', 4, true, 11.20, 1, 1, 1, 19, '', '', '', '', '', NULL);

-- Patient 3: the orthodontic plan 1 (KIG D4) with its cost estimate, and orthodontic
-- invoice 1003 of the fourth quarter with the own laboratory's aktivator of slip 702.
INSERT INTO kfo_plan (pat_nr, plan_nr, ausgestellt, beleg_nr, bemerk, anamnese, diagnose, therapie, geraete,
                      gepl_leist, bew_zahl, buchstabe, lab_kosten, pauschale, zuschuss, kig) VALUES
  (3, 1, '2026-08-17', 702,
   'Behandlungsbeginn nach Genehmigung durch die Krankenkasse.',
   'Mundatmung, Daumenlutschen bis zum 6. Lebensjahr.',
   E'Distalbiss mit vergrößerter Frontzahnstufe von 7 mm.\r\nEngstand im Unterkiefer-Frontzahnbereich.',
   E'Phase 1: Aktivator zur Vorverlagerung des Unterkiefers.\r\nPhase 2: festsitzende Apparatur in beiden Kiefern.',
   'Aktivator, Multiband-Apparatur OK/UK',
   rpad('OK, UK', 23) || rpad('6030', 8) || '  1' || rpad('2,3', 6) || '286,37' || rpad('', 8) || '@' ||
   rpad('16-26, 36-46', 23) || rpad('6100', 8) || ' 20' || rpad('3,0', 6) || '9,84' || rpad('kfo1', 8) || '@' ||
   rpad('OK, UK', 23) || rpad('6150', 8) || '  2' || rpad('2,3', 6) || '29,52' || rpad('', 8) || '@' ||
   rpad('', 23) || rpad('119a', 8) || ' -1' || rpad('1', 6) || '65,14' || rpad('', 8) || '@',
   '210002100011000', 'ABC', 650.0000, 0, 80, 'D4');

INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, re_anzahlung,
                      re_datum, re_zahlungsziel, re_behandl_beginn, re_behandl_ende, re_plan_nr, re_rechn_art,
                      re_raten, re_mwst, re_diagnose, re_kfo_kz) VALUES
  (1003, 'abr1', 624.9100, 0, 0, 0, 0, '2026-12-30', '2027-01-13', '2026-10-01', '2026-12-31', 1, 3,
   '', '', '', '');

INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart,
                        be_leistungsziffer, be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl,
                        be_zuschlag, be_zahn, be_flaeche, be_id_leist_beschr, be_id_bemerk, be_bemerk,
                        be_faktorbegr_id) VALUES
  (3, 1003, '1', '2026-10-05', '2026-10-05 15:00', 3, 'KFO', '0', 0, 1.0857, 1, 0, '', '', 0, 0, '', 0),
  (3, 1003, '1', '2026-10-05', '2026-10-05 15:01', 0, '01', '0', 18, 1.2166, 1, 0, '', '', 11, 0, '', 0),
  (3, 1003, '1', '2026-10-05', '2026-10-05 15:02', 5, 'IP1', '0', 20, 1.2166, 1, 0, '', '', 10, 0, '', 0),
  (3, 1003, '1', '2026-10-14', '2026-10-14 16:00', 3, '119a', '0', 60, 1.0857, 1, 0, '', '', 12, 0, '', 0),
  (3, 1003, '1', '2026-10-14', '2026-10-14 16:01', 3, '120a', '0', 41, 1.0857, 1, 0, '', '', 13, 0, '', 0),
  (3, 1003, '1', '2026-11-11', '2026-11-11 16:00', 3, '126a', '0', 42, 1.0857, 2, 0, '11,21', '', 14, 2, '', 0),
  (3, 1003, '1', '2026-11-11', '2026-11-11 16:01', 8, 'MAT', '0', 45.00, 1, 1, 0, '', '', 15, 0, '', 0),
  (3, 1003, '1', '2026-11-11', '2026-11-11 16:02', 310, 'FL', '0', 120.00, 1, 1, 0, '', '', 0, 0, '', 0);

INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, re_anzahlung,
                      re_datum, re_zahlungsziel, re_behandl_beginn, re_behandl_ende, re_plan_nr, re_rechn_art,
                      re_raten, re_mwst, re_diagnose, re_kfo_kz) VALUES
  (1004, 'abr1', 120.4700, 0, 0, 0, 0, '2026-12-04', '2026-12-18', '2026-11-19', '2026-11-19', 0, 1,
   '', '', 'Gingivitis, Prophylaxe auf Wunsch des Patienten', '');

INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart,
                        be_leistungsziffer, be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl,
                        be_zuschlag, be_zahn, be_flaeche, be_id_leist_beschr, be_id_bemerk, be_bemerk,
                        be_faktorbegr_id) VALUES
  (4, 1004, '1', '2026-11-19', '2026-11-19 11:00', 0, '0010', '1', 5.62, 2.3, 1, 0, '', '', 1, 0, '', 0),
  (4, 1004, '1', '2026-11-19', '2026-11-19 11:01', 0, '1040', '1', 1.57, 2.3, 28, 0, '18-28, 38-48', '', 6, 0, '', 0),
  (4, 1004, '1', '2026-11-19', '2026-11-19 11:02', 0, '1020', '1', 2.81, 2.3, 1, 0, 'OK, UK', '', 18, 0, '', 0);
