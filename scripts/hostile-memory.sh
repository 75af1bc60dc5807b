#!/usr/bin/env bash
# Measures the interactive client's peak memory against the worst a server or the
# player's own files can hand it: a server (a small script here) that greets, signs
# the client in, puts it on the play screen and then sends frames of millions of
# tiny values; and a preferences folder whose settings, typing history or sign-in
# file is 100 MB of tiny values. Each case runs the client (offscreen, software
# renderer, a preferences folder of its own) until its peak memory has stood still
# for three seconds, ends it as closing the window does, and prints that peak.
# Usage: scripts/hostile-memory.sh [BUILD_DIR]   (default build)
# LOG_DIR=folder keeps each run's log there.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build}")
[[ -x $build/bin/vaun ]] || { echo "no vaun in $build/bin" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 2; }

source "$here/scripts/lib/scratch.sh"

# A WebSocket server of the standard library only: the frames of the case named on
# its command line, across reconnections if the client drops the connection, then
# silence.
cat > "$scratch/server.py" <<'PY'
import base64, hashlib, json, socket, struct, sys

def frame(text):
    data = text.encode()
    n = len(data)
    head = b"\x81" + (bytes([n]) if n < 126 else b"\x7e" + struct.pack(">H", n) if n < 65536
                      else b"\x7f" + struct.pack(">Q", n))
    return head + data

def flood(kind):
    if kind == "problems":  # two million one-letter problems, 8,000,045 bytes
        return '{"t":"error","code":"bad_build","problems":[' + ",".join(['"a"'] * 2000000) + "]}"
    if kind == "objects":   # empty objects up to the 8 MiB a frame may hold
        return '{"t":"story","entries":[' + ",".join(["{}"] * 2796000) + "]}"
    return None

host, kind = sys.argv[1], sys.argv[2]  # argv[3]: made once everything is sent
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind((host, 0))
listener.listen(4)
print(listener.getsockname()[1], flush=True)
text = flood(kind)
one = frame(text) if text else b""
left = 20 if text else 0
while True:  # a client that drops the connection comes back for the rest
    conn, _ = listener.accept()
    try:
        request = b""
        while b"\r\n\r\n" not in request:
            request += conn.recv(4096)
        key = [l.split(b":", 1)[1].strip() for l in request.split(b"\r\n")
               if l.lower().startswith(b"sec-websocket-key:")][0]
        accept = base64.b64encode(hashlib.sha1(key + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest())
        conn.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
        for message in ({"t": "welcome"}, {"t": "auth_ok", "account": "ann"},
                        {"t": "state", "character": {"name": "Wren", "level": 3}, "place": {"name": "Ashford"}}):
            conn.sendall(frame(json.dumps(message)))
        while left:
            conn.sendall(one)
            left -= 1
        open(sys.argv[3], "w").close()  # all sent: the client has read all but the last few MB
        while conn.recv(65536):  # the client's pings and words, until it goes
            pass
    except OSError:
        pass
    conn.close()
PY

# 100 MB of tiny values in the shape each file has.
python3 - "$scratch" <<'PY'
import os, sys
scratch = sys.argv[1]
size = 100 * 1000 * 1000
def write(name, head, unit, last, tail):
    folder = os.path.join(scratch, name, "Brevant", "TheVaun")
    os.makedirs(folder, exist_ok=True)
    count = (size - len(head) - len(last) - len(tail)) // len(unit)
    with open(os.path.join(folder, name.split("-")[0] + ".json"), "w") as f:
        f.write(head + unit * count + last + tail)
write("history-file", '{"lines":[', "{},", "{}", "]}")
write("settings-file", '{"pad":[', "{},", "{}", "]}")
# one entry per server, each a key of its own
folder = os.path.join(scratch, "signin-file", "Brevant", "TheVaun")
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "signin.json"), "w") as f:
    f.write("{")
    n, written = 0, 1
    while written < size - 20:
        item = '"k%08d":"",' % n
        f.write(item)
        written += len(item)
        n += 1
    f.write('"k":""}')
PY

# Runs the client with the given preferences folder against the given server URL
# until it settled (and, when a marker file is named, the server made it); prints
# the peak resident memory and how long it ran.
run_client() {
  local name=$1 data=$2 url=$3 marker=${4:-}
  local stats="$scratch/$name.time"
  XDG_DATA_HOME=$data SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software \
    /usr/bin/time -f "%M %e" -o "$stats" "$build/bin/vaun" --server "$url" --no-launch 2> "${LOG_DIR:-$scratch}/$name.log" &
  local timer=$!
  local client=
  for _ in $(seq 50); do
    client=$(pgrep -P "$timer" || true)
    [[ -n $client ]] && break
    sleep 0.1
  done
  if [[ -n $marker ]]; then
    for _ in $(seq 1200); do [[ -e $marker ]] && break; sleep 0.5; done
  fi
  # Settled: its peak memory has not grown for three seconds. A parse grows it all
  # the time; drawing the screen does not.
  local last=0 still=0 peak
  while ((still < 6)); do
    sleep 0.5
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$client/status" 2> /dev/null || echo gone)
    [[ $peak == gone || -z $peak ]] && break
    if ((peak == last)); then still=$((still + 1)); else still=0; fi
    last=$peak
  done
  kill -TERM "$client" 2> /dev/null || true
  for _ in $(seq 100); do kill -0 "$client" 2> /dev/null || break; sleep 0.1; done
  kill -KILL "$client" 2> /dev/null || true
  wait "$timer" || true
  local kib seconds
  read -r kib seconds < <(tail -n 1 "$stats")
  printf '%-28s %6d MB peak (ran %.0f s)\n' "$name" "$((kib * 1024 / 1000000))" "$seconds"
}

for kind in none problems objects; do
  rm -f "$scratch/port" "$scratch/sent"
  python3 "$scratch/server.py" 127.0.0.1 "$kind" "$scratch/sent" > "$scratch/port" &
  server_pid=$!
  for _ in $(seq 50); do [[ -s $scratch/port ]] && break; sleep 0.1; done
  mkdir -p "$scratch/empty-$kind"
  case $kind in
    none) label="playing, nothing hostile" ;;
    problems) label="20 frames of 2M problems" ;;
    objects) label="20 frames of 2.8M objects" ;;
  esac
  run_client "$label" "$scratch/empty-$kind" "ws://127.0.0.1:$(cat "$scratch/port")" "$scratch/sent"
  kill "$server_pid" 2> /dev/null || true
  server_pid=
done
# A remote address with nothing behind it: the sign-in file is read at start.
for name in history-file settings-file signin-file; do
  run_client "$name of 100 MB" "$scratch/$name" "ws://127.0.0.2:9"
done
