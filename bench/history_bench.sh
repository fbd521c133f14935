#!/usr/bin/env bash
# Figures for record files as time series (not a test: it prints, it never fails on a
# slow machine), on a record file of 32,767 frames, the most the format counts:
#   rk77-batch history (read, statistics of the overall level and a band, the table)
#   beside the same statistics in a plain python3 script that reads the file itself;
#   the Time History page redraw (Google Benchmark) beside gnuplot drawing the same
#   levels from the history CSV as a 640 x 200 PNG.
# Usage: bench/history_bench.sh [BUILD_DIR]   (default: build-release, else build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_start "${1:-}"

# The long recording: levels wander over 30 dB, every 97th frame missed.
"$py" - "$work/LONG.REC" <<'PY'
import struct, sys
frames = 32767
out = bytearray(struct.pack("<h", frames) + bytes(62))
noise = 12345
for k in range(1, frames + 1):
    if k % 97 == 0:
        out += bytes(64)
        continue
    noise = (noise * 1103515245 + 12345) & 0xFFFFFFFF
    swing = (noise >> 16) % 300
    words = [swing - 150 - 8 * b for b in range(30)]
    out += struct.pack("<30hHBB", *words, 0x4000 + 550 + swing, 0xD6, 6)
open(sys.argv[1], "wb").write(out)
PY

best() {  # best SECONDS of three runs of a command
  "$py" - "$@" <<'PY'
import subprocess, sys, time
times = []
for _ in range(3):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
print(f"{min(times) * 1000:.1f}")
PY
}

echo "record file of 32,767 frames ($("$batch" --version))"
echo "$(printf '%-58s' 'rk77-batch history --band 1k --csv (whole run)') $(best "$batch" history "$work/LONG.REC" --band 1k --csv) ms"

cat > "$work/stats.py" <<'PY'
# What a user would script: read the frames, Leq and nearest-rank L10/L50/L90 of the
# overall level and of the 1 kHz band.
import math, struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<h", data)[0]
overall, band = [], []
for k in range(1, count + 1):
    words = struct.unpack_from("<30hHBB", data, 64 * k)
    base = (words[32] & 15) * 10
    if base == 0:
        continue
    overall.append(((words[30] - 0x4000 + 32768) % 65536 - 32768) / 10)
    v = words[16] / 10
    if v > -41:
        band.append(v + base)
for levels in (overall, band):
    levels.sort()
    n = len(levels)
    leq = 10 * math.log10(sum(10 ** (l / 10) for l in levels) / n)
    rank = lambda p: levels[max(1, -(-(100 - p) * n // 100)) - 1]
    print(f"{leq:.1f} {rank(10)} {rank(50)} {rank(90)}")
PY
echo "$(printf '%-58s' 'python3 script, the same statistics') $(best "$py" "$work/stats.py" "$work/LONG.REC") ms"

if command -v gnuplot >/dev/null; then
  "$batch" history "$work/LONG.REC" --csv | sed '/^\r\?$/,$d' | tail -n +2 > "$work/levels.csv"
  cat > "$work/plot.gp" <<GP
set terminal png size 640,200
set output "$work/history.png"
set datafile separator ","
set grid
set xlabel "Frame Number"
set ylabel "dB"
plot "$work/levels.csv" using 1:3 with lines notitle
GP
  echo "$(printf '%-58s' 'gnuplot: the time history as a 640 x 200 PNG') $(best gnuplot "$work/plot.gp") ms"
else
  echo "gnuplot: not installed (bash scripts/setup.sh --test installs gnuplot-nox)"
fi

bench=$build/bench/rk77_bench
if [ -x "$bench" ]; then
  "$bench" --benchmark_filter='History' --benchmark_format=console 2>/dev/null | grep -E '^BM_'
fi
