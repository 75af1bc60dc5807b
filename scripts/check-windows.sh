#!/usr/bin/env bash
# Compiles every Windows-only source with the MinGW-w64 cross compiler, syntax only,
# so the Windows path cannot rot unseen on Linux.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=$(bash "$here/scripts/setup.sh" | tail -n 1)
cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++)

# Header-only libraries from the system, without the rest of /usr/include
# (whose C library headers would clash with MinGW's).
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
ln -s /usr/include/nlohmann "$inc/nlohmann"
ln -s /usr/include/boost "$inc/boost"

status=0
count=0
while IFS= read -r -d '' file; do
  count=$((count + 1))
  if ! "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -DWIN32_LEAN_AND_MEAN -DNOMINMAX \
      -I"$here" -I"$prefix/include" -isystem "$inc" "$file"; then
    echo "windows syntax check failed: ${file#$here/}"
    status=1
  fi
done < <(find "$here" -path "$here/build*" -prune -o -name '*_win.cpp' -print0)
echo "windows syntax check: $count file(s)"
exit $status
