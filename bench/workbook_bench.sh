#!/usr/bin/env bash
# Figures for the workbook and the record-file report (not a test: it prints, it never
# fails on a slow machine).
#   export -o JOB.xlsx of 10,000 curves on one core (wall time and peak memory) beside
#   openpyxl writing the same sheets in its write-only mode (what a user would script);
#   report --xlsx of 1,000 curves; the report of a record file of 32,767 frames (one
#   time-history page and its Leq page).
# Usage: bench/workbook_bench.sh [BUILD_DIR]   (default: build-release, else build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_start "${1:-}"
one=()
command -v taskset >/dev/null && one=(taskset -c "$(($(nproc) - 1))")
echo "workbook and record-file report ($("$batch" --version))"

seconds() {  # seconds COMMAND...: wall seconds of one run; peak kB into $work/rss
  local t0 t1
  t0=$(date +%s.%N)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  else
    "$@" >/dev/null 2>"$work/err"; echo - >"$work/rss"
  fi
  t1=$(date +%s.%N)
  "$py" -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" "$t0" "$t1"
}

make_files "$work/m10000" 10000
s=$(seconds "${one[@]}" "$batch" export "$work/m10000" -o "$work/big.xlsx" -j 1)
printf '%-46s %7s s  %8s kB peak  %s bytes\n' "export -o .xlsx, 10,000 curves, one core" "$s" \
  "$(cat "$work/rss")" "$(stat -c %s "$work/big.xlsx")"

if "$py" -c "import openpyxl" 2>/dev/null; then
  # The same sheets' cells, written by openpyxl's write-only workbook from values
  # already in memory (the reading of the files is not counted against it).
  cat >"$work/peer.py" <<'PY'
import sys, time, datetime, openpyxl
n = int(sys.argv[2])
start = time.perf_counter()
book = openpyxl.Workbook(write_only=True)
bands = book.create_sheet("Band levels"); ratings = book.create_sheet("Levels and ratings")
bands.append(["File", "Index", "Captured", "Note", "Weighting", "Bands"] +
             [f"1/3 {k} Hz (dB)" for k in range(30)] + [f"1/1 {k} Hz (dB)" for k in range(10)])
ratings.append(["File", "Index", "Captured", "LZ", "LA", "LC", "NC", "SIL", "band", "range",
                "note", "RC", "LMF", "QAI", "range", "NR"])
when = datetime.datetime(1994, 8, 15, 13, 5, 9)
for i in range(n):
    name = f"/tmp/m/M{i:05d}.MEM"
    bands.append([name, None, when, "Open office 3rd floor", "Flat", "1/3"] +
                 [50.0 + (k + i) % 7 for k in range(30)] + [55.0 + k for k in range(10)])
    ratings.append([name, None, when, 63.0, 48.2, 61.9, "NC-43", 38.4, 500, None,
                    "16 Hz not measured", "RC-41(N)", 41.0, 4.0, None, "NR-45"])
book.save(sys.argv[1])
print(f"{time.perf_counter() - start:.2f}")
PY
  p=$("${one[@]}" "$py" "$work/peer.py" "$work/peer.xlsx" 10000)
  printf '%-46s %7s s  (%s)\n' "openpyxl write-only, the same cells" "$p" \
    "$("$py" -c "import sys; print(f'{float(sys.argv[2]) / float(sys.argv[1]):.1f}x as long')" "$s" "$p")"
else
  echo "openpyxl: not installed (bash scripts/setup.sh --test installs python3-openpyxl)"
fi

make_files "$work/m1000" 1000
s=$(seconds "$batch" report "$work/m1000" -o "$work/job.pdf" --xlsx -q)
printf '%-46s %7s s  %8s kB peak\n' "report --xlsx, 1,000 curves" "$s" "$(cat "$work/rss")"

# A record file of 32,767 frames: the sample's 30 frames over and over.
"$py" - "$work/LONG.REC" <<'PY'
import struct, sys
data = open("samples/TRAFFIC.REC", "rb").read()
frames = [data[64 * k:64 * (k + 1)] for k in range(1, len(data) // 64)]
n = 32767
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack("<h", n) + data[2:64])
    for k in range(n):
        out.write(frames[k % len(frames)])
PY
s=$(seconds "$batch" report "$work/LONG.REC" -o "$work/long.pdf" --interval 1 --start 08:00 -q)
printf '%-46s %7s s  %8s kB peak  %s bytes\n' "report of a 32,767-frame record file" "$s" \
  "$(cat "$work/rss")" "$(stat -c %s "$work/long.pdf")"
