#!/usr/bin/env bash
# Builds the library, its baseline with single lookups and the benchmark (optimised) and
# runs the benchmark against a throwaway PostgreSQL server with generated practices;
# arguments go to the benchmark
# (--positions 50,500,2000, --documents-patients N, --rounds N, --memory-requests N,
# --memory-positions N, --patients N, --only documents|basics).
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build-bench "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTPLMERGE_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 4)" --target tplmerge tplmerge-bench >/dev/null
# The baseline: the same library with every catalogue lookup one position at a time.
cmake -S . -B build-bench-single "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTPLMERGE_TESTS=OFF \
  -DTPLMERGE_SINGLE_LOOKUPS=ON >/dev/null
cmake --build build-bench-single -j "$(nproc 2>/dev/null || echo 4)" --target tplmerge >/dev/null
state=$(mktemp -d /tmp/tplmerge-bench-state.XXXXXX)
trap 'bash tests/support/pgtest.sh stop "$state" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
bash tests/support/pgtest.sh start "$state" tests/db/schema.sql >/dev/null
build-bench/bench/tplmerge-bench --lib build-bench/libtplmerge.so \
  --single-lookups-lib build-bench-single/libtplmerge.so --state "$state" --demo demo "$@"
