#!/usr/bin/env bash
# The dialogs through tplmerge.dll (test_dialogs_dll.c) on a database of their own: a work
# folder whose qxlocal.ini and qxsyst.ini name it, four text modules in text_kat, and a
# host folder with the test program, the library and a copy of qxlocal.ini. Run under a
# display of its own (under_display.sh).
# Usage: test_dialogs_dll.sh WINE_RUN TEST_EXE TPLMERGE_DLL PG_STATE OUT
set -euo pipefail
wine_run=$1 exe=$2 dll=$3 state=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# The test's own database $db and psql_admin.
# shellcheck disable=SC1091
. "$root/tests/support/testdb.sh" "$state" dialogs_dll
psql_admin -d "$db" -c 'SET ROLE zantro' -c "INSERT INTO text_kat (text_gruppe, text_abk, text_beschr) VALUES
  (1, 'a1', 'Guten Tag'), (1, 'b2', 'Zweiter Text'), (2, 'an', 'Anamnese-Text'), (4, 'th', 'Therapie-Text')" >/dev/null

winpath() { printf 'Z:%s' "${1//\//\\}"; }
crlf() { sed 's/$/\r/'; }
rm -rf "$out/work" "$out/datenbank" "$out/host"
mkdir -p "$out/work" "$out/datenbank" "$out/host"
crlf > "$out/work/qxlocal.ini" <<INI
[DB_PATH]
Syst_INI=$(winpath "$out/work")
DatenBank=$(winpath "$out/datenbank")
Rohtexte=$(winpath "$out/work")
Host=127.0.0.1
INI
crlf > "$out/work/qxsyst.ini" <<INI
[DatenBank]
Alias=$db
Port=$PG_PORT
[PROTHETIK]
BelegLeistSort=1
INI
cp "$root/demo/sprache.ini" "$out/work/sprache.ini"
cp "$out/work/qxlocal.ini" "$out/host/qxlocal.ini"
cp "$exe" "$out/host/test_dialogs_dll.exe"
cp "$dll" "$out/host/tplmerge.dll"

export PGPASSWORD=$PG_PASSWORD
env -u TPLMERGE_PG_STATE bash "$here/under_display.sh" "$wine_run" "$out/screenshots" 110 \
  "$out/host/test_dialogs_dll.exe" "$(winpath "$out/host/tplmerge.dll")" "$(winpath "$out/work")\\" \
  "$(winpath "$out/screenshots")"
