#!/usr/bin/env bash
# The picture's cost at each quality level, read against the render floor: a window that only
# clears and swaps, at the same size, in the same display. Mission 20 played by the bot, at a
# render scale of 1, once per level; prints each level's median frame, its ratio to the floor's
# and the peak memory, and leaves every frame-time report in OUT.
#
#   bench/render_levels.sh BUILD-DIR [OUT] [SECONDS] [-- more game options, e.g. --gles]
#
# Without a display it runs under Xvfb. The software rasteriser is held to three threads
# (LP_NUM_THREADS, unless set), so the figures stay comparable on a busy machine.
set -u
build="${1:?usage: render_levels.sh BUILD-DIR [OUT] [SECONDS] [-- options]}"
out="${2:-render-levels}"
seconds="${3:-20}"
shift $(( $# < 3 ? $# : 3 ))
[ "${1:-}" = "--" ] && shift
extra=("$@")
export LP_NUM_THREADS="${LP_NUM_THREADS:-3}" SDL_AUDIODRIVER=dummy
mkdir -p "$out/data"

wrap=()
if [ -z "${DISPLAY:-}" ]; then wrap=(xvfb-run -a -s "-screen 0 1280x720x24"); fi

median() { awk '$1 == "frame" { print $3 }' "$1"; }
peak() { awk '$1 == "peak" { print $3 }' "$1"; }

"${wrap[@]}" "$build/bench/tallgrass_floor" --width 1280 --height 720 --seconds "$seconds" \
    --frame-report "$out/floor.txt" >"$out/floor.log" 2>&1 || { echo "floor failed:"; cat "$out/floor.log"; exit 1; }
floor="$(median "$out/floor.txt")"
printf '%-8s %10s %8s %12s\n' level "median ms" "x floor" "peak MiB"
printf '%-8s %10s %8s %12s\n' floor "$floor" 1.0 "$(peak "$out/floor.txt")"
for level in low medium high; do
  if ! TALLGRASS_DATA_DIR="$out/data" "${wrap[@]}" "$build/tallgrass" --width 1280 --height 720 --seed 1 \
      --mission 20 --bot --seconds "$seconds" --quality "$level" --render-scale 1 "${extra[@]}" \
      --frame-report "$out/$level.txt" >"$out/$level.log" 2>&1; then
    echo "$level failed:"; cat "$out/$level.log"; exit 1
  fi
  m="$(median "$out/$level.txt")"
  printf '%-8s %10s %8s %12s\n' "$level" "$m" "$(awk -v a="$m" -v b="$floor" 'BEGIN { printf "%.1f", a / b }')" \
      "$(peak "$out/$level.txt")"
done
