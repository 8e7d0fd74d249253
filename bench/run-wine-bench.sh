#!/usr/bin/env bash
# Kilopix's raw-input path under Wine, in a private Xvfb display and Wine prefix:
# the test build that takes raw input under Wine too (kilopix_raw_input.exe, as
# the Wine test of raw input runs it), with a window of Wine's own over the whole
# screen (kilopix_cover_window.exe) so that Wine delivers raw input. XTest moves
# the pointer (bench/xtest_mover.c) at 125 and at 1000 moves a second in straight
# runs; for each, and with the pointer still, it prints the program's context
# switches a second (voluntary and not, summed over its threads, from
# /proc/PID/task/*/status), its CPU (of one core, from schedstat) and the Wine
# server's, and the total the program saved against the path's length.
# These are Wine's figures: Windows itself is not measured by this.
#
# Usage: bench/run-wine-bench.sh [BUILD]
#   BUILD: the cross build of scripts/windows-test.sh (its kilopix folder, with
#          the zip, kilopix_raw_input.exe and kilopix_cover_window.exe);
#          default build-windows/kilopix
#   KILOPIX_BENCH_SECONDS  length of each window (default 10)
#   KILOPIX_BENCH_RATES    move rates (default "125 1000")
# Run it on a quiet machine, and with taskset where cores are shared.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build=$(readlink -f "${1:-$top/build-windows/kilopix}")
secs=${KILOPIX_BENCH_SECONDS:-10}
rates=${KILOPIX_BENCH_RATES:-125 1000}

. "$top/scripts/lib/xvfb.sh"
. "$top/bench/lib/cpu.sh"
need_tool xdotool xdotool
zip=$(ls "$build"/kilopix-*-windows-x64.zip 2>/dev/null | head -n 1)
raw=$(find "$build" -maxdepth 3 -name kilopix_raw_input.exe | head -n 1)
cover=$(find "$build" -maxdepth 3 -name kilopix_cover_window.exe | head -n 1)
[ -f "$zip" ] && [ -f "$raw" ] && [ -f "$cover" ] ||
  { echo "run-wine-bench.sh: no zip, kilopix_raw_input.exe or kilopix_cover_window.exe in $build" >&2; exit 1; }

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY
PATH="$PATH:/usr/lib/wine"
wine=$(command -v wine64 || command -v wine)
wineserver=$(command -v wineserver)
app_pid=
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  "$wineserver" -k >/dev/null 2>&1 || true
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

gcc -O2 -o "$work/mover" "$top/bench/xtest_mover.c" -lX11 -lXtst
mkdir "$work/unpacked" "$work/run"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
exe=$(find "$work/unpacked" -maxdepth 2 -name kilopix.exe | head -n 1)
cp "$raw" "$(dirname "$exe")/kilopix.exe" # the raw-input build beside the zip's DLLs

xvfb_start 1024x768
"$wine" wineboot.exe --init >/dev/null 2>&1
"$wineserver" -w
"$wineserver" -p
"$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1
# This prefix's server: the one started with its WINEPREFIX.
server_pid=
for p in $(pgrep -f wineserver); do
  tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && server_pid=$p
done
[ -n "$server_pid" ] || { echo "run-wine-bench.sh: no Wine server for $WINEPREFIX" >&2; exit 1; }
"$wine" "$cover" >/dev/null 2>&1 &
for _ in $(seq 100); do xdotool search --onlyvisible --name '^kilopix test cover$' >/dev/null 2>&1 && break; sleep 0.1; done

echo "== Wine $("$wine" --version), Xvfb, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
# What the program's threads and the Wine server did over one window of $secs s:
# switches a second (voluntary, nonvoluntary) and CPU of one core.
switches_of() {
  awk '/^voluntary_ctxt_switches:/ {v += $2} /^nonvoluntary_ctxt_switches:/ {n += $2} END {print v + 0, n + 0}' \
    /proc/"$1"/task/*/status 2>/dev/null
}
move() { "$work/mover" "$@" >"$work/mover.txt"; }
main_switches() {
  awk '/^voluntary_ctxt_switches:/ {v = $2} /^nonvoluntary_ctxt_switches:/ {n = $2} END {print v + 0, n + 0}' \
    /proc/"$1"/task/"$1"/status
}
window() { # NAME COMMAND...: measures while COMMAND runs
  local name=$1 c0 s0 v0 n0 m0 f0 t0 c1 s1 v1 n1 m1 f1 t1
  shift
  c0=$(cpu_ns "$app_pid"); s0=$(cpu_ns "$server_pid"); read -r v0 n0 < <(switches_of "$app_pid")
  read -r m0 f0 < <(main_switches "$app_pid"); t0=$(now_ns)
  "$@"
  c1=$(cpu_ns "$app_pid"); s1=$(cpu_ns "$server_pid"); read -r v1 n1 < <(switches_of "$app_pid")
  read -r m1 f1 < <(main_switches "$app_pid"); t1=$(now_ns)
  awk -v name="$name" -v dt=$((t1 - t0)) -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v v=$((v1 - v0)) -v n=$((n1 - n0)) \
    -v m=$((m1 - m0)) -v f=$((f1 - f0)) -v threads="$(ls /proc/"$app_pid"/task | wc -l)" 'BEGIN {
      printf "%s: kilopix.exe %.1f switches/s (%.1f voluntary, %.1f nonvoluntary; %d threads; main thread %.1f voluntary, %.1f nonvoluntary), CPU %.3f %%; wineserver CPU %.3f %%\n",
        name, (v + n) / dt * 1e9, v / dt * 1e9, n / dt * 1e9, threads, m / dt * 1e9, f / dt * 1e9, c / dt * 100, s / dt * 100 }'
}

for hz in $rates; do
  # Pixels, the bar at 200, 200; the pointer rests where the path begins.
  printf '%s\r\n' 0.000000 0 0 0 200 200 0 25.000000 0 > "$work/run/pixtrack.ini"
  xdotool mousemove 300 200
  (cd "$work/run" && exec "$wine" "$exe") >"$work/stdout.log" 2>"$work/stderr.log" &
  app_pid=$!
  for _ in $(seq 300); do grep -q 'sampling: raw input' "$work/stderr.log" 2>/dev/null && break; sleep 0.1; done
  grep -q 'sampling: raw input' "$work/stderr.log" || { echo "run-wine-bench.sh: the program took no raw input" >&2; cat "$work/stderr.log" >&2; exit 1; }
  sleep 3 # its start is over
  window "rest ($secs s)" sleep "$secs"
  window "moving at $hz/s ($secs s)" move "$hz" "$secs" 100 # runs of 400 px down, within the screen
  echo "  mover: $(cat "$work/mover.txt")"
  sleep 1
  "$wine" taskkill.exe /im kilopix.exe >/dev/null 2>&1
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  app_pid=
  total=$(sed -n 1p "$work/run/pixtrack.ini" | tr -d '\r')
  echo "  total: kilopix ${total%%.*} px, the path $(awk '{print $4}' "$work/mover.txt") px"
done
