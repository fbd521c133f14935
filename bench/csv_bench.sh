#!/usr/bin/env bash
# Figures for reading CSV band data (not a test: it prints, it never fails on a slow
# machine): rk77-batch info and rate on a wide CSV of 10,000 curves of 30 thirds,
# beside what a user would script instead, Python's csv module turning the same
# file's levels into numbers, in one run. The peer is timed as the system's own
# interpreter starts (lib.sh's $py, as the other scripts use), not through a version
# manager's shim that costs tens of milliseconds before Python runs.
# Usage: bench/csv_bench.sh [BUILD_DIR]   (default: build-release, else build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_start "${1:-}"
"$py" - "$work/rooms.csv" <<'PY'
import sys
bands = [25, 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000,
         1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000]
with open(sys.argv[1], "w", newline="") as f:
    f.write("file,index,weighting,date,time,note," + ",".join(f"{b:g}" for b in bands) + "\r\n")
    for row in range(10000):
        levels = ",".join(f"{70 - i + (row % 7) * 0.3:.1f}" for i in range(30))
        f.write(f"ROOM.MBK,{row},Flat,08/15/94,13:05:09,\"Position {row}, east\",{levels}\r\n")
PY
now() { date +%s.%N; }
line() {  # line WHAT SECONDS
  "$py" -c "import sys; w,s=sys.argv[1:]; s=float(s)
print(f'{w:<48} {s*1e3:8.1f} ms   {s/10000*1e6:6.2f} us a curve')" "$@"
}
echo "CSV band data, 10,000 curves of 30 thirds ($(wc -c <"$work/rooms.csv") bytes)"
t0=$(now); "$batch" info -j 1 "$work/rooms.csv" >/dev/null; t1=$(now)
line "rk77-batch info -j 1 (read, one line a curve)" "$("$py" -c "print($t1-$t0)")"
t0=$(now); "$batch" rate -j 1 "$work/rooms.csv" >/dev/null; t1=$(now)
line "rk77-batch rate -j 1 (read, NC PNC NR)" "$("$py" -c "print($t1-$t0)")"
t0=$(now)
"$py" - "$work/rooms.csv" <<'PY'
import csv, sys
with open(sys.argv[1], newline="") as f:
    rows = csv.reader(f)
    header = next(rows)
    curves = [[float(x) if x else None for x in row[6:]] for row in rows]
PY
t1=$(now)
line "python3 csv module (read, levels as numbers)" "$("$py" -c "print($t1-$t0)")"
