#!/usr/bin/env bash
# Measures the interactive client's CPU use while it sits still on the play
# screen: a private Xvfb display, the local game server with an account that
# already has a character and a short story, the software renderer. After the
# client settled, its CPU time (user + system) over 10 s is read from /proc.
# Usage: scripts/idle-cpu.sh [BUILD_DIR] [RUNS]   (default build, 3)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build}")
runs=${2:-3}
[[ -x $build/bin/vaun && -x $build/bin/vaun_server ]] || { echo "no vaun and vaun_server in $build/bin" >&2; exit 2; }
[[ $runs =~ ^[0-9]+$ ]] || { echo "RUNS must be a number" >&2; exit 2; }
command -v xvfb-run > /dev/null || { echo "xvfb-run is needed" >&2; exit 2; }

scratch=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/state/accounts"
python3 - "$here/data/server/pregens.json" "$scratch/state/accounts/idle.json" <<'PY'
import json, sys
pregen = json.load(open(sys.argv[1]))[0]
words = "The reeds lean in the wind and the ford runs brown and quick under a low sky."
story = [{"kind": "narration", "text": words} for _ in range(12)]
json.dump({"build": pregen.get("build", {}), "character": pregen["character"], "story": story},
          open(sys.argv[2], "w"))
PY

"$build/bin/vaun_server" --port 0 --state-dir "$scratch/state" > "$scratch/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$scratch/server.log")
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n ${port:-} ]] || { echo "the server did not start" >&2; cat "$scratch/server.log" >&2; exit 1; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

cat > "$scratch/measure.sh" <<EOS
#!/usr/bin/env bash
set -euo pipefail
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=${SDL_FRAMEBUFFER_ACCELERATION:-0} "$build/bin/vaun" --server ws://127.0.0.1:$port --account idle > "$scratch/client.log" 2>&1 &
pid=\$!
sleep 5
$(declare -f cpu_ticks)
before=\$(cpu_ticks \$pid)
sleep 10
after=\$(cpu_ticks \$pid)
kill \$pid
wait \$pid 2> /dev/null || true
hz=\$(getconf CLK_TCK)
awk -v t=\$((after - before)) -v hz=\$hz 'BEGIN { printf "%.2f s of CPU in 10 s: %.1f %% of a core\n", t / hz, t / hz * 10 }'
EOS
chmod +x "$scratch/measure.sh"
for ((i = 1; i <= runs; i++)); do
  printf 'run %d: ' "$i"
  xvfb-run -a -s "-screen 0 1920x1200x24" "$scratch/measure.sh"
done
