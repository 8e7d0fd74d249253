#!/usr/bin/env bash
# Whole-program benchmark under a headless GNOME Shell (Wayland), the same on every
# GNOME Shell: what Kilopix's extension and Kilopix cost gnome-shell, and what
# Kilopix costs, with the pointer still and moving at steady rates through mutter's
# remote-desktop virtual pointer (tests/e2e/gnome_pointer.py, one move sent when
# due, none waiting for the one before). Runs, in turn in each repetition:
#   alone      the extension switched off, no Kilopix: the shell's own cost
#   extension  the extension on, no Kilopix (nobody to tell: it should do nothing)
#   kilopix    Kilopix with its bar (through the shell's Xwayland)
#   offscreen  Kilopix without a window (QT_QPA_PLATFORM=offscreen): the
#              extension and the counting only
# CPU from /proc (schedstat of every thread), context switches from each
# thread's status, over fixed windows; frames and the time of each stage update
# from a probe extension (bench/gnome_frame_probe.js), which also times the
# Kilopix extension's handlers on the shell's main thread; the total Kilopix counted
# against the positions the shell reported (seen by a bus monitor) and against the
# moves. Moves are (3, 4), 5 pixels, in straight runs of 100 and back. Medians.
#
# Usage: bench/run-gnome-bench.sh      (taskset -c 2-7 bench/run-gnome-bench.sh here)
#   KILOPIX_BENCH_SECONDS   length of each window (default 10)
#   KILOPIX_BENCH_REPS      repetitions (default 3)
#   KILOPIX_BENCH_RATES     move rates, a second (default "125 1000")
#   KILOPIX_BENCH_RUNS      which runs (default "alone extension kilopix offscreen")
#   KILOPIX_BENCH_BUILD_DIR build folder with Kilopix and the extension (default build)
#   KILOPIX_BENCH_BUILD=0   take that folder as it is (a build of another commit)
#   KILOPIX_BENCH_SETTLE    seconds the new shell is left to settle first (default 15)
#   KILOPIX_BENCH_RESULTS=FILE  keep the measurements there, one a line
#   KILOPIX_BENCH_TABLE=FILE    print only the table of such a FILE, measuring nothing
#   KILOPIX_BENCH_PERF=FILE also record gnome-shell with perf during the first 1000 Hz
#                           window of the alone and offscreen runs, into FILE.alone and
#                           FILE.offscreen (KILOPIX_BENCH_PERF_ARGS: perf record's options,
#                           default --call-graph dwarf -F 2000); bench/gnome_perf_areas.py
#                           tells where the time went (perf slows what it records: a run of
#                           its own, KILOPIX_BENCH_REPS=1)
# Run it on a quiet machine: other load shows in every figure.
set -euo pipefail
[ $# -eq 0 ] || { echo "run-gnome-bench.sh takes no arguments (got: $*)" >&2; exit 2; }

top="$(cd "$(dirname "$0")/.." && pwd)"
secs=${KILOPIX_BENCH_SECONDS:-10}
reps=${KILOPIX_BENCH_REPS:-3}
rates=${KILOPIX_BENCH_RATES:-125 1000}
runs=${KILOPIX_BENCH_RUNS:-alone extension kilopix offscreen}
build=${KILOPIX_BENCH_BUILD_DIR:-$top/build}
perf_out=${KILOPIX_BENCH_PERF:-}

# The table of earlier measurements, or the measuring (not indented) before the table:
# one compound command, which bash reads whole before it runs it.
if [ -n "${KILOPIX_BENCH_TABLE:-}" ]; then
  results=$KILOPIX_BENCH_TABLE
  secs=$(awk '$3 ~ /^m[0-9]+_moves$/ { r = $3; sub(/^m/, "", r); sub(/_moves$/, "", r); print $4 / r; exit }' "$results")
  secs=${secs:-$KILOPIX_BENCH_SECONDS}
  reps=$(awk '{ print $1 }' "$results" | sort -u | wc -l)
  runs=$(awk '!seen[$2]++ { printf "%s ", $2 }' "$results")
  rates=$(awk '$3 ~ /^m[0-9]+_rate$/ && !seen[$3]++ { r = $3; sub(/^m/, "", r); sub(/_rate$/, "", r); printf "%s ", r }' "$results")
else
if [ "${KILOPIX_BENCH_BUILD:-1}" != 0 ]; then
  [ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" --parallel 4 --target kilopix kilopix_gnome_extension >/dev/null
fi
extension=$(sed -n 's/^KILOPIX_GNOME_EXTENSION_DIR:INTERNAL=//p' "$build/CMakeCache.txt")
# (The folder may have been copied from where it was made.)
extension=$build/${extension#"$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$build/CMakeCache.txt")"/}
[ -f "$extension/metadata.json" ] || { echo "no extension in '$extension'" >&2; exit 1; }
says=$(gnome-shell --version)
major=$(sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p' <<<"$says")

# The frame probe in this shell's extension format.
probe_root=$(mktemp -d)
probe=$probe_root/probe
mkdir "$probe"
cat >"$probe/metadata.json" <<META
{"uuid": "kilopix-bench-probe@kilopix.github.io", "name": "Kilopix benchmark frame probe",
 "description": "Counts the stage's frames for bench/run-gnome-bench.sh.", "shell-version": ["$major"]}
META
if [ "$major" -lt 45 ]; then
  { echo 'const {Gio, GLib} = imports.gi;'; echo 'const Main = imports.ui.main;'; cat "$top/bench/gnome_frame_probe.js"
    echo '/* exported init */'; echo 'function init() { return new FrameProbe(); }'; } >"$probe/extension.js"
else
  { echo "import Gio from 'gi://Gio';"; echo "import GLib from 'gi://GLib';"
    echo "import * as Main from 'resource:///org/gnome/shell/ui/main.js';"
    echo "import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';"
    cat "$top/bench/gnome_frame_probe.js"
    echo 'export default class extends Extension {'
    echo '    enable() { this._probe = new FrameProbe(); this._probe.enable(); }'
    echo '    disable() { this._probe.disable(); this._probe = null; }'
    echo '}'; } >"$probe/extension.js"
fi

export GNOME_EXTRA_EXTENSIONS=$probe
source "$top/tests/e2e/gnome_harness.sh"
. "$top/bench/lib/cpu.sh"
gnome_setup "$build/app/kilopix" "$extension" enabled
trap 'gnome_cleanup; rm -rf "$probe_root"' EXIT
shell_pid=$(pgrep -n -x gnome-shell -P $$) || gnome_fail "no gnome-shell of this run"
gnome_cmd probe || gnome_fail "the frame probe does not answer: $GNOME_ANSWER"
gnome_xwayland
gnome_cmd probe Calls && echo "calls in the shell, µs (medians): ${GNOME_ANSWER#ok }" >&2

home() { # the middle of the monitor, away from the hot corner
  gnome_cmd move 20000 20000 && gnome_cmd move -700 -600 || gnome_fail "the pointer did not move: $GNOME_ANSWER"
  sleep 0.5
}

results=$probe_root/results
: >"$results"
record() { echo "$rep $who $1 $2" >>"$results"; }

# One window: `action` runs while the shell's and Kilopix's CPU time and context
# switches and the probe's frames are counted; recorded under the name `what`.
window() { # what action...
  local what=$1 a0=0 a1=0 ac0=0 ac1=0 s0 s1 sc0 sc1 t0 t1
  shift
  gnome_cmd probe >/dev/null
  [ -z "$E2E_PID" ] || { a0=$(cpu_ns "$E2E_PID"); ac0=$(ctx_switches "$E2E_PID"); }
  s0=$(cpu_ns "$shell_pid"); sc0=$(ctx_switches "$shell_pid"); t0=$(now_ns)
  "$@"
  [ -z "$E2E_PID" ] || { a1=$(cpu_ns "$E2E_PID"); ac1=$(ctx_switches "$E2E_PID"); }
  s1=$(cpu_ns "$shell_pid"); sc1=$(ctx_switches "$shell_pid"); t1=$(now_ns)
  gnome_cmd probe || gnome_fail "the frame probe does not answer: $GNOME_ANSWER"
  local frames busy max over moved moved_us flushes flush_us slow slow_us slow_flushes
  read -r frames busy max over moved moved_us flushes flush_us slow slow_us slow_flushes <<<"${GNOME_ANSWER#ok }"
  local t=$((t1 - t0))
  record "${what}_shell_cpu" "$(awk -v c=$((s1 - s0)) -v t=$t 'BEGIN { printf "%.3f", 100 * c / t }')"
  record "${what}_shell_cs" $((sc1 - sc0))
  record "${what}_ns" $t
  record "${what}_fps" "$(awk -v f="$frames" -v t=$t 'BEGIN { printf "%.1f", f / (t / 1e9) }')"
  record "${what}_frame_us" "$(awk -v f="$frames" -v b="$busy" 'BEGIN { printf "%.0f", f ? b / f : 0 }')"
  record "${what}_frame_max_us" "$max"
  record "${what}_frames_over_8ms" "$over"
  # The extension's own time on the shell's main thread, in µs a second.
  record "${what}_ext_moved" "$moved"
  record "${what}_ext_us" "$(awk -v u=$((moved_us + flush_us)) -v t=$t 'BEGIN { printf "%.0f", u / (t / 1e9) }')"
  record "${what}_ext_flushes" "$flushes"
  # The same without the calls over 100 µs, per call.
  record "${what}_ext_call_us" "$(awk -v u=$((moved_us + flush_us - slow_us)) -v n=$((moved + flushes - slow)) 'BEGIN { printf "%.1f", (n > 0 ? u / n : 0) }')"
  record "${what}_ext_slow" "$slow"
  record "${what}_ext_slow_flushes" "$slow_flushes"
  record "${what}_ext_flush_us" "$flush_us"
  if [ -n "$E2E_PID" ]; then
    record "${what}_app_cpu" "$(awk -v c=$((a1 - a0)) -v t=$t 'BEGIN { printf "%.3f", 100 * c / t }')"
    record "${what}_app_cs" $((ac1 - ac0))
  fi
}

still() { sleep "$secs"; }
moving() { # rate: its moves in one window, then a fifth of a second for the last batch
  gnome_cmd stream $(($1 * secs)) "$1" 3 4 100 || gnome_fail "the moves did not go: $GNOME_ANSWER"
  echo "${GNOME_ANSWER#ok }" >"$probe_root/took"
  sleep 0.2
}
perf_pid=
moving_profiled() { # rate
  # shellcheck disable=SC2086 # the arguments, as given
  perf record ${KILOPIX_BENCH_PERF_ARGS:---call-graph dwarf -F 2000} -o "$perf_out.$who" -p "$shell_pid" 2>"$probe_root/perf.log" >/dev/null &
  perf_pid=$!
  sleep 0.5
  moving "$1"
  kill -INT "$perf_pid"; wait "$perf_pid" || true
  perf_pid=
}

start_kilopix() { # [VAR=value]
  e2e_write_settings 0.000000 0 0 0 300 250 0 25.000000 0
  e2e_start "$@"
  gnome_cmd listening "$E2E_PID" 20 || gnome_fail "Kilopix did not subscribe to the extension's positions: $GNOME_ANSWER"
  sleep 5 # start-up settles, and the position it asked for has come
}
stop_kilopix() {
  gnome_cmd ping "$E2E_PID" || gnome_fail "no round trip to Kilopix: $GNOME_ANSWER"
  e2e_stop
  [ "$E2E_STATUS" = 0 ] || gnome_fail "Kilopix ended with status $E2E_STATUS"
}

# The shell's start-up work (its JS, Xwayland) is done before the first window.
sleep "${KILOPIX_BENCH_SETTLE:-15}"
echo "Benchmark under headless $says ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)): $reps repetitions, windows of $secs s, moves at $rates a second"
for rep in $(seq "$reps"); do
  for who in $runs; do
    home
    if [ "$who" = alone ]; then
      gnome_cmd switch off "$GNOME_UUID" && e2e_until 10 gnome_extension_state 2 ||
        gnome_fail "the extension did not switch off: $GNOME_ANSWER"
    else
      gnome_cmd switch on "$GNOME_UUID" && e2e_until 10 gnome_extension_state 1 ||
        gnome_fail "the extension did not switch on: $GNOME_ANSWER"
    fi
    case $who in
      kilopix) start_kilopix ;;
      offscreen) start_kilopix QT_QPA_PLATFORM=offscreen ;;
      *) sleep 3 ;;
    esac
    gnome_cmd tally reset >/dev/null
    window rest still
    expected=0 moves=0
    for rate in $rates; do
      gnome_cmd tally reset >/dev/null
      if [ -n "$perf_out" ] && [ "$rep" = 1 ] && [ "$rate" = 1000 ] && { [ "$who" = alone ] || [ "$who" = offscreen ]; }; then
        window "m$rate" moving_profiled "$rate"
      else
        window "m$rate" moving "$rate"
      fi
      record "m${rate}_moves" $((rate * secs))
      record "m${rate}_rate" "$(awk -v n=$((rate * secs)) -v t="$(cat "$probe_root/took")" 'BEGIN { printf "%.0f", n / t }')"
      gnome_cmd tally || gnome_fail "no tally: $GNOME_ANSWER"
      read -r length count <<<"${GNOME_ANSWER#ok }"
      expected=$((expected + length)) moves=$((moves + rate * secs))
      [ "$who" = alone ] || [ "$who" = extension ] ||
        record "m${rate}_reported" "$(awk -v c="$count" -v n=$((rate * secs)) 'BEGIN { printf "%.2f", 100 * c / n }')"
    done
    case $who in
      kilopix | offscreen)
        stop_kilopix
        total=$(e2e_line 1 | awk '{ printf "%.0f", $1 }')
        record exact "$(awk -v t="$total" -v e="$expected" 'BEGIN { printf "%.3f", e ? 100 * t / e : 0 }')"
        record of_moves "$(awk -v t="$total" -v l=$((moves * 5)) 'BEGIN { printf "%.2f", 100 * t / l }')"
        echo "  $who: counted $total px of the $expected px the shell reported ($((moves * 5)) px moved)" >&2
        ;;
    esac
  done
  echo "repetition $rep of $reps done" >&2
done
[ -z "${KILOPIX_BENCH_RESULTS:-}" ] || cp "$results" "$KILOPIX_BENCH_RESULTS"
fi

median() { # who metric
  awk -v p="$1" -v m="$2" '$2 == p && $3 == m { print $4 }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
m() { local v; v=$(median "$1" "$2"); [ "$v" = - ] && echo - || echo "$(awk -v v="$v" 'BEGIN { printf (v == int(v) || v >= 100 ? "%.0f" : "%.3g"), v }')${3:-}"; }
# A count over a window: per second, or per 1,000 moves of the rate.
per_s() { awk -v c="$(median "$1" "$2_$3")" -v t="$(median "$1" "$2_ns")" 'BEGIN { if (c == "-") print "-"; else printf "%.1f", c / (t / 1e9) }'; }
per_k() { awk -v c="$(median "$1" "$2_$3")" -v n="$(median "$1" "$2_moves")" -v r="${2#m}" -v s="$secs" 'BEGIN { if (n == "-") n = r * s }
  BEGIN { if (c == "-") print "-"; else printf "%.0f", 1000 * c / n }'; }
# The shell's CPU above its own (alone) for the same motion: points of a core and
# the share of its own cost.
added() { # who window
  awk -v a="$(median alone "$2_shell_cpu")" -v w="$(median "$1" "$2_shell_cpu")" \
    'BEGIN { if (a == "-" || w == "-") print "-"; else printf "%+.2f (%+.1f %%)", w - a, (a > 0 ? 100 * (w - a) / a : 0) }'
}
row() { # title who-metric-function args...
  local title=$1 f=$2 who line
  shift 2
  line="| $title |"
  for who in $runs; do line="$line $($f "$who" "$@") |"; done
  echo "$line"
}
cell() { m "$1" "$2" "${3:-}"; }
frame_cell() { echo "$(m "$1" "m$2_frame_us") / $(m "$1" "m$2_frame_max_us")"; }
app_cell() { [ "$1" = alone ] || [ "$1" = extension ] && { echo; return; }; m "$1" "$2" "${3:-}"; }
app_per_s() { [ "$1" = alone ] || [ "$1" = extension ] && { echo; return; }; per_s "$@"; }
app_per_k() { [ "$1" = alone ] || [ "$1" = extension ] && { echo; return; }; per_k "$@"; }
not_alone() { [ "$1" = alone ] && { echo; return; }; added "$@"; }
# The extension's own time, in µs a second and as a share of the shell's own CPU
# (alone) for the same motion; and how often its handlers ran.
ext_time() { # who window
  [ "$1" = alone ] && { echo; return; }
  awk -v u="$(median "$1" "$2_ext_us")" -v a="$(median alone "$2_shell_cpu")" \
    'BEGIN { if (u == "-") print "-"; else if (a == "-" || a <= 0) printf "%d µs/s", u; else printf "%d µs/s (%.2f %%)", u, u / (a * 100) }'
}
ext_calls() { # who window
  [ "$1" = alone ] && { echo; return; }
  awk -v m="$(median "$1" "$2_ext_moved")" -v f="$(median "$1" "$2_ext_flushes")" -v t="$(median "$1" "$2_ns")" \
    -v c="$(median "$1" "$2_ext_call_us")" -v s="$(median "$1" "$2_ext_slow")" \
    'BEGIN { if (m == "-") print "-"; else printf "%.0f / %.0f; %s µs a call, %s over 100 µs", m / (t / 1e9), f / (t / 1e9), c, s }'
}

echo
header="| figure (median of $reps, windows of $secs s) |"
rule="| --- |"
for who in $runs; do header="$header $who |"; rule="$rule --- |"; done
echo "$header"
echo "$rule"
row "gnome-shell CPU, pointer still" cell rest_shell_cpu " %"
row "gnome-shell wake-ups a second, pointer still" per_s rest shell_cs
row "Kilopix CPU, pointer still" app_cell rest_app_cpu " %"
row "Kilopix wake-ups a second, pointer still" app_per_s rest app_cs
for rate in $rates; do
  row "moves a second reached ($rate asked)" cell "m${rate}_rate"
  row "gnome-shell CPU, $rate Hz" cell "m${rate}_shell_cpu" " %"
  row "gnome-shell CPU above alone, $rate Hz (points, share)" not_alone "m$rate"
  row "the extension's own time on the shell's main thread, $rate Hz (share of alone's CPU)" ext_time "m$rate"
  row "the extension's moves heard / batches sent a second; µs a call without the calls over 100 µs, and how many, $rate Hz" ext_calls "m$rate"
  row "gnome-shell context switches per 1,000 moves, $rate Hz" per_k "m$rate" shell_cs
  row "Kilopix CPU, $rate Hz" app_cell "m${rate}_app_cpu" " %"
  row "Kilopix wake-ups a second, $rate Hz" app_per_s "m$rate" app_cs
  row "Kilopix context switches per 1,000 moves, $rate Hz" app_per_k "m$rate" app_cs
  row "stage frames a second, $rate Hz" cell "m${rate}_fps"
  row "stage update, mean / longest (µs), $rate Hz" frame_cell "$rate"
  row "positions the shell reported, of the moves, $rate Hz" app_cell "m${rate}_reported" " %"
done
row "Kilopix's total, of the length of the shell's positions" app_cell exact " %"
row "Kilopix's total, of the length moved" app_cell of_moves " %"
