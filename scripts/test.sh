#!/usr/bin/env bash
# Builds Kilopix and runs every test (core, windows offscreen, end-to-end under Xvfb
# and under headless KWin and GNOME Shell).
set -euo pipefail
[ $# -eq 0 ] || { echo "test.sh takes no arguments (got: $*)" >&2; exit 2; }
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=${KILOPIX_BUILD_DIR:-build}
# KILOPIX_TEST_STEPS: which of build, format, fuzz, ubsan and ctest to run, all by
# default (CI builds every tier first and then tests them side by side). ctest is
# the two steps unit (every test but the end-to-end ones) and e2e (those alone),
# which CI runs apart.
steps=${KILOPIX_TEST_STEPS:-build,format,fuzz,ubsan,ctest}
step() { [[ ",$steps," == *",$1,"* ]]; }
# Tests mostly wait for servers and compositors, so more run at once than there
# are cores; KILOPIX_TEST_JOBS overrides.
jobs=${KILOPIX_TEST_JOBS:-$(($(nproc) + 2))}
# ccache keeps compiled objects outside the checkout, so that a new clone builds in
# minutes; paths below the checkout are hashed relative to it.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# KILOPIX_TEST_DEBUG_INFO=0: the same optimised build without debug information,
# about a quarter less compiling (CI, which never opens a debugger).
optimised=()
if [ "${KILOPIX_TEST_DEBUG_INFO:-1}" = 0 ]; then
  optimised=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
fi

# KILOPIX_TEST_UNITY=1: each GoogleTest suite compiled as one file, and the tests'
# own code at -O1: a quarter less compiling (CI; the program's own files always
# compile one by one, as the build type says).
unity=(-DKILOPIX_UNITY_TESTS=OFF -DKILOPIX_TEST_CODE_FLAGS=)
[ "${KILOPIX_TEST_UNITY:-0}" != 1 ] || unity=(-DKILOPIX_UNITY_TESTS=ON -DKILOPIX_TEST_CODE_FLAGS=-O1)

if step build; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKILOPIX_BUILD_BENCH=ON "${unity[@]}" "${launcher[@]}" "${optimised[@]}"
  cmake --build "$build" --parallel "$(nproc)"
fi

# The sources by .clang-format (checked with the version the style is written for).
if step format; then
  scripts/deps.sh format
  scripts/check-format.sh
fi

# A short libFuzzer run of the settings reader (bounded; the full suite already
# ran a deterministic random pass of the same entry).
if step fuzz && command -v clang++ >/dev/null; then
  fuzz=${KILOPIX_FUZZ_DIR:-$build-fuzz}
  cmake -S . -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${optimised[@]}" \
        -DKILOPIX_BUILD_UI=OFF -DKILOPIX_BUILD_BENCH=OFF -DBUILD_TESTING=ON -DKILOPIX_FUZZ=ON "${launcher[@]}" >/dev/null
  cmake --build "$fuzz" --target fuzz_settings_reader --parallel "$(nproc)" >/dev/null
  mkdir -p "$fuzz/corpus"
  cp tests/core/fixtures/*.ini "$fuzz/corpus/"
  if ! "$fuzz/tests/core/fuzz_settings_reader" -max_total_time=20 "$fuzz/corpus" >"$fuzz/fuzz.log" 2>&1; then
    tail -n 40 "$fuzz/fuzz.log"; echo "The settings reader fuzz run failed"; exit 1
  fi
  echo "Settings reader fuzz run: $(grep -E '^Done' "$fuzz/fuzz.log")"
fi

# The core and presenter suites once more with undefined behaviour trapped: an
# overflow or a bad shift ends the suite instead of passing unnoticed.
if step ubsan; then
  ubsan=${KILOPIX_UBSAN_DIR:-$build-ubsan}
  cmake -S . -B "$ubsan" -DCMAKE_BUILD_TYPE=Debug -DKILOPIX_BUILD_UI=OFF -DKILOPIX_BUILD_BENCH=OFF \
        -DBUILD_TESTING=ON -DCMAKE_CXX_FLAGS="-fsanitize=undefined -fno-sanitize-recover=all" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=undefined" "${unity[@]}" "${launcher[@]}" >/dev/null
  cmake --build "$ubsan" --target kilopix_core_tests kilopix_presenter_tests --parallel "$(nproc)" >/dev/null
  for suite in core/kilopix_core_tests presenter/kilopix_presenter_tests; do
    UBSAN_OPTIONS=print_stacktrace=1 "$ubsan/tests/$suite" --gtest_brief=1 >"$ubsan/${suite##*/}.log" 2>&1 ||
      { tail -n 40 "$ubsan/${suite##*/}.log"; echo "$suite failed under UBSan"; exit 1; }
    echo "UBSan: $suite: $(grep -E '^\[  PASSED  \]' "$ubsan/${suite##*/}.log")"
  done
fi

if step ctest; then
  ctest --test-dir "$build" --output-on-failure --timeout 300 --parallel "$jobs"
else
  if step unit; then ctest --test-dir "$build" --output-on-failure --timeout 300 --parallel "$jobs" -E '^e2e\.'; fi
  if step e2e; then ctest --test-dir "$build" --output-on-failure --timeout 300 --parallel "$jobs" -R '^e2e\.'; fi
fi
