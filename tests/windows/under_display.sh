#!/usr/bin/env bash
# Runs a test program of the Windows build under Wine on a display of its own (xvfb-run),
# in a Wine desktop of its own (1024 x 768), so that no test without a display that runs
# meanwhile lends it a desktop without windows. The desktop's exit status is not the
# program's: its output decides. GoogleTest programs pass with their "[  PASSED  ]" line
# and no "[  FAILED  ]" line, the others with a line that starts with "passed:".
# The screenshots folder is made and handed to the program in TPLMERGE_SCREENSHOTS, as Wine
# names it, and xdotool, which moves the display's pointer for them, in TPLMERGE_XDOTOOL.
# Each run is cut off after LIMIT seconds.
# Usage: under_display.sh WINE_RUN SCREENSHOTS LIMIT EXE [ARGUMENTS...]
set -euo pipefail
wine_run=$1 shots=$2 limit=$3
shift 3
mkdir -p "$shots"
winshots="Z:${shots//\//\\}"
xdotool=$(command -v xdotool)
winxdotool="Z:${xdotool//\//\\}"
# Real input under an emulated desktop can be lost when the machine is loaded (a pointer
# move of Wine's desktop process that arrives late): a run that fails is run once more, and
# both outputs are shown.
run() {
  rm -f "$shots"/*.bmp
  out=$(TPLMERGE_SCREENSHOTS=$winshots TPLMERGE_XDOTOOL=$winxdotool TPLMERGE_WINE_DISPLAY=1 timeout -k 10 "$limit" \
    xvfb-run -a -s "-screen 0 1024x768x24" \
    "$wine_run" explorer "/desktop=tplmerge-$$,1024x768" "$@" 2>&1) || true
  printf '%s\n' "$out"
  if grep -q '^\[==========\]' <<<"$out"; then
    grep -q '^\[  PASSED  \]' <<<"$out" && ! grep -q '^\[  FAILED  \]' <<<"$out"
  else
    grep -q '^passed:' <<<"$out"
  fi
}
run "$@" && exit 0
echo "under_display: the run failed; running it once more"
run "$@"
