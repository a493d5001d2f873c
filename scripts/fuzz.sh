#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz and runs each for SECONDS (default 60) on its seed corpus, or only the
# targets named. New inputs go to build-fuzz/corpus/<target>, findings to
# build-fuzz/findings/. Fails when a target does not build or finds something.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS [TARGET...]]" >&2
  exit 2
fi
shift $(($# > 0 ? 1 : 0))
sources=()
if [ $# -eq 0 ]; then
  sources=(fuzz/fuzz_*.cpp)
else
  for name in "$@"; do
    if [ ! -f "fuzz/fuzz_$name.cpp" ]; then
      echo "no fuzz target $name (fuzz/fuzz_$name.cpp)" >&2
      exit 2
    fi
    sources+=("fuzz/fuzz_$name.cpp")
  done
fi
jobs=$(nproc 2>/dev/null || echo 4)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DTPLMERGE_FUZZ=ON -DTPLMERGE_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$jobs" --target tplmerge_fuzz

mkdir -p build-fuzz/findings build-fuzz/logs
failed=()
for source in "${sources[@]}"; do
  name=$(basename "$source" .cpp)
  name=${name#fuzz_}
  seeds=fuzz/corpus/$name
  if [ ! -d "$seeds" ]; then
    echo "fuzz_$name: no seed corpus in $seeds" >&2
    failed+=("$name")
    continue
  fi
  work=build-fuzz/corpus/$name
  log=build-fuzz/logs/$name.log
  mkdir -p "$work"
  status=0
  # A hang of ten seconds is a finding; leaks are reported as ASan reports them.
  build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=10 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/findings/"$name"- "$work" "$seeds" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    printf 'fuzz_%-9s %10s executions, no finding\n' "$name" "${runs:-?}"
  else
    printf 'fuzz_%-9s %10s executions, FINDING (exit %d), see %s\n' "$name" "${runs:-?}" "$status" "$log"
    grep -a -m 5 -E 'ERROR|property broken|runtime error|SUMMARY|Test unit written' "$log" | sed 's/^/  /' || true
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing passed"
