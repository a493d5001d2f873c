#!/usr/bin/env bash
# The host cases (host_cases.txt) through tplmerge-host against the Windows library under
# Wine and against the Linux library, on one database of the demo practice: the two
# transcripts and the two payment code pictures must be the same bytes.
# Usage: test_host_cases.sh WINE_RUN HOST_EXE TPLMERGE_DLL LINUX_HOST LIBTPLMERGE_SO PG_STATE OUT
set -euo pipefail
wine_run=$1 host_exe=$2 dll=$3 linux_host=$4 linux_lib=$5 state=$6 out=$7
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# The test's own database $db and psql_admin.
# shellcheck disable=SC1091
. "$root/tests/support/testdb.sh" "$state" host_cases
psql_admin -d "$db" -c 'SET ROLE zantro' -f "$root/demo/practice.sql" >/dev/null

# A path as the Windows programs name it: drive Z: is the root of the file system.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

rm -rf "$out"
mkdir -p "$out"
crlf() { sed 's/$/\r/'; }
# The folders of one side; $1 the folder, $2 how the library names it, $3 its separator.
setup() {
  local dir=$1 named=$2 sep=$3
  mkdir -p "$dir/work" "$dir/datenbank" "$dir/rohtexte/KOPF" "$dir/rohtexte/FUSS" "$dir/host"
  crlf > "$dir/work/qxlocal.ini" <<INI
[DB_PATH]
Syst_INI=$named${sep}work
DatenBank=$named${sep}datenbank
Rohtexte=$named${sep}rohtexte
Host=127.0.0.1
[DRUCKER]
DIN-A4=Demo-Laser
Rechnung=Demo-Laser
Rechnungb=Schacht 2
Rechnungb2=Schacht 3
DIN-A4d=1
INI
  crlf > "$dir/work/qxsyst.ini" <<INI
[DatenBank]
Alias=$db
Port=$PG_PORT
[PROTHETIK]
BelegLeistSort=1
INI
  cp "$root/demo/sprache.ini" "$dir/work/sprache.ini"
  crlf > "$dir/rohtexte/KOPF/Briefkopf.rtf" <<<'{\rtf1\ansi Zahnarztpraxis}'
  crlf > "$dir/rohtexte/FUSS/Fusszeile.txt" <<<'Praxisweg 2 - 12345 Musterstadt'
  cp "$dir/work/qxlocal.ini" "$dir/host/qxlocal.ini"
}
linux=$out/linux
windows=$out/windows
setup "$linux" "$linux" /
setup "$windows" "$(winpath "$windows")" '\'
cp "$linux_host" "$linux/host/tplmerge-host"
cp "$host_exe" "$windows/host/tplmerge-host.exe"
cp "$dll" "$windows/host/tplmerge.dll"

# One clock for both, and the password as the deployment hands it to libpq.
export TPLMERGE_CLOCK="2026-12-01 10:15:00" PGPASSWORD=$PG_PASSWORD
fail=0
"$linux/host/tplmerge-host" --lib "$linux_lib" --work "$linux/work/" --root "$linux" \
  "$here/host_cases.txt" "$out/linux.txt" 2>"$out/linux.err" || { echo "FAILED: the Linux host"; cat "$out/linux.err"; fail=1; }
env -u TPLMERGE_PG_STATE "$wine_run" "$windows/host/tplmerge-host.exe" --lib "$(winpath "$windows/host/tplmerge.dll")" \
  --work "$(winpath "$windows/work")\\" --root "$(winpath "$windows")" "$(winpath "$here/host_cases.txt")" \
  "$(winpath "$out/windows.txt")" 2>"$out/windows.err" || { echo "FAILED: the Windows host"; cat "$out/windows.err"; fail=1; }
[ "$fail" = 0 ] || exit 1

# The Linux library showed no message (its messages go to standard error).
if [ -s "$out/linux.err" ]; then echo "FAILED: messages of the Linux library:"; cat "$out/linux.err"; fail=1; fi
# The cases reached the database: the invoice's total and a table of the plan are there.
for want in 'kind=1' '501,78' '-- #RechnLeistTab# ok=1 kind=1'; do
  grep -qF -- "$want" "$out/linux.txt" || { echo "FAILED: no '$want' in the Linux transcript"; fail=1; }
done
if cmp -s "$out/linux.txt" "$out/windows.txt"; then
  echo "ok: $(grep -c '^-- ' "$out/linux.txt") answers, the same bytes from both libraries"
else
  echo "FAILED: the transcripts differ (out: $out)"
  diff -a "$out/linux.txt" "$out/windows.txt" | head -40
  fail=1
fi
if [ ! -s "$linux/host/GiroCode.bmp" ]; then
  echo "FAILED: no payment code picture of the Linux library"; fail=1
elif cmp -s "$linux/host/GiroCode.bmp" "$windows/host/GiroCode.bmp"; then
  echo "ok: the payment code pictures are the same bytes"
else
  echo "FAILED: the payment code pictures differ"; fail=1
fi
exit "$fail"
