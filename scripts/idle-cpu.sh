#!/usr/bin/env bash
# Measures the interactive client's CPU use on the play screen as a player starts
# it: no SDL_* variable set, so the client picks its renderer itself. A private
# Xvfb display, the local game server with an account that already has a
# character and a short story. After the client settled, its CPU time (user +
# system) is read from /proc:
# - idle (the default): over 10 s while nothing happens;
# - --reveal: over the reveal's time (at most 8 s) from the moment the player acts, while the server's answer,
#   one long narration (WORDS words; 330, the default, reveal in 8 s), appears word
#   by word. After a story of STORY short entries (12 by default) the view follows
#   the words down; after none, a short answer reveals where it stands.
# Usage: scripts/idle-cpu.sh [--size WxH] [--scale S] [--reveal] [--words WORDS] [--story STORY]
#                            [BUILD_DIR] [RUNS]
#        (default 1600x1000, the client's own scale, idle, build, 3 runs)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
size=1600x1000
scale=
mode=idle
words=330
entries=12
while [[ ${1:-} == --* ]]; do
  case $1 in
    --size) size=${2:-}; shift 2 ;;
    --scale) scale=${2:-}; shift 2 ;;
    --reveal) mode=reveal; shift ;;
    --words) words=${2:-}; shift 2 ;;
    --story) entries=${2:-}; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
build=$(realpath "${1:-$here/build}")
runs=${2:-3}
[[ -x $build/bin/vaun && -x $build/bin/vaun_server ]] || { echo "no vaun and vaun_server in $build/bin" >&2; exit 2; }
[[ $runs =~ ^[0-9]+$ ]] || { echo "RUNS must be a number" >&2; exit 2; }
[[ $words =~ ^[1-9][0-9]*$ && $entries =~ ^[0-9]+$ ]] || { echo "--words and --story take numbers" >&2; exit 2; }
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "--size must be WIDTHxHEIGHT" >&2; exit 2; }
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
[[ -z $scale || $scale =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "--scale must be a number" >&2; exit 2; }
command -v xvfb-run > /dev/null || { echo "xvfb-run is needed" >&2; exit 2; }
[[ $mode == idle ]] || command -v xdotool > /dev/null || { echo "xdotool is needed for --reveal" >&2; exit 2; }

source "$here/scripts/lib/scratch.sh"

mkdir -p "$scratch/state/accounts"
# One account per run: a run's own action and answer stay out of the next one's story.
python3 - "$here/data/server/pregens.json" "$scratch/state/accounts" "$scratch/narration.txt" \
  "$words" "$entries" "$runs" <<'PY'
import json, sys
pregen = json.load(open(sys.argv[1]))[0]
line = "The reeds lean in the wind and the ford runs brown and quick under a low sky."
story = [{"kind": "narration", "text": line} for _ in range(int(sys.argv[5]))]
for run in range(1, int(sys.argv[6]) + 1):
    json.dump({"build": pregen.get("build", {}), "character": pregen["character"], "story": story},
              open(f"{sys.argv[2]}/idle{run}.json", "w"))
# The answer: the line's words over and over, a paragraph every 80 words.
count = int(sys.argv[4])
said = (line.split() * (count // 17 + 1))[:count]
open(sys.argv[3], "w").write("\n\n".join(" ".join(said[i:i + 80]) for i in range(0, count, 80)))
PY

"$build/bin/vaun_server" --port 0 --state-dir "$scratch/state" --narration "$scratch/narration.txt" \
  > "$scratch/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$scratch/server.log")
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n ${port:-} ]] || { echo "the server did not start" >&2; cat "$scratch/server.log" >&2; exit 1; }

# The reveal's own time: 38 words a second, at most 8 s.
reveal_seconds=$(awk -v w="$words" 'BEGIN { s = (w + 1) / 38; printf "%.1f", (s > 8 ? 8 : s) }')

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

cat > "$scratch/measure.sh" <<EOS
#!/usr/bin/env bash
set -euo pipefail
# As a player starts it: whatever the calling shell set for SDL stays out.
for v in \$(compgen -e | grep '^SDL_' || true); do unset "\$v"; done
"$build/bin/vaun" --server ws://127.0.0.1:$port --account "idle\$1" --size $size ${scale:+--scale $scale} \
  > "$scratch/client.log" 2>&1 &
pid=\$!
sleep 5
$(declare -f cpu_ticks)
seconds=10
if [[ $mode == reveal ]]; then
  window=\$(xdotool search --sync --name "The Vaun" | head -n 1)
  xdotool windowfocus --sync "\$window" type "look around"
  xdotool key --window "\$window" Return
  seconds=$reveal_seconds
fi
before=\$(cpu_ticks \$pid)
sleep \$seconds
after=\$(cpu_ticks \$pid)
kill \$pid
wait \$pid 2> /dev/null || true
hz=\$(getconf CLK_TCK)
renderer=\$(sed -n 's/.*renderer: \([a-z0-9]*\).*/\1/p' "$scratch/client.log" | head -n 1)
awk -v t=\$((after - before)) -v hz=\$hz -v s=\$seconds -v r="\$renderer" \
  'BEGIN { printf "%.2f s of CPU in %.1f s: %.1f %% of a core (renderer %s)\n", t / hz, s, t / hz / s * 100, r }'
EOS
chmod +x "$scratch/measure.sh"
screen_w=$((width > 1920 ? width : 1920))
screen_h=$((height > 1200 ? height : 1200))
[[ $mode == idle ]] || mode="reveal of $words words after $entries entries"
echo "$mode, ${size}${scale:+ scale $scale}, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 1; i <= runs; i++)); do
  printf 'run %d: ' "$i"
  xvfb-run -a -s "-screen 0 ${screen_w}x${screen_h}x24" "$scratch/measure.sh" "$i"
done
