#!/usr/bin/env bash
# Records the real program at its sound device and measures what it played: SDL's disk driver
# writes the stream the sound card would get to a file, in real time.
#   1. mission 20 played by the bot for 25 s: no clipping, never a wall of sound;
#   2. mission 1 played by the bot to its end: the 3 s after the mission-complete panel opens
#      are heard (the program logs the output frame its sting starts at).
# Without a display it runs under Xvfb; without Xvfb it is skipped (77).
#   record_sound.sh TALLGRASS SOUND_CHECK OUT-FOLDER
set -u
exe="$1" check="$2" out="$3"

rm -rf "$out"
mkdir -p "$out"
. "$(dirname "$0")/display.sh"

# Plays `seconds` of a mission into OUT/NAME.raw; the store has the sound switched on.
record() {
  local name="$1" mission="$2" seconds="$3"
  mkdir -p "$out/$name-data"
  printf '{\n  "values": {\n    "Volume": {"int": 1}\n  },\n  "version": 1\n}\n' >"$out/$name-data/settings.json"
  if ! SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/$name.raw" TALLGRASS_DATA_DIR="$out/$name-data" \
      "${wrap[@]}" "$exe" --width 640 --height 360 --seed 1 --mission "$mission" --bot --seconds "$seconds" \
      >"$out/$name.log" 2>&1; then
    echo "sound: the program failed:"
    cat "$out/$name.log"
    exit 1
  fi
}

status=0
record mission20 20 25
"$check" mix "$out/mission20.raw" || status=1

record mission1 1 30
frame=$(sed -n 's/.*sound: "sting_complete" starts at frame \([0-9]*\).*/\1/p' "$out/mission1.log" | head -n 1)
if [ -z "$frame" ]; then
  echo "sound: FAILED: mission 1 did not reach its complete panel's sting within 30 s:"
  grep -v '^CRITICAL' "$out/mission1.log"
  exit 1
fi
"$check" after "$out/mission1.raw" "$frame" || status=1
exit $status
