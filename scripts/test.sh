#!/usr/bin/env bash
# Builds everything and runs every test: once as built for use, once with
# AddressSanitizer and UndefinedBehaviorSanitizer. --quick skips the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

run() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

run build
if [ "${1:-}" != "--quick" ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run build-asan -DTPLMERGE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
echo "all tests passed"
