#!/usr/bin/env bash
# Figures for reading meters' CSV exports (not a test: it prints, it never fails on a
# slow machine), in one run:
#   - a 100,000-row logged-spectra file (a preamble of 5 lines, then a date and time,
#     LAeq, LAFmax and the 34 thirds 10 Hz to 20 kHz of LZeq: 37 columns), read by the
#     band CSV reader in-process (rk77_bench BM_ReadLoggedSpectra) beside
#     pandas.read_csv on the same file with the same rows skipped, in-process too (the
#     interpreter and the import not counted), each the best of 3 on the same one core;
#     and the whole commands as a user runs them: rk77-batch rate -j 1 beside python3
#     importing pandas and reading the file;
#   - memory flat when rows are streamed: the largest resident memory of rate and
#     export on 100,000 and 300,000 rows;
#   - a 16 MB CSV of minimal rows (a header "1000" and 8 million rows "1"): the largest
#     resident memory of every command that reads curves.
# Usage: bench/meter_csv_bench.sh [BUILD_DIR]   (default: build-release, else build)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bench_start "${1:-}"

"$py" - "$work" <<'PY'
import sys
bands = ["10", "12.5", "16", "20", "25", "31.5", "40", "50", "63", "80", "100", "125", "160",
         "200", "250", "315", "400", "500", "630", "800", "1000", "1250", "1600", "2000", "2500",
         "3150", "4000", "5000", "6300", "8000", "10000", "12500", "16000", "20000"]
def logged(path, rows):
    with open(path, "w", newline="") as f:
        f.write("Logged spectra\r\nDevice: SLM 1\r\nSerial: 12345\r\nCalibrated: 2024-02-28\r\n\r\n")
        f.write("Date & time,LAeq,LAFmax," + ",".join(f"LZeq {b}Hz" for b in bands) + "\r\n")
        for r in range(rows):
            levels = ",".join(f"{60 - i * 0.5 + (r % 11) * 0.1:.1f}" for i in range(34))
            f.write(f"2024-03-01 {8 + r // 3600:02d}:{r // 60 % 60:02d}:{r % 60:02d},"
                    f"{55 + (r % 7) * 0.1:.1f},{65 + (r % 5) * 0.1:.1f},{levels}\r\n")
logged(sys.argv[1] + "/logged.csv", 100000)
logged(sys.argv[1] + "/logged3.csv", 300000)
with open(sys.argv[1] + "/minimal.csv", "w") as f:
    f.write("1000\n" + "1\n" * (8 * 1024 * 1024 - 3))
PY

best() {  # best COMMAND...: the least wall time of 3 runs, in seconds
  "$py" - "$@" <<'PY'
import subprocess, sys, time
times = []
for _ in range(3):
    t = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    times.append(time.perf_counter() - t)
print(f"{min(times):.4f}")
PY
}
rss() {  # rss COMMAND...: the largest resident memory in MB
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f", $1 / 1024}'
}
line() { printf '  %-58s %s\n' "$1" "$2"; }

echo "Logged spectra: 100,000 rows, 37 columns ($(wc -c <"$work/logged.csv") bytes), one core"
# Both in-process figures are the best of 3 (a run of the benchmark is the mean of its
# iterations), each on the same one core when taskset is there.
core=()
command -v taskset >/dev/null && core=(taskset -c "$(($(nproc) - 1))")
reader=""
if [ -x "$build/bench/rk77_bench" ]; then
  reader=$("${core[@]}" "$build/bench/rk77_bench" --benchmark_filter=BM_ReadLoggedSpectra \
    --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 == "\"BM_ReadLoggedSpectra/100000\"" && (best == "" || $3 < best) {best = $3}
             END {print best}')
  line "band CSV reader, in-process (BM_ReadLoggedSpectra)" "$(printf '%.1f ms' "$reader")"
fi
pandas=$("${core[@]}" "$py" - "$work/logged.csv" <<'PY'
import sys, time
import pandas
times = []
for _ in range(3):
    t = time.perf_counter()
    frame = pandas.read_csv(sys.argv[1], skiprows=5)
    times.append(time.perf_counter() - t)
assert frame.shape == (100000, 37)
print(f"{min(times) * 1e3:.1f}")
PY
)
line "pandas.read_csv(skiprows=5), in-process" "$pandas ms"
[ -n "$reader" ] && line "  ratio" "$("$py" -c "print(f'{$pandas / $reader:.2f}x')")"
ours=$(best "$batch" rate -j 1 "$work/logged.csv")
theirs=$(best "$py" -c "import pandas, sys; pandas.read_csv(sys.argv[1], skiprows=5)" "$work/logged.csv")
line "rk77-batch rate -j 1 (whole process: read, NC PNC NR, write)" "$("$py" -c "print(f'{$ours * 1e3:.0f} ms')")"
line "python3 -c 'import pandas; read_csv' (whole process)" "$("$py" -c "print(f'{$theirs * 1e3:.0f} ms')")"
line "  ratio" "$("$py" -c "print(f'{$theirs / $ours:.2f}x')")"

echo "Memory when rows are streamed (largest resident)"
for rows in logged logged3; do
  n=$([ $rows = logged ] && echo 100,000 || echo 300,000)
  line "rate -j 1, $n rows" "$(rss "$batch" rate -j 1 "$work/$rows.csv") MB"
  line "export -j 1 -o FILE, $n rows" "$(rss "$batch" export -j 1 "$work/$rows.csv" -o "$work/out.csv") MB"
done

echo "A 16 MB CSV of minimal rows ($(wc -c <"$work/minimal.csv") bytes, 8 million rows; largest resident)"
m=$work/minimal.csv
line "info" "$(rss "$batch" info "$m") MB"
line "rate --method all --csv" "$(rss "$batch" rate --method all --csv "$m") MB"
line "export" "$(rss "$batch" export "$m") MB"
line "export --wide -o FILE" "$(rss "$batch" export --wide "$m" -o "$work/out.csv") MB"
line "render -o DIR (refused: more curves than it holds)" "$(rss "$batch" render "$m" -o "$work/pictures") MB"
line "report -o JOB.pdf (refused: the same)" "$(rss "$batch" report "$m" -o "$work/job.pdf") MB"
line "nic FILE@1 FILE@8000000" "$(rss "$batch" nic "$m@1" "$m@8000000") MB"
