#!/usr/bin/env bash
# Fills every sample template of demo/templates against the demo practice, as the practice
# program does through the library, and counts per template the placeholders asked for and
# answered. Fails when a placeholder was not answered or answered empty, or when the
# library showed a message. scripts/demo.sh runs it on a server of its own, the tests on
# theirs.
#
#   demo/run.sh --tool TPLMERGE_FILL --lib LIBTPLMERGE --state PGTEST_STATE --out FOLDER
#               [--db NAME] [--quiet]
#
# FOLDER receives the work folder, the filled documents (NAME.txt, CP1252 with CR LF) and
# the payment code picture of the invoice; the database NAME (default demo_praxis) is
# made anew from the practice schema and demo/practice.sql. --quiet prints only the counts.
set -euo pipefail
demo=$(cd "$(dirname "$0")" && pwd)
tool='' lib='' state='' out='' db=demo_praxis quiet=0
while [ $# -gt 0 ]; do
  case $1 in
    --tool) tool=$2; shift 2 ;;
    --lib) lib=$2; shift 2 ;;
    --state) state=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    --quiet) quiet=1; shift ;;
    *) echo "demo/run.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$tool" ] && [ -n "$lib" ] && [ -n "$state" ] && [ -n "$out" ] || {
  echo "usage: demo/run.sh --tool TPLMERGE_FILL --lib LIBTPLMERGE --state PGTEST_STATE --out FOLDER [--db NAME] [--quiet]" >&2
  exit 2
}
lib=$(cd "$(dirname "$lib")" && pwd)/$(basename "$lib")

# The documents: template, then the context as the practice program sets it.
documents=(
  "brief         --pat 1"
  "rechnung      --pat 2 --rechn 1001 --form 11"
  "hkp_rechnung  --pat 4 --rechn 1002 --form 6"
  "rechnung_kasse --pat 4 --rechn 1004 --form 11"
  "kfo_rechnung  --pat 3 --rechn 1003 --form 9"
  "kva           --pat 4 --rechn 502"
  "mkf           --pat 4 --rechn 603"
  "kfo_kva       --pat 3 --rechn 1 --form 9"
  "laborbeleg    --pat 4 --rechn 701"
  "laborauftrag  --pat 4 --rechn 701"
)

# shellcheck disable=SC1091
. "$state/env"
psql_admin() { PGOPTIONS="-c client_min_messages=warning" "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_SOCKET_DIR" -p "$PG_PORT" -U postgres "$@"; }
psql_admin -d postgres -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null
psql_admin -d postgres -c "CREATE DATABASE $db TEMPLATE practice_template OWNER zantro" >/dev/null
psql_admin -d "$db" -c 'SET ROLE zantro' -f "$demo/practice.sql" >/dev/null

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/work" "$out/datenbank" "$out/rohtexte" "$out/host"
for entry in "${documents[@]}"; do
  read -r name _ <<<"$entry"
  rm -f "$out/$name.txt" "$out/$name.log" "$out/$name-GiroCode.bmp"
done
mkdir -p "$out/work" "$out/datenbank" "$out/rohtexte/KOPF" "$out/rohtexte/FUSS" "$out/host"
crlf() { sed 's/$/\r/'; }
crlf > "$out/work/qxlocal.ini" <<INI
[DB_PATH]
Syst_INI=$out/work
DatenBank=$out/datenbank
Rohtexte=$out/rohtexte
Host=127.0.0.1
[DRUCKER]
DIN-A4=Demo-Laser
Rechnung=Demo-Laser
Rechnungb=Schacht 2
INI
crlf > "$out/work/qxsyst.ini" <<INI
[DatenBank]
Alias=$db
Port=$PG_PORT
[PROTHETIK]
BelegLeistSort=1
INI
cp "$demo/sprache.ini" "$out/work/sprache.ini"
# The letterhead and the footer of the practice, plain text that the example host puts in.
cp "$demo/rohtexte/KOPF/Briefkopf.txt" "$out/rohtexte/KOPF/"
cp "$demo/rohtexte/FUSS/Fusszeile.txt" "$out/rohtexte/FUSS/"
# The library reads a qxlocal.ini beside the host's executable too, as the practice
# program installs one there, and writes the payment code picture there: the example host
# runs from a folder of its own.
cp "$tool" "$out/host/tplmerge-fill"
cp "$out/work/qxlocal.ini" "$out/host/qxlocal.ini"

# The database password comes from the deployment, here libpq's PGPASSWORD.
export PGPASSWORD=$PG_PASSWORD

show() {
  # CP1252 with CR LF, shown as UTF-8 on the terminal.
  if command -v iconv >/dev/null; then iconv -f CP1252 -t UTF-8 "$1" | tr -d '\r'; else tr -d '\r' < "$1"; fi
}

failed=0
summary=""
for entry in "${documents[@]}"; do
  read -r name context <<<"$entry"
  template=$demo/templates/$name.txt
  filled=$out/$name.txt
  log=$out/$name.log
  # shellcheck disable=SC2086
  if ! "$out/host/tplmerge-fill" --lib "$lib" --work "$out/work" --report $context "$template" "$filled" 2>"$log"; then
    failed=1
  fi
  counts=$(sed -n 's/^tplmerge-fill: \([0-9]*\) placeholders asked, \([0-9]*\) answered, \([0-9]*\) of them empty$/\1 \2 \3/p' "$log")
  read -r asked answered empty <<<"${counts:-0 0 0}"
  if [ "$quiet" = 0 ]; then
    echo
    echo "== $name ($context): demo/templates/$name.txt filled into $(basename "$out")/$name.txt"
    echo "------------------------------------------------------------------------------------------"
    [ -f "$filled" ] && show "$filled"
    echo "------------------------------------------------------------------------------------------"
  fi
  # Everything else on standard error is a message of the library or of the host.
  if grep -v -e '^tplmerge-fill: [0-9]* placeholders asked' "$log" | grep -q .; then
    grep -v -e '^tplmerge-fill: [0-9]* placeholders asked' "$log" | iconv -f CP1252 -t UTF-8 | sed "s/^/$name: /" >&2
    failed=1
  fi
  if [ -z "$counts" ] || [ "$answered" != "$asked" ] || [ "$empty" != 0 ]; then failed=1; fi
  summary+=$(printf '%-14s %6s %9s %6s' "$name" "$asked" "$answered" "$empty")$'\n'
done
if [ -f "$out/rechnung-GiroCode.bmp" ]; then
  echo
  echo "The payment code of the invoice: $(basename "$out")/rechnung-GiroCode.bmp"
fi
echo
printf '%-14s %6s %9s %6s\n' template asked answered empty
printf '%s' "$summary"
if [ "$failed" != 0 ]; then
  echo "demo: some placeholders were not answered, were answered empty or brought a message (see above)" >&2
  exit 1
fi
echo "demo: every placeholder of every template was answered"
