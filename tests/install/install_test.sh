#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: both
# programs (which run from there), the desktop entry and its icon, the manual pages.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . -type f | sort) >"$work/listing"
cat "$work/listing"
expected="./bin/rk77
./bin/rk77-batch
./share/applications/rk77.desktop
./share/icons/hicolor/scalable/apps/rk77.svg
./share/man/man1/rk77-batch.1
./share/man/man1/rk77.1"
if [ "$(cat "$work/listing")" != "$expected" ]; then
  echo "installed files differ from:"
  echo "$expected"
  exit 1
fi
"$prefix/bin/rk77-batch" --version | grep -q '^rk77-batch '
grep -q '^Exec=rk77 ' "$prefix/share/applications/rk77.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/rk77.desktop"
fi
# The manual pages format without a warning.
for page in "$prefix"/share/man/man1/*.1; do
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
  fi
done
echo "install: ok"
