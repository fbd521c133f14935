#!/usr/bin/env bash
# rk77 --open FILE in a real SDL window under Xvfb: the graph is shown and the window
# title names the file.
#
# Usage: window_title_test.sh RK77 SOURCE_DIR
set -u

rk77=$(realpath "$1")
source_dir=$2

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }

source "$source_dir/scripts/lib/xvfb.sh"
make_run_folder /tmp/rk77-title-XXXXXX
fail() {
  echo "FAIL: $*"
  [ -s "$run/stderr" ] && { echo "---- stderr ----"; cat "$run/stderr"; }
  exit 1
}

start_xvfb "$run/xvfb.log" || fail "Xvfb did not start"

mkdir -p "$run/DATA" "$run/trace"
printf 'DATA\\\r\n' >"$run/rk77.prm"
cp "$source_dir/samples/OFFICE.MEM" "$run/Office Room.mem"
(cd "$run" && exec "$rk77" --trace "$run/trace" --open "Office Room.mem" >"$run/stdout" \
  2>"$run/stderr") &
rk77_pid=$!

window=
for _ in $(seq "$wait_steps"); do
  window=$(xdotool search --name '^RK77-PC - Office Room\.mem$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$rk77_pid" 2>/dev/null || fail "rk77 ended early"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled \"RK77-PC - Office Room.mem\" (titles: $(xdotool search --name RK77 getwindowname %@ 2>/dev/null))"
shown=
for _ in $(seq "$wait_steps"); do
  last=$(ls "$run/trace"/*.txt 2>/dev/null | tail -1)
  [ -n "$last" ] && grep -q "Office0" "$last" && { shown=1; break; }
  sleep 0.1
done
[ -n "$shown" ] || fail "the graph of the file is not shown"
echo "window title: ok"
