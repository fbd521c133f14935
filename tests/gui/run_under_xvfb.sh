#!/usr/bin/env bash
# Runs a command with DISPLAY set to an Xvfb display of its own, and ends the display
# after it; exits with the command's status (77, CTest's skip, without Xvfb).
#
# Usage: run_under_xvfb.sh SOURCE_DIR COMMAND [ARGUMENT...]
set -u
source_dir=$1
shift
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
source "$source_dir/scripts/lib/xvfb.sh"
make_run_folder /tmp/rk77-xvfb-run-XXXXXX
start_xvfb "$run/xvfb.log" || { echo "FAIL: Xvfb did not start: $(cat "$run/xvfb.log")"; exit 1; }
"$@"
