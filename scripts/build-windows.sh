#!/usr/bin/env bash
# Cross-builds RK77-PC for 64-bit Windows on this Debian machine and writes
# out/rk77-VERSION-win64.zip: rk77.exe and rk77-batch.exe (statically linked), the
# 8 x 8 font and DejaVu Sans with their licences, the sample files, README and
# "Start here.txt". With --tests the test programs are built too (build-win64/tests).
# The libraries Debian ships only for Linux are built once into
# out/win64-deps (scripts/windows/deps.sh) and reused while their versions stay the same.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
bash scripts/setup.sh --windows
jobs=${RK77_JOBS:-$(nproc)}
RK77_JOBS=$jobs bash scripts/windows/deps.sh
# Header-only libraries are the same for every system: Debian's own headers serve.
rm -rf out/win64-deps/include/toml++
cp -r /usr/include/toml++ out/win64-deps/include/

build=build-win64
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DRK77_WERROR=ON -DRK77_TESTS=$tests -DRK77_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

version=$(sed -n 's/^#define RK77_VERSION "\(.*\)"/\1/p' src/*/version.h | head -1)
name=rk77-$version-win64
stage=out/$name
rm -rf "$stage" "out/$name.zip"
mkdir -p "$stage/fonts" "$stage/samples" "$stage/licences"
cp "$build/rk77.exe" "$build/rk77-batch.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe
cp /usr/share/consolefonts/Uni2-VGA8.psf.gz "$stage/fonts/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
  "$stage/fonts/"
cp /usr/share/doc/fonts-dejavu-core/copyright "$stage/licences/DejaVu.txt"
cp /usr/share/doc/console-setup-linux/copyright "$stage/licences/console-setup-font.txt"
cp out/win64-deps/licences/* "$stage/licences/"
cp samples/* "$stage/samples/"
cp README.md "$stage/README.md"
cp data/windows/start-here.txt "$stage/Start here.txt"
# Text files for Windows readers get CR LF line ends.
for f in "$stage/Start here.txt" "$stage/licences"/*.txt; do sed -i 's/\r\?$/\r/' "$f"; done
(cd out && zip -qr -X "$name.zip" "$name")
echo "build-windows: out/$name.zip"
