#!/usr/bin/env bash
# The main job: fill the sample templates against a throwaway demo database.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "The demo fills the templates of demo/templates against a throwaway demo practice"
echo "database once the library's interface exists; until then there is nothing to run."
