#!/usr/bin/env bash
# With no display at all the program says so in one line, names the way to play headless,
# and ends with status 2.
#   no_display.sh TALLGRASS
out="$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$1" 2>&1)"
status=$?
echo "$out"
if [ "$status" -ne 2 ]; then
  echo "no_display: expected exit status 2, got $status"
  exit 1
fi
if ! grep -q -- "--headless" <<<"$out"; then
  echo "no_display: the message does not say how to run headless"
  exit 1
fi
