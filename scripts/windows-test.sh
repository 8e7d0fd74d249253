#!/usr/bin/env bash
# Cross-builds the core, its test suite and the Windows platform layer for 64-bit
# Windows with mingw-w64, then runs the suite under Wine without a display.
# Usage: scripts/windows-test.sh   (build directory: $KILOPIX_WIN_BUILD_DIR or build-windows)
set -euo pipefail
[ $# -eq 0 ] || { echo "windows-test.sh takes no arguments (got: $*)" >&2; exit 2; }
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" windows

build=${KILOPIX_WIN_BUILD_DIR:-$top/build-windows}
toolchain="$top/cmake/toolchains/mingw-w64-x86_64.cmake"
jobs=$(nproc)

# GoogleTest from the sources Debian ships, built once with the same toolchain.
gtest="$build/googletest"
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$build/googletest-build" --parallel "$jobs" >/dev/null
  cmake --install "$build/googletest-build" >/dev/null
fi

cmake -S "$top" -B "$build/kilopix" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKILOPIX_BUILD_UI=OFF -DKILOPIX_BUILD_BENCH=OFF -DBUILD_TESTING=ON \
  -DGTest_DIR="$gtest/lib/cmake/GTest"
# Everything the cross build has: the core, its tests and the Windows platform layer.
cmake --build "$build/kilopix" --parallel "$jobs"

# A throw-away Wine prefix, no display, no Mono or Gecko installers.
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/kilopix-wine.XXXXXX")"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine spells Windows file names in the host's locale: without UTF-8 there, a
# name outside ASCII could not be created at all.
export LC_ALL=C.UTF-8
PATH="$PATH:/usr/lib/wine"
wine=$(command -v wine64 || command -v wine)
wineserver=$(command -v wineserver)
cleanup() { "$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"; }
trap cleanup EXIT
# Set the prefix up now: the first program started in a new prefix waits for that,
# which would eat the test discovery's time-out.
"$wine" wineboot.exe --init >/dev/null 2>&1
"$wineserver" -w
# Then keep one wine server and its service processes for the whole run. They are
# started here, away from CTest's output pipes, which they would otherwise hold open
# so that every test looked hung.
"$wineserver" -p
"$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1

ctest --test-dir "$build/kilopix" --output-on-failure --timeout 120
