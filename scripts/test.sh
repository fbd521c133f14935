#!/usr/bin/env bash
# Sets up the machine, checks the formatting, builds RK77-PC three times (plain with
# warnings as errors, with AddressSanitizer and UndefinedBehaviorSanitizer, and Release
# as a packager builds it) and runs every test in each; builds the Windows package and
# runs its tests under Wine; then fuzzes each file reader for 20 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
jobs=$(nproc)

# Formatting first, as the repository's .clang-format has it (clang-format 14).
format=$(command -v clang-format-14 || command -v clang-format)
if ! find src tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 "$format" --dry-run -Werror; then
  echo "test: files above are not formatted: $format -i FILE... (or the whole list) fixes them" >&2
  exit 1
fi

cmake -S . -B build -G Ninja -DRK77_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --timeout 120 -j "$jobs"

cmake -S . -B build-asan -G Ninja -DRK77_WERROR=ON -DRK77_SANITIZE=ON -DRK77_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"
# The leak check keeps quiet about the suppressions it used, so a command's standard error
# reads as it does in the other builds.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 120 -j "$jobs"

# Release with warnings as errors: the optimizer's extra warnings must not stop a build.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRK77_WERROR=ON \
  -DRK77_BENCHMARKS=OFF >/dev/null
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure --timeout 120 -j "$jobs"

# The Windows package, cross-built with its test programs (the libraries it needs are
# reused from out/win64-deps while their stamp matches), and its tests under Wine.
RK77_JOBS=$jobs bash scripts/build-windows.sh --tests
version=$(sed -n 's/^#define RK77_VERSION "\(.*\)"/\1/p' src/*/version.h | head -1)
bash tests/windows/wine_tests.sh build build-win64 "out/rk77-$version-win64" .

# A short fuzzing run of each reader of outside bytes (scripts/fuzz.sh runs longer).
bash scripts/fuzz.sh 20
