#!/usr/bin/env bash
# The real program in an X server of its own: it starts and shows the window
# titled "Pictrans" with something drawn on it; a second start ends at once
# with 1; the exit question's quit ends it with 0; without its skin it says
# so and ends with 1; another user's folder at the temporary folder's name
# keeps it from nothing; where no place for its lock is the user's own it
# says so and ends with 1; what a killed run left in its work folder is
# gone once it has started. Each run has its own display, HOME, runtime and temporary
# folder.
#   program_xvfb_test.sh PROGRAM [SCREENSHOT_FOLDER]
set -euo pipefail

program=$1
shots=${2:-}
. "$(dirname "$0")/xvfb.sh"
start_session pictrans-xvfb
# The work folder of a run that was killed: the program removes it at start.
stale=$TMPDIR/pictrans-$(id -u)/run-killed
mkdir -p "$stale/livp-123"
chmod 700 "$TMPDIR/pictrans-$(id -u)"
echo leftover >"$stale/livp-123/IMG_0001.heic"

start_xvfb

"$program" 2>"$work/program.log" &
main=$!
pids+=($main)
wid=$(wait_window Pictrans) || fail "no window titled Pictrans"
[ ! -e "$stale" ] || fail "the work folder of a killed run is still there"

wait_painted "$work/main.png" || fail "the screenshot is blank"
[ -n "$shots" ] && cp "$work/main.png" "$shots/xvfb-main.png"
[ -n "$(fc-list :lang=zh family)" ] || fail "no font with Chinese glyphs"

"$program" 2>"$work/second.log" &
second=$!
wait_exit $second || fail "a second start keeps running"
[ "$rc" = 1 ] || fail "a second start ended with $rc, not 1"

# The close button of the title area: 34 wide, 10 from the right edge, 11
# from the top, 30 high.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH - 10 - 17)) 26 click 1
wait_window 提示 >/dev/null || fail "no exit question"
sleep 0.3
import -window root "$work/question.png"
[ -n "$shots" ] && cp "$work/question.png" "$shots/xvfb-exit-question.png"
answer_quit
wait_exit $main || fail "quitting did not end the program"
[ "$rc" = 0 ] || fail "quitting ended the program with $rc"

# A copy of the program without its skin says so and ends with 1.
copy_program "$program" "$work/bare"
"$work/bare/pictrans" 2>"$work/bare.log" &
bare=$!
pids+=($bare)
box=$(wait_window Pictrans) || fail "no message about the missing skin"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_exit $bare || fail "the program without skin keeps running"
[ "$rc" = 1 ] || fail "without skin the program ended with $rc"
grep -q "skin" "$work/bare.log" || fail "no word about the skin on standard error"

# No runtime folder, and another user's folder at the temporary folder's
# name (as root, one of nobody that everyone may write; otherwise a link to
# a folder of ours stands for it): the lock lies in the configuration
# folder, so the program starts, and a second start ends at once with 1.
mkdir -p "$work/squatted" "$work/elsewhere"
taken=$work/squatted/pictrans-$(id -u)
if [ "$(id -u)" = 0 ]; then
  mkdir -m 777 "$taken"
  chown 65534:65534 "$taken"
else
  ln -s "$work/elsewhere" "$taken"
fi
env -u XDG_RUNTIME_DIR TMPDIR="$work/squatted" "$program" 2>"$work/squatted.log" &
squatted=$!
pids+=($squatted)
wait_window Pictrans >/dev/null || fail "no window where another user holds the temporary folder's name"
! grep -q "single-instance lock" "$work/squatted.log" || fail "no lock where another user holds the temporary folder's name"
[ -e "$XDG_CONFIG_HOME/pictrans/PICTRANS201910121503.lock" ] || fail "the lock is not in the configuration folder"
env -u XDG_RUNTIME_DIR TMPDIR="$work/squatted" "$program" 2>"$work/squatted-second.log" &
second=$!
wait_exit $second || fail "a second start keeps running where another user holds the temporary folder's name"
[ "$rc" = 1 ] || fail "a second start ended with $rc, not 1, where another user holds the temporary folder's name"
kill -0 $squatted 2>/dev/null || fail "the first start ended when the second came"
kill $squatted
wait_exit $squatted || fail "the program did not end when told"
[ -z "$(ls -A "$taken")" ] || fail "the program wrote into the squatted folder"

# Without a runtime folder, a configuration folder that others may write is
# no safe place for the lock: the program says so and ends with 1 rather
# than run unguarded.
mkdir -p "$work/openconfig/pictrans"
chmod 777 "$work/openconfig/pictrans"
env -u XDG_RUNTIME_DIR XDG_CONFIG_HOME="$work/openconfig" "$program" 2>"$work/nolock.log" &
nolock=$!
pids+=($nolock)
box=$(wait_window Pictrans) || fail "no message about the lock"
sleep 0.3
import -window root "$work/nolock.png"
[ -n "$shots" ] && cp "$work/nolock.png" "$shots/xvfb-no-lock-place.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_exit $nolock || fail "the program without a place for its lock keeps running"
[ "$rc" = 1 ] || fail "without a place for its lock the program ended with $rc"
grep -q "single-instance lock" "$work/nolock.log" || fail "no word about the lock on standard error"
[ -z "$(ls -A "$work/openconfig/pictrans")" ] || fail "the program wrote into a configuration folder others may write"

echo "1 passed, 0 failed"
