#!/usr/bin/env bash
# Runs the Windows package under Wine, with no display: the rules check, captures of
# three scenarios compared with the Linux build's, the Linux protocol tests against
# vaun_server.exe, and the tests of the Windows-only code.
# Usage: scripts/test-windows.sh [Windows build dir] [Linux build dir]
# (relative to the checkout; by default build-windows and build).
# Needs both builds (scripts/build-windows.sh, scripts/build.sh); installs Wine when missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
win=$here/${1:-build-windows}
linux=$here/${2:-build}
log() { echo "[test-windows] $*" >&2; }

if ! command -v wine >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' wine64 2>/dev/null | grep -q 'ok installed'; then
  log "installing Wine"
  sudo_=(); [ "$(id -u)" -eq 0 ] || sudo_=(sudo)
  "${sudo_[@]}" apt-get update -qq
  "${sudo_[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends wine wine64 unzip >&2
fi

# A Wine prefix of the build's own, made once; no window system and no downloads of
# Wine's optional runtimes.
export WINEPREFIX="$win/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log "making the Wine prefix"
  wineboot --init >/dev/null 2>&1 || true
  wineserver --wait
fi

# The package as a player unpacks it, with the Windows tests put beside its programs.
pkg="$win/unpacked/vaun-windows-x64"
rm -rf "$win/unpacked"
mkdir -p "$win/unpacked"
unzip -q "$here/dist/vaun-windows-x64.zip" -d "$win/unpacked"
cp "$win/bin/windows_test.exe" "$pkg/"
out="$win/wine-results"
rm -rf "$out"
mkdir -p "$out"
# The Linux programs may be built with the sanitizers (as in CI).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$here/scripts/lsan.supp"
export SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
status=0
step() {  # <name> <command...>: runs one check, notes a failure and goes on
  local name=$1; shift
  if "$@"; then log "$name: passed"; else log "$name: FAILED"; status=1; fi
}

step "vaun_rules.exe check" bash -c "cd '$out' && wine '$pkg/vaun_rules.exe' check > rules-check.txt"

compare_capture() {
  local scenario=$1 size=1280x800
  "$linux/bin/vaun" --scenario "$scenario" --size "$size" --shot "$out/linux-$scenario.png" 2>/dev/null &&
    (cd "$out" && wine "$pkg/vaun.exe" --scenario "$scenario" --size "$size" --shot "$out/windows-$scenario.png") &&
    "$linux/bin/vaun_png_diff" "$out/linux-$scenario.png" "$out/windows-$scenario.png" | tee -a "$out/captures.txt"
}
for scenario in play_at_midday create_wizard_spells gate_choose_three_pregens; do
  echo "$scenario:" >> "$out/captures.txt"
  step "capture $scenario" compare_capture "$scenario"
done

# The Linux client's protocol tests, against the Windows server under Wine.
cat > "$out/wine-server" <<WRAP
#!/bin/sh
exec wine "$pkg/vaun_server.exe" "\$@"
WRAP
chmod +x "$out/wine-server"
protocol_tests=(SignInChooseAndPlayATurn TheGateTakesAReadyMadeCharacterIntoPlay
  WordsWaitWhileTheServerIsDownAndGoOutAfterRejoining AnErrorPutsTheWordsBackIntoAnEmptyInputBox
  CheckConnectReportsTheWelcome)
protocol_against_windows_server() {
  local filter
  filter=$(printf 'Protocol.%s:' "${protocol_tests[@]}")
  VAUN_TEST_SERVER="$out/wine-server" "$linux/bin/app_protocol_test" --gtest_filter="${filter%:}" \
    > "$out/protocol-tests.txt" 2>&1 || { cat "$out/protocol-tests.txt"; return 1; }
  # A filter that matches nothing passes: every test named must have run.
  grep -q "PASSED  \] ${#protocol_tests[@]} tests" "$out/protocol-tests.txt" || { cat "$out/protocol-tests.txt"; return 1; }
}
step "protocol tests against vaun_server.exe" protocol_against_windows_server

step "Windows-only tests" wine "$pkg/windows_test.exe" --gtest_brief=1

wineserver -k 2>/dev/null || true
exit $status
