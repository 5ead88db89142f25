# Shared by the tests that run the real program in an X server of their
# own: source it, then call start_session NAME.

# The work folder goes at exit, and with it the standard error of every
# program that the test started ($work/*.log): a failure prints them, and
# how each started process that has ended ended, so that its cause stays
# in the test's output.
fail() {
  echo "FAIL: $*" >&2
  [ -n "${work:-}" ] || exit 1
  local log p status
  for p in "${pids[@]}"; do
    kill -0 "$p" 2>/dev/null && continue
    status=0
    wait "$p" 2>/dev/null || status=$?
    if [ "$status" -gt 128 ]; then
      echo "process $p ended by signal SIG$(kill -l $((status - 128)))" >&2
    else
      echo "process $p ended with $status" >&2
    fi
  done
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- standard error of ${log##*/}:" >&2
    tail -n 200 "$log" >&2
  done
  exit 1
}

# A scratch folder $work, removed at exit with every process in $pids
# stopped, and in it a HOME, config, runtime and temporary folder of the
# test's own, so that runs side by side never share a lock or a setting.
start_session() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  pids=()
  trap end_session EXIT
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  # Windows are found by their Chinese titles. Under a language whose locale
  # the system has not generated (LANG=zh_CN.UTF-8 on a bare machine), X
  # cannot convert the program's WM_NAME and xdotool's search misses it;
  # C.UTF-8 is there on every Debian machine.
  export LANG=C.UTF-8
  unset LC_ALL LC_MESSAGES LANGUAGE
}

end_session() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}

# A copy of the program at $1 in the folder $2, beside links to its shared
# libraries, which it looks for in its own folder.
copy_program() {
  mkdir -p "$2"
  cp "$1" "$2/pictrans"
  for lib in "$(dirname "$1")"/lib*.so; do ln -s "$(realpath "$lib")" "$2/"; done
}

# A program folder of the test's own, $app, so that its settings file is
# too: a copy of the program at $1 beside links to what lies beside it, and
# settings whose output folder is $out.
make_program_folder() {
  local bin
  bin=$(cd "$(dirname "$1")" && pwd)
  app=$work/app
  copy_program "$1" "$app"
  for f in layout tools tools2 signing-key.pem; do ln -s "$bin/$f" "$app/$f"; done
  out=$work/out
  printf '[COMMON]\nSAVEPATH=%s\nOUTPUTQUALITY=100\nRENAME=1\n' "$out" > "$app/pictrans.ini"
}

# Starts Xvfb on a free display of its own choosing and exports DISPLAY.
# An X server resets when its last client goes, and drops a connection that
# comes in meanwhile; Qt then ends the program that made it with an abort
# ("could not connect to display"). A desktop's server always has clients
# (its window manager, its session); this one has none between two starts
# of the program but xdotool's, so it must not reset.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}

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

# Takes screenshots of the whole screen into $1 until one shows a window
# drawn (more than 50 colours), for up to 20 s: a loaded machine, or a build
# with sanitizers, may map the window well before it paints it.
wait_painted() {
  for _ in $(seq 40); do
    import -window root "$1"
    [ "$(convert "$1" -format %k info:)" -gt 50 ] && return 0
    sleep 0.5
  done
  return 1
}

# Waits up to 30 s for a child process to end; its exit code in $rc. Not in
# a subshell: only this shell may wait for its children. Once waited for, it
# leaves $pids: its number may be another process's by the end.
wait_exit() {
  for _ in $(seq 300); do
    if ! kill -0 "$1" 2>/dev/null; then
      rc=0
      wait "$1" || rc=$?
      local i
      for i in "${!pids[@]}"; do [ "${pids[$i]}" != "$1" ] || unset 'pids[i]'; done
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits up to 30 s until the pixel at x, y of the window $wid is the theme's
# blue (a chosen option's dot).
wait_blue() {
  for _ in $(seq 150); do
    import -window "$wid" "$work/look.png"
    [ "$(convert "$work/look.png" -format "%[fx:abs(p{$1,$2}.b-0.94)<0.1 && p{$1,$2}.r<0.3]" info:)" = 1 ] && return 0
    sleep 0.2
  done
  return 1
}

# Waits up to 30 s until the first $1 rows of the file list in the window
# $wid say "转换成功" (in its colour #00C4B3), which they say once the whole
# run has ended. Rows are 44 pixels high from y 216, the status column
# spans x 340..420 (see MainUI.xml).
wait_rows_converted() {
  local row teal
  for _ in $(seq 150); do
    import -window "$wid" "$work/look.png"
    for ((row = 0; row < $1; row++)); do
      teal=$(convert "$work/look.png" -crop 80x44+340+$((216 + 44 * row)) +repage -fuzz 12% \
        -fill black +opaque "#00C4B3" -fill white -opaque "#00C4B3" -format "%[fx:mean*w*h]" info:)
      [ "${teal%.*}" -gt 30 ] || break
    done
    [ "$row" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

# The exit question's OK, with "退出程序" chosen already; it sits left of
# Cancel at the bottom right.
answer_quit() {
  local question
  question=$(wait_window 提示) || fail "no exit question"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$question")"
  xdotool mousemove --window "$question" $((WIDTH - 20 - 84 - 12 - 42)) $((HEIGHT - 16 - 15)) click 1
}
