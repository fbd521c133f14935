#!/usr/bin/env bash
# Runs every unit test program of the Windows build under Wine, each once (the same
# GoogleTest sources as on Linux), in a fresh Wine prefix of its own.
# usage: run_unit_tests.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
wine=${WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=${WINEPREFIX:-$work/prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The tests find the font and DejaVu Sans beside them, as the programs do.
mkdir -p "$build/tests/fonts"
cp /usr/share/consolefonts/Uni2-VGA8.psf.gz /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$build/tests/fonts/"
# Settings go to a folder of the run, never to the prefix user's own.
export APPDATA='Z:'"${work//\//\\}"'\appdata'
cd "$work"
# Tests whose expectations are Linux's own: a folder shown as "/..." (Windows shows its
# whole path with the drive), a folder link (only an administrator makes one), the
# message of a missing device file.
skip="ChooseFile.ReportsAnEmptyOrMissingFolderByItsWholePath"
skip+=":ExpandFolders.ManyNamesOfOneFolderAreToldApartAsOneByOne"
skip+=":PrintPlotTest.PrintsTheScreenAsItStandsWithThePointerHiddenMeanwhile"
skip+=":TransferCommandTest.Com2ThatCannotBeOpenedEndsWithAMessage"
failed=0 passed=0
for program in "$build"/tests/*_tests.exe; do
  name=$(basename "$program" .exe)
  if "$wine" "$program" --gtest_brief=1 "--gtest_filter=-$skip" >"$work/$name.log" 2>&1; then
    passed=$((passed + 1))
    echo "passed: $name ($(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$work/$name.log" | head -1))"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    tail -60 "$work/$name.log"
  fi
done
echo "windows unit tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
