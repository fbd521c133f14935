#!/usr/bin/env bash
# The figure view in a real SDL window under Xvfb: a graph, F5, the window resized
# to 900 x 675 and the pointer moved over the plot (the band cursor follows), F5
# back; on the screen look the pointer over the 1 kHz band shows its read-out on the
# bottom row, Right moves it, the pointer under the plot takes it off; then Quit: the
# program ends with status 0 and nothing on standard error.
# (Without a window manager nothing sends the close button's request; the headless
# script's "close" line stands in for it.)
#
# Usage: figure_view_test.sh RK77 SOURCE_DIR
set -u

rk77=$(realpath "$1")
source_dir=$2
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }
source "$source_dir/scripts/lib/xvfb.sh"
make_run_folder /tmp/rk77-figure-window-XXXXXX

fail() {
  echo "FAIL: $*"
  [ -s "$run/stderr" ] && { echo "---- stderr ----"; cat "$run/stderr"; }
  exit 1
}

start_xvfb "$run/xvfb.log" || fail "Xvfb did not start"
mkdir -p "$run/DATA" "$run/trace"
cp "$source_dir/samples/OFFICE.MEM" "$run/DATA/"
printf 'DATA\\\r\n' >"$run/rk77.prm"
(cd "$run" && exec "$rk77" --trace "$run/trace" >"$run/stdout" 2>"$run/stderr") &
rk77_pid=$!

await() {
  local row=$1 text=$2 last
  for _ in $(seq "$wait_steps"); do
    last=$(ls "$run/trace"/*.txt 2>/dev/null | tail -1)
    [ -n "$last" ] && sed -n "${row}p" "$last" | grep -qF -- "$text" && return 0
    kill -0 "$rk77_pid" 2>/dev/null || fail "rk77 ended early waiting for \"$text\""
    sleep 0.1
  done
  fail "row $row never showed \"$text\""
}

# Waits until the last trace's row no longer holds the text.
await_gone() {
  local row=$1 text=$2 last
  for _ in $(seq "$wait_steps"); do
    last=$(ls "$run/trace"/*.txt 2>/dev/null | tail -1)
    [ -n "$last" ] && ! sed -n "${row}p" "$last" | grep -qF -- "$text" && return 0
    kill -0 "$rk77_pid" 2>/dev/null || fail "rk77 ended early waiting for \"$text\" to go"
    sleep 0.1
  done
  fail "row $row kept \"$text\""
}

await 1 "File"
window=$(xdotool search --name '^RK77-PC$' | head -1)
[ -n "$window" ] || fail "no window named RK77-PC"
xdotool mousemove --window "$window" 10 300
timeout 60 xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key alt+f
await 3 " Select Memory File"
xdotool key Return
await 6 "OFFICE.MEM"
xdotool key Return
await 10 "OFFICE.MEM"
xdotool key F5
sleep 0.5
xdotool windowsize --sync "$window" 900 675 2>/dev/null || xdotool windowsize "$window" 900 675
sleep 0.3
for x in 100 300 500 700; do
  xdotool mousemove --window "$window" "$x" 300
  sleep 0.1
done
xdotool key Right Right F5
sleep 0.3
kill -0 "$rk77_pid" 2>/dev/null || fail "rk77 ended in the figure view"
# Screen pixel (415, 100) is the 1 kHz band halfway up the plot: at 900 x 675 the
# window point (584, 339).
xdotool mousemove --window "$window" 584 339
await 25 "1000 Hz  OFFICE.MEM  36.4 dB"
xdotool key Right
await 25 "1250 Hz  OFFICE.MEM  35.0 dB"
xdotool mousemove --window "$window" 584 650
await_gone 25 "Hz"
xdotool key Escape
sleep 0.3
xdotool key alt+q
await 3 "Exit to DOS"
xdotool key Return
for _ in $(seq "$wait_steps"); do
  kill -0 "$rk77_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$rk77_pid" 2>/dev/null && fail "rk77 did not end after Exit to DOS"
wait "$rk77_pid"
status=$?
rk77_pid=
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
[ -s "$run/stderr" ] && fail "something on standard error"
grep -q "end of program" "$run/stdout" || fail "no \"end of program\" on standard output"
echo "PASS: the figure view at two sizes with the pointer over it, and back; the band cursor on the screen look"
