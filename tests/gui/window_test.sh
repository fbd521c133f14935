#!/usr/bin/env bash
# End-to-end run of rk77 in a real SDL window under Xvfb: xdotool types and clicks,
# and the numbered --trace text dumps show what reached the program.
#
# Usage: window_test.sh RK77 SOURCE_DIR
set -u

rk77=$(realpath "$1")
source_dir=$2

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77  # CTest reports it as skipped (SKIP_RETURN_CODE)
fi
if ! command -v xdotool >/dev/null; then
  echo "FAIL: xdotool is not installed (the setup script installs it)"
  exit 1
fi

source "$source_dir/scripts/lib/xvfb.sh"
make_run_folder /tmp/rk77-window-XXXXXX

fail() {
  echo "FAIL: $*"
  local last
  last=$(ls "$run/trace"/*.txt 2>/dev/null | tail -1)
  if [ -n "$last" ]; then
    echo "---- $(basename "$last") ----"
    nl -ba -w2 -s'|' "$last"
  fi
  [ -s "$run/stderr" ] && { echo "---- stderr ----"; cat "$run/stderr"; }
  exit 1
}

start_xvfb "$run/xvfb.log" || fail "Xvfb did not start: $(cat "$run/xvfb.log" 2>/dev/null)"

# The program's folder: a parameters file naming an empty data folder.
mkdir -p "$run/DATA" "$run/trace"
printf 'DATA\\\r\n' >"$run/rk77.prm"
(cd "$run" && exec "$rk77" --trace "$run/trace" >"$run/stdout" 2>"$run/stderr") &
rk77_pid=$!

# Row ROW of the newest trace dump.
row_of_newest() {
  local last
  last=$(ls "$run/trace"/*.txt 2>/dev/null | tail -1)
  [ -n "$last" ] && sed -n "${1}p" "$last"
}
# Waits until row ROW of the newest dump contains TEXT (or, with "not", lacks it).
await() {
  local mode=has
  if [ "$1" = not ]; then mode=lacks; shift; fi
  local row=$1 text=$2
  for _ in $(seq 100); do
    local line
    line=$(row_of_newest "$row")
    case "$line" in
      *"$text"*) [ $mode = has ] && return 0 ;;
      *) [ $mode = lacks ] && [ -n "$(ls "$run/trace")" ] && return 0 ;;
    esac
    kill -0 "$rk77_pid" 2>/dev/null || fail "rk77 ended early waiting for row $row to $mode \"$text\""
    sleep 0.1
  done
  fail "row $row never came to $mode \"$text\""
}

await 1 "File"
window=$(xdotool search --name '^RK77-PC$' | head -1)
[ -n "$window" ] || fail "no window named RK77-PC"
# Without a window manager the keyboard goes where the focus is set.
xdotool mousemove --window "$window" 10 300
timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null

# The keyboard: Alt+F opens the File pull-down, Down moves in it, Esc closes it.
xdotool key alt+f
await 3 " Select Memory File"
xdotool key Down
xdotool key Escape
await not 3 "Select Memory File"
# Esc on the bar is a key the bar does not use.
xdotool key Escape
await 4 " Unrecognized Menu Key -  27"

# The mouse: a click on the title "Edit" (cells 9 to 12 of row 1) opens its pull-down.
# The 640 x 200 screen lies in the window as the largest 4:3 picture that fits.
read -r width height < <(xdotool getwindowgeometry "$window" |
  sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
read -r click_x click_y < <(awk -v w="$width" -v h="$height" 'BEGIN {
  if (w * 480 <= h * 640) { vw = w; vh = int(w * 480 / 640) } else { vh = h; vw = int(h * 640 / 480) }
  vx = int((w - vw) / 2); vy = int((h - vh) / 2)
  printf "%d %d\n", vx + 76.5 * vw / 640, vy + 4.5 * vh / 200 }')
xdotool mousemove --window "$window" "$click_x" "$click_y" click 1
await 3 "Add Comments"
xdotool key Escape
await not 3 "Add Comments"

# Quit / Exit to DOS ends the program with status 0.
xdotool key alt+q
await 3 "Exit to DOS"
xdotool key Return
for _ in $(seq 100); do
  kill -0 "$rk77_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$rk77_pid" 2>/dev/null && fail "rk77 did not end after Exit to DOS"
wait "$rk77_pid"
status=$?
rk77_pid=
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
grep -q "end of program" "$run/stdout" || fail "no \"end of program\" on standard output"
echo "PASS: keyboard and mouse reach the program in a window ($(ls "$run/trace" | wc -l) trace files)"
