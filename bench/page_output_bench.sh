#!/usr/bin/env bash
# Figures for rk77-batch's page pictures and table output, beside the peers a user
# would script instead (not a test: it prints, it never fails on a slow machine).
#   CPU a page of render (PNG 3200 x 2400, PNG 640 x 480, PDF) on one core, beside
#   gnuplot (pngcairo, pdfcairo) and matplotlib (Agg) drawing the same band charts at
#   the same pixel size on the same core;
#   10,000 PDF pages on every core: page faults and system against user time;
#   rate and export of 10,000 files on one worker, on every core and on 8 cores, against
#   reading the files once (a C loop of open, read and close);
#   the encoders alone beside libdeflate and zlib on the same rows, and the page PNGs'
#   sizes beside optipng -o2.
# The peers are fair: matplotlib and gnuplot draw the same page (30 bands with markers,
# major and minor grid, the title texts and a note) with one figure set up once, and
# gnuplot's crisp png terminal stands beside its antialiased pngcairo.
# Usage: bench/page_output_bench.sh [BUILD_DIR] [CORE]
#   (default: build-release, else build; the one-core figures run on CORE, default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_start "${1:-}"
core=${2:-1}
[ -x /usr/bin/time ] || { echo "no /usr/bin/time (bash scripts/setup.sh --test installs time)" >&2; exit 1; }
one=(taskset -c "$core")

make_files "$work/m1000" 1000
make_files "$work/m10000" 10000
"$batch" export --wide "$work"/m1000/*.MEM -o "$work/levels.csv"

# cpu COMMAND...: the user and system seconds of the command, "USER SYS FAULTS WALL".
cpu() {
  /usr/bin/time -f '%U %S %R %e' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; return 1; }
  tail -1 "$work/time"
}
per() {  # per "USER SYS ..." COUNT: milliseconds of CPU an item
  awk -v n="$2" '{printf "%.3f", ($1 + $2) * 1000 / n}' <<<"$1"
}

# gnuplot and matplotlib draw the curves of levels.csv as semilog band charts, COUNT
# of them, into DIR; each prints its CPU seconds a chart (without start-up for
# matplotlib, which is timed inside; gnuplot's start-up is one of COUNT).
have_gnuplot=0
command -v gnuplot >/dev/null && have_gnuplot=1
have_mpl=0
"$py" -c "import matplotlib" 2>/dev/null && have_mpl=1
gnuplot_ms() {  # gnuplot_ms TERMINAL EXT COUNT
  "$py" - "$work/levels.csv" "$1" "$2" "$3" "$work/gp" >"$work/charts.gp" <<'PY'
import csv, sys
path, terminal, ext, count, out = sys.argv[1:]
rows = list(csv.reader(open(path, newline="", encoding="utf-8")))
header, rows = rows[0], rows[1:]
bands = [float(h) for h in header[6:36]]
# A fair peer: the same page as rk77-batch's, 30 bands with markers, major and minor
# grid, the title texts and a note, set up once and plotted for each curve.
print(f"set terminal {terminal}")
print('set logscale x; set xrange [20:25000]; set yrange [0:120]')
print('set mxtics 10; set mytics 2; set grid xtics ytics mxtics mytics')
print('set xlabel "Hz"; set ylabel "dB"')
print('set title "Acme Acoustics - Lab 2\\nGraph ID: OFFICE0   Date: 08/15/94 13:05"')
for i in range(int(count)):
    r = rows[i % len(rows)]
    print(f'set output "{out}/{i % 10}.{ext}"')
    note = r[5].replace('"', "'")
    print(f'set label 1 "Notes: {note}" at screen 0.02, screen 0.03')
    print('plot "-" with linespoints pt 7 ps 0.6 notitle')
    for b, v in zip(bands, r[6:36]):
        if v: print(b, v)
    print("e")
PY
  mkdir -p "$work/gp"
  per "$(cpu "${one[@]}" gnuplot "$work/charts.gp")" "$3"
}
mpl_ms() {  # mpl_ms WIDTH HEIGHT EXT COUNT
  mkdir -p "$work/mpl"
  "${one[@]}" "$py" - "$work/levels.csv" "$1" "$2" "$3" "$4" "$work/mpl" <<'PY'
import csv, sys, time
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
path, width, height, ext, count, out = sys.argv[1:]
rows = list(csv.reader(open(path, newline="", encoding="utf-8")))
header, rows = rows[0], rows[1:]
bands = [float(h) for h in header[6:36]]
# A fair peer: the page's figure made once (30 bands with markers, major and minor grid,
# the title texts and a note) and only the curve's data replaced for each page, as a
# user scripting many pages would.
start = time.process_time()
fig = plt.figure(figsize=(int(width) / 100, int(height) / 100), dpi=100)
ax = fig.add_subplot()
(line,) = ax.semilogx([20], [0], marker="o", markersize=3)
ax.set_xlim(20, 25000); ax.set_ylim(0, 120)
ax.grid(True, which="major"); ax.grid(True, which="minor", linewidth=0.3)
ax.set_xlabel("Hz"); ax.set_ylabel("dB")
fig.suptitle("Acme Acoustics - Lab 2")
ax.set_title("Graph ID: OFFICE0   Date: 08/15/94 13:05")
note = fig.text(0.02, 0.02, "")
for i in range(int(count)):
    r = rows[i % len(rows)]
    points = [(b, float(v)) for b, v in zip(bands, r[6:36]) if v]
    line.set_data([p[0] for p in points], [p[1] for p in points])
    note.set_text(f"Notes: {r[5]}")
    fig.savefig(f"{out}/{i % 10}.{ext}")
plt.close(fig)
print(f"{(time.process_time() - start) * 1000 / int(count):.3f}")
PY
}
render_ms() {  # render_ms COUNT ARGS...: CPU milliseconds a page of render on one worker
  local n=$1
  shift
  rm -rf "$work/out"
  per "$(cpu "${one[@]}" "$batch" render "$work"/m1000/*.MEM -o "$work/out" -j 1 "$@")" "$n"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a > 0 && b ~ /^[0-9.]+$/) printf "%.0fx", b / a; else print "-"}'; }

echo "rk77-batch page and table figures ($(nproc) cores, one-core figures on core $core," \
  "load $(cut -d' ' -f1-3 /proc/loadavg); $("$batch" --version))"
printf '%-34s %12s %12s %12s %10s %10s\n' "CPU a page, one core" "rk77-batch" "gnuplot" \
  "matplotlib" "x gnuplot" "x mpl"
line() {  # line WHAT OURS GNUPLOT MPL
  printf '%-34s %9s ms %9s ms %9s ms %10s %10s\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$3")" \
    "$(ratio "$2" "$4")"
}
ours=$(render_ms 1000 --width 3200)
gp=-; mpl=-; gpcrisp=-
[ $have_gnuplot = 1 ] && gp=$(gnuplot_ms "pngcairo size 3200,2400" png 20)
[ $have_gnuplot = 1 ] && gpcrisp=$(gnuplot_ms "png size 3200,2400" png 20)
[ $have_mpl = 1 ] && mpl=$(mpl_ms 3200 2400 png 10)
line "PNG 3200 x 2400" "$ours" "$gp" "$mpl"
line "  gnuplot's crisp png terminal" "$ours" "$gpcrisp" "-"
ours=$(render_ms 1000 --width 640)
[ $have_gnuplot = 1 ] && gp=$(gnuplot_ms "pngcairo size 640,480" png 200)
[ $have_gnuplot = 1 ] && gpcrisp=$(gnuplot_ms "png size 640,480" png 200)
[ $have_mpl = 1 ] && mpl=$(mpl_ms 640 480 png 100)
line "PNG 640 x 480" "$ours" "$gp" "$mpl"
line "  gnuplot's crisp png terminal" "$ours" "$gpcrisp" "-"
# The PDF page of render is the 3200 x 2400 picture at 300 pixels an inch.
ours=$(render_ms 1000 --format pdf)
[ $have_gnuplot = 1 ] && gp=$(gnuplot_ms "pdfcairo size 10.6667in,8in" pdf 200)
[ $have_mpl = 1 ] && mpl=$(mpl_ms 3200 2400 pdf 100)
line "PDF page 10.7 x 8 in" "$ours" "$gp" "$mpl"
[ $have_gnuplot = 1 ] || echo "gnuplot: not installed (bash scripts/setup.sh --test installs gnuplot-nox)"
[ $have_mpl = 1 ] || echo "matplotlib: not installed (bash scripts/setup.sh --test installs python3-matplotlib)"
# The encoders alone, and a 20 kB page written as the program writes it (an unnamed
# temporary linked into place) beside the floor: the same file simply created.
# The deflater beside libdeflate's fastest level and zlib's on the same rows (time and
# bytes made).
if [ -x "$build/bench/rk77_bench" ]; then
  "${one[@]}" "$build/bench/rk77_bench" \
    --benchmark_filter='BM_PagePng|BM_PagePdf|BM_PageRows|BM_PdfImage|BM_CreateFileInPlace|BM_WriteOutputFile/unnamed:1/replacing:0' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ {sub(/_median$/, "", $1); b = ""; for (i = 6; i <= NF; ++i) if ($i ~ /^bytes=/) b = $i
      printf "%-44s %9s %s CPU (median of 5) %s\n", $1, $4, $5, b}'
fi

# Sizes: the page PNGs beside optipng -o2 making the same pixels as small as it can.
if command -v optipng >/dev/null; then
  echo
  printf '%-34s %10s %12s %8s\n' "page PNG of OFFICE.MEM" "rk77-batch" "optipng -o2" "ratio"
  for width in 640 3200; do
    "$batch" render samples/OFFICE.MEM -o "$work/size-$width.png" --width "$width" --quiet
    cp "$work/size-$width.png" "$work/opt-$width.png"
    optipng -quiet -o2 "$work/opt-$width.png"
    ours=$(stat -c %s "$work/size-$width.png") theirs=$(stat -c %s "$work/opt-$width.png")
    printf '%-34s %8s B %10s B %7sx\n' "  $width x $((width * 3 / 4))" "$ours" "$theirs" \
      "$(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.2f", a / b}')"
  done
else
  echo "optipng: not installed (bash scripts/setup.sh --test installs optipng)"
fi

echo
rm -rf "$work/out"
read -r user sys faults wall <<<"$(cpu "$batch" render "$work"/m10000/*.MEM -o "$work/out" --format pdf)"
printf '%-34s %8s s user %6s s system (%s %%) %9s page faults %6s s wall\n' \
  "10,000 PDF pages, every core" "$user" "$sys" \
  "$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.0f", (u > 0 ? s * 100 / u : 0)}')" "$faults" "$wall"

echo
# wall COMMAND...: the median wall seconds of seven runs, timed to the microsecond from
# Python (/usr/bin/time counts hundredths, too coarse for runs of tens of milliseconds,
# and bash spends milliseconds of its own passing 10,000 names).
wall() {
  "$py" - "$@" <<'PY'
import statistics, subprocess, sys, time
runs = []
for _ in range(7):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    runs.append(time.perf_counter() - start)
print(f"{statistics.median(runs):.4f}")
PY
}
# The floor: each file opened, read whole and closed by a few lines of C, as the batch
# tool reads them (cat's start-up and its writes to a pipe are no part of the work).
cat >"$work/readall.c" <<'C'
#include <fcntl.h>
#include <unistd.h>
int main(int argc, char** argv) {
  static char buffer[1 << 16];
  for (int i = 1; i < argc; ++i) {
    int fd = open(argv[i], O_RDONLY);
    if (fd < 0) return 1;
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  }
  return 0;
}
C
cc -O2 -o "$work/readall" "$work/readall.c"
readWall=$(wall "$work/readall" "$work"/m10000/*.MEM)
printf '%-34s %8s s wall (median of 7)\n' "reading the 10,000 files once (C)" "$readWall"
# On 8 of the cores too (taskset: the default worker count follows the cores allowed;
# taskset's own start with 10,000 names is in the figure).
eight=()
[ "$(nproc)" -ge 8 ] && command -v taskset >/dev/null && eight=(taskset -c 0-7)
for command in rate export; do
  single=$(wall "$batch" "$command" "$work"/m10000/*.MEM -j 1)
  every=$(wall "$batch" "$command" "$work"/m10000/*.MEM)
  printf '%-34s %8s s -j 1 %8s s every core (%s faster) -j 1 is %s the read\n' \
    "$command of 10,000 files" "$single" "$every" \
    "$(awk -v a="$single" -v b="$every" 'BEGIN {printf "%.1fx", (b > 0 ? a / b : 0)}')" \
    "$(awk -v a="$single" -v b="$readWall" 'BEGIN {printf "%.1fx", (b > 0 ? a / b : 0)}')"
  if [ ${#eight[@]} -gt 0 ]; then
    single=$(wall "${eight[@]}" "$batch" "$command" "$work"/m10000/*.MEM -j 1)
    every=$(wall "${eight[@]}" "$batch" "$command" "$work"/m10000/*.MEM)
    printf '%-34s %8s s -j 1 %8s s default (%s faster)\n' "  the same on 8 cores" "$single" \
      "$every" "$(awk -v a="$single" -v b="$every" 'BEGIN {printf "%.1fx", (b > 0 ? a / b : 0)}')"
  fi
done
