#!/usr/bin/env bash
# Figures for the report look (not a test: it prints, it never fails on a slow machine).
#   the report figure as a 1600 x 1200 PNG and as a PDF (rk77_bench, one long-running
#   process) beside matplotlib drawing the same kind of chart (Agg PNG, PDF backend) in
#   one long-running Python process, each pinned to a core of its own;
#   a 1,000-curve job report beside matplotlib's PdfPages writing pages of the same
#   content (figure and band table), a page at a time; peak memory of a report of
#   10,000 curves; the figure's PNG encoding alone, beside libdeflate and zlib on the
#   same rows, and its size beside optipng -o2.
# The matplotlib peers are fair: each makes its figure once and replaces only the
# curves' data (and a page's texts) for the next, as a user scripting many would.
# Usage: bench/report_bench.sh [BUILD_DIR]   (default: build-release, else build)
#   MPL_PAGES (default 100): the pages matplotlib writes for its per-page figure.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_start "${1:-}"
bench=$build/bench/rk77_bench
[ -x "$bench" ] || { echo "no $bench: build it first" >&2; exit 1; }
have_mpl=1
"$py" -c "import matplotlib" 2>/dev/null || have_mpl=0

# Two cores of their own when there are enough, else whatever the system gives.
cores=$(nproc)
ours=(); theirs=()
if command -v taskset >/dev/null && [ "$cores" -ge 4 ]; then
  ours=(taskset -c $((cores - 1))); theirs=(taskset -c $((cores - 2)))
fi
echo "report figures ($cores cores, $("$batch" --version))"

"${ours[@]}" "$bench" --benchmark_filter='BM_ReportFigure(Png|Pdf)$' --benchmark_min_time=2 \
  --benchmark_format=json >"$work/ours.json" 2>/dev/null
ms() { "$py" -c "import json,sys; b=[x for x in json.load(open(sys.argv[1]))['benchmarks'] if x['name']==sys.argv[2]][0]
print(b['cpu_time'] * {'ns':1e-6,'us':1e-3,'ms':1,'s':1e3}[b['time_unit']])" "$work/ours.json" "$1"; }
png_ms=$(ms BM_ReportFigurePng); pdf_ms=$(ms BM_ReportFigurePdf)

cat >"$work/figure.py" <<'PY'
import io, sys, time
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
# The benchmark's page: two room curves over the NC family, title block, rating box.
bands = [25 * 10 ** (i / 10) for i in range(30)]
octaves = [63, 125, 250, 500, 1000, 2000, 4000, 8000]
nc = [[47, 36, 29, 22, 17, 14, 12, 11], [50, 41, 33, 26, 22, 19, 17, 16], [54, 44, 37, 31, 27, 24, 22, 21],
      [57, 48, 41, 36, 31, 29, 28, 27], [60, 52, 45, 40, 36, 34, 33, 32], [64, 57, 50, 45, 41, 39, 38, 37],
      [67, 60, 54, 49, 46, 44, 43, 42], [71, 64, 58, 54, 51, 49, 48, 47], [74, 67, 62, 58, 56, 54, 53, 52],
      [77, 71, 67, 63, 61, 59, 58, 57], [80, 75, 71, 68, 66, 64, 63, 62], [83, 79, 75, 72, 71, 70, 69, 68]]
first = [78 - 1.2 * i for i in range(30)]
second = [68 - 1.2 * i for i in range(30)]

# A fair peer: each figure is made once and only its curves' data (and a page's texts)
# replaced for the next, as a user scripting many figures or pages would.
def chart(fig, rect):
    ax = fig.add_axes(rect)
    for k, levels in enumerate(nc):
        ax.plot(octaves, levels, color="0.55", lw=1)
        ax.text(octaves[-1] * 1.05, levels[-1], f"NC-{15 + 5 * k}", fontsize=9, color="0.4")
    a, = ax.semilogx(bands, first, color="#0d40a6", lw=3.5, marker="s", ms=7, label="ROOM1.MEM")
    b, = ax.semilogx(bands, second, color="#cc4d0d", lw=2.5, ls="--", marker="o", ms=7, label="ROOM2.MEM")
    ax.set_xlim(22, 22400); ax.set_ylim(10, 90); ax.grid(True, which="both", color="0.85")
    ax.set_xticks(octaves); ax.set_xticklabels([str(f) for f in octaves])
    ax.set_xlabel("Frequency (Hz)"); ax.set_ylabel("Level (dB)"); ax.legend(loc="lower left")
    return a, b

def figure():
    fig = plt.figure(figsize=(16, 12), dpi=100)
    curves = chart(fig, [0.08, 0.16, 0.85, 0.68])
    fig.text(0.03, 0.95, "Acme Acoustics - Lab 2", fontsize=20, weight="bold")
    fig.text(0.03, 0.92, "Graph ID: ROOM13   Date: 12/31/93 23:59", fontsize=13)
    fig.text(0.85, 0.94, "NC-40", fontsize=30, weight="bold", bbox=dict(fc="w", ec="k"))
    fig.text(0.08, 0.04, "Notes: Office, north wall", fontsize=12)
    return fig, curves

def report_page():
    # A4 portrait: header, figure, band table, ratings, footer.
    fig = plt.figure(figsize=(8.27, 11.69))
    fig.text(0.07, 0.96, "Acme Acoustics - Lab 2", weight="bold"); fig.text(0.93, 0.96, "Job", ha="right")
    curves = chart(fig, [0.1, 0.55, 0.8, 0.35])
    table = fig.add_axes([0.07, 0.2, 0.5, 0.3]); table.axis("off")
    rows = [[f"{b:.0f}", f"{l:.1f}"] for b, l in zip(bands, first)]
    cells = table.table(cellText=rows, colLabels=["Band Hz", "Level dB"], loc="upper left", fontsize=6)
    fig.text(0.6, 0.45, "nc NC-40   pnc PNC-45   nr NR-45")
    fig.text(0.07, 0.03, "Report made 2026-01-01"); page = fig.text(0.93, 0.03, "", ha="right")
    return fig, curves, cells, page

def shifted(levels, i):
    return [l + (i % 7) * 0.3 for l in levels]

mode = sys.argv[1]
if mode == "pages":
    from matplotlib.backends.backend_pdf import PdfPages
    n = int(sys.argv[3]); start = time.perf_counter()
    fig, (a, b), cells, page = report_page()
    with PdfPages(sys.argv[2]) as pdf:
        for i in range(n):
            a.set_ydata(shifted(first, i)); b.set_ydata(shifted(second, i))
            for row, level in enumerate(shifted(first, i)):
                cells[row + 1, 1].get_text().set_text(f"{level:.1f}")
            page.set_text(f"Page {i + 1}")
            pdf.savefig(fig)
    plt.close(fig)
    print((time.perf_counter() - start) / n * 1e3)
else:
    n = 0; start = time.perf_counter()
    fig, (a, b) = figure()
    while time.perf_counter() - start < 5 or n < 5:
        a.set_ydata(shifted(first, n)); b.set_ydata(shifted(second, n))
        out = io.BytesIO(); fig.savefig(out, format=mode); n += 1
    plt.close(fig)
    print((time.perf_counter() - start) / n * 1e3)
PY
line() {  # line WHAT OURS_MS THEIRS_MS
  "$py" -c "import sys; w,a,b=sys.argv[1],float(sys.argv[2]),sys.argv[3]
if b=='-': print(f'{w:<40} {a:9.2f} ms    matplotlib: not installed')
else: b=float(b); print(f'{w:<40} {a:9.2f} ms    matplotlib {b:9.1f} ms    {b/a:6.1f}x')" "$@"
}
mpl_png=-; mpl_pdf=-
if [ "$have_mpl" = 1 ]; then
  mpl_png=$("${theirs[@]}" "$py" "$work/figure.py" png)
  mpl_pdf=$("${theirs[@]}" "$py" "$work/figure.py" pdf)
fi
line "report figure, PNG 1600 x 1200" "$png_ms" "$mpl_png"
line "report figure, PDF" "$pdf_ms" "$mpl_pdf"
# The figure's encoding alone, and its size beside optipng -o2 on the same pixels.
"${ours[@]}" "$bench" --benchmark_filter='BM_FigurePngEncode|BM_FigureRows' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
  awk '/_median/ {sub(/_median$/, "", $1); b = ""; for (i = 6; i <= NF; ++i) if ($i ~ /^bytes=/) b = $i
    printf "  %-38s %9s %s CPU (median of 3) %s\n", $1, $4, $5, b}'
if command -v optipng >/dev/null; then
  for mode in nc rc; do
    "$batch" render samples/OFFICE.MEM -o "$work/figure-$mode.png" --style report --mode "$mode" --quiet
    cp "$work/figure-$mode.png" "$work/opt-$mode.png"
    optipng -quiet -o2 "$work/opt-$mode.png"
    a=$(stat -c %s "$work/figure-$mode.png") b=$(stat -c %s "$work/opt-$mode.png")
    printf '  %-38s %9s B    optipng -o2 %9s B    %.2fx\n' "report figure PNG, OFFICE.MEM --mode $mode" \
      "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')"
  done
else
  echo "optipng: not installed (bash scripts/setup.sh --test installs optipng)"
fi

make_files "$work/m1000" 1000
t0=$(date +%s.%N)
"${ours[@]}" "$batch" report "$work"/m1000/*.MEM -o "$work/job.pdf" --mode nc --require 'nc<=40' >/dev/null || [ $? -eq 4 ]  # 4: a requirement failed, as some do
t1=$(date +%s.%N)
pages=$(pdfinfo "$work/job.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
pages=${pages:-1000}
report_ms=$("$py" -c "import sys; print((float(sys.argv[2]) - float(sys.argv[1])) / int(sys.argv[3]) * 1e3)" "$t0" "$t1" "$pages")
mpl_page=-
if [ "$have_mpl" = 1 ]; then
  mpl_page=$("${theirs[@]}" "$py" "$work/figure.py" pages "$work/mpl.pdf" "${MPL_PAGES:-100}")
fi
line "job report of 1,000 curves, a page ($pages pages)" "$report_ms" "$mpl_page"

if [ -x /usr/bin/time ]; then
  make_files "$work/m10000" 10000
  rss=$( { /usr/bin/time -v "$batch" report "$work"/m10000/*.MEM -o "$work/big.pdf" >/dev/null; } 2>&1 |
         awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
  # The plan keeps each curve's page input and ratings and lays a page out only when it
  # is drawn, so the report's memory grows by a few kB a curve.
  printf '%-40s %9s kB peak resident (%.1f MB; goal: under 100 MB)\n' \
    "job report of 10,000 curves" "$rss" "$(awk -v k="$rss" 'BEGIN {print k / 1024}')"
else
  echo "peak memory: /usr/bin/time missing (bash scripts/setup.sh --test installs time)"
fi
