#!/usr/bin/env bash
# Builds Kilopix and runs every test (core, windows offscreen, end-to-end under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=${KILOPIX_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKILOPIX_BUILD_BENCH=ON
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --timeout 300
