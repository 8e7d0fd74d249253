#!/usr/bin/env bash
# Whole-program benchmark of Kilopix against a bare Xlib 1 ms poller, in a private
# Xvfb display: CPU with the pointer still and moving (~460 moves/s), the X server's
# CPU over the same windows, peak RSS, time to the first mapped window, and the
# accuracy of the total on scripted xdotool paths. Three repetitions, medians; the
# first window as the median of 15 starts, Kilopix and the minimal window in turn.
# Beside the CPU figures, counts that hardly depend on the machine's load: context
# switches (wakeups) per second at rest and per 1,000 moves, and, once, the
# instructions per 1,000 moves of one replayed motion sequence under callgrind.
#
# Usage: bench/run-idle-bench.sh
#   KILOPIX_BENCH_SECONDS   length of each CPU window (default 20)
#   KILOPIX_BENCH_REPS      repetitions (default 3)
#   KILOPIX_BENCH_STARTS    alternating starts for the first window (default 15)
#   KILOPIX_BENCH_BUILD_DIR build directory (default build-bench)
#   KILOPIX_BENCH_CALLGRIND 0 to leave out the callgrind counts (default 1)
#   KILOPIX_BENCH_PROFILE   a folder to keep the callgrind files in, for
#                           callgrind_annotate --inclusive=yes
# Run it on a quiet machine: other load shows up in every figure.
set -euo pipefail
[ $# -eq 0 ] || { echo "run-idle-bench.sh takes no arguments (got: $*)" >&2; exit 2; }

top="$(cd "$(dirname "$0")/.." && pwd)"
secs=${KILOPIX_BENCH_SECONDS:-20}
reps=${KILOPIX_BENCH_REPS:-3}
build=${KILOPIX_BENCH_BUILD_DIR:-$top/build-bench}

. "$top/scripts/lib/xvfb.sh"
"$top/scripts/deps.sh" test
"$top/scripts/deps.sh" bench
need_tool xdotool xdotool
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKILOPIX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel 2 --target kilopix reference_poller map_timer minimal_qt_window >/dev/null

kilopix="$build/app/kilopix"
reference="$build/bench/reference_poller"
maptimer="$build/bench/map_timer"
minimal="$build/bench/minimal_qt_window"

work="$(mktemp -d)"
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

# -noreset (xvfb_start): the server must not reset (and recentre the pointer) between clients.
xvfb_start 1024x768 "$work/xvfb.log"
xvfb_pid=$XVFB_PID
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

. "$top/bench/lib/cpu.sh"
. "$top/bench/lib/callgrind.sh"

# xdotool scripts: (dx, dy) steps, `per` in one direction before turning back, with
# a pause between moves and `turn` seconds more at each turn (0: none). Writes the
# script and prints the path length in pixels.
make_path() { # file moves per dx dy pause turn
  awk -v n="$2" -v per="$3" -v dx="$4" -v dy="$5" -v pause="$6" -v turn="${7:-0}" 'BEGIN {
    s = 1; len = 0
    for (i = 0; i < n; i++) {
      printf "mousemove_relative -- %d %d\nsleep %s\n", s * dx, s * dy, pause
      len += sqrt(dx * dx + dy * dy)
      if ((i + 1) % per == 0) {
        s = -s
        if (turn > 0) printf "sleep %s\n", turn
      }
    }
    printf "%d\n", len > "/dev/stderr"
  }' >"$1" 2>"$1.len"
  cat "$1.len"
}
start_x=300 start_y=150
home() { xdotool mousemove "$start_x" "$start_y"; sleep 0.3; }

# Runs a script and prints the moves per second it reached.
move() { # script moves
  local t0 t1
  t0=$(now_ns); xdotool "$1"; t1=$(now_ns)
  awk -v n="$2" -v t="$((t1 - t0))" 'BEGIN { printf "%.0f", n / (t / 1e9) }'
}

# Settings for a run in pixels, fastest refresh, the window at 0, 0 and out of the path.
fresh_settings() { printf '0.000000\n0\n0\n0\n0\n0\n0\n25.000000\n0\n' >"$1/pixtrack.ini"; }

start_program() { # name -> sets app_pid, first_ms
  local dir="$work/$1" out="$work/$1.map"
  mkdir -p "$dir"; fresh_settings "$dir"; rm -f "$out"
  local prog=$reference
  case $1 in kilopix) prog=$kilopix ;; minimal) prog=$minimal ;; esac
  (cd "$dir" && "$maptimer" "$out" "$prog" >"$work/$1.stdout" 2>"$work/$1.stderr")
  read -r app_pid first_ms <"$out"
}

# The total of the program that ran last, in pixels, after it was asked to end.
stop_program() { # name
  kill -TERM "$app_pid"
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && { kill -KILL "$app_pid"; echo "$1 did not end on SIGTERM" >&2; }
  app_pid=""
  if [ "$1" = kilopix ]; then
    head -n 1 "$work/kilopix/pixtrack.ini" | tr -d '\r' | awk '{printf "%.0f", $1}'
  else
    tr -d '\n' <"$work/$1.stdout"
  fi
}

# CPU % of one core of the program and of the X server over a window in which
# `action` runs (or `secs` of stillness), and the program's context switches.
measure() { # action...
  local a0 x0 t0 s0 a1 x1 t1 s1
  a0=$(cpu_ns "$app_pid"); x0=$(cpu_ns "$xvfb_pid"); s0=$(ctx_switches "$app_pid"); t0=$(now_ns)
  "$@"
  a1=$(cpu_ns "$app_pid"); x1=$(cpu_ns "$xvfb_pid"); s1=$(ctx_switches "$app_pid"); t1=$(now_ns)
  awk -v a=$((a1 - a0)) -v x=$((x1 - x0)) -v t=$((t1 - t0)) -v s=$((s1 - s0)) \
    'BEGIN { printf "%.3f %.3f %d %.3f\n", 100 * a / t, 100 * x / t, s, t / 1e9 }'
}
still() { sleep "$secs"; }
moving() { move "$work/cpu.xdo" "$moves_cpu" >"$work/rate"; }

moves_cpu=$((secs * 460))
make_path "$work/cpu.xdo" "$moves_cpu" 120 3 4 0.002 >/dev/null
# Collinear: a 20 ms rest at each of the 33 turns, so the figure measures straight
# runs; the turn itself is the alternating case, measured on its own below.
len_col460=$(make_path "$work/col460.xdo" 4000 120 3 4 0.002 0.02)
len_alt460=$(make_path "$work/alt460.xdo" 4000 1 3 4 0.002)
len_alt860=$(make_path "$work/alt860.xdo" 4000 1 3 4 0.001)

results="$work/results"
: >"$results"
echo "Benchmark: $reps repetitions, CPU windows of $secs s, display $DISPLAY ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"

for rep in $(seq "$reps"); do
  for prog in kilopix reference; do
    home
    start_program "$prog"
    echo "$rep $prog first_ms $first_ms" >>"$results"
    sleep 2 # start-up settles
    read -r c x s t < <(measure still)
    echo "$rep $prog idle_cpu $c" >>"$results"
    echo "$rep $prog idle_xcpu $x" >>"$results"
    echo "$rep $prog idle_ctx_per_s $(awk -v s="$s" -v t="$t" 'BEGIN { printf "%.1f", s / t }')" >>"$results"
    read -r c x s t < <(measure moving)
    echo "$rep $prog move_cpu $c" >>"$results"
    echo "$rep $prog move_xcpu $x" >>"$results"
    echo "$rep $prog move_ctx_per_1k $(awk -v s="$s" -v n="$moves_cpu" 'BEGIN { printf "%.0f", 1000 * s / n }')" >>"$results"
    echo "$rep $prog move_rate $(cat "$work/rate")" >>"$results"
    echo "$rep $prog peak_rss_kb $(peak_rss_kb "$app_pid")" >>"$results"
    stop_program "$prog" >/dev/null

    for path in col460 alt460 alt860; do
      home
      start_program "$prog"
      sleep 1
      rate=$(move "$work/$path.xdo" 4000)
      sleep 0.5
      total=$(stop_program "$prog")
      eval "len=\$len_$path"
      echo "$rep $prog ${path}_rate $rate" >>"$results"
      echo "$rep $prog ${path}_acc $(awk -v t="$total" -v l="$len" 'BEGIN { printf "%.2f", 100 * t / l }')" >>"$results"
    done
  done
  start_program minimal
  sleep 1
  echo "$rep minimal peak_rss_kb $(peak_rss_kb "$app_pid")" >>"$results"
  echo "$rep minimal first_ms $first_ms" >>"$results"
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
  echo "repetition $rep of $reps done" >&2
done

# Time to the first mapped window: alternating starts of Kilopix and the minimal
# window, so that a change in the machine's load falls on both alike; a median of
# many, since one start on a shared machine can be off by half.
starts=${KILOPIX_BENCH_STARTS:-15}
for i in $(seq "$starts"); do
  for prog in kilopix minimal; do
    start_program "$prog"
    echo "$i $prog start_ms $first_ms" >>"$results"
    if [ "$prog" = kilopix ]; then
      stop_program kilopix >/dev/null
    else
      kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
    fi
  done
done
echo "$starts alternating starts done" >&2

# Instructions per 1,000 moves of one replayed sequence under callgrind (slower
# than the CPU paths, 5 ms between moves, so that the program keeps up with the
# moves although valgrind runs it tens of times slower), and the total it counted.
moves_cg=2000
len_cg=$(make_path "$work/cg.xdo" "$moves_cg" 120 3 4 0.005)
if [ "${KILOPIX_BENCH_CALLGRIND:-1}" != 0 ]; then
  need_tool valgrind valgrind
  for prog in kilopix reference; do
    title=reference_poller prog_bin=$reference
    [ "$prog" = kilopix ] && title=Kilopix prog_bin=$kilopix
    home
    mkdir -p "$work/cg-$prog"; fresh_settings "$work/cg-$prog"
    ir=$(callgrind_moves "$title" "$prog_bin" "$work/cg-$prog" "$work/cg.xdo" "$work/$prog.callgrind")
    echo "1 $prog move_ir_per_1k $((ir * 1000 / moves_cg))" >>"$results"
    if [ "$prog" = kilopix ]; then
      total=$(head -n 1 "$work/cg-$prog/pixtrack.ini" | tr -d '\r' | awk '{printf "%.0f", $1}')
    else
      total=$(tr -d '\n' <"$work/$prog.callgrind.stdout")
    fi
    echo "1 $prog cg_acc $(awk -v t="$total" -v l="$len_cg" 'BEGIN { printf "%.2f", 100 * t / l }')" >>"$results"
    if [ -n "${KILOPIX_BENCH_PROFILE:-}" ]; then
      mkdir -p "$KILOPIX_BENCH_PROFILE"
      cp "$work/$prog.callgrind" "$KILOPIX_BENCH_PROFILE/$prog.callgrind"
    fi
  done
  echo "callgrind counts done" >&2
fi

median() { # prog metric
  awk -v p="$1" -v m="$2" '$2 == p && $3 == m { print $4 }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }

row() { # label metric unit [goal] [baseline program]
  local k r
  k=$(median kilopix "$2"); r=$(median "${5:-reference}" "$2")
  printf '| %s | %s%s | %s%s | %s | %s |\n' "$1" "$k" "$3" "$r" "$3" "$(ratio "$k" "$r")" "${4:-}"
}

# One table with the goals, to paste into the documentation as it is.
echo
echo "| figure (median of $reps) | Kilopix | bare Xlib poller | ratio | goal |"
echo "| --- | --- | --- | --- | --- |"
row "CPU, pointer still ($secs s)" idle_cpu " %" "Kilopix ≤ 0.05 %"
row "context switches per second, pointer still" idle_ctx_per_s ""
row "X server CPU, pointer still" idle_xcpu " %"
row "CPU, pointer moving at ~460 moves/s ($secs s)" move_cpu " %" "≤ 0.6"
row "X server CPU, pointer moving" move_xcpu " %"
row "context switches per 1,000 moves" move_ctx_per_1k "" "below 1"
row "instructions per 1,000 moves (callgrind, $moves_cg moves at 200/s)" move_ir_per_1k ""
row "total under callgrind" cg_acc " %" "100 %"
row "moves per second reached" move_rate "/s"
row "accuracy, collinear at ~460/s" col460_acc " %" "100 %"
row "accuracy, alternating at ~460/s" alt460_acc " %"
row "accuracy, alternating at ~860/s" alt860_acc " %"
echo
echo "| figure (median) | Kilopix | minimal Qt Widgets window | ratio | goal |"
echo "| --- | --- | --- | --- | --- |"
row "peak RSS" peak_rss_kb " kB" "≤ 1.1" minimal
row "time to the first mapped window ($starts alternating starts)" start_ms " ms" "≤ 1.0" minimal
echo
echo "Bare Xlib poller: peak RSS $(median reference peak_rss_kb) kB, first window $(median reference first_ms) ms"
echo "Path rates reached (Kilopix runs): collinear $(median kilopix col460_rate)/s, alternating $(median kilopix alt460_rate)/s and $(median kilopix alt860_rate)/s"
echo "Path lengths: collinear $len_col460 px, alternating $len_alt460 px (4000 moves each), callgrind $len_cg px"
if [ -n "${KILOPIX_BENCH_RAW:-}" ]; then cp "$results" "$KILOPIX_BENCH_RAW"; fi
