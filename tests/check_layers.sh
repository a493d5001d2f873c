#!/usr/bin/env bash
# The layers of src/ point downwards: no file includes from a folder above its own, and the
# members of the data module and of the engine object are defined in their own folders.
# Usage: check_layers.sh <src folder>
set -euo pipefail
src=$1
fail=0

# The folders each layer may include from (its own included).
declare -A allowed=(
  [platform]="platform"
  [db]="db platform"
  [data]="data db platform"
  [engine]="engine data db platform"
  [tables]="tables engine data db platform"
  [forms]="forms data platform"
  [interface]="interface forms tables engine data db platform"
)

for layer in "${!allowed[@]}"; do
  [ -d "$src/$layer" ] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r inc; do
      top=${inc%%/*}
      [ -d "$src/$top" ] || continue  # a system or public header
      ok=0
      for a in ${allowed[$layer]}; do [ "$top" = "$a" ] && ok=1; done
      if [ $ok = 0 ]; then
        echo "FAILED: ${file#"$src"/} includes $inc from a layer above $layer"
        fail=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$src/$layer" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
done

# Member definitions start a line: "<type> Class::Member(" or "Class::Class(".
check_members() {  # class, folder
  local hits
  hits=$(grep -rlE "^([A-Za-z_][A-Za-z0-9_:<>*& ]* )?$1::~?[A-Za-z_][A-Za-z0-9_]*\(" "$src" --include='*.cpp' |
         grep -v "^$src/$2/" || true)
  if [ -n "$hits" ]; then
    echo "FAILED: members of $1 defined outside src/$2: $hits"
    fail=1
  fi
}
check_members TDatModRText data
check_members TRohtextReplace interface

[ $fail = 0 ] && echo "ok: the layers point downwards"
exit $fail
