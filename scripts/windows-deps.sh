#!/usr/bin/env bash
# Builds the libraries the Windows programs link, once per machine, with the
# distribution's MinGW-w64 from the distribution's own source packages (SDL3 and
# SDL3_ttf from the next release, as on Linux), all static, into
# ${XDG_CACHE_HOME:-~/.cache}/vaun-deps/mingw-<recipe>. Boost and nlohmann/json are
# header-only: the system's headers are linked in. Prints the prefix on its last line.
# scripts/build-windows.sh runs it after the set-up has installed the cross compiler.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
log() { echo "[windows-deps] $*" >&2; }
. "$here/scripts/lib/debian-source.sh"

# Bump when the recipe below changes, so every machine rebuilds once.
recipe=r2
prefix="${XDG_CACHE_HOME:-$HOME/.cache}/vaun-deps/mingw-$recipe"
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

jobs=$(nproc)
toolchain="$here/cmake/mingw-w64.cmake"
export VAUN_MINGW_PREFIX="$prefix"
# pkg-config sees only the Windows libraries: the build machine's own must never be linked.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/share/cmake"

fetch_sources bookworm "$work/stable" zlib libpng1.6 freetype harfbuzz openssl
fetch_sources trixie "$work/next" libsdl3 libsdl3-ttf

# Each library is built once: a stopped build starts again after the last one finished.
built() { [ -f "$prefix/.built-$1" ]; }
cmake_build() {  # <name> <source dir> [cmake arguments...]
  local name=$1 src=$2; shift 2
  built "$name" && return 0
  log "building $name"
  cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$work/build-$name" -j "$jobs" >&2
  cmake --install "$work/build-$name" >&2
  touch "$prefix/.built-$name"
}

# Debian's zlib source leaves out the Windows resource file its CMake build wants, and
# only the static library is needed: compile it directly.
build_zlib() {
  log "building zlib"
  zsrc=$(source_dir zlib "$work/stable")
  mkdir -p "$work/build-zlib"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
           inftrees trees uncompr zutil; do
    x86_64-w64-mingw32-gcc-posix -O2 -c "$zsrc/$f.c" -o "$work/build-zlib/$f.o"
  done
  x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libz.a" "$work/build-zlib"/*.o
  cp "$zsrc/zlib.h" "$zsrc/zconf.h" "$prefix/include/"
  # What FreeType's pkg-config file asks for.
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'prefix=%s\nName: zlib\nDescription: zlib compression library\nVersion: %s\nLibs: -L${prefix}/lib -lz\nCflags: -I${prefix}/include\n' \
    "$prefix" "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$zsrc/zlib.h")" > "$prefix/lib/pkgconfig/zlib.pc"
  touch "$prefix/.built-zlib"
}
if ! built zlib; then build_zlib; fi
cmake_build libpng "$(source_dir libpng1.6 "$work/stable")" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_build freetype "$(source_dir freetype "$work/stable")" -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_build harfbuzz "$(source_dir harfbuzz "$work/stable")" -DHB_HAVE_FREETYPE=ON \
  -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_UTILS=OFF

build_openssl() {
  log "building OpenSSL"
  cd "$(source_dir openssl "$work/stable")"
  ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$prefix" --libdir=lib \
    no-shared no-tests no-module no-legacy no-engine no-comp >&2
  make -j "$jobs" build_libs >&2
  make install_dev >&2
  cd "$here"
  touch "$prefix/.built-openssl"
}
if ! built openssl; then build_openssl; fi

cmake_build sdl3 "$(source_dir libsdl3 "$work/next")" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_AUDIO=OFF -DSDL_CAMERA=OFF -DSDL_GPU=OFF -DSDL_VULKAN=OFF \
  -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF
cmake_build sdl3-ttf "$(source_dir libsdl3-ttf "$work/next")" -DSDLTTF_VENDORED=OFF \
  -DSDLTTF_HARFBUZZ=ON -DSDLTTF_PLUTOSVG=OFF -DSDLTTF_SAMPLES=OFF

ln -sfn /usr/include/boost "$prefix/include/boost"
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
touch "$prefix/.complete"
log "done: $prefix"
echo "$prefix"
