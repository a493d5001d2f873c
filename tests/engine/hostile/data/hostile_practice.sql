-- The hostile practice: rows as bad as the practice database can hold them, for the test
-- that asks every placeholder name of every context of this practice.
--
-- Document numbers 1 to 8 are at once an invoice, a treatment plan, an additional plan, an
-- orthodontic plan of every patient and a laboratory slip, each number with a flavour of its
-- own:
--   1 texts: control characters, "#", "|", CR/LF, every CP1252 letter, characters CP1252
--     lacks, printf and SQL specials, long texts
--   2 NULL in every nullable column
--   3 huge amounts, counts and numbers, dates at 9999-12-31
--   4 negative amounts, counts and numbers, dates at 0001-01-01
--   5 NaN in numeric and floating columns (after a first sound row)
--   6 cut short and missing: gepl_leist and re_diagnose cut short, tooth numbers out of
--     range, references to catalogue, plan, slip and biller rows that do not exist
--   7 zero amounts and empty texts
--   8 what lies beyond the class library: infinite and far dates, infinite floats
-- Patients 1 (hostile texts), 2 (NULL), 3 (missing references, empty texts), 4 (extremes),
-- 5 (no patient row, but rows that name it) and 6 (dates the class library cannot hold).
-- Billers "abr1" (hostile), "abr2" (NULL), "" (empty key); invoices of the biller "zz9",
-- which has no row.

-- Texts of a kind, used by the rows below; dropped at the end.
CREATE FUNCTION hx(k int) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  -- control characters (the server holds no NUL)
  ctrl text := (SELECT string_agg(chr(i), '') FROM generate_series(1, 31) AS i) || chr(127);
  -- the engine's own marks, separators, line breaks, printf and SQL specials
  marken text := '#|#@tabliza#|#@novar#|#GiroCode#|#PatName#' || E'\r\n' || 'Zeile^ zwei' || E'\r' || 'drei'
               || E'\n' || '%s%d%n%-999s%%' || E'\'"\\;--' || E'\t|';
  -- every letter and sign of CP1252
  cp text := '€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ' || (SELECT string_agg(chr(i), '') FROM generate_series(160, 255) AS i);
  -- characters CP1252 lacks: Latin Extended, CJK, an emoji, C1 controls, a zero-width
  -- space, a combining mark, the replacement character
  fremd text := 'Ā ł Ő 中文 😀 ' || chr(129) || chr(141) || chr(157) || chr(8203) || 'e' || chr(769) || chr(65533);
BEGIN
  RETURN CASE k
    WHEN 1 THEN ctrl
    WHEN 2 THEN marken
    WHEN 3 THEN cp
    WHEN 4 THEN fremd
    -- long: words, one word longer than any width, every break character
    WHEN 5 THEN repeat('Wort ', 400) || repeat('Ü', 3000) || repeat('a/b-c,d.e;f:g', 100)
    WHEN 6 THEN ''
    -- blanks and tabs only
    WHEN 7 THEN '   ' || E'\t' || '  '
    -- all of the short kinds at once
    ELSE ctrl || marken || cp || fremd
  END;
END
$$;

-- One text for the (row, column) pair, so that neighbouring columns get other kinds.
CREATE FUNCTION hr(r int, c int) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT hx(((r + c) % 8) + 1)
$$;

-- The maximal texts: 100 000 characters.
CREATE FUNCTION hmax() RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT repeat(hx(8), 100000 / length(hx(8)) + 1)::varchar(100000)::text
$$;

-- ---------------------------------------------------------------------------------------
-- Settings

INSERT INTO qxsyst (section, key, value) VALUES
  ('SYSTEM', 'BegruendVZ', hx(8)),
  ('SYSTEM', 'BemerkVZ', hx(2)),
  ('SYSTEM', 'BegruendR', '1'),
  ('SYSTEM', 'PrnFuelFlaeche', '1'),
  ('SYSTEM', 'KZV_Bezirk', hx(3)),
  ('SYSTEM', 'KZV_Bezirk', NULL),
  (NULL, NULL, NULL);

-- ---------------------------------------------------------------------------------------
-- Billers

INSERT INTO abrechner VALUES
  ('abr1', hx(1), hx(2), hx(3), hx(4), hx(5), hx(8), hx(1), hx(2), hx(3), hx(4), hx(5), hx(8), hx(1), hx(2), hx(3),
   hx(4), hx(5), hx(8), 'DE' || repeat('9', 400) || hx(2), hx(4), hx(5), hx(2) || hx(3), hx(1), '', hx(3), hx(4),
   hx(5), hx(8), hx(1), hx(2), hx(3), hx(4), hx(5), 99999999999.9999, -99999999999.9999, 'NaN', 0, 2147483647),
  ('abr2', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL),
  ('', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '',
   '', '', '', '', '', 0, 0, 0, 0, -2147483648);

-- ---------------------------------------------------------------------------------------
-- What the patients name: salutations, addresses, banks, doctors, practitioners

INSERT INTO anrede VALUES (1, hx(8), hx(5), hx(2)), (2, NULL, NULL, NULL), (3, '', '', '');

INSERT INTO plz_liste VALUES (1, hx(8)), (2, NULL), (3, repeat('9', 5000));
INSERT INTO ort_liste VALUES (1, hx(5)), (2, NULL), (3, hx(4));
INSERT INTO id_adres VALUES
  (1, 1, 1, hx(2), hx(8), 'D', hx(1), hx(3), hx(4), hx(5), hx(2)),
  (2, 999, 999, hx(8), hx(8), hx(8), hx(8), hx(8), hx(8), hx(8), hx(8)),
  (3, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 3, 3, '', hx(5), hx(3), '', '', '', '', ''),
  (2147483647, 1, 3, hx(4), hx(1), '', hx(2), hx(2), hx(2), hx(2), hx(2));

INSERT INTO bank_bez VALUES (1, hx(8)), (3, NULL);
INSERT INTO bank_blz VALUES (1, hx(2)), (3, NULL);
INSERT INTO bank_kto VALUES (1, hx(5)), (3, NULL);
INSERT INTO id_bank VALUES
  (1, 1, 1, 1, 'DE' || hx(8), hx(3)),
  (2, 999, 999, 999, hx(5), hx(5)),
  (3, 3, 3, 3, NULL, NULL);

INSERT INTO hausarzt VALUES
  (1, hx(1), hx(2), hx(3), hx(4), hx(5), hx(8), hx(1), hx(2), hx(3), hx(4), hx(5)),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO ueberweiser VALUES
  (1, hx(1), hx(2), hx(3), hx(4), hx(5), hx(8), hx(1), hx(2), hx(3), hx(4), hx(5), hx(8)),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

INSERT INTO behandler VALUES ('B1', hx(8), hx(5), hx(2)), ('B2', NULL, NULL, NULL), ('', '', '', '');

-- ---------------------------------------------------------------------------------------
-- Patients

INSERT INTO patient VALUES
  (1, hx(1), hx(2), hx(3), hx(4), hx(5), '0001-01-01', hx(8), hx(1), hx(2), 1, '1', 'B1', hx(3), hx(4), hmax(), hx(2),
   1, 1, true, 1, 1, hx(8), hx(1), hx(2), hx(3), 2, '9999-12-31', hx(4), hx(5), hx(8), hx(1), 1, '0001-01-01', 2),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, '', '', '', '', '', '1899-12-30', '', '', '', 999, '', 'nobody', '', '', '', '', 999, 999, true, 999, 999, ' ',
   '', '', '', 999, NULL, '', '', '', '', 999, NULL, 999),
  (4, hx(5), hx(5), hx(5), hx(5), hx(5), '9999-12-31', hx(5), hx(5), hx(5), -2147483648, '2', '', hx(5), hx(5), hx(5),
   hx(5), 2147483647, 2, true, 2, 2, '', hx(5), hx(5), hx(5), 3, '0001-01-01', hx(8), hx(8), hx(8), hx(8), 3,
   '9999-12-31', 1),
  (6, 'Dr.', 'Fern', 'Zeit', NULL, NULL, 'infinity', NULL, NULL, NULL, 1, '3', 'B2', NULL, NULL, NULL, NULL, 3, 3,
   false, 2, 2, 'Vers', NULL, NULL, NULL, 1, '10000-01-01', 'An', NULL, NULL, NULL, 1, '0044-03-15 BC', 3);

INSERT INTO anzahlung
  SELECT p, a FROM generate_series(1, 6) AS p,
    unnest(ARRAY[99999999999.9999, -99999999999.9999, 0, NULL]::numeric[]) AS a;
INSERT INTO anzahlung VALUES (5, 'NaN');

INSERT INTO kr_schein
  SELECT p, d, k FROM generate_series(1, 6) AS p,
    (VALUES ('0001-01-01'::date, true), (NULL, NULL), ('9999-12-31', true), ('infinity', true)) AS v(d, k)
  WHERE p <> 3;

INSERT INTO kassenarten VALUES
  ('A1', 99999999999.9999, 99999999999.9999, 99999999999.9999, 99999999999.9999, 99999999999.9999, 99999999999.9999),
  ('A2', 'NaN', 'NaN', 'NaN', 'NaN', 'NaN', 'NaN'),
  ('A3', -1, 0, -0.0001, 1, 2, 3),
  ('', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO krankenkassen VALUES
  ('K1', hx(8), hx(5), hx(3), hx(4), 'A1'),
  ('123361234567', hx(2), hx(1), hx(2), hx(1), 'A3'),
  ('K2', NULL, NULL, NULL, NULL, NULL),
  ('K3', hx(4), hx(4), hx(4), hx(4), 'A2'),
  ('', '', '', '', '', 'missing');

-- Per patient: a chip card row, a NULL row, a newest member row with a 9-digit card number,
-- and for some a row whose insurer kind has NaN point values.
INSERT INTO versichertenstatus
  SELECT p, v.* FROM generate_series(1, 6) AS p, (VALUES
    ('0001-01-01'::date, '123361234567', hx(8), hx(2), '12', hx(5), 2147483647, hx(1), '9999-12-31'::date, 1, '1'),
    (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    ('2020-01-01', 'K3', '', hx(3), hx(4), hx(4), -1, 'x', '0001-01-01', 2, hx(2)),
    ('9999-12-31', 'K1', '123456789', hx(4), 'ab', hx(3), -2147483648, '', 'infinity', 1, '1')
  ) AS v
  WHERE p <> 3;

-- ---------------------------------------------------------------------------------------
-- Catalogues and texts

INSERT INTO bema_leistungen VALUES
  ('01', hx(2), 2147483647, 1, 2, hx(8), hx(3)),
  ('13b', '', -2147483648, 2, 1, hx(5), NULL),
  ('119', NULL, NULL, NULL, NULL, NULL, NULL),
  ('NEG', hx(4), -5, -1, -1, hx(4), hx(4)),
  ('BIG', hx(5), 2147483647, 10, 2, hx(5), hx(5)),
  ('DEF', '12', 0, 12, 0, '', ''),
  ('', hx(1), 1, 2147483647, 1, hx(1), hx(1));
INSERT INTO goz_leistungen VALUES
  ('0010', hx(2), '01', 1, 1, hx(8), 1),
  ('2200', '', '13b', 2, 2147483647, hx(5), 2147483647),
  ('001', '001', 'NEG', 1, 3, hx(3), -1),
  ('NUL', NULL, NULL, NULL, NULL, NULL, NULL),
  ('MAT', hx(4), 'BIG', 0, 10, hx(4), 0),
  ('DEF', hx(1), 'missing', 1, 12, hx(1), 12),
  ('', '', '', 0, 0, '', 0);
INSERT INTO bbz_leistungen VALUES
  ('B01', hx(2), '01', 1, hx(8), 1),
  ('B10', NULL, 'BIG', 2, hx(5), 10),
  ('B12', '', 'missing', NULL, NULL, 12),
  ('BNE', hx(4), 'NEG', -1, hx(4), -2147483648),
  ('BNU', NULL, NULL, NULL, NULL, NULL);
INSERT INTO bel_leistung VALUES
  ('0010', hx(2), hx(1), hx(8), hx(5), true),
  ('9330', '', '', hx(5), hx(4), false),
  ('NEM', NULL, NULL, NULL, NULL, NULL),
  ('MET', hx(3), hx(3), '', hx(3), true),
  ('', hx(1), hx(1), hx(1), hx(1), true);
INSERT INTO bel_beschr VALUES (1, hx(8)), (2, NULL), (3, hx(5)), (3, hx(2));
INSERT INTO leist_beschr VALUES (1, hx(5)), (2, NULL), (3, ''), (4, hx(8) || hx(2));

INSERT INTO bemerk_liste VALUES
  (1, hx(5) || '^ verborgen' || hx(2), true, 1),
  (2, NULL, NULL, NULL),
  (3, '', true, -32768),
  (4, '^ ' || hx(8), true, 32767),
  (5, hx(8), false, 0);

INSERT INTO faktorbegr VALUES ('J1', hx(5), 1), ('J2', NULL, NULL), ('J3', hx(8), 2147483647), ('', hx(2), 2);
INSERT INTO fbegr_liste VALUES
  (1, 1, hx(5)), (2, NULL, NULL), (3, 2147483647, hx(8)), (4, 2, ''), (5, 3, hx(2)), (0, -1, hx(4));

INSERT INTO text_kat VALUES (1, hx(8), hx(5)), (1, NULL, NULL), (2147483647, '', ''), (NULL, hx(2), hx(2));

INSERT INTO ze_plansymb VALUES ('K', 'KM'), ('B', hx(8)), ('', ''), (NULL, NULL), (hx(2), hx(5)), ('x', NULL);

INSERT INTO qm_dokum VALUES (1, '9999-12-31'), (2, NULL), (3, '0001-01-01'), (8, 'infinity'),
  (-1, '-infinity'), (2147483647, '5874897-12-31');

-- ---------------------------------------------------------------------------------------
-- Invoices: each flavour for the biller abr1, some also for abr2, "" and zz9 (no biller row)

INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, re_anzahlung,
                      re_datum, re_zahlungsziel, re_behandl_beginn, re_behandl_ende, re_mahn_dat1, re_mahn_dat2,
                      re_mahn_dat3, re_mahn_dat4, re_plan_nr, re_rechn_art, re_raten, re_mwst, re_datum01,
                      re_datumae1, re_diagnose, re_kfo_kz)
  SELECT v.nr, a.abk, v.betrag, v.betrag, v.betrag, v.betrag, v.anzahlung, v.d1, v.d2, v.d1, v.d2, v.d1, v.d2, v.d1,
         v.d2, v.plan, v.art, v.txt, v.txt, v.d1, v.d2, v.diag, v.kz
  FROM (VALUES
    (1, 123.45, 0.01, '2000-01-01'::date, '2030-12-31'::date, 1, 2, hx(8), hx(8) || hx(5), hx(2)),
    (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (3, 99999999999.9999, 99999999999.9999, '9999-12-31', '9999-12-31', 2147483647, 2147483647,
       repeat('9', 5000), repeat('9', 72), repeat('9', 400)),
    (4, -99999999999.9999, -99999999999.9999, '0001-01-01', '0001-01-01', -1, -1, '-1', repeat('-', 72), '-'),
    (5, 'NaN', 'NaN', '2020-01-01', '2020-12-31', 5, 2, 'NaN', 'NaN', 'NaN'),
    (6, 10, 5, '2020-01-01', '2019-01-01', 9999, 2, 'x', 'K', 'K'),
    (7, 0, 0, '1899-12-30', '1899-12-30', 0, 0, '', '', ''),
    (8, 1, 1, 'infinity', '-infinity', 8, 2, hx(4), repeat('ü', 31), hx(1))
  ) AS v(nr, betrag, anzahlung, d1, d2, plan, art, txt, diag, kz),
  (VALUES ('abr1'), ('abr2'), (''), ('zz9')) AS a(abk)
  WHERE a.abk = 'abr1' OR v.nr IN (1, 2, 3, 6);

-- Treatment rows of every invoice, for every patient; the biller is the fourth character of
-- its abbreviation ("1" for abr1 and "2" for abr2, "" for the empty one, "9" for zz9).
CREATE FUNCTION hbe(nr int) RETURNS TABLE (art int, ziffer text, kat text, einfach numeric, faktor numeric,
                                         anzahl int, zuschlag numeric, zahn text, datum date, uhr timestamp,
                                         beschr int, bemerk_id int, bemerk text, begr int, flaeche text)
LANGUAGE sql IMMUTABLE AS $$
  SELECT art, ziffer, kat, einfach, faktor, anzahl, zuschlag, zahn, datum, uhr, beschr, bemerk_id, bemerk, begr, flaeche
  FROM (VALUES
    -- texts
    (1, 0, '0010', '1', 12.34, 2.3, 1, 0.5, hx(8), '2000-01-01'::date, '2000-01-01 10:00'::timestamp, 1, 1, '#B', 1, hx(2)),
    (1, 1, '13b', '0', -7.5, 1, 2, 0, '11,12,13,14,15,16,17,18,21,22,23,24,25,26,27,28', '2000-01-01', NULL, 4, 4, '#-', 3, hx(5)),
    (1, 2, 'B01', '2', 3.3, 3.5, 1, NULL, hx(5), '2000-01-02', NULL, 1, 5, hx(2), 5, ''),
    (1, 3, 'KFO', '1', 1, 1, 1, 0, '', '2000-01-02', NULL, 1, 1, '', 1, ''),
    (1, 3, '001', '1', 10, 2.3, 1, 0, '11', '2011-12-31', NULL, 4, 1, '', 4, hx(3)),
    (1, 12, 'DEF', '1', 5, 2.3, 1, 0, hx(4), '2000-01-03', NULL, 1, 1, '', 1, ''),
    (1, 0, '', '0', 0, 0, 0, 0, hx(2), '2000-01-03', NULL, 1, 1, '', 1, ''),
    (1, 9, '0010', '2', 20, 1, 3, 0, hx(8), '2000-01-04', NULL, 1, 1, hx(2), 1, ''),
    (1, 10, 'MAT', '1', 1.1, 1, 1, 0, hx(2), '2000-01-04', NULL, 4, 4, '', 0, ''),
    (1, 310, '9330', '3', 4.4, 1, 2, 0, hx(3), '2000-01-05', NULL, 1, 1, '', 0, ''),
    (1, 8, 'MET', '9', 2.2, 1, 1, 0, hx(1), '2000-01-05', NULL, 4, 1, '', 0, ''),
    (1, 5, '0010', '0', 1, 1, 1, 0, 'ident_fb', '2000-01-06', NULL, 1, 1, '#B', 1, ''),
    (1, 0, 'ident_fb', '1', 1, 1, 1, 0, '', '2000-01-06', NULL, 1, 1, '', 1, ''),
    -- NULL
    (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (2, 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (2, 0, 'BNU', '2', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    -- huge: a sound large row, then one whose product leaves every range
    (3, 0, '0010', '1', 9999999.9999, 99.9999, 1000, 99999.9999, repeat('1', 5000), '9999-12-31', '9999-12-31 23:59:59.999', 2147483647, 2147483647, '', 2147483647, repeat('x', 5000)),
    (3, 2147483647, '2200', '1', 99999999999.9999, 99999999999.9999, 2147483647, 99999999999.9999, '', '9999-12-31', NULL, 1, 1, '', 1, ''),
    (3, 9, 'BIG', '0', 99999999999.9999, 99999999999.9999, 2147483647, 0, '', '9999-12-31', NULL, 1, 1, '', 1, ''),
    -- negative
    (4, -1, '13b', '0', -12.5, -2.3, -1, -1, '-1', '0001-01-01', '0001-01-01 00:00', -1, -1, '', -1, '-'),
    (4, -2147483648, 'NEG', '1', -99999999999.9999, -99999999999.9999, -2147483648, -99999999999.9999, '', '0001-01-01', NULL, -2147483648, -2147483648, '', -2147483648, ''),
    (4, -9, 'B10', '2', -1, 1, -3, 0, '', '0001-01-01', NULL, 1, 1, '', 1, ''),
    -- NaN after a sound row
    (5, 0, '0010', '1', 10, 2.3, 1, 0, '11', '2020-01-01', NULL, 1, 1, '#B', 1, ''),
    (5, 0, '2200', '1', 'NaN', 'NaN', 1, 'NaN', '12', '2020-01-02', NULL, 1, 1, '', 1, ''),
    (5, 9, '0010', '1', 10, 'NaN', 1, 0, '', '2020-01-03', NULL, 1, 1, '', 1, ''),
    -- cut short and missing: numbers no catalogue knows, texts and remarks that do not exist,
    -- teeth out of range, a kind no table knows
    (6, 0, 'FEHLT', '1', 10, 2.3, 1, 0, '99,0,-5,100,2147483648', '2020-01-01', NULL, 9999, 9999, '', 9999, 'm'),
    (6, 99, 'FEHLT', '0', 10, 2.3, 1, 0, '', '2020-01-01', NULL, 9999, 9999, '', 9999, ''),
    (6, 3, 'FEHLT', '2', 10, 2.3, 1, 0, ',,,,', '2020-01-01', NULL, 9999, 9999, '#B', 9999, ''),
    (6, 11, 'NUL', '1', 10, 2.3, 1, 0, '  ', '2020-01-01', NULL, 2, 2, '', 2, ''),
    -- zero
    (7, 0, '', '', 0, 0, 0, 0, '', '1899-12-30', '1899-12-30 00:00', 0, 0, '', 0, ''),
    (7, 9, '', '', 0, 0, 0, 0, '', '1899-12-30', NULL, 3, 3, '', 4, ''),
    -- beyond the class library
    (8, 0, '0010', '1', 1, 1, 1, 0, '11', '2000-01-01', NULL, 1, 1, '', 1, ''),
    (8, 0, '0010', '1', 1, 1, 1, 0, '11', 'infinity', 'infinity', 1, 1, '#B', 1, ''),
    (8, 9, '0010', '1', 1, 1, 1, 0, '11', '5874897-12-31', '-infinity', 1, 1, '', 1, '')
  ) AS r(nr, art, ziffer, kat, einfach, faktor, anzahl, zuschlag, zahn, datum, uhr, beschr, bemerk_id, bemerk, begr,
         flaeche)
  WHERE r.nr = hbe.nr
$$;

INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart,
                        be_leistungsziffer, be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl,
                        be_zuschlag, be_zahn, be_flaeche, be_id_leist_beschr, be_id_bemerk, be_bemerk,
                        be_faktorbegr_id, be_behandler_abk, be_benutzer_abk, be_kuerzel, be_sitzungs_nr, be_material,
                        be_kas_gruppe, be_charge, be_plan_nr, be_fehler_nr, be_notfall, be_abgerechnet)
  SELECT p, n, a, b.datum, b.uhr, b.art, b.ziffer, b.kat, b.einfach, b.faktor, b.anzahl, b.zuschlag, b.zahn,
         b.flaeche, b.beschr, b.bemerk_id, b.bemerk, b.begr, 'B1', hx(2), hx(3), hx(4), hx(5), hx(8), hx(1), n,
         -32768, NULL, NULL
  FROM generate_series(1, 6) AS p, generate_series(1, 8) AS n, hbe(n) AS b, (VALUES ('1'), ('2'), (''), ('9')) AS x(a)
  WHERE a = '1' OR n IN (1, 2, 3, 6);

-- ---------------------------------------------------------------------------------------
-- Treatment plans, additional plans and their findings

INSERT INTO ze_plan VALUES
  (1, 'x', 123.45, 1, 11, true, 1.2345, 10, 20, 1, 2, 33.3, 50, 1, 1, hx(8), 'B1', hx(2), hx(1), hx(2), hx(3), hx(4),
   '2000-01-01', '2000-02-01', hx(5), hx(8), 19, '2'),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 'x', 99999999999.9999, 3, 13, true, 99999999999.9999, 99999999999.9999, 99999999999.9999, 99999999999.9999,
   99999999999.9999, 99999999999.9999, 2147483647, 2147483647, 2147483647, repeat('9', 5000), 'B2', repeat('9', 400),
   '', '', '', '', '9999-12-31', '9999-12-31', '', '', 99999999999.9999, '2'),
  (4, 'x', -1, 4, 14, false, -1, -99999999999.9999, -99999999999.9999, -1, -1, -99999999999.9999, -2147483648,
   -2147483648, -1, '-', '', '-1', '-', '-', '-', '-', '0001-01-01', '0001-01-01', '-', '-', -19, '1'),
  (5, 'x', 'NaN', 5, 15, NULL, 'NaN', 'NaN', 'NaN', 'NaN', 'NaN', 'NaN', 5, 5, 5, 'NaN', 'B1', 'NaN', 'NaN', 'NaN',
   'NaN', 'NaN', '2020-01-01', NULL, 'NaN', 'NaN', 'NaN', '2'),
  (6, '', 10, 9999, 9998, false, 1, 1, 1, 1, 1, 1, 1, 1, 1, '', 'nobody', '', '', '', '', '', '2020-01-01', NULL, '',
   '', 1, '3'),
  (7, '', 0, 0, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', '', '', '', '', '', '', '1899-12-30', '1899-12-30', '', '', 0,
   ''),
  (8, 'x', 1, 8, 18, true, 1, 1, 1, 1, 1, 1, 1, 1, 1, hx(4), 'B1', hx(4), hx(4), '', '', '', 'infinity',
   '5874897-12-31', '', '', 1, '2');

CREATE FUNCTION hpl(nr int) RETURNS TABLE (zaehler int, zahn text, ziffer text, kat text, punkte numeric,
                                         anzahl float8, faktor numeric, begr text, fakult bool, datum date,
                                         beschr int, zuschlag numeric)
LANGUAGE sql IMMUTABLE AS $$
  SELECT z, zahn, ziffer, kat, punkte, anzahl, faktor, begr, fakult, datum, beschr, zuschlag FROM (VALUES
    (1, 1, hx(8), '0010', '1', 12.34, 1::float8, 2.3, 'J1', true, '2000-01-01'::date, 1, 0.5),
    (1, 2, '11,12,13,14,15,16,17,18,21,22,23,24,25,26,27,28', '13b', '0', -7.5, 2, 3.6, '~1', false, '2000-01-01', 4, 0),
    (1, 3, hx(5), 'B01', '2', 3.3, 1, 1.8, '~' || hx(2), NULL, '2000-01-02', 1, NULL),
    (1, 4, '', 'MAT', '1', 1.1, 3, 1, '~', true, '2000-01-03', 2, 0),
    (1, 5, hx(2), 'B10', '2', 2.2, 1, 1, hx(2), false, '2000-01-03', 3, 0),
    (1, 6, hx(3), 'DEF', '1', 5, 1, 2.3, 'J3', true, '2000-01-04', 1, 0),
    (1, 7, hx(4), '0010', '3', 5, 1, 2.3, '~3', true, '2000-01-04', 1, 0),
    (1, 8, hx(1), 'missing', '5', 5, 1, 2.3, '~5', false, '2000-01-04', 4, 0),
    (1, 9, hx(1), 'NUL', NULL, 5, 1, 2.3, '~0', false, '2000-01-04', 1, 0),
    (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (3, 1, repeat('1', 5000), '0010', '1', 9999999.9999, 1000, 99.9999, 'J1', true, '9999-12-31', 2147483647, 99999.9999),
    (3, 2, '', '2200', '1', 99999999999.9999, 1e308, 99999999999.9999, '~2147483647', true, '9999-12-31', 1, 99999999999.9999),
    (4, -2147483648, '-1', '13b', '0', -12.5, -1, -2.3, '~-1', false, '0001-01-01', -1, -1),
    (4, -1, '', 'NEG', '1', -99999999999.9999, -1e308, -99999999999.9999, '~-2147483648', true, '0001-01-01', -2147483648, -99999999999.9999),
    (5, 1, '11', '0010', '1', 10, 1, 2.3, 'J1', true, '2020-01-01', 1, 0),
    (5, 2, '12', '2200', '1', 'NaN', 'NaN', 'NaN', '', true, '2020-01-02', 1, 'NaN'),
    (6, 1, '99,0,-5,100', 'FEHLT', '1', 10, 1, 2.3, 'FEHLT', true, '2020-01-01', 9999, 0),
    (6, 2, '', 'FEHLT', '0', 10, 1, 2.3, '~9999', false, '2020-01-01', 9999, 0),
    (6, 3, ',,,', 'FEHLT', '3', 10, 1, 2.3, '~abc', true, '2020-01-01', 9999, 0),
    (7, 0, '', '', '', 0, 0, 0, '', false, '1899-12-30', 0, 0),
    (8, 1, '11', '0010', '1', 1, 'Infinity', 1, '', true, 'infinity', 1, 0),
    (8, 2, '11', '0010', '1', 1, '-Infinity', 1, '', true, '-infinity', 1, 0)
  ) AS r(nr, z, zahn, ziffer, kat, punkte, anzahl, faktor, begr, fakult, datum, beschr, zuschlag)
  WHERE r.nr = hpl.nr
$$;

INSERT INTO zepleist (plan_nr, zaehler, zahn, ziffer, v_n, pnkt_satz, anzahl, katalog, fakt_begr, faktor, fakult)
  SELECT n, p.zaehler, p.zahn, p.ziffer, p.fakult, p.punkte, p.anzahl, p.kat, p.begr, p.faktor, p.fakult
  FROM generate_series(1, 8) AS n, hpl(n) AS p;

INSERT INTO f_plan VALUES
  (1, 1, '2000-01-01', 10, 20, hx(8), 'B1', 1, 1),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 3, '9999-12-31', 99999999999.9999, 99999999999.9999, repeat('9', 5000), 'B2', 3, 2147483647),
  (4, 4, '0001-01-01', -99999999999.9999, -99999999999.9999, '-', '', -1, -2147483648),
  (5, 5, NULL, 'NaN', 'NaN', 'NaN', 'B1', 5, 3),
  (6, 9999, NULL, 1, 1, '', 'nobody', 9999, 99),
  (7, 0, '1899-12-30', 0, 0, '', '', 0, 0),
  (8, 8, 'infinity', 1, 1, hx(4), 'B1', 8, 2),
  (11, 1, '2000-01-01', 0, 0, hx(5), 'B1', 1, 3),
  (13, 3, '9999-12-31', 99999999999.9999, 1, '', '', 3, 1),
  (14, 4, '0001-01-01', -1, -1, '', '', 4, 1),
  (15, 5, NULL, 'NaN', 0, '', '', 5, 1),
  (18, 8, '-infinity', 1, 1, '', '', 8, 1);

INSERT INTO f_pleist (plan_nr, zaehler, katalog, ziffer, pnkt_satz, faktor, anzahl, zahn, fakt_begr, fakult, datum,
                      id_beschr, zuschlag)
  -- The count is money-typed here: the infinities become the largest counts it holds.
  SELECT n, p.zaehler, p.kat, p.ziffer, p.punkte, p.faktor,
         CASE WHEN p.anzahl = 'NaN' THEN 'NaN'::numeric WHEN p.anzahl > 1e11 THEN 99999999999.9999
              WHEN p.anzahl < -1e11 THEN -99999999999.9999 ELSE p.anzahl::numeric END,
         p.zahn, p.begr, p.fakult, p.datum, p.beschr, p.zuschlag
  FROM (SELECT n FROM generate_series(1, 18) AS n WHERE n <= 8 OR n IN (11, 13, 14, 15, 18)) AS g,
       hpl(CASE WHEN n > 10 THEN n - 10 ELSE n END) AS p;

-- Findings: teeth in and out of the chart, symbols with and without a code.
CREATE FUNCTION hbf() RETURNS TABLE (zahn text, befund text, leistung text, tp text) LANGUAGE sql IMMUTABLE AS $$
  VALUES ('11', 'wsa', 'K', 'B'), ('18', 'fi', 'B', 'K'), ('48', 'nb', '', NULL), ('28', hx(8), hx(2), hx(2)),
         ('31', hx(5), 'x', 'x'), ('0', 'k', 'K', 'K'), ('-1', 'k', 'K', 'K'), ('49', 'k', 'K', 'K'),
         ('99', 'k', 'K', 'K'), ('2147483647', 'k', 'K', 'K'), ('19', 'k', 'K', 'K'), (' 21', 'k', 'K', 'K'),
         (NULL, NULL, NULL, NULL), ('', '', '', ''), ('38', NULL, NULL, NULL)
$$;
INSERT INTO zebefund SELECT n, b.* FROM generate_series(1, 8) AS n, hbf() AS b WHERE n NOT IN (2, 7);
INSERT INTO f_befund SELECT n, b.* FROM generate_series(1, 8) AS n, hbf() AS b WHERE n NOT IN (2, 7);
-- Tooth numbers that are no numbers at all, for the plans of flavour 6.
INSERT INTO zebefund VALUES (6, 'abc', 'k', 'K', 'K'), (6, '2147483648', 'k', 'K', 'K');
INSERT INTO f_befund VALUES (6, '1x', 'k', 'K', 'K');

-- ---------------------------------------------------------------------------------------
-- Orthodontic plans of every patient

-- The planned items of gepl_leist: teeth (23 characters), number (8), count (3), factor
-- (6), single amount, justification (8), each item ended by "@".
CREATE FUNCTION hkfo(nr int) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE nr
    WHEN 1 THEN rpad('11,12,13', 23) || rpad('0010', 8) || '  1' || rpad('2,3', 6) || '12,34' || rpad('J1', 8) || '@'
             || rpad(hx(1), 23) || rpad(hx(3), 8) || '  2' || rpad('1,0', 6) || '1,00' || rpad(hx(2), 8) || '@'
             || rpad('', 23) || rpad('2200', 8) || ' -1' || rpad('1', 6) || '5' || rpad('J3', 8) || '@'
    WHEN 2 THEN NULL
    WHEN 3 THEN rpad(repeat('1', 30), 23) || rpad('0010', 8) || '999' || '999999' || '99999999999,9999' || rpad('J1', 8) || '@'
    WHEN 4 THEN rpad('-1', 23) || rpad('13b', 8) || ' -9' || rpad('-2,3', 6) || '-12,50' || rpad('J2', 8) || '@'
    WHEN 5 THEN rpad('11', 23) || rpad('0010', 8) || '  1' || rpad('NaN', 6) || 'NaN' || rpad('J1', 8) || '@'
    -- cut short: items of every length below a whole one, an item cut in its amount, and a
    -- last item without its "@"
    WHEN 6 THEN '1@' || '@' || '@@' || rpad('11', 23) || '@' || rpad('11', 23) || '0010' || '@'
             || rpad('11', 23) || rpad('0010', 8) || '  1' || '@' || rpad('11', 23) || rpad('0010', 8) || '  1' || '2,3'
             || '@' || rpad('11', 23) || rpad('0010', 8) || '  1' || rpad('2,3', 6) || '1' || '@'
             || rpad('11', 23) || rpad('0010', 8) || '  1' || rpad('2,3', 6) || '12,34' || 'J1@'
             || rpad('11', 23) || rpad('0010', 8) || '  1' || rpad('2,3', 6) || '12,3'
    WHEN 7 THEN ''
    ELSE repeat(rpad('11', 23) || rpad('0010', 8) || '  1' || rpad('2,3', 6) || '1,00' || rpad('J1', 8) || '@', 12)
  END
$$;

INSERT INTO kfo_plan
  SELECT p, n, v.*
  FROM generate_series(1, 6) AS p, generate_series(1, 8) AS n, LATERAL (VALUES (
    CASE n WHEN 3 THEN '9999-12-31'::date WHEN 4 THEN '0001-01-01' WHEN 8 THEN 'infinity' WHEN 2 THEN NULL
           ELSE '2020-01-01' END,
    CASE n WHEN 6 THEN 9999 WHEN 2 THEN NULL ELSE n END,
    CASE n WHEN 2 THEN NULL WHEN 1 THEN hx(8) WHEN 8 THEN hmax() ELSE hx(5) END,
    CASE n WHEN 2 THEN NULL ELSE hr(p, n) END,
    CASE n WHEN 2 THEN NULL ELSE hr(p, n + 1) END,
    CASE n WHEN 2 THEN NULL ELSE hr(p, n + 2) END,
    CASE n WHEN 2 THEN NULL ELSE hr(p, n + 3) END,
    hkfo(n),
    CASE n WHEN 1 THEN '123451234512345' WHEN 2 THEN NULL WHEN 3 THEN repeat('9', 400) WHEN 4 THEN '-1-1-1'
           WHEN 6 THEN '12345123' WHEN 7 THEN '' ELSE hx(8) END,
    CASE n WHEN 1 THEN 'ABC' WHEN 2 THEN NULL WHEN 6 THEN 'A' WHEN 7 THEN '' ELSE hx(2) END,
    CASE n WHEN 1 THEN 100::numeric WHEN 2 THEN NULL WHEN 3 THEN 99999999999.9999 WHEN 4 THEN -99999999999.9999
           WHEN 5 THEN 'NaN' ELSE 0 END,
    CASE n WHEN 2 THEN NULL WHEN 3 THEN 2147483647 WHEN 4 THEN -2147483648 ELSE n END,
    CASE n WHEN 2 THEN NULL WHEN 3 THEN 2147483647 WHEN 4 THEN -2147483648 ELSE 80 END,
    CASE n WHEN 2 THEN NULL ELSE hr(p, n + 4) END
  )) AS v;

INSERT INTO par_plan VALUES (1, 3, '9999-12-31'), (3, 3, NULL), (4, 3, '0001-01-01'), (1, 8, 'infinity');
INSERT INTO kfb VALUES (1, 5, '9999-12-31'), (2, 5, NULL), (5, 5, '0001-01-01'), (6, 8, 'infinity');

-- ---------------------------------------------------------------------------------------
-- Laboratory slips and their positions

INSERT INTO lab_mat_beleg VALUES
  (1, 1, 1, 1, 10, hx(8), hx(5), hx(2), hx(4)),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 2, 3, 1, 2147483647, repeat('9', 5000), '', '', ''),
  (4, 3, 4, 4, -2147483648, '-', '-', '-', '-'),
  (5, 4, 5, 5, 5, 'NaN', 'NaN', 'NaN', 'NaN'),
  (6, 99, 9999, 9999, 0, '', '', '', ''),
  (7, 0, 0, 0, 0, '', '', '', ''),
  (8, 1, 8, 6, 1, hmax(), hx(4), hx(4), hx(4));

CREATE FUNCTION hlml(nr int) RETURNS TABLE (datum date, labor int, ziffer text, zaehler int, erbracht bool,
                                          einzel numeric, anzahl numeric, beschr int, typ int, mwst numeric,
                                          notiz text, zahn text, charge text, herstel text, ce text, haltbar date)
LANGUAGE sql IMMUTABLE AS $$
  SELECT d, l, z, c, e, b, a, i, t, m, nt, zn, ch, h, ce, hb FROM (VALUES
    (1, '2000-01-01'::date, 1, '0010', 1, true, 12.34, 1::numeric, 1, 1, 19::numeric, hx(8), hx(8), hx(5), hx(2), hx(3), '2030-01-01'::date),
    (1, '2000-01-02', 1, 'MET', 2, true, 3.33, 2, 3, 3, 7, hx(2), hx(5), hx(8) || hx(5), hx(4), '', NULL),
    (1, '2000-01-03', 2, '9330', 3, false, 1.11, 3, 1, 2, 19.99, hx(3), '', '', '', '', '9999-12-31'),
    (1, '2000-01-04', 3, 'NEM', 4, true, 1, 1, 2, 0, 0, '', '11', 'NEM', '', '', '0001-01-01'),
    (1, '2000-01-05', 4, 'missing', 5, true, 2, 1, 9999, -1, 16, hx(1), hx(2), hx(1), hx(1), hx(1), NULL),
    (1, '2000-01-06', 99, '', 6, NULL, 2, 1, NULL, 99, 5, '', '', '', '', '', NULL),
    (1, '2000-01-06', 0, 'MET', 7, true, 2, 1, 2, 3, 7, '', '', '', '', '', NULL),
    (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (3, '9999-12-31', 1, '0010', 1, true, 99999999999.9999, 99999999999.9999, 2147483647, 1, 99999999999.9999, repeat('9', 5000), repeat('1', 5000), repeat('C', 5000), repeat('H', 400), repeat('E', 400), '9999-12-31'),
    (3, '9999-12-31', 1, 'MET', 2, true, 1, 1, 1, 3, 19, '', '', '', '', '', '9999-12-31'),
    (4, '0001-01-01', 1, '0010', 1, true, -99999999999.9999, -1, -1, -1, -19, '-', '-1', '-', '-', '-', '0001-01-01'),
    (4, '0001-01-01', -2147483648, 'MET', -2147483648, true, -1, -99999999999.9999, -2147483648, -2147483648, -99999999999.9999, '', '', '', '', '', '0001-01-01'),
    (5, '2020-01-01', 1, '0010', 1, true, 10, 1, 1, 1, 19, '', '11', 'C', '', '', NULL),
    (5, '2020-01-02', 1, 'MET', 2, true, 'NaN', 'NaN', 1, 3, 'NaN', '', '', '', '', '', NULL),
    (6, '2020-01-01', 1, 'FEHLT', 1, true, 10, 1, 9999, 3, 19, '', '99,0,-5', '', '', '', NULL),
    (6, '2020-01-01', 7, 'FEHLT', 2, true, 10, 1, 9999, 7, 19, '', '', '', '', '', NULL),
    (7, '1899-12-30', 1, '', 0, false, 0, 0, 0, 0, 0, '', '', '', '', '', '1899-12-30'),
    (8, 'infinity', 1, '0010', 1, true, 1, 1, 1, 3, 19, '', '', '', '', '', 'infinity'),
    (8, '2000-01-01', 1, 'MET', 2, true, 1, 1, 1, 3, 19, '', '', '', '', '', '-infinity')
  ) AS r(nr, d, l, z, c, e, b, a, i, t, m, nt, zn, ch, h, ce, hb)
  WHERE r.nr = hlml.nr
$$;

INSERT INTO lab_mat_leistung
  SELECT n, p.datum, p.labor, p.ziffer, p.zaehler, p.erbracht, p.einzel, p.anzahl, p.beschr, p.typ, p.mwst, p.notiz,
         p.zahn, p.charge, p.herstel, p.ce, p.haltbar
  FROM generate_series(1, 8) AS n, hlml(n) AS p;

DROP FUNCTION hlml(int);
DROP FUNCTION hkfo(int);
DROP FUNCTION hbf();
DROP FUNCTION hpl(int);
DROP FUNCTION hbe(int);
DROP FUNCTION hmax();
DROP FUNCTION hr(int, int);
DROP FUNCTION hx(int);
