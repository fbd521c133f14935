# How many inputs a libFuzzer log says the target ran (sourced by scripts/fuzz.sh).
#
# In fork mode the parent process prints a line "#N: cov: ..." each time a job ends,
# N the runs of every job that has ended, the one that crashed included; after a crash
# it also prints that job's own log, whose final statistics count that job alone. So
# the parent's last line comes first, then a single process's final statistics, then
# its last progress line ("#N<tab>...") when it was stopped before it could print them.
fuzz_runs_in() {
  local runs
  runs=$(sed -n 's/^#\([0-9][0-9]*\): .*/\1/p' "$1" | tail -n 1)
  [ -n "$runs" ] || runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -n 1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9][0-9]*\)\t.*/\1/p' "$1" | tail -n 1)
  echo "${runs:-0}"
}
