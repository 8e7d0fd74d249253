#!/usr/bin/env bash
# Instructions until the first window is mapped, Kilopix against the minimal Qt
# window, under callgrind in a private Xvfb display: each counted from the start
# of the process until Qt's X11 plugin has mapped the window and the server has
# taken the map (QXcbWindow::show returns after a round trip). Unlike the time to
# the first window this hardly depends on the machine's load.
#
# Usage: bench/first-window-instructions.sh
#   KILOPIX_BENCH_BUILD_DIR build directory (default build-bench, as run-idle-bench.sh)
#   KILOPIX_BENCH_PROFILE   a folder to keep the callgrind files in, for
#                           callgrind_annotate --inclusive=yes
set -euo pipefail
[ $# -eq 0 ] || { echo "first-window-instructions.sh takes no arguments (got: $*)" >&2; exit 2; }

top="$(cd "$(dirname "$0")/.." && pwd)"
build=${KILOPIX_BENCH_BUILD_DIR:-$top/build-bench}

. "$top/scripts/lib/xvfb.sh"
need_tool valgrind valgrind
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKILOPIX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel 2 --target kilopix minimal_qt_window >/dev/null

work="$(mktemp -d)"
trap 'xvfb_stop; rm -rf "$work"' EXIT
xvfb_start 1024x768 "$work/xvfb.log"
# As Kilopix sets it for itself, so the two windows flush alike.
export QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# Prints the instructions until the map of PROGRAM's first window.
until_mapped() { # name program
  local dir="$work/$1" pid dump= _
  mkdir -p "$dir"
  # Settings in pixels, fastest refresh, the window at 0, 0, as run-idle-bench.sh has them.
  printf '0.000000\n0\n0\n0\n0\n0\n0\n25.000000\n0\n' >"$dir/pixtrack.ini"
  (cd "$dir" && exec valgrind --tool=callgrind --dump-after='QXcbWindow::show()' --dump-instr=no \
    --collect-jumps=no --callgrind-out-file="$dir/cg.%p" "$2" >/dev/null 2>"$dir/valgrind.log") &
  pid=$!
  for _ in $(seq 1200); do
    dump=$(ls "$dir"/cg.*.1 2>/dev/null | head -n 1)
    [ -n "$dump" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 0.5 # the dump is complete
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$dump" ] || { echo "$1 mapped no window under callgrind (see $dir/valgrind.log)" >&2; return 1; }
  if [ -n "${KILOPIX_BENCH_PROFILE:-}" ]; then
    mkdir -p "$KILOPIX_BENCH_PROFILE"
    cp "$dump" "$KILOPIX_BENCH_PROFILE/$1-until-mapped.callgrind"
  fi
  awk '/^totals:/ { print $2; exit }' "$dump"
}

k=$(until_mapped kilopix "$build/app/kilopix")
m=$(until_mapped minimal "$build/bench/minimal_qt_window")
echo "| figure | Kilopix | minimal Qt Widgets window | ratio |"
echo "| --- | --- | --- | --- |"
awk -v k="$k" -v m="$m" 'BEGIN { printf "| instructions until the first window is mapped | %.1f M | %.1f M | %.2f |\n", k / 1e6, m / 1e6, k / m }'
