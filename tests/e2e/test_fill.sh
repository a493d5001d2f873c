#!/usr/bin/env bash
# The example host tplmerge-fill against the test server: which parts of a template it
# takes for placeholders, how it puts the answers in, and its failures.
# Usage: test_fill.sh <tplmerge-fill> <libtplmerge.so> <pg state folder>
set -euo pipefail
tool=$1 lib=$2 state=$3
# shellcheck disable=SC1091
. "$state/env"
tmp=$(mktemp -d /tmp/tplmerge-fill-test.XXXXXX)
db=fill_$$_$RANDOM
psql_admin() { "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_SOCKET_DIR" -p "$PG_PORT" -U postgres -d postgres "$@"; }
cleanup() {
  psql_admin -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
psql_admin -c "CREATE DATABASE $db TEMPLATE practice_template OWNER zantro" >/dev/null

fail=0
check() {  # name, expected file, actual file
  if cmp -s "$2" "$3"; then echo "ok: $1"; else
    echo "FAILED: $1"; echo "expected:"; od -c "$2" | head -40; echo "actual:"; od -c "$3" | head -40; fail=1
  fi
}

work=$tmp/work
mkdir -p "$work" "$tmp/db" "$tmp/tpl/KOPF" "$tmp/tpl/FUSS"
printf '[DB_PATH]\r\nSyst_INI=%s\r\nDatenBank=%s\r\nRohtexte=%s\r\nHost=127.0.0.1\r\n' "$work" "$tmp/db" "$tmp/tpl" > "$work/qxlocal.ini"
printf '[DatenBank]\r\nAlias=%s\r\nPort=%s\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n' "$db" "$PG_PORT" > "$work/qxsyst.ini"
printf 'x' > "$tmp/tpl/KOPF/Brief.rtf"
printf 'x' > "$tmp/tpl/FUSS/Ende.txt"

# Header and footer run to the end of their line; a simple name ends at its second "#"; a
# "#" that opens no name is text; a name may hold CP1252 letters and "<", ">".
printf 'A #KOPF#Brief\r\n#Unbekannt# bleibt, ## und # allein\r\n#<Zahn>#|#\xdcber_1#|#a b#\r\n#DUPLIKAT#x\r\n#BILD#  <a b.bmp> \r\n#KOPF_BILD#\r\n#FUSS#Ende\r\n#Unbekannt#' > "$tmp/vorlage.txt"
{
  printf 'A %s\r\n\r\n' "$tmp/tpl/KOPF/Brief.rtf"
  printf '#Unbekannt# bleibt, ## und # allein\r\n#<Zahn>#|#\xdcber_1#|#a b#\r\n'
  printf '\r\nx\r\n'
  printf 'a b.bmp\r\n\r\n'
  printf '\r\n'
  printf '%s\r\n\r\n' "$tmp/tpl/FUSS/Ende.txt"
  printf '#Unbekannt#'
} > "$tmp/erwartet.txt"

export PGPASSWORD=$PG_PASSWORD
"$tool" --lib "$lib" --work "$work" --pat 0 --abr abr1 "$tmp/vorlage.txt" "$tmp/ergebnis.txt" 2>"$tmp/stderr.txt" \
  || { echo "FAILED: tplmerge-fill exited with $?"; cat "$tmp/stderr.txt"; fail=1; }
check "filled template" "$tmp/erwartet.txt" "$tmp/ergebnis.txt"
# Without an output file the text goes to standard output.
"$tool" --lib "$lib" --work "$work" "$tmp/vorlage.txt" > "$tmp/stdout.txt" 2>/dev/null || fail=1
check "standard output" "$tmp/erwartet.txt" "$tmp/stdout.txt"
# A template without placeholders comes back unchanged.
printf 'kein Platzhalter\r\n# ## #\r\n' > "$tmp/leer.txt"
"$tool" --lib "$lib" --work "$work" "$tmp/leer.txt" "$tmp/leer.out" 2>/dev/null || fail=1
check "no placeholders" "$tmp/leer.txt" "$tmp/leer.out"

# Many long marker lines, whose answers together are far longer than the host's buffer:
# asked for in portions, every one goes in.
awk 'BEGIN { x = sprintf("%2990s", ""); gsub(/ /, "x", x); for (i = 0; i < 3000; i++) printf "#KOPF_BILD#%s%d\r\n", x, i }' \
  > "$tmp/lang.txt"
awk 'BEGIN { x = sprintf("%2990s", ""); gsub(/ /, "x", x); for (i = 0; i < 3000; i++) printf "%s%d\r\n\r\n", x, i }' \
  > "$tmp/lang.erwartet"
"$tool" --lib "$lib" --work "$work" "$tmp/lang.txt" "$tmp/lang.out" 2>"$tmp/lang.err" \
  || { echo "FAILED: long marker lines: exit $?"; head -c 2000 "$tmp/lang.err"; fail=1; }
check "long marker lines" "$tmp/lang.erwartet" "$tmp/lang.out"

expect_failure() {  # name, expected text on standard error, command...
  local name=$1 want=$2
  shift 2
  if "$@" >/dev/null 2>"$tmp/err.txt"; then echo "FAILED: $name succeeded"; fail=1; return; fi
  if grep -qF -- "$want" "$tmp/err.txt"; then echo "ok: $name"; else
    echo "FAILED: $name: no '$want' in:"; cat "$tmp/err.txt"; fail=1
  fi
}
expect_failure "library missing" "tplmerge-fill: cannot load the library" \
  "$tool" --lib "$tmp/fehlt.so" --work "$work" "$tmp/vorlage.txt"
expect_failure "template missing" "tplmerge-fill: cannot read the template '$tmp/fehlt.txt'" \
  "$tool" --lib "$lib" --work "$work" "$tmp/fehlt.txt"
expect_failure "OpenDB fails" "tplmerge-fill: OpenDB failed for the work folder '$tmp/nirgends'" \
  "$tool" --lib "$lib" --work "$tmp/nirgends" "$tmp/vorlage.txt"
expect_failure "number option" "tplmerge-fill: --pat needs a whole number, not 'x'" \
  "$tool" --lib "$lib" --work "$work" --pat x "$tmp/vorlage.txt"
expect_failure "no template" "usage: tplmerge-fill" "$tool" --lib "$lib" --work "$work"
# One answer longer than the whole buffer: a clear message, nothing written past the buffer
# and no output file.
{ printf '#KOPF_BILD#'; head -c 6291456 /dev/zero | tr '\0' 'y'; printf '\r\n'; } > "$tmp/riesig.txt"
expect_failure "answer longer than the buffer" \
  "tplmerge-fill: the library's answer to a portion of the placeholders is longer than the host's buffer of 16 MiB" \
  "$tool" --lib "$lib" --work "$work" "$tmp/riesig.txt" "$tmp/riesig.out"
if [ -e "$tmp/riesig.out" ]; then echo "FAILED: an output file was written"; fail=1; fi
exit $fail
