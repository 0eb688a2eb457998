#!/bin/sh
# What drawing twenty animals costs: the frame-time report of the herd (twenty animals of
# every kind in view, walking and standing) against the same meadow looked at the other way,
# in a 1280x720 window (Xvfb when there is no display) with llvmpipe held to three threads.
#
#   bench/herd_frames.sh BUILD_DIR [SECONDS]
#
# Prints both reports' frame lines and the difference of the medians.
set -eu
build=$1
seconds=${2:-12}
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d /tmp/tallgrass-herd.XXXXXX)
mkdir "$dir/scenes"
for f in "$here"/scenes/*; do ln -s "$f" "$dir/scenes/"; done
ln -s "$here/tests/e2e/gallery/herd.json" "$dir/scenes/"
in_window() {
    if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
}
for side in Ahead Behind; do
    printf 'load herd\nseconds 1\naim /%s\nframes 2\nseconds %s\nprint-time\n' "$side" "$seconds" > "$dir/$side.txt"
    in_window env LP_NUM_THREADS=3 SDL_AUDIODRIVER=dummy "$build/tallgrass" --scenes "$dir/scenes" --data-dir "$dir/data" \
        --script "$dir/$side.txt" --width 1280 --height 720 --seed 1 --frame-report "$dir/$side.report" \
        >"$dir/$side.log" 2>&1 || { cat "$dir/$side.log"; exit 1; }
    echo "$side: $(grep '^frame ' "$dir/$side.report")"
done
awk '/^frame / { m[NR == FNR ? 0 : 1] = $3 } END { printf "the herd costs %.2f ms a frame (median %.2f against %.2f)\n", m[0] - m[1], m[0], m[1] }' \
    "$dir/Ahead.report" "$dir/Behind.report"
rm -rf "$dir"
