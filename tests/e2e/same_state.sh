#!/usr/bin/env bash
# Runs one script headless and in a real window (Xvfb when there is no display) and checks
# that both print the same state, line for line.
#   same_state.sh TALLGRASS SCRIPT OUT-FOLDER
set -u
exe="$1" script="$2" out="$3"

rm -rf "$out"
mkdir -p "$out/headless" "$out/window"

wrap=()
if [ -z "${DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "same_state: skipped: there is no display and xvfb-run is not installed (apt-get install xvfb)"
    exit 77
  fi
  wrap=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

TALLGRASS_DATA_DIR="$out/headless" "$exe" --headless --seed 1 --script "$script" >"$out/headless.txt" 2>"$out/headless.log"
headless=$?
SDL_AUDIODRIVER=dummy TALLGRASS_DATA_DIR="$out/window" "${wrap[@]}" "$exe" --width 640 --height 360 --seed 1 \
  --script "$script" >"$out/window.txt" 2>"$out/window.log"
window=$?

cat "$out/headless.txt"
if [ "$headless" -ne 0 ] || [ "$window" -ne 0 ]; then
  echo "same_state: exit status headless $headless, window $window"
  cat "$out/window.log"
  exit 1
fi
if ! grep -q '^hash = ' "$out/headless.txt"; then
  echo "same_state: the script printed no state"
  exit 1
fi
if ! diff -u "$out/headless.txt" "$out/window.txt"; then
  echo "same_state: the window ran the script to another state than headless"
  exit 1
fi
