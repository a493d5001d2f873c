#!/usr/bin/env bash
# Runs the tests of the Windows build (build-windows/, made by scripts/build-windows.sh)
# under Wine: the unit and database tests of both targets, the export table of
# tplmerge.dll, the host cases of the C host against the Linux library, and the smoke test
# of a real message box under xvfb-run. The arguments go to ctest (-R NAME, -j N ...).
#
# Wine runs in a fresh 32-bit prefix in build-windows/wineprefix. Its server is started
# before the tests and kept for all of them (without it every test would wait for the
# server's linger, and one may hang), and ended afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$PWD/build-windows
jobs=$(nproc 2>/dev/null || echo 4)
[ -f "$out/CTestTestfile.cmake" ] || { echo "test-windows: no Windows build in $out (scripts/build-windows.sh)" >&2; exit 1; }
command -v wine >/dev/null || { echo "test-windows: wine is missing (see .ci/run)" >&2; exit 1; }

export WINEPREFIX=$out/wineprefix WINEARCH=win32 WINEDEBUG=-all
# A server left by an earlier run that was stopped goes first.
[ -d "$WINEPREFIX" ] && { wineserver -k >/dev/null 2>&1 || true; }
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# Makes the prefix and starts its services, without a display.
env -u DISPLAY -u WAYLAND_DISPLAY wine cmd /c exit >/dev/null 2>&1

ctest --test-dir "$out" -j "$jobs" --output-on-failure --timeout 300 "$@"
echo "all Windows tests passed"
