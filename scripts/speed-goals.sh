#!/usr/bin/env bash
# Every speed goal beside its figure, all from this one run: the frame benchmarks
# (medians of 5, CPU time) and the interactive client's CPU as a player starts it
# (scripts/idle-cpu.sh, three runs of each mode, every run shown). The machine's
# load is printed before each measure, so a figure taken on a busy machine says so.
# Usage: scripts/speed-goals.sh [BUILD_DIR]    (default: build; takes about 8 minutes)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$here/build}")
[[ -x $build/bin/bench_frame ]] || { echo "no bench_frame in $build/bin (build with the benchmarks)" >&2; exit 2; }

load() { cut -d' ' -f1 /proc/loadavg; }

echo "| measure | goal | figure | load |"
echo "|---|---|---|---|"

# The frames: one benchmark run, its medians (and the scroll's worst frame) read from JSON.
before=$(load)
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bin/bench_frame" --benchmark_filter='BM_FramePlayDrawer/1|BM_FramePlayDrawer4K|BM_ScrollStory4K' \
  --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json > /dev/null 2>&1
python3 - "$json" "$before" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def figure(name, aggregate="median", field="cpu_time"):
    for r in runs:
        if r.get("run_name", r["name"]).split("/")[0] == name and r.get("aggregate_name", aggregate) == aggregate:
            return r[field]
    return None
rows = [
    ("play frame with the drawer, 1600x1000 (`BM_FramePlayDrawer/1`)", "8 ms", figure("BM_FramePlayDrawer"), "ms"),
    ("the same at 3840x2160, scale 2 (`BM_FramePlayDrawer4K`)", "12 ms", figure("BM_FramePlayDrawer4K"), "ms"),
    ("scrolling a 1000-entry story at 4K as the loop draws it, mean frame (`BM_ScrollStory4K`)", "", figure("BM_ScrollStory4K"), "ms"),
    ("the same, worst frame", "16.7 ms", figure("BM_ScrollStory4K", field="worst_ms"), "ms"),
    ("the same scroll with every frame drawn whole, worst frame (`BM_ScrollStory4KWhole`)", "", figure("BM_ScrollStory4KWhole", field="worst_ms"), "ms"),
]
for name, goal, value, unit in rows:
    shown = "not run" if value is None else f"{value:.1f} {unit}"
    print(f"| {name} | {goal} | {shown} | {sys.argv[2]} |")
PY

# The client as a player runs it.
measure() {
  local name=$1 goal=$2
  shift 2
  local at figures
  at=$(load)
  figures=$(bash "$here/scripts/idle-cpu.sh" "$@" "$build" 3 | sed -n 's/^run [0-9]*: .*: \([0-9.]*\) % of a core.*/\1 %/p' |
    paste -sd/ | sed 's|/| / |g')
  echo "| $name | $goal | ${figures:-failed} | $at |"
}
measure "idle, 1600x1000" "1 %"
measure "idle, 3840x2160 scale 2" "2 %" --size 3840x2160 --scale 2
measure "a 200-word answer revealing where it stands, 1600x1000" "5 %" --reveal --story 0 --words 200
measure "the same at 3840x2160 scale 2" "10 %" --reveal --story 0 --words 200 --size 3840x2160 --scale 2
measure "a 330-word answer the view follows down, 1600x1000" "5 %" --reveal
measure "the same at 3840x2160 scale 2" "10 %" --reveal --size 3840x2160 --scale 2
