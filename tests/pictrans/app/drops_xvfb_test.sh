#!/usr/bin/env bash
# Files dragged onto the real program in an X server of its own, as a file
# manager drags them: a link to a picture is that picture, and a name that
# is not UTF-8 (sent as "%E9") keeps its bytes; both get a row, and a run
# writes their outputs under names with the same bytes. A picture that is
# not a plain file (a folder named like one) still ends the drop.
#   drops_xvfb_test.sh PROGRAM DRAG_SOURCE
set -euo pipefail

program=$1
dragsource=$2
. "$(dirname "$0")/xvfb.sh"
start_session pictrans-drops

make_program_folder "$program"

pictures=$work/pictures
mkdir -p "$pictures" "$pictures/folder.png"
convert -size 120x80 gradient:red-blue "$pictures/sunset.png"
ln -s sunset.png "$pictures/link.png"
latin1=$(printf 'caf\xe9.png')
convert -size 90x60 plasma:fractal "$pictures/$latin1"
convert -size 64x64 xc:orange "$pictures/after.png"

start_xvfb
"$app/pictrans" 2>"$work/program.log" &
main=$!
pids+=($main)
wid=$(wait_window Pictrans) || fail "no window titled Pictrans"
sleep 0.5

"$dragsource" "file://$pictures/link.png" "file://$pictures/caf%E9.png" "file://$pictures/folder.png" \
  "file://$pictures/after.png" 2>"$work/drag.log" &
drag=$!
pids+=($drag)
wait_window dragsource >/dev/null || fail "no drag source"
sleep 0.3
# From the source in the top-left corner to the middle of the file list
# (x 20..672 of the 1080 x 720 window, below its 116-pixel top).
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove 40 40 mousedown 1
sleep 0.3
for step in $(seq 1 10); do
  xdotool mousemove $((40 + (X + 340 - 40) * step / 10)) $((40 + (Y + 400 - 40) * step / 10))
  sleep 0.1
done
xdotool mouseup 1
wait_exit $drag || fail "the drag did not end"
[ "$rc" = 0 ] || fail "the program did not take the drop: $(cat "$work/drag.log")"

# The format page shows once the rows are in, "jpg" chosen there (a blue
# dot at 720, 260). Start; the rows say how it went once the run has ended.
wait_blue 720 260 || fail "the format page did not show"
xdotool mousemove --window "$wid" 970 680 click 1
wait_rows_converted 2 || fail "the rows do not say they converted: $(ls "$out" 2>&1)"
[ "$(identify -format %wx%h "$out/link_Convert.jpg" 2>/dev/null)" = 120x80 ] || fail "no output of the link: $(ls "$out" 2>&1)"
[ "$(identify -format %wx%h "$out/$(printf 'caf\xe9_Convert.jpg')" 2>/dev/null)" = 90x60 ] ||
  fail "no output under the name's own bytes: $(ls "$out" 2>&1 | od -c | head)"
# The folder ended the drop: the picture after it has no row, no output.
[ "$(ls "$out" | wc -l)" = 2 ] || fail "more outputs than the two rows: $(ls "$out")"

echo "1 passed, 0 failed"
