#!/usr/bin/env bash
# Runs the demo (demo/run.sh) against the test server and checks what it promises: every
# placeholder of every sample template answered, the payment code picture beside the
# invoice with the invoice's amount, and the example host's report of what was not
# answered.
# Usage: test_demo.sh <tplmerge-fill> <libtplmerge.so> <pg state folder> <output folder>
set -euo pipefail
tool=$1 lib=$2 state=$3 out=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
db=demo_test_$$
# shellcheck disable=SC1091
. "$state/env"
cleanup() {
  "$PG_BIN/psql" -X -q -h "$PG_SOCKET_DIR" -p "$PG_PORT" -U postgres -d postgres \
    -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
}
trap cleanup EXIT

fail=0
if bash "$root/demo/run.sh" --tool "$tool" --lib "$lib" --state "$state" --out "$out" --db "$db" --quiet \
    >"$out.stdout" 2>"$out.stderr"; then
  echo "ok: every placeholder of every template answered"
else
  echo "FAILED: the demo"; cat "$out.stdout" "$out.stderr"; fail=1
fi
# One count line per template, each with as many answers as names asked and none empty.
for t in "$root"/demo/templates/*.txt; do
  name=$(basename "$t" .txt)
  if ! grep -Eq "^$name +([0-9]+) +\\1 +0\$" "$out.stdout"; then
    echo "FAILED: no complete count for $name"; fail=1
  fi
done

# The payment code: beside the invoice, named after it, holding the invoice's amount.
bild=$out/rechnung-GiroCode.bmp
if [ ! -s "$bild" ]; then
  echo "FAILED: no payment code picture $bild"; fail=1
elif ! grep -qF "$bild" "$out/rechnung.txt"; then
  echo "FAILED: the invoice does not name its payment code picture"; fail=1
elif command -v zbarimg >/dev/null; then
  if zbarimg --nodbus -q -Sbinary "$bild" | tr -d '\r' | grep -qx 'EUR501.78'; then
    echo "ok: payment code of the invoice"
  else
    echo "FAILED: payment code without the invoice amount"; fail=1
  fi
fi

# The report names what was answered empty and counts it beside what was not answered;
# the name not answered fails the run.
export PGPASSWORD=$PG_PASSWORD
printf '#PatName# #Unbekannt# #PatTitel#\r\n' > "$out/report.txt"
status=0
"$out/host/tplmerge-fill" --lib "$lib" --work "$out/work" --pat 1 --report "$out/report.txt" "$out/report.out" \
  2>"$out/report.err" || status=$?
[ "$status" = 1 ] || { echo "FAILED: tplmerge-fill --report exited with $status, not 1"; fail=1; }
grep -qF '#Unbekannt#' "$out/report.out" || { echo "FAILED: the report's text was not written"; fail=1; }
for want in 'tplmerge-fill: unknown placeholder or failure (see the message above): #Unbekannt#' \
            'tplmerge-fill: answered empty: #PatTitel#' \
            'tplmerge-fill: 3 placeholders asked, 2 answered, 1 of them empty'; do
  grep -qxF "$want" "$out/report.err" || { echo "FAILED: no '$want' in:"; cat "$out/report.err"; fail=1; }
done
[ "$fail" = 0 ] && echo "ok: report"
exit "$fail"
