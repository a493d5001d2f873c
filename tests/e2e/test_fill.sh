#!/usr/bin/env bash
# The example host tplmerge-fill against the test server: which parts of a template it
# takes for placeholders, how it puts the answers in, its command line, and its failures:
# a name the library does not know, a backend terminated in the middle of a table and a
# read-only work folder each leave the placeholder as it stood, name it on standard error
# and end the run with 1, the filled text written all the same.
# Usage: test_fill.sh <tplmerge-fill> <libtplmerge> <pg state folder> <version>
set -euo pipefail
tool=$1 lib=$(realpath "$2") state=$3 version=$4
# The texts are CP1252 bytes.
export LC_ALL=C
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=SCRIPTDIR/../support/testdb.sh
. "$root/tests/support/testdb.sh" "$state" fill
# The demo practice, and its GOZ catalogue behind a view whose condition ends the session
# at the key armed in "stoerung" (none until a case arms one).
{
  echo 'SET client_min_messages = warning;'
  echo 'SET ROLE zantro;'
  cat "$root/demo/practice.sql"
  cat <<'SQL'
CREATE TABLE stoerung (tabelle text, schluessel text);
CREATE FUNCTION stoere(t text, k text) RETURNS bool LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM stoerung WHERE tabelle = t AND schluessel = k) THEN
    PERFORM pg_terminate_backend(pg_backend_pid());
    -- The session ends at the next check for interrupts, which the sleep makes at once.
    PERFORM pg_sleep(10);
  END IF;
  RETURN true;
END
$$;
ALTER TABLE goz_leistungen RENAME TO goz_leistungen_echt;
CREATE VIEW goz_leistungen AS SELECT * FROM goz_leistungen_echt WHERE stoere('goz_leistungen', goz_ziffer);
SQL
} | psql_admin -d "$db" -f - >/dev/null
arm() { psql_admin -d "$db" -c "DELETE FROM stoerung; INSERT INTO stoerung VALUES ('goz_leistungen', '$1')" >/dev/null; }
disarm() { psql_admin -d "$db" -c "DELETE FROM stoerung" >/dev/null; }

work=$tmp/work
mkdir -p "$work" "$tmp/db" "$tmp/tpl/KOPF" "$tmp/tpl/FUSS" "$tmp/bin"
work_folder "$work" "$tmp/db" "$tmp/tpl"
cp "$root/demo/sprache.ini" "$work/sprache.ini"
printf 'x' > "$tmp/tpl/KOPF/Brief.rtf"
# A footer of plain text, its lines ended by LF, CR LF and nothing.
printf 'Fu\xdfzeile 1\nZeile 2\r\nZeile 3' > "$tmp/tpl/FUSS/Ende.txt"
# The tool runs from a folder of its own with a qxlocal.ini, as the practice program is
# installed, so that the library's only messages are those of the cases.
cp "$tool" "$tmp/bin/tplmerge-fill"
cp "$work/qxlocal.ini" "$tmp/bin/qxlocal.ini"
fill=$tmp/bin/tplmerge-fill

fail=0
ok() { echo "ok: $1"; }
failed() { echo "FAILED: $1"; fail=1; }
same() {  # name, expected file, actual file
  if cmp -s "$2" "$3"; then return 0; fi
  failed "$1: the text differs"; echo "expected:"; od -c "$2" | head -40; echo "actual:"; od -c "$3" | head -40
  return 1
}

# One case through the real binary: name, expected exit status, the lines that must stand
# on standard error (each exactly, separated by "|"; "-" for an empty standard error), a
# file with the expected standard output or "-" to ignore it, then the command's arguments.
# It runs with the library named unless the arguments name one, or say "--nolib".
run_case() {
  local name=$1 status=$2 want_err=$3 want_out=$4
  shift 4
  local args=("$@")
  if [ "${args[0]:-}" = --nolib ]; then args=("${args[@]:1}"); else args=(--lib "$lib" "${args[@]}"); fi
  local got=0
  "$fill" "${args[@]}" <"${stdin:-/dev/null}" >"$tmp/case.out" 2>"$tmp/case.err" || got=$?
  local good=1
  if [ "$got" != "$status" ]; then echo "$name: exit $got, not $status"; good=0; fi
  if [ "$want_err" = - ]; then
    [ -s "$tmp/case.err" ] && { echo "$name: standard error not empty"; good=0; }
  else
    local line
    IFS='|' read -r -a lines <<<"$want_err"
    for line in "${lines[@]}"; do
      grep -qxF -- "$line" "$tmp/case.err" || { echo "$name: no line '$line'"; good=0; }
    done
  fi
  if [ "$want_out" != - ] && ! cmp -s "$want_out" "$tmp/case.out"; then echo "$name: other standard output"; good=0; fi
  if [ "$good" = 1 ]; then ok "$name"; else
    failed "$name"; echo "-- standard error:"; cat "$tmp/case.err"; echo "-- standard output:"; head -c 2000 "$tmp/case.out"
  fi
}

# --- How a template is filled ------------------------------------------------------------
# Header and footer run to the end of their line; a simple name ends at its second "#"; a
# "#" that opens no name is text; a name may hold CP1252 letters and "<", ">". A header or
# footer of plain text goes in with its lines, any other document by its path; names the
# library does not know stay.
printf 'A #KOPF#Brief\r\n#Unbekannt# bleibt, ## und # allein\r\n#<Zahn>#|#\xdcber_1#|#a b#\r\n#DUPLIKAT#x\r\n#BILD#  <a b.bmp> \r\n#KOPF_BILD#\r\n#FUSS#Ende\r\n#Unbekannt#' > "$tmp/vorlage.txt"
{
  printf 'A %s\r\n\r\n' "$tmp/tpl/KOPF/Brief.rtf"
  printf '#Unbekannt# bleibt, ## und # allein\r\n#<Zahn>#|#\xdcber_1#|#a b#\r\n'
  printf '\r\nx\r\n'
  printf 'a b.bmp\r\n\r\n'
  printf '\r\n'
  printf 'Fu\xdfzeile 1\r\nZeile 2\r\nZeile 3\r\n\r\n'
  printf '#Unbekannt#'
} > "$tmp/erwartet.txt"
unbekannt="tplmerge-fill: unknown placeholder or failure (see the message above):"
drei="$unbekannt #Unbekannt#|$unbekannt #<Zahn>#|$unbekannt #"$'\xdc'"ber_1#|tplmerge-fill: 3 of 8 placeholders were not answered and were left as they stood"
run_case "filled template, unknown names named" 1 "$drei" /dev/null --work "$work" --pat 0 "$tmp/vorlage.txt" "$tmp/ergebnis.txt"
same "filled template" "$tmp/erwartet.txt" "$tmp/ergebnis.txt" && ok "filled template: the text"
# Standard output without OUTPUT and with "-", standard input for a TEMPLATE of "-".
run_case "standard output without OUTPUT" 1 "$drei" "$tmp/erwartet.txt" --work "$work" "$tmp/vorlage.txt"
run_case "standard output for -" 1 "$drei" "$tmp/erwartet.txt" --work "$work" "$tmp/vorlage.txt" -
stdin=$tmp/vorlage.txt run_case "standard input for -" 1 "$drei" "$tmp/erwartet.txt" --work "$work" - -
stdin=$tmp/vorlage.txt run_case "standard input into OUTPUT" 1 "$drei" /dev/null --work "$work" - "$tmp/stdin.out"
same "standard input into OUTPUT" "$tmp/erwartet.txt" "$tmp/stdin.out" || true
# After "--" every argument is a file name.
cp "$tmp/vorlage.txt" -- "$tmp/-v.txt"
cd "$tmp"
run_case "after --, a TEMPLATE that starts with -" 1 "$drei" "$tmp/erwartet.txt" --work "$work" -- -v.txt
cd - >/dev/null
# A template without placeholders comes back unchanged, and the run succeeds silently.
printf 'kein Platzhalter\r\n# ## #\r\n' > "$tmp/leer.txt"
run_case "no placeholders" 0 - /dev/null --work "$work" "$tmp/leer.txt" "$tmp/leer.out"
same "no placeholders" "$tmp/leer.txt" "$tmp/leer.out" || true
# Answered names: exit 0, nothing on standard error without --report.
printf 'Nr. #RechnNr# f\xfcr #PatName#\r\n' > "$tmp/bekannt.txt"
printf 'Nr. 1001 f\xfcr M\xfcller-L\xfcdenscheidt\r\n' > "$tmp/bekannt.erwartet"
run_case "every placeholder answered" 0 - "$tmp/bekannt.erwartet" --work "$work" --pat 2 --rechn 1001 "$tmp/bekannt.txt"
# Without --lib: the library beside the tool under its SONAME, else the one the loader
# finds by that name.
soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]$/\1/p')
cp "$lib" "$tmp/bin/$soname"
run_case "without --lib: the library beside the tool" 0 - "$tmp/bekannt.erwartet" --nolib --work "$work" --pat 2 \
  --rechn 1001 "$tmp/bekannt.txt"
rm "$tmp/bin/$soname"
run_case "without --lib and no library to find" 1 \
  "tplmerge-fill: cannot load the library '$soname': $soname: cannot open shared object file: No such file or directory" \
  - --nolib --work "$work" "$tmp/bekannt.txt"
LD_LIBRARY_PATH=$(dirname "$lib") run_case "without --lib: the library the loader finds" 0 - "$tmp/bekannt.erwartet" \
  --nolib --work "$work" --pat 2 --rechn 1001 "$tmp/bekannt.txt"

# Many long marker lines, whose answers together are far longer than the host's buffer:
# asked for in portions, every one goes in.
awk 'BEGIN { x = sprintf("%2990s", ""); gsub(/ /, "x", x); for (i = 0; i < 3000; i++) printf "#KOPF_BILD#%s%d\r\n", x, i }' \
  > "$tmp/lang.txt"
awk 'BEGIN { x = sprintf("%2990s", ""); gsub(/ /, "x", x); for (i = 0; i < 3000; i++) printf "%s%d\r\n\r\n", x, i }' \
  > "$tmp/lang.erwartet"
run_case "long marker lines" 0 - /dev/null --work "$work" "$tmp/lang.txt" "$tmp/lang.out"
same "long marker lines" "$tmp/lang.erwartet" "$tmp/lang.out" || true

# --- Failures inside the library: the placeholder stays, the run ends with 1 --------------
printf 'Nr. #RechnNr#\r\n#RechnLeistTab#\r\nEnde #PatName#\r\n' > "$tmp/tabelle.txt"
printf 'Nr. 1001\r\n#RechnLeistTab#\r\nEnde M\xfcller-L\xfcdenscheidt\r\n' > "$tmp/tabelle.erwartet"
tabelle_fehlt="$unbekannt #RechnLeistTab#|tplmerge-fill: 1 of 3 placeholders were not answered and were left as they stood"
# On the sound practice the table goes in, with its factor justifications numbered.
run_case "the table on the sound practice" 0 - /dev/null --work "$work" --pat 2 --rechn 1001 --form 11 \
  "$tmp/tabelle.txt" "$tmp/tabelle.out"
if grep -q '#RechnLeistTab#' "$tmp/tabelle.out" || ! grep -q 'Begr.ndung 1' "$tmp/tabelle.out"; then
  failed "the table on the sound practice: no table"
fi
# The backend ends while the table looks up its fourth position.
arm 2080
run_case "backend terminated in the middle of the table" 1 "$tabelle_fehlt" /dev/null --work "$work" --pat 2 \
  --rechn 1001 --form 11 "$tmp/tabelle.txt" "$tmp/abbruch.out"
disarm
cp "$tmp/case.err" "$tmp/abbruch.err"
same "backend terminated: the text" "$tmp/tabelle.erwartet" "$tmp/abbruch.out" && ok "backend terminated: the text"
grep -q '^tplmerge: TRohtextReplace::Replace: .*terminat' "$tmp/abbruch.err" || failed "backend terminated: no message of Replace"
# The table cannot write its justification list into a read-only work folder. Run as root,
# the tool runs without the capabilities that pass over the file modes.
no_file_rights=()
if [ "$(id -u)" = 0 ]; then
  caps=-dac_override,-dac_read_search,-fowner
  no_file_rights=(setpriv --inh-caps="$caps" --bounding-set="$caps" --)
fi
# The plain form writes an empty list file; one that is there already as it would be written
# stays, so it goes first and the table must make it anew.
rm -f "$work/FktBegr.txt"
chmod a-w "$work"
fill_ro() { "${no_file_rights[@]}" "$tmp/bin/tplmerge-fill" "$@"; }
got=0
fill_ro --lib "$lib" --work "$work" --pat 2 --rechn 1001 --form 11 "$tmp/tabelle.txt" "$tmp/nurlesen.out" \
  2>"$tmp/nurlesen.err" || got=$?
chmod u+w "$work"
if [ "$got" = 1 ] && grep -qxF "$unbekannt #RechnLeistTab#" "$tmp/nurlesen.err" &&
   grep -q "^tplmerge: TRohtextReplace::Replace: Cannot create file .*FktBegr.txt.*Permission denied" "$tmp/nurlesen.err" &&
   same "read-only work folder: the text" "$tmp/tabelle.erwartet" "$tmp/nurlesen.out"; then
  ok "read-only work folder"
else
  failed "read-only work folder (exit $got)"; cat "$tmp/nurlesen.err"
fi

# --- The command line ----------------------------------------------------------------------
usage='usage: tplmerge-fill [--lib LIB] --work DIR [--pat N] [--rechn N] [--abr ABK] [--flag N]'
printf 'tplmerge-fill %s\n' "$version" > "$tmp/version.erwartet"
run_case "--help" 0 - - --help
grep -qxF "$usage" "$tmp/case.out" || failed "--help: no usage on standard output"
run_case "-h" 0 - - -h
run_case "--help among other arguments" 0 - - --work "$work" --help "$tmp/vorlage.txt"
run_case "--version" 0 - "$tmp/version.erwartet" --version
# Usage errors: exit 2 with the reason and the usage, whatever the error.
while IFS=';' read -r name want args; do
  # shellcheck disable=SC2086
  eval "set -- $args"
  run_case "usage error: $name" 2 "tplmerge-fill: $want|$usage" /dev/null "$@"
done <<EOF
a missing value;--work needs a value;--work
a missing number;--pat needs a value;--work '$work' '$tmp/vorlage.txt' --pat
an unknown option;unknown option --bogus;--work '$work' --bogus '$tmp/vorlage.txt'
an unknown short option;unknown option -x;--work '$work' -x '$tmp/vorlage.txt'
a number with a leading blank;--pat needs a whole number, not ' 5';--work '$work' --pat ' 5' '$tmp/vorlage.txt'
a number with a trailing blank;--rechn needs a whole number, not '5 ';--work '$work' --rechn '5 ' '$tmp/vorlage.txt'
letters;--pat needs a whole number, not 'x';--work '$work' --pat x '$tmp/vorlage.txt'
an empty number;--flag needs a whole number, not '';--work '$work' --flag '' '$tmp/vorlage.txt'
a plus sign;--form needs a whole number, not '+5';--work '$work' --form +5 '$tmp/vorlage.txt'
hexadecimal;--pat needs a whole number, not '0x10';--work '$work' --pat 0x10 '$tmp/vorlage.txt'
beyond 32 bits;--pat needs a whole number, not '2147483648';--work '$work' --pat 2147483648 '$tmp/vorlage.txt'
far beyond 32 bits;--rechn needs a whole number, not '-99999999999';--work '$work' --rechn -99999999999 '$tmp/vorlage.txt'
no template;no TEMPLATE;--work '$work'
three files;more than TEMPLATE and OUTPUT: 'c';--work '$work' a b c
no work folder;--work names no work folder;'$tmp/vorlage.txt'
EOF
# The limits of the numbers are numbers.
run_case "the smallest number" 0 - /dev/null --work "$work" --pat -2147483648 --rechn 2147483647 "$tmp/leer.txt" \
  "$tmp/grenze.out"

# --- Files that cannot be used: exit 1 with the reason ---------------------------------------
run_case "library missing" 1 "tplmerge-fill: cannot load the library '$tmp/fehlt.so': $tmp/fehlt.so: cannot open shared object file: No such file or directory" \
  - --lib "$tmp/fehlt.so" --work "$work" "$tmp/vorlage.txt"
run_case "template missing" 1 "tplmerge-fill: cannot read the template '$tmp/fehlt.txt': No such file or directory" \
  - --work "$work" "$tmp/fehlt.txt"
run_case "template is a folder" 1 "tplmerge-fill: cannot read the template '$tmp': Is a directory" \
  - --work "$work" "$tmp"
run_case "output folder missing" 1 "tplmerge-fill: cannot write '$tmp/nirgends/aus.txt': No such file or directory" \
  - --work "$work" "$tmp/leer.txt" "$tmp/nirgends/aus.txt"
run_case "OpenDB fails" 1 "tplmerge-fill: OpenDB failed for the work folder '$tmp/nirgends' (see the messages above)" \
  - --work "$tmp/nirgends" "$tmp/vorlage.txt"
# One answer longer than the whole buffer: a clear message, nothing written past the buffer
# and no output file.
{ printf '#KOPF_BILD#'; head -c 6291456 /dev/zero | tr '\0' 'y'; printf '\r\n'; } > "$tmp/riesig.txt"
run_case "answer longer than the buffer" 1 \
  "tplmerge-fill: the library's answer to a portion of the placeholders is longer than the host's buffer of 16 MiB; nothing was written" \
  - --work "$work" "$tmp/riesig.txt" "$tmp/riesig.out"
if [ -e "$tmp/riesig.out" ]; then failed "an output file was written"; fi
exit $fail
