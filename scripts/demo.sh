#!/usr/bin/env bash
# The main job: fill the sample templates of demo/templates against a throwaway demo
# practice database, as the practice program does through the library.
#
# Builds the library and the example host into ./build, starts a private PostgreSQL server
# (tests/support/pgtest.sh), creates the database "demo_praxis" from the practice schema
# with the demo practice of demo/practice.sql, writes a work folder into ./demo-out, runs
# tplmerge-fill on each template and prints the filled text. The server is stopped on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/demo-out
jobs=$(nproc 2>/dev/null || echo 4)

generator=()
if command -v ninja >/dev/null && [ ! -f build/CMakeCache.txt ]; then generator=(-G Ninja); fi
echo "== building the library and the example host into ./build"
cmake -S . -B build "${generator[@]}" >/dev/null
cmake --build build --target tplmerge tplmerge-fill -j "$jobs" >/dev/null

state=$(mktemp -d /tmp/tplmerge-demo.XXXXXX)
cleanup() {
  bash "$root/tests/support/pgtest.sh" stop "$state" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT

echo "== starting a throwaway PostgreSQL server"
bash tests/support/pgtest.sh start "$state" tests/db/schema.sql
# shellcheck disable=SC1091
. "$state/env"
psql_admin() { "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_SOCKET_DIR" -p "$PG_PORT" -U postgres "$@"; }
psql_admin -d postgres -c 'CREATE DATABASE demo_praxis TEMPLATE practice_template OWNER zantro' >/dev/null
PGOPTIONS='-c client_min_messages=warning' psql_admin -d demo_praxis -c 'SET ROLE zantro' -f demo/practice.sql >/dev/null

echo "== writing the work folder ./demo-out"
rm -rf "$out"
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
Alias=demo_praxis
Port=$PG_PORT
[PROTHETIK]
BelegLeistSort=1
INI
crlf > "$out/rohtexte/KOPF/Briefkopf.rtf" <<'RTF'
{\rtf1\ansi\ansicpg1252 {\b Zahnarztpraxis Dr. Johanna Zahnfee}\par Praxisweg 2, 12345 Musterstadt\par}
RTF
crlf > "$out/rohtexte/FUSS/Fusszeile.txt" <<'TXT'
Zahnarztpraxis Dr. Zahnfee - Praxisweg 2 - 12345 Musterstadt - Tel. 01234 111222
TXT
# The library reads a qxlocal.ini beside the host's executable too, as the practice
# program installs one there: the example host runs from a folder of its own.
cp build/tools/tplmerge-fill "$out/host/"
cp "$out/work/qxlocal.ini" "$out/host/qxlocal.ini"

# The database password comes from the deployment, here libpq's PGPASSWORD.
export PGPASSWORD=$PG_PASSWORD

show() {
  # CP1252 with CR LF, shown as UTF-8 on the terminal.
  if command -v iconv >/dev/null; then iconv -f CP1252 -t UTF-8 "$1" | tr -d '\r'; else tr -d '\r' < "$1"; fi
}

fill() {
  local template=$1
  shift
  local name
  name=$(basename "$template" .txt)
  "$out/host/tplmerge-fill" --lib build/libtplmerge.so --work "$out/work" "$@" "$template" "$out/$name.filled.txt"
  echo
  echo "== $template filled ($*), saved as demo-out/$name.filled.txt"
  echo "----------------------------------------------------------------------------------"
  show "$out/$name.filled.txt"
  echo "----------------------------------------------------------------------------------"
}

fill demo/templates/brief.txt --pat 1
fill demo/templates/rechnung.txt --pat 2 --rechn 1001 --abr abr1 --form 11
echo
echo "Placeholders the library does not answer yet stay as they stood."
