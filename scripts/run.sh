#!/usr/bin/env bash
# Sets up the machine, builds RK77-PC and starts it in a window on the sample data.
# The program runs in out/demo: its rk77.prm points at out/demo/DATA, a copy of samples/.
# Extra arguments go to the program (for example --headless --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DRK77_TESTS=OFF -DRK77_BENCHMARKS=OFF >/dev/null
cmake --build build-run -j "$(nproc)" --target rk77

demo=out/demo
mkdir -p "$demo/DATA"
for f in samples/*; do
  name=$(basename "$f")
  # Only the analyzer's own files (upper-case 8.3 names) go into the data folder.
  [[ "$name" =~ ^[A-Z0-9_]{1,8}\.[A-Z]{1,3}$ ]] && cp "$f" "$demo/DATA/"
done
[ -f "$demo/rk77.prm" ] || printf 'DATA\\\r\nAcme Acoustics\r\nNoise Control\r\n\r\n' > "$demo/rk77.prm"

cd "$demo"
exec ../../build-run/rk77 "$@"
