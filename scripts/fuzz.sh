#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz/) and runs each over its corpus.
# Optimised lightly, with line tables only and assertions on: quick to build,
# and a crash still names its lines.
# Usage: scripts/fuzz.sh [runs per target, default 10000] [target name...]
# Each target starts from its checked-in seeds (fuzz/corpus/<name>/, read only);
# what it finds goes to build-fuzz/corpus/<name>/, crashes to build-fuzz/crashes/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-10000}
shift || true
dir="$here/build-fuzz"

VAUN_TARGETS=fuzz_all nice bash "$here/scripts/build.sh" "$dir" -DVAUN_FUZZ=ON -DVAUN_BUILD_TESTS=OFF \
  -DVAUN_BUILD_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Fuzz \
  "-DCMAKE_CXX_FLAGS_FUZZ=-O1 -gline-tables-only" "-DCMAKE_C_FLAGS_FUZZ=-O1 -gline-tables-only"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$dir"/bin/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$here/scripts/lsan.supp"
failed=0
mkdir -p "$dir/crashes"
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t"
  seeds=()
  [ -d "$here/fuzz/corpus/$t" ] && seeds=("$here/fuzz/corpus/$t")
  case $t in  # the shipped files are seeds too
    theme_file|glossary_file) seeds+=("$here/data/ui") ;;
    scenario_reader) seeds+=("$here/data/scenarios") ;;
  esac
  start=$(date +%s)
  if "$dir/bin/fuzz_$t" -runs="$runs" -max_len=65536 -rss_limit_mb=2560 -timeout=20 \
       -artifact_prefix="$dir/crashes/$t-" -print_final_stats=1 \
       "$dir/corpus/$t" "${seeds[@]}" >"$dir/$t.log" 2>&1; then
    result=ok
  else
    result=FAILED; failed=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$t.log" | grep -o '[0-9]*$' || echo 0)
  echo "fuzz $t: $result, $execs runs in $(( $(date +%s) - start )) s (log: $dir/$t.log)"
  [ "$result" = ok ] || tail -n 40 "$dir/$t.log"
done
exit $failed
