#!/usr/bin/env bash
# What each part of the picture costs: the naked-eye view of mission 20 (bench/render_parts.txt)
# drawn with every part, then with each part left out in turn (--leave-out), at 1280x720 and
# the given quality, render scale 1. Prints the median frame of the hunt's last eight seconds
# (the briefing before it is not counted) and how much less each run without a part takes.
#
#   bench/render_parts.sh BUILD-DIR [QUALITY] [-- more game options, e.g. --gles]
#
# Without a display it runs under Xvfb; the software rasteriser is held to three threads
# (LP_NUM_THREADS, unless set). Differences under about a millisecond are within the noise of
# one run on a shared machine: run it twice.
set -u
build="${1:?usage: render_parts.sh BUILD-DIR [QUALITY] [-- options]}"
quality="${2:-medium}"
shift $(( $# < 2 ? $# : 2 ))
[ "${1:-}" = "--" ] && shift
extra=("$@")
here="$(cd "$(dirname "$0")" && pwd)"
export LP_NUM_THREADS="${LP_NUM_THREADS:-3}" SDL_AUDIODRIVER=dummy
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

wrap=()
if [ -z "${DISPLAY:-}" ]; then wrap=(xvfb-run -a -s "-screen 0 1280x720x24"); fi

# The median of the frames after the first 540 (the briefing and the first second of the hunt
# at the script's 60 frames a second).
median() { tail -n +542 "$1" | cut -d, -f2 | sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", v[int((NR + 1) / 2)] }'; }

run() {
  rm -rf "$out/data" && mkdir -p "$out/data"
  if ! TALLGRASS_DATA_DIR="$out/data" "${wrap[@]}" "$build/tallgrass" --width 1280 --height 720 --seed 1 \
      --script "$here/render_parts.txt" --quality "$quality" --render-scale 1 "${extra[@]}" "$@" \
      --frame-report "$out/f.txt" >"$out/log" 2>&1; then
    echo "the game failed:" >&2; cat "$out/log" >&2; exit 1
  fi
  median "$out/f.txt.csv"
}

all="$(run)"
printf '%-12s %10s %10s\n' part "median ms" "saves ms"
printf '%-12s %10s %10s\n' "(all)" "$all" ""
for part in shadows hand models trees grass ground sky water effects snow interface; do
  m="$(run --leave-out "$part")"
  printf '%-12s %10s %10s\n' "$part" "$m" "$(awk -v a="$all" -v b="$m" 'BEGIN { printf "%.2f", a - b }')"
done
