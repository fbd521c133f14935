#!/usr/bin/env bash
# Every figure-printing script of bench/ (bench/*_bench.sh) in one run, each beside its
# peers: the page pictures and tables (with the encoders beside libdeflate, zlib and
# optipng), the report figures and job reports, the batch tool's throughput, CSV input,
# record files and the window. Not a test: it prints, it never fails on a slow machine.
# Usage: bench/all.sh [BUILD_DIR]   (default: build-release, else build)
set -euo pipefail
cd "$(dirname "$0")/.."
for script in bench/*_bench.sh; do
  echo "=== $script"
  bash "$script" "$@"
  echo
done
