#!/usr/bin/env bash
# Starts the program on a private X server and meets it as a user would:
# its caption, its client size, its place in the middle of the screen, and
# Button1 holding the focus, so that Space clicks it.
#
#   x_server_test.sh PROGRAM
#
# Set MIRVANE_SCREENSHOT to a file name to keep a picture of the screen.
set -euo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
pids=()
display=

cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to 10 seconds for the command to succeed.
await() {
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

start_x_server() {
  # Xvfb picks a free display and writes its number to descriptor 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  await test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  display=:$(cat "$work/display")
  export DISPLAY=$display
}

# start PROGRAM: runs it on the X server and sets `window` to its window.
start() {
  mkdir -p -m 700 "$work/runtime"
  QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$1" >"$work/program.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  await xdotool search --all --onlyvisible --pid "$pid" --name '^Mirvane' ||
    fail "no window from $1: $(cat "$work/program.log")"
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Mirvane' | head -n 1)
}

# geometry XWININFO-OPTIONS FIELD: one number from xwininfo, e.g. "Width".
geometry() {
  xwininfo $1 | sed -n "s/^ *$2: *//p"
}

box_shown() {
  xdotool search --onlyvisible --name "^$1\$"
}

start_x_server
start "$program"

title=$(LC_ALL=C.UTF-8 xprop -id "$window" -notype _NET_WM_NAME)
[ "$title" = '_NET_WM_NAME = "Mirvane версия 2.0"' ] || fail "caption: $title"

width=$(geometry "-id $window" Width)
height=$(geometry "-id $window" Height)
[ "$width x $height" = "680 x 310" ] || fail "client area $width x $height"

screen_width=$(geometry -root Width)
screen_height=$(geometry -root Height)
left=$(geometry "-id $window" "Absolute upper-left X")
top=$(geometry "-id $window" "Absolute upper-left Y")
[ "$left,$top" = "$(((screen_width - 680) / 2)),$(((screen_height - 310) / 2))" ] ||
  fail "window at $left,$top on a $screen_width x $screen_height screen"

# There is no window manager, so give the window the focus as one would.
# Space then clicks the focused button; with the name field empty, the add
# button asks for a name.
timeout 10 xdotool windowfocus --sync "$window"
xdotool key space
await box_shown Help || fail "Space opened no box titled Help"

# Only the add button asks "help" (in lower case): close the box, type a
# name one Tab further on, come back and add it twice.
xdotool key Return
await sh -c '! xdotool search --onlyvisible --name "^Help\$"' || fail "the Help box stayed"
timeout 10 xdotool windowfocus --sync "$window"
xdotool key Tab
xdotool type Anna
xdotool key shift+Tab space space
await box_shown help || fail "adding a name twice asked no question titled help"

if [ -n "${MIRVANE_SCREENSHOT:-}" ]; then
  import -window root "$MIRVANE_SCREENSHOT"
fi

# The window's class carries the application's title, taken from the
# executable's name.
cp "$program" "$work/ABC.DEF.EXE"
start "$work/ABC.DEF.EXE"
class=$(xprop -id "$window" -notype WM_CLASS)
[ "$class" = 'WM_CLASS = "ABC.DEF.EXE", "Abc"' ] || fail "class of ABC.DEF.EXE: $class"

echo "PASS on display $display"
