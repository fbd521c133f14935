#!/usr/bin/env bash
# Installs the Debian packages that building and running RK77-PC need; with --test
# also those that its tests and benchmarks need (print server, Xvfb, test libraries),
# with --windows those of the Windows package and its tests under Wine.
# Safe to run again: packages already present are not fetched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev console-setup-linux libcups2-dev libcairo2-dev
  fonts-dejavu-core libdeflate-dev help2man libtomlplusplus-dev libxlsxwriter-dev
)
if [ "${1:-}" = "--test" ]; then
  packages+=(
    clang-format libgtest-dev libgmock-dev googletest libbenchmark-dev python3
    xvfb xauth xdotool cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
    clang libclang-rt-dev
    python3-matplotlib python3-pandas time gnuplot-nox qpdf optipng python3-openpyxl
  )
fi

# The Windows package (scripts/build-windows.sh): the cross compiler, Windows zlib,
# the tools that fetch and unpack Debian's source packages, Wine for its tests.
if [ "${1:-}" = "--windows" ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev dpkg-dev zip wine64 googletest python3
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
