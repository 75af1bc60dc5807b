#!/usr/bin/env bash
# What the Linux packages carry beside the programs, checked by the tools the
# distribution judges them with: the desktop entry, the AppStream metadata, and
# a man page for each program that reads without a warning.
# They name the version as the build does, so a new version cannot leave them behind.
# usage: packaging_check.sh SOURCE_DIR VERSION
set -euo pipefail
src=$1 version=$2
desktop-file-validate "$src/packaging/linux/io.vaun.Vaun.desktop"
appstreamcli validate --no-net --pedantic "$src/packaging/linux/io.vaun.Vaun.metainfo.xml" > /dev/null
for page in "$src"/packaging/man/*.6; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings" >&2
    exit 1
  fi
  grep -q "\"The Vaun $version\"" "$page" || { echo "$page does not name version $version" >&2; exit 1; }
done
grep -q "<release version=\"$version\"" "$src/packaging/linux/io.vaun.Vaun.metainfo.xml" ||
  { echo "the AppStream metadata has no release $version" >&2; exit 1; }
echo "desktop entry, AppStream metadata and $(ls "$src"/packaging/man/*.6 | wc -l) man pages are valid"
