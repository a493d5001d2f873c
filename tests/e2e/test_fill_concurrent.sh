#!/usr/bin/env bash
# Hosts that share one program folder: two and then eight tplmerge-fill at once from the
# same folder, round after round, each filling the fee invoice of another patient. The
# library writes every payment code picture as "GiroCode.bmp" beside the program; under the
# tool's lock file each run takes its own picture beside its output, so that every picture
# decodes to its own invoice's amount and reference, and the text names that picture.
# Usage: test_fill_concurrent.sh <tplmerge-fill> <libtplmerge> <pg state folder>
set -euo pipefail
tool=$1 lib=$(realpath "$2") state=$3
export LC_ALL=C
# shellcheck source=SCRIPTDIR/../support/testdb.sh
. "$(dirname "$0")/../support/testdb.sh" "$state" concurrent
# Eight patients, each with an invoice of its own amount: patient i has invoice 100 + i
# over i * 111,11 plus i cents.
psql_admin -d "$db" >/dev/null <<'SQL'
SET ROLE zantro;
INSERT INTO abrechner (ab_abk, ab_titel, ab_vorname, ab_name, ab_bic1, ab_iban1)
  VALUES ('abr1', 'Dr.', 'Anna', 'Zahn', 'GENODEF1S01', 'DE02120300000000202051');
INSERT INTO patient (pa_pat_nr, pa_name) SELECT i, 'Patient ' || i FROM generate_series(1, 8) AS i;
INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_rabatt, re_anzahlung)
  SELECT 100 + i, 'abr1', i * 111.11 + i / 100.0, 0, 0 FROM generate_series(1, 8) AS i;
SQL

work=$tmp/work
mkdir -p "$work" "$tmp/db" "$tmp/host"
work_folder "$work" "$tmp/db"
# One program folder for all runs, as on a terminal server.
cp "$tool" "$tmp/host/tplmerge-fill"
cp "$work/qxlocal.ini" "$tmp/host/qxlocal.ini"
# The invoice's number first, the picture after the table of the invoice's own text.
printf 'Rechnung #RechnNr# f\xfcr #PatName#\r\n#GiroCode#\r\n' > "$tmp/vorlage.txt"

fail=0
# Each payment code as zbarimg decodes it, without its CR.
expected_payload() {  # patient
  local i=$1 cents=$(($1 * 11111 + $1))
  local amount="$((cents / 100)).$(printf '%02d' $((cents % 100)))"
  while [ "${amount%0}" != "$amount" ]; do amount=${amount%0}; done
  amount=${amount%.}
  printf 'BCD\n002\n2\nSCT\nGENODEF1S01\nDr. Anna Zahn\nDE02120300000000202051\nEUR%s\n\n\nRe-Nr. %d, Pat-Nr. %d\n' \
    "$amount" $((100 + i)) "$i"
}
for i in 1 2 3 4 5 6 7 8; do expected_payload "$i" > "$tmp/payload.$i"; done

runs=0
for width in 2 8; do
  rounds=$((width == 2 ? 40 : 15))
  for round in $(seq "$rounds"); do
    out=$tmp/out/$width/$round
    mkdir -p "$out"
    pids=()
    for i in $(seq "$width"); do
      "$tmp/host/tplmerge-fill" --lib "$lib" --work "$work" --pat "$i" --rechn $((100 + i)) "$tmp/vorlage.txt" \
        "$out/rechnung$i.txt" 2>"$out/rechnung$i.err" &
      pids+=($!)
    done
    for i in $(seq "$width"); do
      if ! wait "${pids[$((i - 1))]}"; then
        echo "FAILED: $width at once, round $round, invoice $i: exit status not 0"; cat "$out/rechnung$i.err"; fail=1
      elif [ -s "$out/rechnung$i.err" ]; then
        echo "FAILED: $width at once, round $round, invoice $i: messages"; cat "$out/rechnung$i.err"; fail=1
      fi
      runs=$((runs + 1))
    done
  done
done

# Every text names the picture beside it, and that picture decodes to its own invoice.
bad=0
for text in "$tmp"/out/*/*/rechnung*.txt; do
  i=${text##*/rechnung}
  i=${i%.txt}
  picture=${text%.txt}-GiroCode.bmp
  if ! grep -qxF "$(printf '%s\r' "$picture")" "$text"; then
    echo "FAILED: $text does not name $picture"; bad=$((bad + 1)); continue
  fi
  if ! zbarimg --nodbus -q -Sbinary "$picture" | tr -d '\r' | cmp -s - "$tmp/payload.$i"; then
    echo "FAILED: $picture is not the payment code of invoice $((100 + i)):"
    zbarimg --nodbus -q -Sbinary "$picture" | tr -d '\r' | grep -E '^(EUR|Re-Nr)' || true
    bad=$((bad + 1))
  fi
done
if [ "$bad" = 0 ]; then echo "ok: $runs runs from one folder, each with its own picture"; else fail=1; fi
# The lock file stays, the shared picture is gone with the last run.
[ -e "$tmp/host/GiroCode.lock" ] || { echo "FAILED: no lock file beside the picture"; fail=1; }
[ ! -e "$tmp/host/GiroCode.bmp" ] || { echo "FAILED: a picture was left in the program folder"; fail=1; }
exit $fail
