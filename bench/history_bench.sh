#!/usr/bin/env bash
# Figures for record files as time series (not a test: it prints, it never fails on a
# slow machine), on a record file of 32,767 frames, the most the format counts:
#   rk77-batch history (read, statistics of the overall level and a band, the table)
#   beside a plain python3 script that reads the file itself and writes the same table
#   and statistics to a file (both write theirs to a file);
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

best() {  # best MILLISECONDS of three runs of a command; BEST_OUT: a file for its output
  "$py" - "$@" <<'PY'
import os, subprocess, sys, time
times = []
for _ in range(3):
    out = open(os.environ["BEST_OUT"], "wb") if os.environ.get("BEST_OUT") else subprocess.DEVNULL
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], check=True, stdout=out)
    times.append(time.perf_counter() - start)
print(f"{min(times) * 1000:.1f}")
PY
}

echo "record file of 32,767 frames ($("$batch" --version))"
echo "$(printf '%-58s' 'rk77-batch history --band 1k --csv (whole run)') $(BEST_OUT=$work/history.csv best "$batch" history "$work/LONG.REC" --band 1k --csv) ms"

cat > "$work/stats.py" <<'PY'
# What a user would script, doing the same work as the history command: read the frames,
# write the table of frames (frame, level, band level) as CSV, then Leq and nearest-rank
# L10/L50/L90 of the overall level and of the 1 kHz band below it. A fair peer: the same
# output as rk77-batch's, to a file as the shell's redirection gives it.
import csv, math, struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<h", data)[0]
overall, band = [], []
with open(sys.argv[2], "w", newline="") as out:
    table = csv.writer(out, lineterminator="\n")
    table.writerow(["frame", "time_s", "level_db", "band_db"])
    for k in range(1, count + 1):
        words = struct.unpack_from("<30hHBB", data, 64 * k)
        base = (words[32] & 15) * 10
        if base == 0:
            table.writerow([k, "", "", ""])
            continue
        level = ((words[30] - 0x4000 + 32768) % 65536 - 32768) / 10
        overall.append(level)
        v = words[16] / 10
        if v > -41:
            band.append(v + base)
        table.writerow([k, "", f"{level:.1f}", f"{v + base:.1f}" if v > -41 else ""])
    for name, levels in (("level", overall), ("band", band)):
        levels.sort()
        n = len(levels)
        leq = 10 * math.log10(sum(10 ** (l / 10) for l in levels) / n)
        rank = lambda p: levels[max(1, -(-(100 - p) * n // 100)) - 1]
        for what, value in (("leq", leq), ("l10", rank(10)), ("l50", rank(50)), ("l90", rank(90))):
            table.writerow([f"{name}_{what}_db", f"{value:.1f}"])
PY
echo "$(printf '%-58s' 'python3 script, the same table and statistics') $(best "$py" "$work/stats.py" "$work/LONG.REC" "$work/py-history.csv") ms"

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
