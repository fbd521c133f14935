# Shared start of the figure-printing scripts: sourced after `cd` to the repository.
# bench_start sets `build` (the first argument, else build-release when it holds
# rk77-batch, else build; made a full path), `batch` (its rk77-batch, which must exist),
# `work` (a scratch folder removed when the script ends) and `py` (the system's Python,
# where matplotlib is a Debian package).
bench_start() {
  build=${1:-}
  if [ -z "$build" ]; then
    if [ -x build-release/rk77-batch ]; then build=build-release; else build=build; fi
  fi
  [[ $build = /* ]] || build=$PWD/$build
  batch=$build/rk77-batch
  [ -x "$batch" ] || { echo "no $batch: build it first" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  py=python3
  [ -x /usr/bin/python3 ] && py=/usr/bin/python3
}

# make_files DIR COUNT: COUNT memory files in DIR, copied round the samples.
make_files() {
  local samples=(samples/OFFICE.MEM samples/ROAD.MEM samples/PLANT.MEM samples/LOBBY.MEM
                 samples/SEND.MEM samples/RECV.MEM)
  mkdir -p "$1"
  for ((i = 0; i < $2; i++)); do
    cp "${samples[i % ${#samples[@]}]}" "$(printf '%s/M%05d.MEM' "$1" "$i")"
  done
}
