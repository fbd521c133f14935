#!/usr/bin/env bash
# Figures for rk77-batch (not a test: it prints, it never fails on a slow machine).
#   render of 1,000 memories to PNG on one worker and on every core, beside the same
#   1,000 band charts drawn by matplotlib (Agg, semilog, 640 x 480) in one process;
#   rate and export of 10,000 curves; rate --method nc against --method all, and Rw and
#   LA scripted in Python; peak memory of runs of 1,000 and 10,000 files.
# Usage: bench/batch_bench.sh [BUILD_DIR]   (default: build-release, else build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_start "${1:-}"
seconds() { "$py" -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.3f}')" "$@"; }
now() { date +%s.%N; }
rate_line() {  # rate_line WHAT COUNT SECONDS UNIT
  "$py" -c "import sys; w,n,s,u=sys.argv[1:]; n=int(n); s=float(s)
print(f'{w:<44} {n/s:10.1f} {u}/s   {s/n*1e6:9.1f} us a {u[:-1] if u.endswith(\"s\") else u}')" "$@"
}

make_files "$work/m1000" 1000
cores=$(nproc)
echo "rk77-batch figures ($cores cores, $("$batch" --version))"

for width in 640 3200; do
  for jobs in 1 "$cores"; do
    rm -rf "$work/out"
    t0=$(now); "$batch" render "$work"/m1000/*.MEM -o "$work/out" --width "$width" -j "$jobs"; t1=$(now)
    rate_line "render 1,000 PNG ${width} wide, $jobs worker(s)" 1000 "$(seconds "$t0" "$t1")" pages
  done
done

# Debian's python3 (python3-matplotlib), whatever python3 comes first on the PATH.
if "$py" -c "import matplotlib" 2>/dev/null; then
  "$batch" export --wide "$work"/m1000/*.MEM -o "$work/levels.csv"
  mkdir -p "$work/mpl"
  "$py" - "$work/levels.csv" "$work/mpl" <<'PY'
import csv, sys, time
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
header, rows = rows[0], rows[1:]
# The 30 band columns after the six of the curve (a "captured" column follows them).
bands = [float(h) for h in header[6:36]]
curves = [[(b, float(v)) for b, v in zip(bands, r[6:36]) if v] for r in rows]
# A fair peer: one figure made once and its curve's data replaced for each chart, as a
# user scripting many pages would, rather than a new figure a page.
start = time.perf_counter()
fig = plt.figure(figsize=(6.4, 4.8), dpi=100)
ax = fig.add_subplot()
(line,) = ax.semilogx([20], [0], marker=".")
ax.set_xlim(20, 25000); ax.set_ylim(0, 120); ax.grid(True, which="both")
ax.set_xlabel("Hz"); ax.set_ylabel("dB")
for i, points in enumerate(curves):
    line.set_data([p[0] for p in points], [p[1] for p in points])
    fig.savefig(f"{sys.argv[2]}/{i:05d}.png")
plt.close(fig)
elapsed = time.perf_counter() - start
n = len(curves)
print(f"{'matplotlib 1,000 band charts 640x480, 1 proc':<44} {n/elapsed:10.1f} pages/s   {elapsed/n*1e6:9.1f} us a page")
PY
else
  echo "matplotlib: not installed (bash scripts/setup.sh --test installs python3-matplotlib)"
fi

make_files "$work/m10000" 10000
for command in rate export; do
  t0=$(now); "$batch" "$command" "$work"/m10000/*.MEM >/dev/null; t1=$(now)
  rate_line "$command 10,000 curves (10,000 files)" 10000 "$(seconds "$t0" "$t1")" curves
done
# The rating methods: the classic NC alone against every method, and what a user would
# script instead: Rw (C; Ctr) and LA from the wide export, in plain Python.
for methods in nc all; do
  t0=$(now); "$batch" rate "$work"/m10000/*.MEM --method "$methods" >/dev/null; t1=$(now)
  rate_line "rate --method $methods, 10,000 files" 10000 "$(seconds "$t0" "$t1")" curves
done
"$batch" export --wide "$work"/m10000/*.MEM -o "$work/levels10000.csv"
"$py" - "$work/levels10000.csv" <<'PY'
import csv, math, sys, time
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))[1:]
ref = [33, 36, 39, 42, 45, 48, 51, 52, 53, 54, 55, 56, 56, 56, 56, 56]
pink = [-29, -26, -23, -21, -19, -17, -15, -13, -12, -11, -10, -9, -9, -9, -9, -9]
traffic = [-20, -20, -18, -16, -15, -14, -13, -12, -11, -9, -8, -9, -10, -11, -13, -15]
a = [-44.7, -39.4, -34.6, -30.2, -26.2, -22.5, -19.1, -16.1, -13.4, -10.9, -8.6, -6.6, -4.8,
     -3.2, -1.9, -0.8, 0.0, 0.6, 1.0, 1.2, 1.3, 1.2, 1.0, 0.5, -0.1, -1.1, -2.5, -4.3, -6.6, -9.3]
start = time.perf_counter()
for r in rows:
    levels = [float(v) if v else None for v in r[6:36]]  # the 30 bands, not "captured"
    if None in levels: continue
    la = 10 * math.log10(sum(10 ** ((l + w) / 10) for l, w in zip(levels, a)))
    x = [round(v, 1) for v in levels[7:23]]  # 100 Hz .. 3150 Hz
    s = math.floor(min(v - q for v, q in zip(x, ref))) - 1
    while sum(max(0, q + s + 1 - v) for v, q in zip(x, ref)) <= 32: s += 1
    rw = 52 + s
    c = round(-10 * math.log10(sum(10 ** ((k - v) / 10) for k, v in zip(pink, x))) - rw)
    ctr = round(-10 * math.log10(sum(10 ** ((k - v) / 10) for k, v in zip(traffic, x))) - rw)
elapsed = time.perf_counter() - start
n = len(rows)
print(f"{'python Rw (C; Ctr) and LA of 10,000 rows':<44} {n/elapsed:10.1f} curves/s   {elapsed/n*1e6:9.1f} us a curve")
PY
# 500 banks of 20: the same 10,000 curves with fewer files to open.
mkdir -p "$work/banks"
for ((i = 0; i < 500; i++)); do cp samples/SITE.MBK "$(printf '%s/B%03d.MBK' "$work/banks" "$i")"; done
for command in rate export; do
  t0=$(now); "$batch" "$command" "$work"/banks/*.MBK >/dev/null; t1=$(now)
  # SITE.MBK holds 15 active memories of its 20.
  rate_line "$command 7,500 curves (500 banks)" 7500 "$(seconds "$t0" "$t1")" curves
done

if [ -x /usr/bin/time ]; then
  for n in 1000 10000; do
    for command in export render; do
      extra=()
      [ "$command" = render ] && extra=(-o "$work/out" --width 640)
      rss=$( { /usr/bin/time -v "$batch" "$command" "$work"/m$n/*.MEM "${extra[@]}" >/dev/null; } 2>&1 |
             awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
      printf '%-44s %10s kB peak memory\n' "$command of $n files" "$rss"
    done
  done
else
  echo "peak memory: /usr/bin/time missing (bash scripts/setup.sh --test installs time)"
fi
