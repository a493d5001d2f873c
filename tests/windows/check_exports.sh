#!/usr/bin/env bash
# The export table of tplmerge.dll against exports.txt: exactly these names at exactly
# these ordinals, no decorated name among them, and behind each export the code or the
# variable of its kind. The DLL's own symbol table says which: a stdcall function is
# _Name@N (N the bytes of its arguments), a cdecl one __Name (the C name _Name with the
# target's underscore), a data symbol a variable of a data section.
# Usage: check_exports.sh <objdump> <nm> <tplmerge.dll> <exports.txt>
set -euo pipefail
objdump=$1 nm=$2 dll=$3 table=$4

dump=$("$objdump" -p "$dll")
base=$(sed -n 's/^ImageBase[[:space:]]*//p' <<<"$dump" | head -1)
ordinal_base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$dump")
[ -n "$base" ] && [ -n "$ordinal_base" ] || { echo "no export table in $dll"; exit 1; }

# ordinal name rva, from the name table and the address table.
declare -A rva_of
while read -r ord rva; do rva_of[$ord]=$rva; done < <(
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *\([0-9]*\)\] \([0-9a-f]*\) Export RVA/\1 \2/p' <<<"$dump")
exported=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
  sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
  while read -r index name; do echo "$((index + ordinal_base)) $name"; done | sort -n)
wanted=$(grep -v '^#' "$table" | awk 'NF { print $1, $2 }' | sort -n)

status=0
if [ "$exported" != "$wanted" ]; then
  echo "the export table differs from $table:"
  diff <(echo "$wanted") <(echo "$exported") || true
  status=1
fi
# Every ordinal of the address table has its name: no export by ordinal alone.
if [ "${#rva_of[@]}" -ne "$(wc -l <<<"$wanted")" ]; then
  echo "the address table holds ${#rva_of[@]} exports, the table $(wc -l <<<"$wanted")"
  status=1
fi
if grep -q '@' <<<"$exported"; then
  echo "a decorated name is exported:"; grep '@' <<<"$exported"
  status=1
fi

symbols=$("$nm" "$dll")
while read -r ord name kind bytes; do
  [ -n "$ord" ] || continue
  rva=${rva_of[$ord]:-}
  [ -n "$rva" ] || { echo "ordinal $ord ($name) has no address"; status=1; continue; }
  address=$(printf '%08x' $((0x$base + 0x$rva)))
  case $kind in
    stdcall) want="T _$name@$bytes" ;;
    cdecl) want="T _$name" ;;
    data) want="[BbDd] $name" ;;
    *) echo "unknown kind $kind in $table"; status=1; continue ;;
  esac
  if ! grep -Eq "^$address ${want//\$/\\\$}\$" <<<"$symbols"; then
    echo "ordinal $ord $name: no $kind symbol '$want' at $address; there:"
    grep "^$address " <<<"$symbols" | sed 's/^/  /' || echo "  nothing"
    status=1
  fi
done < <(grep -v '^#' "$table" | awk 'NF')

[ $status -eq 0 ] && echo "$(wc -l <<<"$wanted") exports, each at its ordinal, of its kind, undecorated"
exit $status
