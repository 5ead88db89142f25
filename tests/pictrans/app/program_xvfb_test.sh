#!/usr/bin/env bash
# The real program in an X server of its own: it starts and shows the window
# titled "Pictrans" with something drawn on it; a second start ends at once
# with 1; the exit question's quit ends it with 0; without its skin it says
# so and ends with 1; what a killed run left in its work folder is gone once
# it has started. Each run has its own display, HOME, runtime and temporary
# folder.
#   program_xvfb_test.sh PROGRAM [SCREENSHOT_FOLDER]
set -euo pipefail

program=$1
shots=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/pictrans-xvfb-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
export TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The work folder of a run that was killed: the program removes it at start.
stale=$TMPDIR/pictrans-$(id -u)/run-killed
mkdir -p "$stale/livp-123"
chmod 700 "$TMPDIR/pictrans-$(id -u)"
echo leftover >"$stale/livp-123/IMG_0001.heic"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# Waits for a visible window whose name is exactly $1; prints its id.
wait_window() {
  for _ in $(seq 200); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to 20 s for a child process to end; its exit code in $rc. Not in
# a subshell: only this shell may wait for its children.
wait_exit() {
  for _ in $(seq 200); do
    if ! kill -0 "$1" 2>/dev/null; then
      rc=0
      wait "$1" || rc=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

"$program" 2>"$work/program.log" &
main=$!
pids+=($main)
wid=$(wait_window Pictrans) || fail "no window titled Pictrans"
[ ! -e "$stale" ] || fail "the work folder of a killed run is still there"

sleep 0.5
import -window root "$work/main.png"
[ -n "$shots" ] && cp "$work/main.png" "$shots/xvfb-main.png"
colours=$(convert "$work/main.png" -format %k info:)
[ "$colours" -gt 50 ] || fail "the screenshot is blank ($colours colours)"
[ -n "$(fc-list :lang=zh family)" ] || fail "no font with Chinese glyphs"

"$program" 2>/dev/null &
second=$!
wait_exit $second || fail "a second start keeps running"
[ "$rc" = 1 ] || fail "a second start ended with $rc, not 1"

# The close button of the title area: 34 wide, 10 from the right edge, 11
# from the top, 30 high.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH - 10 - 17)) 26 click 1
question=$(wait_window 提示) || fail "no exit question"
sleep 0.3
import -window root "$work/question.png"
[ -n "$shots" ] && cp "$work/question.png" "$shots/xvfb-exit-question.png"
# "退出程序" is chosen already; OK sits left of Cancel at the bottom right.
eval "$(xdotool getwindowgeometry --shell "$question")"
xdotool mousemove --window "$question" $((WIDTH - 20 - 84 - 12 - 42)) $((HEIGHT - 16 - 15)) click 1
wait_exit $main || fail "quitting did not end the program"
[ "$rc" = 0 ] || fail "quitting ended the program with $rc"

# A copy of the program without its skin says so and ends with 1.
mkdir -p "$work/bare"
cp "$program" "$work/bare/pictrans"
"$work/bare/pictrans" 2>"$work/bare.log" &
bare=$!
pids+=($bare)
box=$(wait_window Pictrans) || fail "no message about the missing skin"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
wait_exit $bare || fail "the program without skin keeps running"
[ "$rc" = 1 ] || fail "without skin the program ended with $rc"
grep -q "skin" "$work/bare.log" || fail "no word about the skin on standard error"

echo "1 passed, 0 failed"
