#!/usr/bin/env bash
# Makes the sample graph file OFFICENC.GRF with the program itself: a headless run of
# office_nc.script on OFFICE.MEM of SAMPLES, the file written into OUT.
# Usage: graph-sample.sh RK77 SAMPLES OUT     (OUT may be SAMPLES)
set -euo pipefail
rk77=$(realpath "$1")
samples=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/DATA" "$run/shots"
cp "$samples/OFFICE.MEM" "$run/DATA/"
printf 'DATA\\\r\nAcme Acoustics\r\nNoise Control\r\n\r\n' > "$run/rk77.prm"
status=0
(cd "$run" && "$rk77" --headless --script "$here/office_nc.script" --shots "$run/shots") \
  >/dev/null 2>&1 || status=$?
if [ "$status" -ne 3 ] || [ ! -f "$run/DATA/OFFICENC.GRF" ]; then
  echo "graph-sample.sh: the run ended with status $status and wrote no OFFICENC.GRF" >&2
  [ -f "$run/shots/final.txt" ] && cat "$run/shots/final.txt" >&2
  exit 1
fi
cp "$run/DATA/OFFICENC.GRF" "$out/OFFICENC.GRF"
echo "$out/OFFICENC.GRF ($(stat -c %s "$out/OFFICENC.GRF") bytes)"
