#!/usr/bin/env bash
# Installs what is missing, then configures and builds one tree.
# Usage: scripts/build.sh <build-dir> [extra cmake arguments...]
# VAUN_TARGETS (space-separated) builds only those targets instead of everything.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1; shift
prefix=$(bash "$here/scripts/setup.sh" | tail -n 1)
# A compiler cache, when the machine has one, makes a second clone or a second build
# tree cost little: paths are taken relative to the tree so clones share their entries.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" "${launcher[@]}" "$@" >/dev/null
targets=()
for t in ${VAUN_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" "${targets[@]}"
