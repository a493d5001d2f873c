#!/usr/bin/env bash
# The smoke test of a real message box: test_messagebox.exe under Wine on a display of
# its own (xvfb-run), in a Wine desktop of its own, so that no test without a display that
# runs meanwhile lends it a desktop without windows. The desktop's exit status is not the
# program's: its last line says whether it passed.
# Usage: test_messagebox.sh WINE_RUN TEST_EXE TPLMERGE_DLL WORK_FOLDER (the last two as Wine names them)
set -euo pipefail
wine_run=$1 exe=$2 dll=$3 work=$4
out=$(xvfb-run -a env TPLMERGE_WINE_DISPLAY=1 "$wine_run" explorer /desktop=tplmerge-messagebox,800x600 \
  "$exe" "$dll" "$work" 2>&1) || true
printf '%s\n' "$out"
grep -q '^passed:' <<<"$out"
