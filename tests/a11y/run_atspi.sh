#!/usr/bin/env bash
# Runs a script that reads and drives the client through the accessibility bus, as
# a screen reader would: a private session bus with its accessibility bus, a
# virtual display, a game server on a port of its own choosing and the client
# playing on it.
# usage: run_atspi.sh VAUN VAUN_SERVER DATA_FOLDER SCRIPT.py
set -euo pipefail
if [ -z "${VAUN_PRIVATE_BUS:-}" ]; then
  exec env VAUN_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
vaun=$1 server=$2 data=$3 script=$4
work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

wait_for_line() {  # file pattern seconds
  for _ in $(seq 1 $(( $3 * 10 ))); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "gave up waiting for '$2' in $1:" >&2; cat "$1" >&2 || true
  return 1
}

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for_line "$work/display" "[0-9]" 20
export DISPLAY=":$(head -n1 "$work/display")"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)

"$server" --port 0 --state-dir "$work/state" --data "$data" --seed 5 >"$work/server.log" 2>&1 &
pids+=($!)
wait_for_line "$work/server.log" "listening on" 20
port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$work/server.log" | head -n1)

# The client's settings, accounts and story log go to a home of its own.
mkdir -p "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_STATE_HOME="$work/home/.local/state" XDG_CACHE_HOME="$work/home/.cache"
export VAUN_SPEECH_LOG="$work/speech.jsonl"
# The software renderer without a GL framebuffer, as every test window draws: the GL
# driver Xvfb offers leaks at exit under LeakSanitizer.
SDL_VIDEO_DRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$vaun" --server "ws://127.0.0.1:$port" --speech-log "$VAUN_SPEECH_LOG" \
  >"$work/client.log" 2>&1 &
client=$!

status=0
VAUN_CLIENT_LOG="$work/client.log" /usr/bin/python3 "$script" || status=$?
# The client closes as a window closed by its player does; a crash or a leak fails the test.
kill -TERM "$client" 2>/dev/null || true
client_status=0
wait "$client" || client_status=$?
if [ "$status" -ne 0 ] || [ "$client_status" -ne 0 ]; then
  echo "script: $status, client: $client_status; the client's log:" >&2
  cat "$work/client.log" >&2
  exit 1
fi
