#!/usr/bin/env bash
# Installs what is missing, then configures and builds one tree.
# Usage: scripts/build.sh <build-dir> [extra cmake arguments...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1; shift
prefix=$(bash "$here/scripts/setup.sh" | tail -n 1)
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
cmake --build "$dir"
