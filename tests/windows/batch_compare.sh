#!/usr/bin/env bash
# Runs the Linux and the Windows batch tool (under Wine) over the sample files and
# compares their outputs byte for byte: a difference is a bug in one of the two.
# usage: batch_compare.sh LINUX_BATCH WINDOWS_BATCH_EXE SOURCE_DIR
set -euo pipefail
linux=$(realpath "$1") windows=$(realpath "$2") source=$(realpath "$3")
wine=${WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=${WINEPREFIX:-$work/prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cp -r "$source/samples" "$work/samples"
cd "$work"

failed=0
# Each case: a name and the arguments; "@OUT" is the case's output folder.
run_case() {
  local name=$1
  shift
  mkdir -p "linux/$name" "windows/$name"
  local args=() winargs=()
  for a in "$@"; do
    args+=("${a//@OUT/linux/$name}")
    winargs+=("${a//@OUT/windows/$name}")
  done
  "$linux" "${args[@]}" >"linux/$name/stdout" 2>"linux/$name/stderr" || echo "exit $?" >>"linux/$name/status"
  "$wine" "$windows" "${winargs[@]}" >"windows/$name/stdout" 2>"windows/$name/stderr" ||
    echo "exit $?" >>"windows/$name/status"
  # Messages name the output folder, which differs between the two runs, and Windows
  # joins a folder and a name with its own separator (in JSON "\\").
  sed -i "s|linux/$name|OUT|g" linux/$name/stdout linux/$name/stderr
  sed -i "s|windows/$name|OUT|g" windows/$name/stdout windows/$name/stderr
  find "windows/$name" -type f \( -name stdout -o -name stderr -o -name '*.csv' -o -name '*.json' \
    -o -name '*.txt' \) -exec sed -i -e 's|samples\\\\|samples/|g' -e 's|samples\\|samples/|g' \
    -e 's|OUT\\\\|OUT/|g' -e 's|OUT\\|OUT/|g' {} +
  # A report's PDF says when it was made.
  find linux/$name windows/$name -name '*.pdf' -exec sed -i -E 's|/CreationDate \(D:[0-9]+Z?\)|/CreationDate ()|' {} +
  if diff -r "linux/$name" "windows/$name" >"diff-$name.txt"; then
    echo "same: $name"
  else
    echo "DIFFERENT: $name"
    head -20 "diff-$name.txt"
    failed=$((failed + 1))
  fi
}

run_case info info samples
run_case rate-csv rate samples --csv
run_case rate-json rate samples --json --method all
run_case export export samples -o @OUT/bands.csv
run_case export-wide export samples --wide --decimal-comma -o @OUT/wide.csv
run_case render-png render samples -o @OUT --format png
run_case render-nc render samples/OFFICE.MEM -o @OUT/page.png --mode nc --weight a
run_case history history samples/TRAFFIC.REC --csv
run_case history-json history samples/TRAFFIC.REC --json --band 1000
run_case render-pdf render samples/SITE.MBK -o @OUT --format pdf --mode rc
run_case render-paper render samples/ROAD.MEM -o @OUT/road.pdf --paper
run_case report-png render samples/OFFICE.MEM -o @OUT/figure.png --style report --mode nc
run_case report-pdf render samples/OFFICE.MEM -o @OUT/figure.pdf --style report
run_case report-svg render samples/PLANT.MEM -o @OUT/figure.svg --style report --mode nr
run_case history-figure render samples/TRAFFIC.REC -o @OUT --style report --history
run_case nic nic samples/SEND.MEM samples/RECV.MEM --json --method dw,stc,oitc
# The paper is named: the locale chooses it otherwise, and Wine's may be Letter.
run_case job-report report samples -o @OUT/job.pdf --title "Site survey" --require "nc<=40" --paper a4
echo "batch_compare: $failed case(s) differ"
[ "$failed" -eq 0 ]
