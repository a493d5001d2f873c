#!/usr/bin/env bash
# The work folder of the README's "Setting up a work folder", built from the README's own
# text: its folders, its qxlocal.ini and its qxsyst.ini as they stand, with only the root
# folder, the database name and the port of the test server put in. The example host opens
# it and fills a letterhead and a value without a single message; without the copy of
# qxlocal.ini beside the host's executable OpenDB warns, as the README says.
# Usage: test_readme_workfolder.sh <README.md> <tplmerge-fill> <libtplmerge> <pg state folder>
set -euo pipefail
readme=$1 tool=$2 lib=$(realpath "$3") state=$4
export LC_ALL=C
# shellcheck source=SCRIPTDIR/../support/testdb.sh
. "$(dirname "$0")/../support/testdb.sh" "$state" readme

# The indented block that follows the first line of the section that starts with $2 (the
# first block of the section when $2 is empty), without its indentation.
block() {  # section heading, line before the block
  awk -v heading="$1" -v marker="$2" '
    $0 == heading { in_section = 1; armed = (marker == ""); next }
    in_section && /^## / { exit }
    in_section && !armed && index($0, marker) == 1 { armed = 1; next }
    armed && /^    / { sub(/^    /, ""); print; taken = 1; next }
    armed && taken { exit }
  ' "$readme"
}
section='## Setting up a work folder'
# The README's example with the test server's root folder, database and port.
local_server() { sed -e "s|/srv/praxis|$tmp/praxis|g" -e "s|^Alias=praxis\$|Alias=$db|" -e "s|^Port=5432\$|Port=$PG_PORT|"; }
block "$section" "" | local_server > "$tmp/ordner.txt"
block "$section" '`qxlocal.ini` in the work folder:' | local_server > "$tmp/qxlocal.ini"
block "$section" '`qxsyst.ini` in the folder that `Syst_INI` names' | local_server > "$tmp/qxsyst.ini"
fail=0
for f in ordner.txt qxlocal.ini qxsyst.ini; do
  [ -s "$tmp/$f" ] || { echo "FAILED: the README gives no $f"; fail=1; }
done
[ "$fail" = 0 ] || exit 1
grep -qx "Alias=$db" "$tmp/qxsyst.ini" && grep -qx "Port=$PG_PORT" "$tmp/qxsyst.ini" ||
  { echo "FAILED: the README's qxsyst.ini has no Alias=praxis and Port=5432"; exit 1; }

# The folders of the listing, then the two files where the README puts them.
while read -r folder _; do
  case $folder in */) mkdir -p "$folder" ;; esac
done < "$tmp/ordner.txt"
work=$tmp/praxis/arbeit
systini=$(sed -n 's/^Syst_INI=//p' "$tmp/qxlocal.ini")
cp "$tmp/qxlocal.ini" "$work/qxlocal.ini"
cp "$tmp/qxsyst.ini" "$systini/qxsyst.ini"
mkdir -p "$tmp/host" "$tmp/ohne"
cp "$tool" "$tmp/host/tplmerge-fill"
cp "$work/qxlocal.ini" "$tmp/host/qxlocal.ini"
cp "$tool" "$tmp/ohne/tplmerge-fill"

printf 'Zahnarztpraxis am Markt\r\n' > "$tmp/praxis/rohtexte/KOPF/Briefkopf.txt"
printf '#KOPF#Briefkopf\r\nAbrechner: #AbrName#\r\n' > "$tmp/vorlage.txt"
printf 'Zahnarztpraxis am Markt\r\n\r\nAbrechner: MusterAbrechner\r\n' > "$tmp/erwartet.txt"
if "$tmp/host/tplmerge-fill" --lib "$lib" --work "$work" "$tmp/vorlage.txt" "$tmp/aus.txt" 2>"$tmp/err" &&
   [ ! -s "$tmp/err" ] && cmp -s "$tmp/erwartet.txt" "$tmp/aus.txt"; then
  echo "ok: the README's work folder opens without a message"
else
  echo "FAILED: the README's work folder"; cat "$tmp/err"; od -c "$tmp/aus.txt" 2>/dev/null | head; fail=1
fi
if "$tmp/ohne/tplmerge-fill" --lib "$lib" --work "$work" "$tmp/vorlage.txt" "$tmp/aus2.txt" 2>"$tmp/err" &&
   grep -qxF "tplmerge: Warnung: $tmp/ohne/qxlocal.ini wurde nicht gefunden!" "$tmp/err"; then
  echo "ok: without qxlocal.ini beside the host OpenDB warns"
else
  echo "FAILED: without qxlocal.ini beside the host"; cat "$tmp/err"; fail=1
fi
exit $fail
