#!/usr/bin/env bash
# The main road of the real program in an X server of its own: add a folder
# of pictures through "添加文件夹", choose PNG, start, and quit through the
# exit question. Every picture of the folder has a PNG in the output folder
# and its row says so; the settings are saved on the way out. A screenshot
# of the main window after the run is left in SCREENSHOT_FOLDER.
#   mainroad_xvfb_test.sh PROGRAM SCREENSHOT_FOLDER
set -euo pipefail

program=$1
shots=$2
. "$(dirname "$0")/xvfb.sh"
start_session pictrans-mainroad
mkdir -p "$shots"

make_program_folder "$program"

# The pictures: three formats, a Chinese name with a blank, and a text file
# that gets no row.
pictures=$work/pictures
mkdir -p "$pictures"
convert -size 120x80 gradient:red-blue "$pictures/sunset.jpg"
convert -size 90x60 plasma:fractal "$pictures/照片 一.bmp"
convert -size 64x64 xc:orange "$pictures/logo.gif"
echo "not a picture" > "$pictures/notes.txt"

start_xvfb
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.3; }
"$app/pictrans" 2>"$work/program.log" &
main=$!
pids+=($main)
wid=$(wait_window Pictrans) || fail "no window titled Pictrans"
# It may be mapped before it takes its own size.
for _ in $(seq 150); do
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$WIDTH" = 1080 ] && [ "$HEIGHT" = 720 ] && break
  sleep 0.2
done
[ "$WIDTH" = 1080 ] && [ "$HEIGHT" = 720 ] || fail "the window is ${WIDTH}x$HEIGHT, not 1080x720"

# Places in the 1080 x 720 window (see MainUI.xml): the list panel spans
# x 20..672 below the 52-pixel title and the 64-pixel function bar; its
# tool buttons sit right-aligned in a 56-pixel row, "添加文件夹" second of
# three (124 wide). The options panel spans x 688..1060; the start button
# is the last 180 pixels of the bottom row.
click 475 153
dialog=$(wait_window 选择目录) || fail "no folder dialog"
sleep 0.5
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 5 "$pictures"
xdotool key Return
for _ in $(seq 50); do xdotool search --onlyvisible --name "^选择目录\$" >/dev/null 2>&1 || break; sleep 0.1; done
# The format page shows once the rows are in: its first format, "jpg", is
# chosen (a blue dot at 720, 260). Then "png", second in that row of formats.
wait_blue 720 260 || fail "the format page did not show"
click 850 260
wait_blue 828 260 || fail "png was not chosen"
click 970 680
# The rows say how it went once the whole run has ended.
wait_rows_converted 3 || fail "the rows do not say they converted: $(ls "$out" 2>&1)"
cp "$work/look.png" "$shots/xvfb-mainroad.png"
echo "screenshot: $shots/xvfb-mainroad.png"

for name in "sunset_Convert.png" "照片 一_Convert.png" "logo_Convert.png"; do
  [ "$(identify -format %m "$out/$name" 2>/dev/null)" = PNG ] || fail "no PNG $name in the output folder: $(ls "$out" 2>&1)"
done
[ "$(ls "$out" | wc -l)" = 3 ] || fail "the output folder holds more than the three pictures: $(ls "$out")"
colours=$(convert "$shots/xvfb-mainroad.png" -format %k info:)
[ "$colours" -gt 50 ] || fail "the screenshot is blank ($colours colours)"

# Quit: the close button, then OK with "退出程序" chosen.
click $((WIDTH - 10 - 17)) 26
answer_quit
wait_exit $main || fail "quitting did not end the program"
[ "$rc" = 0 ] || fail "quitting ended the program with $rc"
grep -q "^OUTPUTQUALITY=100$" "$app/pictrans.ini" || fail "the settings were not saved: $(cat "$app/pictrans.ini")"
grep -q "^SAVEPATH=$out$" "$app/pictrans.ini" || fail "the output folder was not kept: $(cat "$app/pictrans.ini")"

echo "1 passed, 0 failed"
