#!/usr/bin/env bash
# A bot's mission recorded headless plays back to the same outcome and the same state hash,
# headless and in a real window (Xvfb when there is no display); a record whose input was
# changed is caught at the first check after the change; a damaged record is refused with
# one line and status 2.
#   replay.sh TALLGRASS OUT-FOLDER MISSION
set -u
exe="$1" out="$2" mission="$3"

rm -rf "$out"
mkdir -p "$out/data"
cd "$out" || exit 1
fail() {
  echo "replay: $*"
  exit 1
}

TALLGRASS_DATA_DIR="$out/data" "$exe" --headless --seed 3 --mission "$mission" --bot --record run.rec >recorded.txt 2>recorded.log ||
  fail "the recorded run failed: $(cat recorded.txt recorded.log)"
outcome="$(tail -n 1 recorded.txt)"
echo "recorded: $outcome"
grep -q "^mission $mission: complete in" <<<"$outcome" || fail "the bot did not complete mission $mission: $outcome"
end="$(tail -n 1 run.rec)"
hash="${end##* }"
grep -q "^end [0-9]* [0-9a-f]\{16\}$" <<<"$end" || fail "the record has no end line: $end"

check_replay() {  # FILE-OF-OUTPUT
  grep -qxF -- "$outcome" "$1" || fail "$1: the replay did not reach \"$outcome\": $(cat "$1")"
  grep -qF -- "the same state as recorded ($hash)" "$1" || fail "$1: the replay's state is not the recorded one: $(cat "$1")"
}

# Headless, with no stored settings of its own to read or write.
TALLGRASS_DATA_DIR="$out/nothing" "$exe" --headless --replay run.rec >headless.txt 2>headless.log || fail "headless replay: $(cat headless.txt)"
check_replay headless.txt
[ ! -e "$out/nothing" ] || fail "a replay wrote stored settings"

# In the window.
wrap=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then wrap=(xvfb-run -a -s "-screen 0 1280x720x24"); fi
if [ -n "${DISPLAY:-}" ] || [ ${#wrap[@]} -gt 0 ]; then
  SDL_AUDIODRIVER=dummy TALLGRASS_DATA_DIR="$out/nothing" "${wrap[@]}" "$exe" --width 640 --height 360 --replay run.rec \
    >window.txt 2>window.log || fail "window replay: $(cat window.txt window.log)"
  check_replay window.txt
  echo "window: $(tail -n 1 window.txt)"
  # The other way: the bot in the window on real time, each frame's time written down, and the
  # record played headless.
  SDL_AUDIODRIVER=dummy TALLGRASS_DATA_DIR="$out/data" "${wrap[@]}" "$exe" --width 640 --height 360 --mission "$mission" \
    --bot --seconds 4 --record window.rec >window-run.txt 2>window-run.log || fail "window recording: $(cat window-run.log)"
  grep -q ' dt ' window.rec || fail "the window's record holds no frame times of its own"
  "$exe" --headless --replay window.rec >from-window.txt 2>&1 || fail "the window's record: $(cat from-window.txt)"
  grep -q "the same state as recorded ($(tail -n 1 window.rec | cut -d' ' -f3))" from-window.txt ||
    fail "the window's record replayed otherwise: $(cat from-window.txt)"
else
  echo "replay: no display and no xvfb-run: the window replay is left out"
fi

# One look of the bot's changed by a hair: the replay names the first check that differs.
awk 'BEGIN { done = 0 } /^f [0-9]+ .*look / && !done { sub(/look [^ ]+/, "look 0.5"); done = 1 } { print }' run.rec >changed.rec
cmp -s run.rec changed.rec && fail "the test could not change the record"
"$exe" --headless --replay changed.rec >changed.txt 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a changed record replayed with status $status: $(cat changed.txt)"
grep -q "is not as recorded" changed.txt || fail "a changed record was not caught: $(cat changed.txt)"

# Damaged: a line that is no part of a record. Refused in one line, before any window opens.
sed '3a teleport 1 2 3' run.rec >damaged.rec
"$exe" --replay damaged.rec >damaged.txt 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a damaged record gave status $status"
[ "$(grep -vc '^\[info\]' damaged.txt)" -eq 1 ] || fail "a damaged record is told in more than one line: $(cat damaged.txt)"
grep -q "damaged.rec:4: unknown line: teleport (the record is damaged)" damaged.txt || fail "$(cat damaged.txt)"
echo "replay: every check held"
