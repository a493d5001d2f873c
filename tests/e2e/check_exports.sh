#!/usr/bin/env bash
# Checks the dynamic symbols that libtplmerge.so defines: every one is a name of the export
# map, none is a C++ (mangled) symbol of the code behind the interface, and the utility
# exports are all there. Usage: check_exports.sh <nm> <libtplmerge.so> <exports.map>
set -euo pipefail
nm_tool=$1 lib=$2 map=$3

defined=$("$nm_tool" -D --defined-only "$lib" | awk 'NF >= 2 { print $NF }' | sed 's/@.*//' | sort -u)
allowed=$(sed -n '/global:/,/local:/p' "$map" | sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\);.*/\1/p' | sort -u)

status=0
if [ -z "$defined" ]; then
  echo "no defined dynamic symbols in $lib"
  status=1
fi
while read -r sym; do
  [ -n "$sym" ] || continue
  case $sym in
    _Z*) echo "C++ symbol exported: $sym"; status=1; continue ;;
  esac
  grep -qxF -- "$sym" <<<"$allowed" || { echo "not in the export map: $sym"; status=1; }
done <<<"$defined"
for sym in _SucheIniEintrag _SaveIniEintrag _getm _RundeC _RundeF; do
  grep -qxF -- "$sym" <<<"$defined" || { echo "missing export: $sym"; status=1; }
done
[ $status -eq 0 ] && echo "$(wc -l <<<"$defined") exported symbols, all from the export map"
exit $status
