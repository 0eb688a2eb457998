#!/bin/sh
# What drawing twenty animals costs: the frame-time report of the herd (twenty animals of
# every kind in view, walking and standing) against the same meadow, looked at the same way,
# with its herd taken out, and both against the render floor (a window that only clears and
# swaps), in a 1280x720 window (Xvfb when there is no display) with llvmpipe held to three
# threads. Wall times wander on a busy machine, so each run's processor time over the same
# frames is given too (all threads, from perf when it is there).
#
#   bench/herd_frames.sh BUILD_DIR [FRAMES]
#
# Prints each report's frame line, the herd's cost and the floor ratio of the herd's frame.
set -eu
build=$1
frames=${2:-600}
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d /tmp/tallgrass-herd.XXXXXX)
mkdir "$dir/scenes"
for f in "$here"/scenes/*; do ln -s "$f" "$dir/scenes/"; done
ln -s "$here/tests/e2e/gallery/herd.json" "$dir/scenes/"
python3 -c '
import json, sys
scene = json.load(open(sys.argv[1]))
scene["objects"] = [o for o in scene["objects"] if o["name"] != "Herd"]
json.dump(scene, open(sys.argv[2], "w"))' "$here/tests/e2e/gallery/herd.json" "$dir/scenes/meadow.json"
in_window() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
}
# Processor time (every thread of the game) from perf, where it is there.
perf_of() { if command -v perf >/dev/null 2>&1; then echo "perf stat -x, -e task-clock -o $1 --"; fi; }
for scene in herd meadow; do
    printf 'load %s\nseconds 1\naim /Ahead\nframes 2\nframes %s\nprint-time\n' "$scene" "$frames" > "$dir/$scene.txt"
    # shellcheck disable=SC2046
    in_window env LP_NUM_THREADS=3 SDL_AUDIODRIVER=dummy $(perf_of "$dir/$scene.cpu") "$build/tallgrass" --scenes "$dir/scenes" --data-dir "$dir/data" --script "$dir/$scene.txt" \
        --width 1280 --height 720 --seed 1 --frame-report "$dir/$scene.report" >"$dir/$scene.log" 2>&1 ||
        { cat "$dir/$scene.log"; exit 1; }
    echo "$scene: $(grep '^frame ' "$dir/$scene.report")"
done
in_window env LP_NUM_THREADS=3 "$build/bench/tallgrass_floor" --width 1280 --height 720 --seconds 8 \
    --frame-report "$dir/floor.report" >/dev/null 2>&1
echo "floor: $(grep '^frame ' "$dir/floor.report")"
awk -F, '/task-clock/ { c[FILENAME] = $1 } END { h = c[ARGV[1]]; m = c[ARGV[2]];
    if (h != "") printf "processor time over the run: herd %.0f ms, meadow %.0f ms\n", h, m }' "$dir/herd.cpu" "$dir/meadow.cpu"
awk '/^frame / { m[FILENAME] = $3 } END { h = m[ARGV[1]]; w = m[ARGV[2]]; f = m[ARGV[3]];
    printf "the herd costs %.2f ms a frame (median %.2f against %.2f); the herd frame is %.1fx the floor (%.2f ms)\n",
           h - w, h, w, h / f, f }' "$dir/herd.report" "$dir/meadow.report" "$dir/floor.report"
rm -rf "$dir"
