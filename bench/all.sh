#!/usr/bin/env bash
# Every figure-printing script of bench/ in one run, each beside its peers: the page
# pictures and tables (with the encoders beside libdeflate, zlib and optipng), the
# report figures and job reports, the batch tool's throughput, CSV input and record
# files. Not a test: it prints, it never fails on a slow machine.
# Usage: bench/all.sh [BUILD_DIR]   (default: build-release, else build)
set -euo pipefail
cd "$(dirname "$0")/.."
for script in page_output_bench report_bench batch_bench csv_bench history_bench; do
  echo "=== bench/$script.sh"
  bash "bench/$script.sh" "$@"
  echo
done
