#!/usr/bin/env bash
# Builds everything (client, tools, tests, benchmarks) and runs every test.
# With VAUN_SANITIZE=ON (as CI runs it) the same happens in build-asan/, every program
# built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${VAUN_SANITIZE:-OFF}" = ON ]; then
  # Everything runs several times slower under the sanitizers: so may every test.
  VAUN_TEST_TIMEOUT_SCALE=${VAUN_TEST_TIMEOUT_SCALE:-3} \
    bash "$here/scripts/build.sh" "$here/build-asan" -DVAUN_SANITIZE=ON -DVAUN_WERROR=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$here/scripts/lsan.supp" \
    ctest --test-dir "$here/build-asan" --output-on-failure --parallel 2 --timeout 900
else
  bash "$here/scripts/build.sh" "$here/build" -DVAUN_WERROR=ON
  ctest --test-dir "$here/build" --output-on-failure --parallel 2 --timeout 600
fi
