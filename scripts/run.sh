#!/usr/bin/env bash
# Builds Kilopix and starts it. The settings file lives in the directory it is started from.
set -euo pipefail
[ $# -eq 0 ] || { echo "run.sh takes no arguments (got: $*)" >&2; exit 2; }
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh" run
build=${KILOPIX_BUILD_DIR:-$top/build-run}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKILOPIX_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)" --target kilopix
exec "$build/app/kilopix"
