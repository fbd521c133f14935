#!/usr/bin/env bash
# How much CPU rk77 uses while it waits in a window (goal: at most 0.2 % of one
# core), measured twice: at the menu bar, and on a graph page (a sample memory
# picked with the keys Alt+F, Enter, Enter). Starts it under Xvfb, lets each state
# settle, then reads the CPU time of all its threads over a few seconds, from
# /proc/PID/task/*/schedstat (nanoseconds) or, without it, from /proc/PID/stat
# (clock ticks). Prints figures only.
#
# Usage: scripts/idle_cpu.sh [RK77 [SECONDS]]   (default: build/rk77, 5 s each)
set -u

rk77=$(realpath "${1:-build/rk77}")
seconds=${2:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "idle_cpu: Xvfb or xdotool is not installed (setup.sh --test); no figures"
  exit 0
fi
if [ ! -x "$rk77" ]; then
  echo "idle_cpu: no program at $rk77; no figures"
  exit 0
fi

source "$source_dir/scripts/lib/xvfb.sh"
make_run_folder /tmp/rk77-idle-XXXXXX

if ! start_xvfb /dev/null; then
  echo "idle_cpu: Xvfb did not start; no figures"
  exit 0
fi

# One memory in the data folder, so Enter in the chooser picks it.
mkdir -p "$run/DATA" "$run/trace"
cp "$source_dir/samples/PLANT.MEM" "$run/DATA/"
printf 'DATA\\\r\n' >"$run/rk77.prm"
(cd "$run" && exec "$rk77" --trace "$run/trace" >/dev/null 2>&1) &
rk77_pid=$!

# Row ROW of the newest trace dump contains TEXT, within 10 s.
await() {
  local last
  for _ in $(seq 100); do
    last=$(ls "$run/trace"/*.txt 2>/dev/null | tail -1)
    [ -n "$last" ] && sed -n "${1}p" "$last" | grep -qF -- "$2" && return 0
    kill -0 "$rk77_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# CPU time of all the program's threads so far, in nanoseconds.
cpu_ns() {
  local total=0 task ns
  if [ -r "/proc/$rk77_pid/schedstat" ]; then
    for task in /proc/"$rk77_pid"/task/*; do
      read -r ns _ <"$task/schedstat" 2>/dev/null || continue
      total=$((total + ns))
    done
  else
    # Fields 14 and 15 of /proc/PID/stat, counted after the ")" that ends the name.
    local ticks hz
    ticks=$(sed 's/.*) //' "/proc/$rk77_pid/stat" | awk '{ print $12 + $13 }')
    hz=$(getconf CLK_TCK)
    total=$((ticks * 1000000000 / hz))
  fi
  echo "$total"
}

measure() {
  local what=$1 n0 n1 t0 t1
  sleep 1  # let the state settle
  n0=$(cpu_ns)
  t0=$(date +%s.%N)
  sleep "$seconds"
  n1=$(cpu_ns)
  t1=$(date +%s.%N)
  awk -v n0="$n0" -v n1="$n1" -v t0="$t0" -v t1="$t1" -v what="$what" 'BEGIN {
    cpu = (n1 - n0) / 1e9; wall = t1 - t0
    printf "idle_cpu: %-6s %.4f s CPU in %.2f s: %.3f %% of one core (goal <= 0.2 %%)\n",
           what, cpu, wall, 100 * cpu / wall }'
}

if ! await 1 "File"; then
  echo "idle_cpu: rk77 did not show its menu bar; no figures"
  exit 0
fi
measure menu

window=$(xdotool search --name '^RK77-PC$' | head -1)
if [ -z "$window" ]; then
  echo "idle_cpu: no window named RK77-PC; no graph figures"
  exit 0
fi
# Without a window manager the keyboard goes where the focus is set.
xdotool mousemove --window "$window" 10 300
timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key alt+f
await 3 " Select Memory File" && xdotool key Return
await 6 "PLANT.MEM" && xdotool key Return
if ! await 10 "PLANT.MEM"; then
  echo "idle_cpu: the graph of PLANT.MEM did not show; no graph figures"
  exit 0
fi
measure graph
