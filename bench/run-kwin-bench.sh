#!/usr/bin/env bash
# Whole-program benchmark under a headless KWin Wayland session: CPU of Kilopix
# (counting through its KWin script, its bar through Xwayland) and of kwin_wayland
# with the pointer still and moving (~450 fake-input moves/s), against KWin alone
# with the same pointer, and the total Kilopix counted for the moves. Two more
# runs tell the costs apart: Kilopix without a window (offscreen: the script and
# the counting only), and a plain X11 window (xmessage) without Kilopix.
# Three repetitions, medians.
#
# Usage: bench/run-kwin-bench.sh
#   KILOPIX_BENCH_SECONDS   length of each CPU window (default 20)
#   KILOPIX_BENCH_REPS      repetitions (default 3)
#   KILOPIX_BENCH_BUILD_DIR build directory (default build-kwin-bench)
# Run it on a quiet machine: other load shows up in every figure.
set -euo pipefail
[ $# -eq 0 ] || { echo "run-kwin-bench.sh takes no arguments (got: $*)" >&2; exit 2; }

top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/lib/kwin_headless.sh"
kwin_in_bus "$0" "$@"

secs=${KILOPIX_BENCH_SECONDS:-20}
reps=${KILOPIX_BENCH_REPS:-3}
build=${KILOPIX_BENCH_BUILD_DIR:-$top/build-kwin-bench}

"$top/scripts/deps.sh" test
# The fake-input client is built with the tests.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DKILOPIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel 2 --target kilopix kilopix_kwin_fake_pointer >/dev/null
kilopix="$build/app/kilopix"
fake="$build/tests/e2e/kilopix_kwin_fake_pointer"

work="$(mktemp -d)"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  kwin_stop
  rm -rf "$work"
}
trap cleanup EXIT
kwin_start "$work/kwin.log" || exit 1
kwin_pid=$KWIN_PID

. "$top/bench/lib/cpu.sh"

# Alternating (3, 4) and (-3, -4): 5 px a move, the pointer stays near the middle.
moves=$((secs * 450))
awk -v n="$moves" 'BEGIN { for (i = 0; i < n; i++) print (i % 2 ? "r-3,-4" : "r3,4") }' >"$work/moves"
home() { "$fake" a640,512; sleep 0.3; }
moving() { # prints the moves per second reached
  local t0 t1
  t0=$(now_ns); "$fake" --every-us 2000 - <"$work/moves"; t1=$(now_ns)
  awk -v n="$moves" -v t="$((t1 - t0))" 'BEGIN { printf "%.0f", n / (t / 1e9) }' >"$work/rate"
}
still() { sleep "$secs"; }

# CPU % of one core of Kilopix (when running) and of KWin while `action` runs.
measure() { # action...
  local a0=0 a1=0 k0 k1 t0 t1
  [ -z "$app_pid" ] || a0=$(cpu_ns "$app_pid")
  k0=$(cpu_ns "$kwin_pid"); t0=$(now_ns)
  "$@"
  [ -z "$app_pid" ] || a1=$(cpu_ns "$app_pid")
  k1=$(cpu_ns "$kwin_pid"); t1=$(now_ns)
  awk -v a=$((a1 - a0)) -v k=$((k1 - k0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f %.3f\n", 100 * a / t, 100 * k / t }'
}

loaded() { [ "$(kwin_call isScriptLoaded "string:kilopix-$1" | awk '{print $NF}')" = true ]; }
start_kilopix() { # [QT_QPA_PLATFORM]
  mkdir -p "$work/kilopix"
  printf '0.000000\n0\n0\n0\n0\n0\n0\n25.000000\n0\n' >"$work/kilopix/pixtrack.ini"
  # XDG_CURRENT_DESKTOP as a Plasma session sets it: the KWin source starts in no other.
  (cd "$work/kilopix" && exec env -u QT_QPA_PLATFORM ${1:+QT_QPA_PLATFORM=$1} XDG_CURRENT_DESKTOP=KDE "$kilopix" \
    >"$work/kilopix.stdout" 2>"$work/kilopix.stderr") &
  app_pid=$!
  for _ in $(seq 100); do loaded "$app_pid" && return 0; sleep 0.1; done
  echo "Kilopix did not load its KWin script: $(cat "$work/kilopix.stderr")" >&2
  exit 1
}
stop_app() { # sets total: Kilopix's in pixels
  kill -TERM "$app_pid"
  wait "$app_pid" || true
  app_pid=""
  total=$(head -n 1 "$work/kilopix/pixtrack.ini" | tr -d '\r' | awk '{printf "%.0f", $1}')
}

results="$work/results"
: >"$results"
echo "Benchmark under headless KWin: $reps repetitions, CPU windows of $secs s ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
runs="alone kilopix offscreen"
command -v xmessage >/dev/null && runs="$runs xwindow"
for rep in $(seq "$reps"); do
  for who in $runs; do
    home
    case $who in
      kilopix) start_kilopix ;;
      offscreen) start_kilopix offscreen ;;
      xwindow) xmessage -geometry +0+0 "an X11 window" >/dev/null 2>&1 & app_pid=$! ;;
    esac
    sleep 2 # start-up settles
    read -r a k < <(measure still)
    echo "$rep $who idle_cpu $a" >>"$results"
    echo "$rep $who idle_kwin $k" >>"$results"
    read -r a k < <(measure moving)
    echo "$rep $who move_cpu $a" >>"$results"
    echo "$rep $who move_kwin $k" >>"$results"
    echo "$rep $who move_rate $(cat "$work/rate")" >>"$results"
    case $who in
      kilopix | offscreen)
        sleep 0.5 # the last batch
        stop_app
        echo "$rep $who move_acc $(awk -v t="$total" -v l="$((moves * 5))" 'BEGIN { printf "%.2f", 100 * t / l }')" >>"$results"
        ;;
      xwindow) kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid="" ;;
    esac
  done
  echo "repetition $rep of $reps done" >&2
done

median() { # who metric
  awk -v p="$1" -v m="$2" '$2 == p && $3 == m { print $4 }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo
m() { local v; v=$(median "$1" "$2"); [ "$v" = - ] && echo - || echo "$v${3:-}"; }
echo "| figure (median of $reps) | KWin alone | with Kilopix | with Kilopix offscreen | with an X11 window (xmessage) |"
echo "| --- | --- | --- | --- | --- |"
echo "| Kilopix CPU, pointer still ($secs s) | | $(m kilopix idle_cpu " %") | $(m offscreen idle_cpu " %") | |"
echo "| KWin CPU, pointer still | $(m alone idle_kwin " %") | $(m kilopix idle_kwin " %") | $(m offscreen idle_kwin " %") | $(m xwindow idle_kwin " %") |"
echo "| Kilopix CPU, pointer moving ($secs s) | | $(m kilopix move_cpu " %") | $(m offscreen move_cpu " %") | |"
echo "| KWin CPU, pointer moving | $(m alone move_kwin " %") | $(m kilopix move_kwin " %") | $(m offscreen move_kwin " %") | $(m xwindow move_kwin " %") |"
echo "| moves per second reached | $(m alone move_rate) | $(m kilopix move_rate) | $(m offscreen move_rate) | $(m xwindow move_rate) |"
echo "| total counted, of the moves' length | | $(m kilopix move_acc " %") | $(m offscreen move_acc " %") | |"
