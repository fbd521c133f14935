#!/usr/bin/env bash
# Every test of the Windows package under Wine, in a new Wine prefix of its own: the
# unit test programs, the batch outputs against the Linux build's, file names and
# files in use, the headless end-to-end scripts, and the analyzer link over a
# pseudo-terminal that the prefix sees as COM5.
# usage: wine_tests.sh LINUX_BUILD WINDOWS_BUILD PACKAGE_DIR SOURCE_DIR
set -euo pipefail
linux=$(realpath "$1") windows=$(realpath "$2") package=$(realpath "$3") source=$(realpath "$4")
export WINE=${WINE:-/usr/lib/wine/wine64}
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start=$(date +%s)
"$WINE" cmd /c exit >/dev/null 2>&1 || true
echo "wine: prefix made in $(($(date +%s) - start)) s"

passed=0 failed=0
step() {
  local name=$1
  shift
  local began=$SECONDS
  if "$@" >"$work/$name.log" 2>&1; then
    passed=$((passed + 1))
    echo "passed: $name ($((SECONDS - began)) s)"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    tail -40 "$work/$name.log"
  fi
}

step unit-tests bash "$source/tests/windows/run_unit_tests.sh" "$windows"
step batch-outputs bash "$source/tests/windows/batch_compare.sh" "$linux/rk77-batch" \
  "$package/rk77-batch.exe" "$source"
step files bash "$source/tests/windows/files_test.sh" "$package/rk77-batch.exe" \
  "$windows/tests/rk77-hold-file.exe" "$source" "$linux/rk77-batch"

# The end-to-end scripts, but those whose expectations are Linux's own: a folder
# shown as "/..." (Windows shows the drive), Linux paths typed as the data directory
# and ~/.config, no data directory at all (Windows has Documents\RK77), a small file
# system mounted in a namespace.
linux_only=" change_parameters_empty_path lotus_keeps_graph save_get_plot "
linux_only+=" typed_data_path typed_long_data_path full_disk "
for script in "$source"/tests/e2e/*.script; do
  name=$(basename "$script" .script)
  [[ "$linux_only" == *" $name "* ]] && continue
  step "e2e.$name" env RK77_WINE="$WINE" python3 "$source/tests/e2e/run_script.py" \
    "$package/rk77.exe" "$script" "$source"
done

# The link: a copy, an overwrite, and a stalled analyzer left with Esc; then the
# analyzer's faults.
for case in list_one overwrite esc_in_restart_loop all_files silent no_block_count \
    wordy_block_count drop_block bad_names esc_in_block_count; do
  step "link.$case" env RK77_WINE="$WINE" python3 "$source/tests/link/link_e2e.py" \
    "$package/rk77.exe" "$linux/tools/analyzer-sim/rk77-analyzer-sim" "$source" "$case"
done

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
