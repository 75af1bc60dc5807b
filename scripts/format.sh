#!/usr/bin/env bash
# Formats C++ sources with the repository's .clang-format.
#   scripts/format.sh                    every tracked .cpp and .h file
#   scripts/format.sh FILE...            only these files
#   scripts/format.sh --check [FILE...]  changes nothing; names each file that would
#                                        change and exits 1 when there is one
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi

command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 2; }

files=()
if [ $# -gt 0 ]; then
  files=("$@")
else
  while IFS= read -r -d '' f; do files+=("$f"); done < <(git ls-files -z -- '*.cpp' '*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0

if ! $check; then
  clang-format -i --style=file -- "${files[@]}"
  exit 0
fi
status=0
for f in "${files[@]}"; do
  if ! clang-format --style=file --dry-run --Werror -- "$f" >/dev/null 2>&1; then
    echo "$f"
    status=1
  fi
done
exit $status
