#!/usr/bin/env bash
# Builds the libraries that Debian ships only for Linux (SDL2, libpng, pixman,
# FreeType, cairo, libdeflate) for 64-bit Windows, from Debian's own source packages,
# into out/win64-deps (static libraries, headers, pkg-config files). Every optional
# feature, test and document is left out, so a cold build is short.
#
# out/win64-deps/STAMP names the source versions, the compiler and this script's own
# checksum; when it matches, the libraries there are reused and nothing is built.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
prefix=${RK77_WIN64_DEPS:-$root/out/win64-deps}
work=$root/out/win64-deps-build
jobs=${RK77_JOBS:-$(nproc)}
host=x86_64-w64-mingw32
cc=$host-gcc-posix
packages=(libdeflate libpng1.6 freetype pixman cairo libsdl2)

# apt-get source needs a deb-src line: the same archive and suites as the machine's
# own deb lines, added once beside them.
ensure_deb_src() {
  if apt-cache showsrc cairo 2>/dev/null | grep -q '^Version:'; then return; fi
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  local list=/etc/apt/sources.list.d/rk77-deb-src.sources
  local src=/etc/apt/sources.list.d/debian.sources
  if [ -f "$src" ]; then
    # deb822: every stanza of Types: deb again as Types: deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$src" |
      "${sudo_cmd[@]}" tee "$list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/rk77-deb-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -q >/dev/null
}

ensure_deb_src
versions=()
for p in "${packages[@]}"; do
  v=$(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | sort -V | tail -1)
  [ -n "$v" ] || { echo "deps: no source package $p in the configured archive" >&2; exit 1; }
  versions+=("$p=$v")
done
stamp_text=$(
  printf '%s\n' "${versions[@]}"
  echo "compiler=$($cc --version | head -1)"
  echo "zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
  echo "googletest=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || true)"
  echo "script=$(sha256sum "$root/scripts/windows/deps.sh" | cut -d' ' -f1)"
  echo "patches=$(cat "$root"/scripts/windows/*.patch | sha256sum | cut -d' ' -f1)"
)
if [ -f "$prefix/STAMP" ] && [ "$(cat "$prefix/STAMP")" = "$stamp_text" ]; then
  echo "deps: $prefix is up to date"
  exit 0
fi

echo "deps: building ${versions[*]} into $prefix"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix/lib/pkgconfig" "$prefix/include"
cd "$work/src"

# Fetches and unpacks one source package with Debian's patches applied. When the
# archive serves the upstream tarball but not Debian's diff (a format 1.0 package
# whose .diff.gz is missing from the mirror), the checked upstream tarball is used.
fetch() {
  local p=$1 v=$2
  if apt-get source -q "$p=$v" >"$work/fetch-$p.log" 2>&1; then
    return
  fi
  local dsc upstream=${v%-*}
  upstream=${upstream#*:}
  dsc=$(ls ./"${p}_${upstream}"*.dsc 2>/dev/null | head -1)
  local orig
  orig=$(ls ./"${p}_${upstream}".orig.tar.* 2>/dev/null | head -1)
  if [ -z "$dsc" ] || [ -z "$orig" ]; then
    cat "$work/fetch-$p.log" >&2
    echo "deps: could not fetch the source package $p=$v" >&2
    exit 1
  fi
  local want
  want=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $1, $3 }' "$dsc" |
    awk -v f="${orig#./}" '$2 == f { print $1 }')
  if [ "$(sha256sum "$orig" | cut -d' ' -f1)" != "$want" ]; then
    echo "deps: $orig does not match its checksum in $dsc" >&2
    exit 1
  fi
  echo "deps: $p: Debian's diff could not be fetched; building the upstream tarball of $dsc"
  mkdir -p "$p-$upstream"
  tar -xf "$orig" -C "$p-$upstream" --strip-components=1
}
for entry in "${versions[@]}"; do fetch "${entry%%=*}" "${entry#*=}"; done
dir_of() { ls -d "$work/src/$1"-*/ | head -1; }

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/$host/lib/pkgconfig
export PKG_CONFIG_PATH=
toolchain=$root/cmake/mingw-w64-x86_64.cmake
cmake_build() {
  local src=$1
  shift
  cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DRK77_WIN64_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$src/_build.log"
  cmake --build "$src/_build" -j "$jobs" >>"$src/_build.log"
  cmake --install "$src/_build" >>"$src/_build.log"
}
# Autotools projects generated from the patched inputs would want autoreconf; the
# shipped configure and Makefile.in are made newer than them so that make keeps them.
freshen_autotools() {
  find "$1" \( -name configure -o -name Makefile.in -o -name aclocal.m4 -o -name 'config.h.in' \) \
    -exec touch {} +
}

# libdeflate: only the static library.
src=$(dir_of libdeflate)
make -C "$src" -j "$jobs" CC="$cc" AR="$host-ar" CFLAGS="-O2" libdeflatestatic.lib \
  >"$src/_build.log"
install -m 644 "$src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
install -m 644 "$src/libdeflate.h" "$prefix/include/"
ldver=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' "$src/libdeflate.h")
cat >"$prefix/lib/pkgconfig/libdeflate.pc" <<EOF
prefix=$prefix
Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $ldver
Libs: -L\${prefix}/lib -ldeflate
Cflags: -I\${prefix}/include
EOF

# libpng over the mingw zlib.
cmake_build "$(dir_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF -DSKIP_INSTALL_PROGRAMS=ON \
  -DSKIP_INSTALL_FILES=OFF

# FreeType with none of its optional libraries but zlib (the program's own).
cmake_build "$(dir_of freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# pixman: the library alone.
src=$(dir_of pixman)
freshen_autotools "$src"
(cd "$src" && ./configure -q --host=$host CC="$cc" --prefix="$prefix" --enable-static \
  --disable-shared --disable-gtk --disable-libpng --disable-openmp --disable-timers \
  --disable-gnuplot >"$src/_build.log" 2>&1)
make -C "$src/pixman" -j "$jobs" install >>"$src/_build.log" 2>&1
install -m 644 "$src/pixman-1.pc" "$prefix/lib/pkgconfig/"

# cairo: image, PNG, PDF, SVG and PostScript surfaces, the win32 surface and fonts and
# FreeType; no fontconfig, X, GL, gobject, script or trace. Its numbers in PDF and SVG
# are printed by mingw's C99 snprintf, which rounds as glibc's does; cairo would take
# the system's _snprintf (which rounds a half away from zero: 0.2265625 as 0.226563)
# unless __WINE__ is defined, which changes nothing else in it.
src=$(dir_of cairo)
# The tag of a font subset in a PDF hashes the glyph indices as unsigned longs, whose
# size differs between Linux and Windows; the patch hashes them as Linux holds them,
# so that both builds write the same pages.
patch -s -d "$src" -p1 <"$root/scripts/windows/cairo-font-subset-tag.patch"
freshen_autotools "$src"
(cd "$src" && ./configure -q --host=$host CC="$cc" --prefix="$prefix" --enable-static \
  --disable-shared --enable-win32 --enable-win32-font --enable-ft --disable-fc \
  --enable-png --enable-pdf --enable-svg --enable-ps --disable-script --disable-xlib \
  --disable-xlib-xrender --disable-xcb --disable-xcb-shm --disable-quartz --disable-gl \
  --disable-glesv2 --disable-egl --disable-glx --disable-wgl --disable-gobject \
  --disable-trace --disable-interpreter --disable-symbol-lookup --disable-valgrind \
  --disable-full-testing --disable-gtk-doc \
  CFLAGS="-O2 -DCAIRO_WIN32_STATIC_BUILD -D__USE_MINGW_ANSI_STDIO=1 -D__WINE__" \
  >"$src/_build.log" 2>&1)
make -C "$src/src" -j "$jobs" install >>"$src/_build.log" 2>&1
# Code that includes cairo.h links the static library: say so in its Cflags.
sed -i 's|^Cflags: \(.*\)|Cflags: \1 -DCAIRO_WIN32_STATIC_BUILD|' "$prefix"/lib/pkgconfig/cairo*.pc

# SDL2: video, events and timers for one window; no audio, joystick, haptic or sensors.
cmake_build "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
  -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
  -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF \
  -DSDL_STATIC_PIC=OFF

# The programs have their own main and choose their subsystem themselves.
sed -i -e 's/ -lSDL2main//g' -e 's/ -mwindows//g' -e 's/ -lmingw32//g' "$prefix/lib/pkgconfig/sdl2.pc"

# GoogleTest for the test programs, from Debian's googletest (its sources in /usr/src).
if [ -d /usr/src/googletest ]; then
  cp -r /usr/src/googletest "$work/src/googletest-debian"
  cmake_build "$work/src/googletest-debian" -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON
fi

# The licences of what goes into the programs, for the package.
mkdir -p "$prefix/licences"
cp "$(dir_of libsdl2)/LICENSE.txt" "$prefix/licences/SDL2.txt"
cp "$(dir_of libpng1.6)/LICENSE" "$prefix/licences/libpng.txt"
cp "$(dir_of pixman)/COPYING" "$prefix/licences/pixman.txt"
cp "$(dir_of freetype)/docs/FTL.TXT" "$prefix/licences/FreeType.txt"
cat "$(dir_of cairo)/COPYING" "$(dir_of cairo)/COPYING-MPL-1.1" >"$prefix/licences/cairo.txt"
cp "$(dir_of libdeflate)/COPYING" "$prefix/licences/libdeflate.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licences/zlib.txt"

printf '%s\n' "$stamp_text" >"$prefix/STAMP"
cd "$root"
rm -rf "$work"
echo "deps: done"
