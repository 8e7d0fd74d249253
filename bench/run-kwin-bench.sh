#!/usr/bin/env bash
# What Kilopix costs KWin, under a headless KWin Wayland session (with Xwayland):
# kwin_wayland's CPU and context switches with the pointer still and moving through
# fake input at fixed rates (125 and 1000 moves a second by default), alone, with
# Kilopix (its KWin script, the counting and its bar through Xwayland) and with
# Kilopix offscreen (the script and the counting only, no bar); Kilopix's own CPU
# and context switches over the same windows; and the total Kilopix counted against
# the length of the moves sent. Each kind starts afresh: rest, then each rate.
# Repetitions, medians, a table.
#
# CPU is utime + stime from /proc/PID/stat (clock ticks, all threads) over fixed
# windows; at rest, where a tick is more than the whole figure, also the run time
# the scheduler counted (/proc/PID/task/*/schedstat). Context switches (voluntary
# and not) are summed over all threads from /proc/PID/task/*/status. The script
# runs on KWin's main thread, so its run time is shown apart from the rendering
# threads' (llvmpipe), whose share swings most with the machine's load.
#
# Usage: bench/run-kwin-bench.sh
#   KILOPIX_BENCH_SECONDS      length of each moving window (default 10)
#   KILOPIX_BENCH_REST_SECONDS length of the rest window (default 20)
#   KILOPIX_BENCH_REPS         repetitions (default 3)
#   KILOPIX_BENCH_RATES        fake-input moves a second (default "125 1000")
#   KILOPIX_BENCH_BUILD_DIR    build directory (default build-kwin-bench; one that is
#                              configured already keeps its build type)
#   KILOPIX_BENCH_BINARY       a Kilopix to measure instead of the one built there
#   KILOPIX_BENCH_PERF         a folder: `perf record -g` of kwin_wayland over the
#                              fastest rate's window, KWin alone and with Kilopix
#                              offscreen (first repetition), for `perf report`
# Run it on a quiet machine (under `taskset -c 2-7` where cores are reserved):
# other load shows up in every CPU figure; the counts hardly depend on it.
set -euo pipefail
[ $# -eq 0 ] || { echo "run-kwin-bench.sh takes no arguments (got: $*)" >&2; exit 2; }

top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/lib/kwin_headless.sh"
kwin_in_bus "$0" "$@"

secs=${KILOPIX_BENCH_SECONDS:-10}
rest=${KILOPIX_BENCH_REST_SECONDS:-20}
reps=${KILOPIX_BENCH_REPS:-3}
rates=${KILOPIX_BENCH_RATES:-125 1000}
build=$(realpath -m "${KILOPIX_BENCH_BUILD_DIR:-$top/build-kwin-bench}")
perf_dir=${KILOPIX_BENCH_PERF:-}

"$top/scripts/deps.sh" test
# The fake-input client is built with the tests.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake "$build" >/dev/null
else
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DKILOPIX_BUILD_BENCH=OFF >/dev/null
fi
if [ -n "${KILOPIX_BENCH_BINARY:-}" ]; then
  cmake --build "$build" --parallel 2 --target kilopix_kwin_fake_pointer >/dev/null
  kilopix=$(readlink -f "$KILOPIX_BENCH_BINARY")
else
  cmake --build "$build" --parallel 2 --target kilopix kilopix_kwin_fake_pointer >/dev/null
  kilopix="$build/app/kilopix"
fi
fake="$build/tests/e2e/kilopix_kwin_fake_pointer"
[ -z "$perf_dir" ] || { need_tool perf linux-perf; mkdir -p "$perf_dir"; }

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
tick_ns=$((1000000000 / $(getconf CLK_TCK)))
# utime + stime of all threads, in nanoseconds (clock-tick resolution).
ticks_ns() { awk -v t="$tick_ns" '{ sub(/^.*\) /, ""); printf "%.0f\n", ($12 + $13) * t }' "/proc/$1/stat"; }

# Alternating (3, 4) and (-3, -4): 5 px a move, the pointer stays near the middle.
for rate in $rates; do
  awk -v n="$((secs * rate))" 'BEGIN { for (i = 0; i < n; i++) print (i % 2 ? "r-3,-4" : "r3,4") }' >"$work/moves-$rate"
done
home() { "$fake" a640,512; sleep 0.3; }
still() { sleep "$rest"; }
moving() { # rate: prints the moves per second reached
  local t0 t1 n=$((secs * $1))
  t0=$(now_ns)
  "$fake" --every-us $((1000000 / $1)) - <"$work/moves-$1"
  t1=$(now_ns)
  awk -v n="$n" -v t="$((t1 - t0))" 'BEGIN { printf "%.0f", n / (t / 1e9) }' >"$work/rate"
}

# Over `action`: for KWin and (when it runs) Kilopix, CPU by utime + stime and by
# the scheduler, in ns, and context switches; then the window's length in ns.
sample() { # pid|"": prints ticks_ns run_ns switches main_thread_run_ns
  if [ -z "$1" ]; then echo "0 0 0 0"; else
    echo "$(ticks_ns "$1") $(cpu_ns "$1") $(ctx_switches "$1") $(read -r run _ <"/proc/$1/task/$1/schedstat"; echo "$run")"
  fi
}
measure() { # action...
  local k0 a0 k1 a1 t0 t1
  read -r -a k0 < <(sample "$kwin_pid")
  read -r -a a0 < <(sample "$app_pid")
  t0=$(now_ns)
  "$@"
  t1=$(now_ns)
  read -r -a k1 < <(sample "$kwin_pid")
  read -r -a a1 < <(sample "$app_pid")
  echo "$((k1[0] - k0[0])) $((k1[1] - k0[1])) $((k1[2] - k0[2])) $((a1[0] - a0[0])) $((a1[1] - a0[1])) $((a1[2] - a0[2])) $((t1 - t0)) $((k1[3] - k0[3]))"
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
record() { # rep who what: the fields of measure from standard input
  local v
  read -r -a v
  echo "$1 $2 $3 ${v[*]}" >>"$results"
}
kwin_version=$(dpkg-query -W -f='${Version}' kwin-wayland 2>/dev/null || echo unknown)
echo "KWin $kwin_version, Qt $(dpkg-query -W -f='${db:Status-Abbrev} ${Version}\n' 'libqt6core6*' 2>/dev/null | awk '/^ii/ { print $2; exit }');" \
  "$reps repetitions; rest $rest s, moving $secs s at each of $rates moves/s;" \
  "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for rep in $(seq "$reps"); do
  for who in alone kilopix offscreen; do
    home
    case $who in
      kilopix) start_kilopix ;;
      offscreen) start_kilopix offscreen ;;
    esac
    sleep 2 # start-up settles
    measure still | record "$rep" "$who" rest
    sent=0
    for rate in $rates; do
      if [ -n "$perf_dir" ] && [ "$rep" = 1 ] && [ "$who" != kilopix ] && [ "$rate" = "${rates##* }" ]; then
        perf record -g -q -o "$perf_dir/kwin-$who.data" -p "$kwin_pid" 2>"$perf_dir/kwin-$who.log" &
        perf_pid=$!
        sleep 0.5
        measure moving "$rate" | record "$rep" "$who" "move$rate"
        kill -INT "$perf_pid" 2>/dev/null || echo "perf record ended early: $(cat "$perf_dir/kwin-$who.log")" >&2
        wait "$perf_pid" || true
      else
        measure moving "$rate" | record "$rep" "$who" "move$rate"
      fi
      echo "$rep $who rate$rate $(cat "$work/rate")" >>"$results"
      sent=$((sent + secs * rate * 5))
      sleep 1 # the last batch, and a gap between the rates
    done
    if [ "$who" != alone ]; then
      stop_app
      echo "$rep $who counted $total $sent" >>"$results"
    fi
  done
  echo "repetition $rep of $reps done" >&2
done
[ -z "${KILOPIX_BENCH_KEEP:-}" ] || cp "$results" "$KILOPIX_BENCH_KEEP"

# The median over the repetitions of an expression of one row's fields:
# k_tick k_run k_ctx a_tick a_run a_ctx ns k_main, or a single value v.
median() { # who what awk-expression
  awk -v p="$1" -v m="$2" '$2 == p && $3 == m {
      k_tick = $4; k_run = $5; k_ctx = $6; a_tick = $7; a_run = $8; a_ctx = $9; ns = $10; k_main = $11; v = $4
      print '"$3"' }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
f() { awk -v v="$1" -v d="$2" 'BEGIN { if (v == "-") print "-"; else printf "%.*f\n", d, v }'; }
pct() { f "$(median "$1" "$2" "100 * $3 / ns")" "${4:-2}"; }
moves_of() { echo $((secs * ${1#move})); }

echo
echo "| figure (median of $reps) | KWin alone | with Kilopix | with Kilopix offscreen |"
echo "| --- | --- | --- | --- |"
echo "| KWin CPU at rest ($rest s, utime+stime) | $(pct alone rest k_tick 3) % | $(pct kilopix rest k_tick 3) % | $(pct offscreen rest k_tick 3) % |"
echo "| KWin context switches a second at rest | $(f "$(median alone rest 'k_ctx * 1e9 / ns')" 1) | $(f "$(median kilopix rest 'k_ctx * 1e9 / ns')" 1) | $(f "$(median offscreen rest 'k_ctx * 1e9 / ns')" 1) |"
echo "| Kilopix CPU at rest (utime+stime; scheduler's run time) | | $(pct kilopix rest a_tick 3) %; $(pct kilopix rest a_run 4) % | $(pct offscreen rest a_tick 3) %; $(pct offscreen rest a_run 4) % |"
echo "| Kilopix context switches a second at rest | | $(f "$(median kilopix rest 'a_ctx * 1e9 / ns')" 2) | $(f "$(median offscreen rest 'a_ctx * 1e9 / ns')" 2) |"
for rate in $rates; do
  n=$((secs * rate))
  echo "| **$rate moves/s asked** ($n moves, $secs s): moves/s reached | $(median alone "rate$rate" v) | $(median kilopix "rate$rate" v) | $(median offscreen "rate$rate" v) |"
  echo "| KWin CPU while moving | $(pct alone "move$rate" k_tick) % | $(pct kilopix "move$rate" k_tick) % | $(pct offscreen "move$rate" k_tick) % |"
  base=$(median alone "move$rate" "100 * k_tick / ns")
  added() { awk -v b="$base" -v w="$(median "$1" "move$rate" "100 * k_tick / ns")" 'BEGIN { if (b > 0) printf "%+.1f %%", 100 * (w - b) / b; else print "-" }'; }
  echo "| KWin CPU added, of KWin's own for this motion | | $(added kilopix) | $(added offscreen) |"
  echo "| KWin's main thread (the script's), scheduler's run time | $(pct alone "move$rate" k_main) % | $(pct kilopix "move$rate" k_main) % | $(pct offscreen "move$rate" k_main) % |"
  # Per move: where KWin reached fewer moves in one run, the percentages differ by that too.
  us() { f "$(median "$1" "move$rate" "$2 / 1000 / $n")" 1; }
  echo "| KWin CPU per move, all threads; main thread (µs) | $(us alone k_tick); $(us alone k_main) | $(us kilopix k_tick); $(us kilopix k_main) | $(us offscreen k_tick); $(us offscreen k_main) |"
  echo "| KWin context switches per 1,000 moves | $(f "$(median alone "move$rate" "k_ctx * 1000 / $n")" 0) | $(f "$(median kilopix "move$rate" "k_ctx * 1000 / $n")" 0) | $(f "$(median offscreen "move$rate" "k_ctx * 1000 / $n")" 0) |"
  echo "| Kilopix CPU while moving | | $(pct kilopix "move$rate" a_tick) % | $(pct offscreen "move$rate" a_tick) % |"
  echo "| Kilopix context switches per 1,000 moves; a second | | $(f "$(median kilopix "move$rate" "a_ctx * 1000 / $n")" 0); $(f "$(median kilopix "move$rate" "a_ctx * 1e9 / ns")" 0) | $(f "$(median offscreen "move$rate" "a_ctx * 1000 / $n")" 0); $(f "$(median offscreen "move$rate" "a_ctx * 1e9 / ns")" 0) |"
done
counted() { awk -v p="$1" '$2 == p && $3 == "counted" { printf "%s%d of %d px", sep, $4, $5; sep = ", " }' "$results"; }
echo "| total counted, of the moves' length (each repetition) | | $(counted kilopix) | $(counted offscreen) |"
