#!/usr/bin/env bash
# Sets up the machine, builds RK77-PC and starts it in a window on the sample data.
# The program runs in out/demo: its rk77.prm points at out/demo/DATA, a copy of samples/.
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
cmake --build build-run -j "$(nproc)" --target rk77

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
    --script | --shots | --trace | --font)
      args+=("$arg")
      path_option=yes
      ;;
    --script=* | --shots=* | --trace=* | --font=*)
      args+=("${arg%%=*}=$(absolute "${arg#*=}")")
      ;;
    *) args+=("$arg") ;;
  esac
done

demo=out/demo
mkdir -p "$demo/DATA"
for f in samples/*; do
  name=$(basename "$f")
  # Only the analyzer's own files (upper-case 8.3 names) go into the data folder.
  [[ "$name" =~ ^[A-Z0-9_]{1,8}\.[A-Z]{1,3}$ ]] && cp "$f" "$demo/DATA/"
done
[ -f "$demo/rk77.prm" ] || printf 'DATA\\\r\nAcme Acoustics\r\nNoise Control\r\n\r\n' > "$demo/rk77.prm"

cd "$demo"
exec ../../build-run/rk77 "${args[@]+"${args[@]}"}"
