#!/usr/bin/env bash
# Sets up the machine, builds RK77-PC and starts it in a window on the sample data.
# The program runs in out/demo: its rk77.prm points at out/demo/DATA, which gets the
# files of samples/ it does not hold yet (a file the user put there is kept).
# Unless RK77_COM1 is set, a simulated analyzer serves the sample files on a
# pseudo-terminal that COM1 means, so "Transfer data from RK77" works without an
# analyzer; it stops when the program ends.
# Extra arguments go to the program (for example --headless --script FILE); the paths
# they name are taken from the folder the command was given in.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."

# Only what building and running need (no print server, Xvfb or test libraries), and
# warnings stay warnings: a newer compiler's new warning must not stop a user's build.
bash scripts/setup.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DRK77_WERROR=OFF \
  -DRK77_TESTS=OFF -DRK77_BENCHMARKS=OFF >/dev/null
# Both programs and their manual pages, so that `cmake --install build-run` works.
cmake --build build-run -j "$(nproc)" --target rk77 rk77-batch rk77-analyzer-sim man_pages

# The program starts in out/demo, so a relative path given to an option that names a
# file or folder is made absolute first.
absolute() {
  case "$1" in
    /*) printf '%s' "$1" ;;
    *) printf '%s/%s' "$here" "$1" ;;
  esac
}
args=()
path_option=
for arg in "$@"; do
  if [ -n "$path_option" ]; then
    args+=("$(absolute "$arg")")
    path_option=
    continue
  fi
  case "$arg" in
    --script | --shots | --trace | --font | --open)
      args+=("$arg")
      path_option=yes
      ;;
    --script=* | --shots=* | --trace=* | --font=* | --open=*)
      args+=("${arg%%=*}=$(absolute "${arg#*=}")")
      ;;
    *) args+=("$arg") ;;
  esac
done

demo=out/demo
# The data folder keeps what the user put there; only missing samples are added. The
# simulated analyzer serves the samples as they are now.
source scripts/lib/demo_data.sh
copy_missing_samples samples "$demo/DATA"
mkdir -p "$demo/ANALYZER"
for f in samples/*; do
  name=$(basename "$f")
  # Only the analyzer's own files (upper-case 8.3 names) are served.
  if [[ "$name" =~ ^[A-Z0-9_]{1,8}\.[A-Z]{1,3}$ ]]; then
    cp "$f" "$demo/ANALYZER/"
  fi
done
[ -f "$demo/rk77.prm" ] || printf 'DATA\\\r\nAcme Acoustics\r\nNoise Control\r\n\r\n' > "$demo/rk77.prm"

sim_pid=
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap stop_sim EXIT
if [ -z "${RK77_COM1:-}" ]; then
  link="$PWD/$demo/analyzer-com1"
  coproc SIM { exec build-run/tools/analyzer-sim/rk77-analyzer-sim --dir "$demo/ANALYZER" --link "$link"; }
  sim_pid=$SIM_PID
  if read -r -t 10 ready <&"${SIM[0]}" && [ "$ready" = "READY $link" ]; then
    export RK77_COM1="$link"
  else
    echo "run.sh: the simulated analyzer did not start; COM1 stays as set" >&2
  fi
fi

cd "$demo"
status=0
../../build-run/rk77 "${args[@]+"${args[@]}"}" || status=$?
exit "$status"
