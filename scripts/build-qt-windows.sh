#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (mingw-w64) from Debian's own qtbase source, the same
# version as the host's Qt tools, into a cache folder keyed on that version and the
# configure flags. Does nothing when that cache is already there.
#
# Usage: scripts/build-qt-windows.sh        prints the Qt prefix on its last line
# Cache: $KILOPIX_QT_WINDOWS_CACHE, or ${XDG_CACHE_HOME:-$HOME/.cache}/kilopix
set -euo pipefail
[ $# -eq 0 ] || { echo "build-qt-windows.sh takes no arguments (got: $*)" >&2; exit 2; }
top="$(cd "$(dirname "$0")/.." && pwd)"

. "$top/scripts/lib/as_root.sh"

"$top/scripts/deps.sh" qt-windows

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
upstream=${version%%+*}; upstream=${upstream%%-*}

# Shared, Release, bundled third-party libraries; everything off that Kilopix does
# not use, or that does not build against mingw-w64 from Debian's tarball (OpenGL,
# DirectWrite 3, the tablet support whose wintab header Debian drops).
flags=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DINPUT_opengl=no
  -DFEATURE_directwrite3=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
  -DFEATURE_testlib=ON
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
)
key=$(printf '%s\n' "$upstream" "${flags[@]}" | sha256sum | cut -c1-12)
cache=${KILOPIX_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kilopix}
prefix="$cache/qt-$upstream-mingw64-$key"

if [ -f "$prefix/.complete" ]; then
  echo "Qt $upstream for Windows is cached"
  echo "$prefix"
  exit 0
fi

# The source comes from Debian's archive: add a deb-src entry beside the deb one
# when there is none yet.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  src=/etc/apt/sources.list.d/kilopix-deb-src.sources
  echo "Adding a deb-src entry for Debian's archive: $src"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$src" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | as_root tee /etc/apt/sources.list.d/kilopix-deb-src.list >/dev/null
  fi
  as_root apt-get update -qq
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kilopix-qt-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Building Qt $upstream for Windows into $prefix (about 20 minutes on two cores)"
(cd "$work" && apt-get source --download-only "qt6-base=$version" >/dev/null 2>&1 \
   || apt-get source --download-only qt6-base >/dev/null)
dsc=$(ls "$work"/qt6-base_*.dsc | head -n 1)
(cd "$work" && dpkg-source -x "$dsc" qtbase >/dev/null)

rm -rf "$prefix"
cmake -S "$work/qtbase" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DKILOPIX_SHARED_RUNTIME=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}" >"$work/configure.log" 2>&1 \
  || { tail -n 60 "$work/configure.log"; echo "Configuring Qt for Windows failed"; exit 1; }
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 \
  || { tail -n 60 "$work/build.log"; echo "Building Qt for Windows failed"; exit 1; }
cmake --install "$work/build" >/dev/null
touch "$prefix/.complete"
echo "$prefix"
