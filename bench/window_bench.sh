#!/usr/bin/env bash
# The window's figures under Xvfb, side by side in one run:
#   - start to window (the process started until its window exists) and resident
#     memory with the menu bar shown: as the program chooses (SDL's software renderer
#     without a GPU) and with Mesa's software OpenGL (SDL's own first choice);
#   - CPU while the figure view waits (goal 0 %);
#   - the figure view drawn at 1920 x 1440 (rk77_bench), against matplotlib drawing a
#     band graph of the same size, which a user would script instead.
# Prints figures only. Usage: bench/window_bench.sh [BUILD]   (default: build)
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
[[ $build = /* ]] || build=$PWD/$build
rk77=$build/rk77
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "window_bench: Xvfb or xdotool is not installed (setup.sh --test); no figures"
  exit 0
fi
[ -x "$rk77" ] || { echo "window_bench: no $rk77; build it first" >&2; exit 1; }
source scripts/lib/xvfb.sh
make_run_folder /tmp/rk77-window-bench-XXXXXX
start_xvfb /dev/null || { echo "window_bench: Xvfb did not start; no figures"; exit 0; }
mkdir -p "$run/DATA"
cp samples/OFFICE.MEM "$run/DATA/"
printf 'DATA\\\r\n' >"$run/rk77.prm"

# start_once RENDER_DRIVER: prints "MS KB" for one start, then stops the program.
start_once() {
  local t0 t1 kb
  t0=$(date +%s%N)
  if [ "$1" = default ]; then
    (cd "$run" && exec "$rk77" >/dev/null 2>&1) &
  else
    (cd "$run" && SDL_RENDER_DRIVER=$1 exec "$rk77" >/dev/null 2>&1) &
  fi
  rk77_pid=$!
  for _ in $(seq 2000); do
    xdotool search --name '^RK77-PC$' >/dev/null 2>&1 && break
    sleep 0.002
  done
  t1=$(date +%s%N)
  sleep 0.5
  kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$rk77_pid/status")
  kill "$rk77_pid" 2>/dev/null
  wait "$rk77_pid" 2>/dev/null
  rk77_pid=
  echo "$(((t1 - t0) / 1000000)) $kb"
}

for driver in default opengl; do
  best_ms=999999 best_kb=0
  for _ in 1 2 3 4 5; do
    read -r ms kb < <(start_once "$driver")
    if [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    best_kb=$kb
  done
  printf 'window_bench: %-8s start to window %4d ms (best of 5; goal < 60), resident %6d kB (goal < 30720)\n' \
    "$driver" "$best_ms" "$best_kb"
done

# Idle on the figure view: the graph of OFFICE.MEM, F5, then the CPU time over 5 s.
mkdir -p "$run/trace"
(cd "$run" && exec "$rk77" --trace "$run/trace" >/dev/null 2>&1) &
rk77_pid=$!
for _ in $(seq 100); do
  window=$(xdotool search --name '^RK77-PC' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
sleep 0.5
xdotool mousemove --window "$window" 10 300
timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key alt+f; sleep 0.3; xdotool key Return; sleep 0.3; xdotool key Return; sleep 0.5
xdotool key F5; sleep 1
cpu() { awk '{ print $14 + $15 }' <(sed 's/.*) /x /' "/proc/$rk77_pid/stat"); }
c0=$(cpu); sleep 5; c1=$(cpu)
hz=$(getconf CLK_TCK)
awk -v c="$((c1 - c0))" -v hz="$hz" 'BEGIN {
  printf "window_bench: figure view idle: %.2f s CPU in 5 s: %.2f %% of one core (goal 0 %%)\n",
         c / hz, 100 * c / hz / 5 }'
kill "$rk77_pid" 2>/dev/null
wait "$rk77_pid" 2>/dev/null
rk77_pid=

# The figure at 1920 x 1440 on one core, and matplotlib's band graph of that size.
if [ -x "$build/bench/rk77_bench" ]; then
  taskset -c 0 "$build/bench/rk77_bench" --benchmark_filter='FigureView|PresentCopy|ScreenCursor' 2>/dev/null |
    awk '/^BM_/ { printf "window_bench: %-32s %s %s\n", $1, $2, $3 }'
fi
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
taskset -c 0 "$py" - <<'PY' 2>/dev/null || echo "window_bench: matplotlib is not installed; no comparison"
import time
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
bands = [25, 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000,
         1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000]
levels = [60 - i for i in range(30)]
fig = plt.figure(figsize=(19.2, 14.4), dpi=100)
best = 1e9
for _ in range(10):
    t0 = time.perf_counter()
    fig.clf()
    ax = fig.add_subplot(1, 1, 1)
    ax.semilogx(bands, levels, "s-", label="OFFICE.MEM")
    ax.axvline(1000, color="red")
    ax.grid(True, which="both")
    ax.legend()
    ax.set_xlabel("Frequency (Hz)")
    ax.set_ylabel("Level (dB)")
    fig.canvas.draw()
    best = min(best, time.perf_counter() - t0)
print("window_bench: matplotlib band graph 1920 x 1440 %.1f ms (best of 10)" % (best * 1000))
PY
