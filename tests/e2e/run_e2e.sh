#!/usr/bin/env bash
# Runs the real program in a window on the shipped scenes, driven by a script, then checks
# its screenshots (a CHECKER of "-" checks none: the script's own expectations are the test).
# Without a display it runs under Xvfb; without Xvfb it is skipped (77).
# A script that ends early (the program quit) ends with status 0 without reaching its last
# lines, so the run must also print LAST-LINE, the output of the script's last command.
# Any further arguments go to the program; with --gles the log must name the OpenGL ES 3
# context the window got.
#   run_e2e.sh TALLGRASS CHECKER SCRIPT OUT-FOLDER LAST-LINE [OPTION...]
set -u
exe="$1" check="$2" script="$3" out="$4" last="$5"
shift 5
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$out"
mkdir -p "$out/data"
cd "$out" || exit 1  # the script's screenshots land here, kept as the run's artefacts

. "$here/display.sh"

# With E2E_NO_DATA_FOLDER set, the game is given no data folder at all (no HOME either).
data=(env TALLGRASS_DATA_DIR="$out/data")
if [ -n "${E2E_NO_DATA_FOLDER:-}" ]; then data=(env -u TALLGRASS_DATA_DIR -u XDG_DATA_HOME -u HOME); fi

# No sound card is needed: SDL's silent output stands in.
if ! SDL_AUDIODRIVER=dummy "${wrap[@]}" "${data[@]}" "$exe" --width 1280 --height 720 --seed 1 \
    --script "$script" --frame-report "$out/frames.txt" "$@" >"$out/run.log" 2>&1; then
  echo "e2e: the program failed:"
  cat "$out/run.log"
  exit 1
fi
grep -v '^\[info\]' "$out/run.log"
if ! grep -qF -- "$last" "$out/run.log"; then
  echo "e2e: the script did not run to its end (no \"$last\" in its output)"
  exit 1
fi
for o in "$@"; do
  if [ "$o" = "--gles" ] && ! grep -q "Window open: OpenGL ES 3" "$out/run.log"; then
    echo "e2e: asked for OpenGL ES, the log names no OpenGL ES 3 context"
    exit 1
  fi
done
if [ "$check" != "-" ]; then "$check" ${E2E_CHECK_MODE:-} "$out"; fi
