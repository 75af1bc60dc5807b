#!/usr/bin/env bash
# Installs everything the project needs on a Debian 12 machine, once.
# Idempotent: when nothing is missing it only checks and returns.
# Prints the dependency prefix (for CMAKE_PREFIX_PATH) on its last line.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
log() { echo "[setup] $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(
  g++ cmake ninja-build pkg-config dpkg-dev ccache  # ccache: clones and build trees share compiled objects
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxfixes-dev
  libxss-dev libxtst-dev libxkbcommon-dev
  libfreetype-dev libharfbuzz-dev libpng-dev zlib1g-dev
  libboost1.81-dev libssl-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ebgaramond fonts-inter fonts-linuxlibertine fonts-freefont-otf fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth
  libatk1.0-dev libatk-bridge2.0-dev  # screen readers: the window's tree on the accessibility bus
  dbus-daemon at-spi2-core python3-pyatspi  # its test: a private bus read as a screen reader reads it
  libspeechd-dev speech-dispatcher  # the built-in voice, for players without a screen reader
  desktop-file-utils appstream man-db  # the Linux packages' desktop entry, metadata and man pages, checked
  chromium xdg-utils  # the browser sign-in test: a real browser behind the platform's URL opener
  g++-mingw-w64-x86-64-posix
  clang libclang-rt-14-dev  # the fuzz targets (libFuzzer and the sanitizers' runtimes)
)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
}

. "$here/scripts/lib/debian-source.sh"

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/vaun-deps"

existing_prefix() {
  local d
  for d in "$cache_root"/sdl3-*; do
    if [ -f "$d/.complete" ] && [ -f "$d/lib/cmake/SDL3/SDL3Config.cmake" ] \
       && ls "$d"/lib/cmake/SDL3_ttf/SDL3_ttfConfig.cmake >/dev/null 2>&1; then
      echo "$d"; return 0
    fi
  done
  return 1
}

build_sdl() {
  local work; work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  fetch_sources trixie "$work" libsdl3 libsdl3-ttf
  local sdl_dir ttf_dir version
  sdl_dir=$(source_dir libsdl3 "$work")
  ttf_dir=$(source_dir libsdl3-ttf "$work")
  version=${sdl_dir##*/libsdl3-}
  local prefix="$cache_root/sdl3-$version"
  rm -rf "$prefix"
  log "building SDL3 $version into $prefix"
  cmake -S "$sdl_dir" -B "$work/build-sdl" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_AUDIO=OFF -DSDL_CAMERA=OFF \
    -DSDL_GPU=OFF -DSDL_VULKAN=OFF -DSDL_WAYLAND=OFF >&2
  cmake --build "$work/build-sdl" >&2
  cmake --install "$work/build-sdl" >&2
  log "building SDL3_ttf"
  cmake -S "$ttf_dir" -B "$work/build-ttf" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_PREFIX_PATH="$prefix" \
    -DSDLTTF_VENDORED=OFF -DSDLTTF_HARFBUZZ=ON -DSDLTTF_PLUTOSVG=OFF -DSDLTTF_SAMPLES=OFF >&2
  cmake --build "$work/build-ttf" >&2
  cmake --install "$work/build-ttf" >&2
  touch "$prefix/.complete"
}

# Fonts come from the distribution's packages; data/fonts is generated, never committed.
# Each face's package travels with its licence notice, in data/fonts/licenses.
font_files=(
  fonts-ebgaramond:/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf
  fonts-ebgaramond:/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf
  fonts-inter:/usr/share/fonts/opentype/inter/Inter-Regular.otf
  fonts-inter:/usr/share/fonts/opentype/inter/Inter-Medium.otf
  fonts-inter:/usr/share/fonts/opentype/inter/Inter-SemiBold.otf
  fonts-linuxlibertine:/usr/share/fonts/opentype/linux-libertine/LinLibertine_RZ.otf
  fonts-freefont-otf:/usr/share/fonts/opentype/freefont/FreeSerif.otf
  fonts-freefont-otf:/usr/share/fonts/opentype/freefont/FreeSerifItalic.otf
  fonts-freefont-otf:/usr/share/fonts/opentype/freefont/FreeSerifBold.otf
  fonts-dejavu-core:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  fonts-dejavu-core:/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  fonts-dejavu-core:/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
  fonts-dejavu-core:/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
  fonts-dejavu-extra:/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf
)

copy_if_changed() {
  if [ ! -f "$2" ] || ! cmp -s "$1" "$2"; then cp "$1" "$2"; fi
}

copy_fonts() {
  local dest="$here/data/fonts"
  mkdir -p "$dest/licenses"
  local entry package f notice
  for entry in "${font_files[@]}"; do
    package=${entry%%:*}
    f=${entry#*:}
    if [ ! -f "$f" ]; then log "font file missing: $f"; exit 1; fi
    copy_if_changed "$f" "$dest/$(basename "$f")"
    notice=/usr/share/doc/$package/copyright
    if [ -f "$notice" ]; then copy_if_changed "$notice" "$dest/licenses/$package.txt"; fi
  done
}

install_packages
prefix=$(existing_prefix || true)
if [ -z "$prefix" ]; then
  if pkg-config --exists sdl3 sdl3-ttf 2>/dev/null; then
    prefix=""
  else
    build_sdl
    prefix=$(existing_prefix)
  fi
fi
copy_fonts
echo "${prefix}"
