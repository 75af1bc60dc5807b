#!/usr/bin/env bash
# Renders the emblem (packaging/icons/vaun.svg) into the icons the programs and
# packages carry: PNGs from 16 to 512 pixels in data/icons/, and the Windows icon
# file packaging/windows/vaun.ico. Run it after editing the SVG and commit the
# results; the build itself needs neither tool.
# Needs Debian's librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
missing=()
command -v rsvg-convert > /dev/null || missing+=(librsvg2-bin)
command -v icotool > /dev/null || missing+=(icoutils)
if [ ${#missing[@]} -gt 0 ]; then
  echo "make-icons: install ${missing[*]} first (apt-get install ${missing[*]})" >&2
  exit 2
fi
svg="$root/packaging/icons/vaun.svg"
mkdir -p "$root/data/icons" "$root/packaging/windows"
for size in 16 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" "$svg" --output "$root/data/icons/vaun-$size.png"
done
icotool --create --output "$root/packaging/windows/vaun.ico" \
  "$root/data/icons/vaun-16.png" "$root/data/icons/vaun-24.png" "$root/data/icons/vaun-32.png" \
  "$root/data/icons/vaun-48.png" "$root/data/icons/vaun-64.png" --raw="$root/data/icons/vaun-256.png"
echo "make-icons: data/icons/vaun-{16..512}.png and packaging/windows/vaun.ico"
