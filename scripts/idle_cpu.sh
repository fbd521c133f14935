#!/usr/bin/env bash
# How much CPU rk77 uses while it waits at the menu bar in a window (goal: < 2 % of
# one core). Starts it under Xvfb, lets it settle for 2 s, then reads the process's
# utime + stime from /proc over 5 s. Prints figures only.
#
# Usage: scripts/idle_cpu.sh [RK77]   (default: build/rk77)
set -u

rk77=$(realpath "${1:-build/rk77}")
if ! command -v Xvfb >/dev/null; then
  echo "idle_cpu: Xvfb is not installed; no figures"
  exit 0
fi
if [ ! -x "$rk77" ]; then
  echo "idle_cpu: no program at $rk77; no figures"
  exit 0
fi

run=$(mktemp -d /tmp/rk77-idle-XXXXXX)
xvfb_pid=
rk77_pid=
cleanup() {
  [ -n "$rk77_pid" ] && kill "$rk77_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$run"
}
trap cleanup EXIT

source "$(dirname "$0")/lib/xvfb.sh"
if ! start_xvfb /dev/null; then
  echo "idle_cpu: Xvfb did not start; no figures"
  exit 0
fi

mkdir -p "$run/DATA"
printf 'DATA\\\r\n' >"$run/rk77.prm"
(cd "$run" && exec "$rk77" >/dev/null 2>&1) &
rk77_pid=$!
sleep 2
if ! kill -0 "$rk77_pid" 2>/dev/null; then
  echo "idle_cpu: rk77 ended before the measurement; no figures"
  exit 0
fi

# Fields 14 and 15 of /proc/PID/stat, counted after the ")" that ends the name.
cpu_ticks() { sed 's/.*) //' "/proc/$rk77_pid/stat" | awk '{ print $12 + $13 }'; }
ticks_per_second=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_time=$(date +%s.%N)
sleep 5
end_ticks=$(cpu_ticks)
end_time=$(date +%s.%N)

awk -v t0="$start_ticks" -v t1="$end_ticks" -v s0="$start_time" -v s1="$end_time" \
  -v hz="$ticks_per_second" 'BEGIN {
  cpu = (t1 - t0) / hz; wall = s1 - s0
  printf "idle_cpu: %.2f s CPU in %.2f s: %.2f %% of one core (goal < 2 %%)\n",
         cpu, wall, 100 * cpu / wall }'
