#!/usr/bin/env bash
# cmake --install into a scratch prefix: the program's folder holds the
# program, its shared libraries (found through $ORIGIN), the skin and the
# tool launchers; bin/ links to the program; the desktop entry and icons are
# in place; the installed program finds its skin and keeps running.
#   install_test.sh BUILD_FOLDER
set -euo pipefail

build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pictrans-install-XXXXXX")
program_pid=
listener_pid=
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  [ -z "$listener_pid" ] || kill "$listener_pid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

link=$prefix/bin/pictrans
[ -L "$link" ] || fail "bin/pictrans is not a link"
program=$(readlink -f "$link")
dir=$(dirname "$program")
for f in pictrans libwinport.so libkeystone.so libnetwork.so layout/res.xml layout/MainUI.xml \
         layout/WarningExitWindow.xml layout/UYMsgbox.xml layout/img/logo.png tools/magick tools2/magick; do
  [ -e "$dir/$f" ] || fail "$f is not in the program's folder"
done
[ -x "$dir/tools/magick" ] || fail "the tool launcher is not executable"
# The installer helper runs as root: beside its key, loading nothing from
# a folder of ours.
[ -x "$dir/pictrans-install" ] || fail "the installer helper is not beside the program"
[ -e "$dir/signing-key.pem" ] || fail "the signing key is not beside the installer helper"
helper_dynamic=$(readelf -d "$dir/pictrans-install")
if grep -qE 'RPATH|RUNPATH' <<<"$helper_dynamic"; then fail "the installer helper has a run path"; fi
for f in share/applications/pictrans.desktop share/icons/hicolor/scalable/apps/pictrans.svg \
         share/icons/hicolor/64x64/apps/pictrans.png; do
  [ -e "$prefix/$f" ] || fail "$f is missing"
done
grep -q '^Exec=pictrans$' "$prefix/share/applications/pictrans.desktop" || fail "desktop entry has no Exec"
# Read whole first: grep -q ends at its first match, and under pipefail the
# SIGPIPE that ldd may then die of would fail the pipeline.
libraries=$(ldd "$program")
if grep -q "not found" <<<"$libraries"; then fail "libraries not found: $(grep 'not found' <<<"$libraries")"; fi
grep -qF "$dir/libwinport.so" <<<"$libraries" || fail "libwinport is not taken from the program's folder"

# Installed read-only, run by a user: it finds its skin and stays up.
chmod -R a-w "$dir"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Once its main window is up, the program asks the server for its
# settings: a listener of the test's own stands for the server and notes
# the first request.
python3 - "$work/asked" >"$work/port" <<'EOF' &
import os, socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
print(server.getsockname()[1], flush=True)
connection, _ = server.accept()
line = connection.makefile("rb").readline()
with open(sys.argv[1] + ".part", "wb") as f:
    f.write(line)
os.rename(sys.argv[1] + ".part", sys.argv[1])
EOF
listener_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the stand-in server did not start"
PICTRANS_API_BASE="http://127.0.0.1:$(cat "$work/port")/" "$link" 2>"$work/program.log" &
program_pid=$!
for _ in $(seq 300); do [ -s "$work/asked" ] && break; sleep 0.1; done
[ -s "$work/asked" ] || fail "the installed program did not come up: $(cat "$work/program.log")"
kill -0 "$program_pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/program.log")"

echo "1 passed, 0 failed"
