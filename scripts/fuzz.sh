#!/usr/bin/env bash
# Coverage-guided fuzzing of the readers of outside bytes with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer. Builds every fuzz target (each
# fuzz_* program of the fuzz build) with clang in build-fuzz/, then runs each on a
# working copy of its seeds (tests/fuzz/corpus/<target>/), kept in out/fuzz/<target>/
# so that later runs start from what earlier ones found.
#
# Usage: scripts/fuzz.sh [SECONDS] [-j WORKERS] [--runs N] [TARGET...]
#   SECONDS   fuzzing time of each target (default 60)
#   -j N      N libFuzzer workers a target (its fork mode); default 1, one process
#   --runs N  go on past SECONDS, in further rounds, until each target has run at
#             least N inputs (a long campaign: --runs 10000000)
#   TARGET    only these targets (memory_file, ...); default every one
# Example campaign: scripts/fuzz.sh 600 -j 8 --runs 10000000
#
# Prints how many inputs each target ran. An input that crashes, fails an expectation,
# trips a sanitizer, hangs (over 10 s), runs out of memory or is slow (over 2 s) is
# kept in out/fuzz/crashes/<target>/ and copied into tests/fuzz/regressions/<target>/,
# which ctest replays in every build (commit it with the fix). Every kind but a slow
# input makes the script fail. (setup.sh --test installs clang.)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n 's/^# \{0,1\}//; 8,16p' "$0" >&2
  exit 2
}
seconds=60
workers=1
min_runs=0
wanted=()
number() { [[ "$1" =~ ^[0-9]+$ ]] || usage; }
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; number "$2"; workers=$2; shift 2 ;;
    -j*) number "${1#-j}"; workers=${1#-j}; shift ;;
    --runs) [ $# -ge 2 ] || usage; number "$2"; min_runs=$2; shift 2 ;;
    --runs=*) number "${1#--runs=}"; min_runs=${1#--runs=}; shift ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) if [[ "$1" =~ ^[0-9]+$ ]]; then seconds=$1; else wanted+=("$1"); fi; shift ;;
  esac
done
[ "$seconds" -ge 1 ] && [ "$workers" -ge 1 ] || usage

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed (bash scripts/setup.sh --test)" >&2
  exit 1
fi
# Warnings stay warnings here: this build is for finding crashes, and the warnings are
# policed by the g++ builds of the test script.
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRK77_FUZZ=ON \
  -DRK77_WERROR=OFF -DRK77_TESTS=OFF -DRK77_BENCHMARKS=OFF >/dev/null

# Every fuzz_* program the build makes, as "name path".
declare -A binary=()
while read -r path; do
  name=${path##*/fuzz_}
  binary[$name]=build-fuzz/$path
done < <(ninja -C build-fuzz -t targets all |
  sed -n 's/^\(\([^: ]*\/\)\{0,1\}fuzz_[A-Za-z0-9_]*\): CXX_EXECUTABLE_LINKER.*/\1/p')
if [ ${#binary[@]} -eq 0 ]; then
  echo "fuzz: the fuzz build makes no fuzz_* program" >&2
  exit 1
fi
if [ ${#wanted[@]} -eq 0 ]; then
  mapfile -t targets < <(printf '%s\n' "${!binary[@]}" | sort)
else
  targets=()
  for target in "${wanted[@]}"; do
    if [ -z "${binary[$target]:-}" ]; then
      echo "fuzz: no target $target (there are: $(printf '%s\n' "${!binary[@]}" | sort | tr '\n' ' '))" >&2
      exit 2
    fi
    targets+=("$target")
  done
fi
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# The inputs a log says the target ran (fork mode and single process alike).
source scripts/lib/fuzz_runs.sh

failed=0
for target in "${targets[@]}"; do
  corpus=out/fuzz/$target
  crashes=out/fuzz/crashes/$target
  regressions=tests/fuzz/regressions/$target
  mkdir -p "$corpus" "$crashes"
  for seed in tests/fuzz/corpus/"$target"/*; do
    [ -e "$seed" ] || continue
    [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
  done
  # Inputs kept earlier are read too (libFuzzer adds what it finds to the first folder).
  extra=()
  [ -d "$regressions" ] && extra=("$regressions")
  fork=()
  [ "$workers" -gt 1 ] && fork=(-fork="$workers")
  known=$(ls "$crashes" | sort)

  total=0 round=0 elapsed=0 status=0
  time_left=$seconds
  while :; do
    round=$((round + 1))
    log=out/fuzz/$target.log
    [ "$round" -gt 1 ] && log=out/fuzz/$target.$round.log
    start=$SECONDS
    status=0
    "./${binary[$target]}" "${fork[@]}" -max_total_time="$time_left" -max_len=4096 -timeout=10 \
      -report_slow_units=2 -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$corpus" "${extra[@]}" >"$log" 2>&1 || status=$?
    elapsed=$((elapsed + SECONDS - start))
    total=$((total + $(fuzz_runs_in "$log")))
    [ "$status" -eq 0 ] && [ "$total" -lt "$min_runs" ] && [ "$round" -lt 50 ] || break
    # Another round, about as long as the rest of the runs takes at this round's rate.
    rate=$((total / (elapsed > 0 ? elapsed : 1)))
    time_left=$(((min_runs - total) / (rate > 0 ? rate : 1) + 10))
  done

  # What this run kept joins the regression inputs that ctest replays.
  found=()
  while read -r name; do
    [ -n "$name" ] || continue
    mkdir -p "$regressions"
    [ -e "$regressions/$name" ] || cp "$crashes/$name" "$regressions/$name"
    found+=("$name")
  done < <(comm -13 <(echo "$known") <(ls "$crashes" | sort))
  slow_only=1
  for name in "${found[@]}"; do [[ "$name" == slow-unit-* ]] || slow_only=0; done

  plural=s
  [ "$workers" -gt 1 ] || plural=
  summary="$total runs in ${elapsed} s ($workers worker$plural)"
  if [ "$status" -ne 0 ] || { [ ${#found[@]} -gt 0 ] && [ "$slow_only" -eq 0 ]; }; then
    echo "fuzz: $target FAILED after $summary (status $status); log $log"
    grep -m 5 -E 'ERROR|expectation failed|runtime error|ALARM|out-of-memory' "$log" |
      sed 's/^/    /' || true
    failed=1
  else
    echo "fuzz: $target $summary, no crash ($(ls "$corpus" | wc -l) inputs in $corpus)"
    if [ "$total" -lt "$min_runs" ]; then
      echo "fuzz: $target ran fewer than the $min_runs runs asked for"
      failed=1
    fi
  fi
  for name in "${found[@]}"; do
    kind=
    [[ "$name" != slow-unit-* ]] || kind=" (slow)"
    echo "    kept $regressions/$name$kind"
  done
done
exit "$failed"
