#!/usr/bin/env bash
# The run count scripts/fuzz.sh prints, from libFuzzer logs of the three shapes (lines
# as libFuzzer 14 writes them, cut short): a single process, the fork mode, and the
# fork mode after a crash, whose log ends with the crashed job's own statistics.
# Usage: fuzz_runs_test.sh SOURCE_DIR
set -euo pipefail
source "$1/scripts/lib/fuzz_runs.sh"
work=$(mktemp -d /tmp/rk77-fuzz-runs.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
expect() {
  local got
  got=$(fuzz_runs_in "$work/$1")
  [ "$got" = "$2" ] || { echo "FAIL: $1: $got runs, expected $2"; failed=1; }
}

printf '%b' '#2\tINITED cov: 2 ft: 2 corp: 1/3b exec/s: 0 rss: 27Mb\n' \
  '#1048576\tpulse  cov: 3 ft: 3 corp: 2/2b lim: 4096 exec/s: 524288 rss: 28Mb\n' \
  'Done 2093355 runs in 4 second(s)\n' \
  'stat::number_of_executed_units: 2093355\n' 'stat::average_exec_per_sec:     523338\n' \
  >"$work/single"
expect single 2093355

# Stopped before the final statistics (a time-out of the whole run).
printf '%b' '#2\tINITED cov: 2 ft: 2 corp: 1/3b exec/s: 0 rss: 27Mb\n' \
  '#524288\tpulse  cov: 3 ft: 3 corp: 2/2b lim: 4096 exec/s: 262144 rss: 28Mb\n' >"$work/cut"
expect cut 524288

printf '%b' 'INFO: -fork=2: fuzzing in separate process(s)\n' \
  '#3435205: cov: 1 ft: 1 corp: 1 exec/s 1717602 oom/timeout/crash: 0/0/0 time: 2s job: 1 dft_time: 0\n' \
  '#15445028: cov: 1 ft: 1 corp: 1 exec/s 1720244 oom/timeout/crash: 0/0/0 time: 6s job: 3 dft_time: 0\n' \
  'INFO: fuzzed for 6 seconds, wrapping up soon\n' 'INFO: exiting: 0 time: 6s\n' >"$work/fork"
expect fork 15445028

printf '%b' 'INFO: -fork=2: fuzzing in separate process(s)\n' \
  '#3023443: cov: 4 ft: 4 corp: 1 exec/s 1511721 oom/timeout/crash: 0/0/0 time: 2s job: 1 dft_time: 0\n' \
  '#8043392: cov: 8 ft: 12 corp: 8 exec/s 0 oom/timeout/crash: 0/0/0 time: 3s job: 4 dft_time: 0\n' \
  'INFO: log from the inner process:\n' \
  '#2\tINITED cov: 8 ft: 12 corp: 8/41b exec/s: 0 rss: 27Mb\n' \
  '==3403== ERROR: libFuzzer: deadly signal\n' \
  'stat::number_of_executed_units: 477126\n' 'INFO: exiting: 77 time: 3s\n' >"$work/fork-crash"
expect fork-crash 8043392

: >"$work/empty"
expect empty 0
exit "$failed"
