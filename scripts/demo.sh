#!/usr/bin/env bash
# The main job: fill the sample template of every document kind (demo/templates) against
# a throwaway demo practice database, as the practice program does through the library.
#
# Builds the library and the example host into ./build, starts a private PostgreSQL server
# (tests/support/pgtest.sh), and runs demo/run.sh: it creates the database "demo_praxis"
# from the practice schema with the demo practice of demo/practice.sql, writes a work
# folder into ./demo-out, fills each template with tplmerge-fill, prints the filled
# documents and the count of placeholders asked and answered per template, and fails when
# one was not answered. The server is stopped on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc 2>/dev/null || echo 4)

generator=()
if command -v ninja >/dev/null && [ ! -f build/CMakeCache.txt ]; then generator=(-G Ninja); fi
echo "== building the library and the example host into ./build"
cmake -S . -B build "${generator[@]}" >/dev/null
cmake --build build --target tplmerge tplmerge-fill -j "$jobs" >/dev/null

state=$(mktemp -d /tmp/tplmerge-demo.XXXXXX)
cleanup() {
  bash "$root/tests/support/pgtest.sh" stop "$state" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT

echo "== starting a throwaway PostgreSQL server"
bash tests/support/pgtest.sh start "$state" tests/db/schema.sql
echo "== filling the sample templates into ./demo-out"
bash demo/run.sh --tool build/tools/tplmerge-fill --lib build/libtplmerge.so --state "$state" --out demo-out "$@"
