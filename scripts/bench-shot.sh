#!/usr/bin/env bash
# Times a headless capture of a 1000-entry story, the whole process, with
# /usr/bin/time -v: wall and CPU seconds and peak memory, each of RUNS runs.
# Usage: scripts/bench-shot.sh [VAUN_BINARY] [RUNS]   (default build/bin/vaun, 5)
# The binary is copied beside a scratch data folder that holds the repository's
# data plus the generated scenario, so nothing is written into the repository.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
binary=$(realpath "${1:-$here/build/bin/vaun}")
runs=${2:-5}
[[ -x $binary ]] || { echo "no client at $binary" >&2; exit 2; }
[[ $runs =~ ^[0-9]+$ ]] || { echo "RUNS must be a number" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/data/scenarios"
cp "$binary" "$scratch/bin/vaun"
for part in ui fonts rules; do ln -s "$here/data/$part" "$scratch/data/$part"; done
cp "$here"/data/scenarios/*.json "$scratch/data/scenarios/"
python3 - "$scratch/data/scenarios/story_1000.json" <<'PY'
import json, sys
narration = ("The ford lay silent under a bruised sky, and the ferryman's lamp swung low. \"Keep to the "
             "stones,\" he said -- and did *not* look back. Across the water the **Vaun** wove on, patient "
             "as frost on the reeds.")
kinds = [
    {"kind": "narration", "text": narration},
    {"kind": "player", "text": "I step onto the first stone and test it with my weight."},
    {"kind": "roll", "text": "1d20+3: [14] = 17", "label": "Athletics check", "outcome": "success"},
    {"kind": "narration", "text": narration},
    {"kind": "narration", "text": narration},
    {"kind": "reward", "text": "You found a bone whistle."},
    {"kind": "system", "text": "The day turns toward evening."},
    {"kind": "chronicle", "label": "Chapter", "text": "\"The river remembers,\" the old songs say."},
]
story = [dict(kinds[i % len(kinds)]) for i in range(1000)]
json.dump({"base": "play_first_morning", "story": story}, open(sys.argv[1], "w"))
PY

export SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
printf '%-6s %8s %8s %8s %10s\n' run wall_s user_s sys_s peak_MB
for ((i = 1; i <= runs; i++)); do
  /usr/bin/time -v "$scratch/bin/vaun" --shot "$scratch/shot.png" --scenario story_1000 \
    2> "$scratch/time.txt" > /dev/null || { cat "$scratch/time.txt" >&2; exit 1; }
  awk -v run="$i" -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); wall = p[n] + (n > 1 ? p[n-1] * 60 : 0) }
    /User time/ { user = $2 } /System time/ { sys = $2 } /Maximum resident/ { rss = $2 / 1024 }
    END { printf "%-6s %8.2f %8.2f %8.2f %10.1f\n", run, wall, user, sys, rss }' "$scratch/time.txt"
done
