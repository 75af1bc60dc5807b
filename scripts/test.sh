#!/usr/bin/env bash
# Builds everything (client, tools, tests, benchmarks) and runs every test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/build.sh" "$here/build" -DVAUN_WERROR=ON
ctest --test-dir "$here/build" --output-on-failure --parallel 2 --timeout 600
