#!/usr/bin/env bash
# Cross-compiles the Windows programs (vaun.exe, vaun_server.exe, vaun_rules.exe and the
# Windows-only tests) with MinGW-w64 and packages dist/vaun-windows-x64.zip.
# Usage: scripts/build-windows.sh [build dir in the checkout, default build-windows]
# Installs what is missing; the Windows libraries are built once per machine.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$here/${1:-build-windows}
log() { echo "[build-windows] $*" >&2; }

bash "$here/scripts/setup.sh" >/dev/null   # the cross compiler, the fonts in data/fonts
if ! command -v zip >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y -qq --no-install-recommends zip >&2
  else sudo apt-get install -y -qq --no-install-recommends zip >&2; fi
fi
prefix=$(bash "$here/scripts/windows-deps.sh" | tail -n 1)
# pkg-config sees only the Windows libraries: the build machine's own must never be linked.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# GCC 12 warns falsely about overlapping copies inside std::string at this optimisation
# (its bug 105329); every other warning stays an error.
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DVAUN_MINGW_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS=-Wno-restrict" \
  -DVAUN_BUILD_TESTS=OFF -DVAUN_BUILD_BENCH=OFF -DVAUN_WINDOWS_TESTS=ON -DVAUN_WERROR=ON \
  -DBoost_NO_BOOST_CMAKE=ON -DBOOST_ROOT="$prefix" \
  -DOPENSSL_ROOT_DIR="$prefix" -DOPENSSL_USE_STATIC_LIBS=ON "${launcher[@]}" >/dev/null
cmake --build "$dir" --target vaun vaun_server vaun_rules_tool windows_test

# The package: the programs, the data folder beside them, the notices.
stage="$dir/package/vaun-windows-x64"
rm -rf "$dir/package"
mkdir -p "$stage"
cp "$dir"/bin/vaun.exe "$dir"/bin/vaun_server.exe "$dir"/bin/vaun_rules.exe "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe
cp -r "$here/data" "$stage/data"
cp "$here/dist/README.txt" "$stage/README.txt"
cp "$here/data/rules/LICENSE-SRD.md" "$stage/LICENSE-SRD.md"
mkdir -p "$here/dist"
rm -f "$here/dist/vaun-windows-x64.zip"
(cd "$dir/package" && zip -q -r -X "$here/dist/vaun-windows-x64.zip" vaun-windows-x64)
log "packaged dist/vaun-windows-x64.zip ($(du -h "$here/dist/vaun-windows-x64.zip" | cut -f1))"
