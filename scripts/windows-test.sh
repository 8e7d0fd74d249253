#!/usr/bin/env bash
# Cross-builds Kilopix for 64-bit Windows with mingw-w64 against a Qt built from
# Debian's qtbase source (scripts/build-qt-windows.sh, cached after the first
# build), makes the portable zip and the installer, and runs every test under Wine:
# the GoogleTest suites, the QtTest suites offscreen, and the end-to-end tests of
# the zip's kilopix.exe and of the installer on an Xvfb display.
# Usage: scripts/windows-test.sh   (build directory: $KILOPIX_WIN_BUILD_DIR or build-windows)
set -euo pipefail
[ $# -eq 0 ] || { echo "windows-test.sh takes no arguments (got: $*)" >&2; exit 2; }
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" windows
. "$top/scripts/lib/xvfb.sh"

build=${KILOPIX_WIN_BUILD_DIR:-$top/build-windows}
toolchain="$top/cmake/toolchains/mingw-w64-x86_64.cmake"
jobs=$(nproc)
started=$(date +%s)
stage() { echo "== windows-test: $1 ($(($(date +%s) - started)) s)"; }
# KILOPIX_WINDOWS_STEPS: build (Qt, the program, its tests, zip and installer)
# and test (everything under Wine), both by default.
steps=${KILOPIX_WINDOWS_STEPS:-build,test}
step() { [[ ",$steps," == *",$1,"* ]]; }
# Objects kept by ccache outside the checkout, as scripts/test.sh does.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# KILOPIX_TEST_UNITY=1: each GoogleTest suite compiled as one file, the tests' own
# code at -O1 (CI).
unity=(-DKILOPIX_UNITY_TESTS=OFF -DKILOPIX_TEST_CODE_FLAGS=)
[ "${KILOPIX_TEST_UNITY:-0}" != 1 ] || unity=(-DKILOPIX_UNITY_TESTS=ON -DKILOPIX_TEST_CODE_FLAGS=-O1)

# Qt for Windows: built once (about 20 minutes on two cores), then taken from the cache.
stage "Qt for Windows"
# Its output goes to our standard error as it comes (through the inherited
# descriptor: opening /dev/stderr anew would truncate a log file it points to); the
# prefix is its last line.
qt_out=$(mktemp)
"$top/scripts/build-qt-windows.sh" | tee "$qt_out" >&2
qt=$(tail -n 1 "$qt_out")
rm -f "$qt_out"
[ -f "$qt/.complete" ] || { echo "windows-test.sh: no Qt for Windows at '$qt'" >&2; exit 1; }

if step build; then
  # GoogleTest from the sources Debian ships, built once with the same toolchain.
  stage "GoogleTest"
  gtest="$build/googletest"
  if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
    cmake --build "$build/googletest-build" --parallel "$jobs" >/dev/null
    cmake --install "$build/googletest-build" >/dev/null
  fi

  # The whole program and its tests, sharing Qt's C++ runtime DLLs.
  stage "kilopix.exe and the tests"
  cmake -S "$top" -B "$build/kilopix" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DKILOPIX_SHARED_RUNTIME=ON -DKILOPIX_WINDOWS_QT="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DKILOPIX_BUILD_BENCH=OFF -DBUILD_TESTING=ON -DGTest_DIR="$gtest/lib/cmake/GTest" "${unity[@]}" "${launcher[@]}" >/dev/null
  cmake --build "$build/kilopix" --parallel "$jobs"

  stage "zip and installer"
  (cd "$build/kilopix" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
  ls -l "$build/kilopix"/kilopix-*.zip "$build/kilopix"/kilopix-*-setup.exe
fi
[ -n "$(ls "$build/kilopix"/kilopix-*-setup.exe 2>/dev/null)" ] || { echo "windows-test.sh: nothing built in $build (run the build step first)" >&2; exit 1; }
step test || { stage "done"; exit 0; }

# One Wine prefix and one display for the whole run: a new prefix takes about ten
# seconds to boot. -noreset (xvfb_start) keeps the display as it is when Wine's
# last window closes between two tests.
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/kilopix-wine.XXXXXX")"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
# Wine spells Windows file names in the host's locale: without UTF-8 there, a
# name outside ASCII could not be created at all.
export LC_ALL=C.UTF-8
PATH="$PATH:/usr/lib/wine"
KILOPIX_WINE=$(command -v wine64 || command -v wine)
wineserver=$(command -v wineserver)
export KILOPIX_WINE
# The test executables find Qt's DLLs (and through them its plugins) and the
# compiler's runtime DLLs on Wine's search path.
win_path() { local p; p=$(readlink -f "$1"); echo "Z:${p//\//\\}"; }
runtime_dirs=("$qt/bin")
for dll in libstdc++-6.dll libwinpthread-1.dll; do
  runtime_dirs+=("$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")")")
done
WINEPATH=$(for d in "${runtime_dirs[@]}"; do win_path "$d"; done | paste -sd ';')
export WINEPATH
# The tests say where they run (a case checks that the program tells Wine from Windows).
export KILOPIX_TEST_UNDER_WINE=1
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  xvfb_stop
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
stage "Wine prefix"
xvfb_start 1024x768 || exit 1
# Set the prefix up now: the first program started in a new prefix waits for that,
# which would eat the test discovery's time-out.
"$KILOPIX_WINE" wineboot.exe --init >/dev/null 2>&1
"$wineserver" -w
# Then keep one wine server and its service processes for the whole run. They are
# started here, away from CTest's output pipes, which they would otherwise hold open
# so that every test looked hung.
"$wineserver" -p
"$KILOPIX_WINE" cmd.exe /c exit </dev/null >/dev/null 2>&1

stage "tests"
# KILOPIX_WINDOWS_TESTS: only the tests whose names match this regular expression.
ctest --test-dir "$build/kilopix" --output-on-failure --timeout 120 ${KILOPIX_WINDOWS_TESTS:+-R "$KILOPIX_WINDOWS_TESTS"}
stage "done"
