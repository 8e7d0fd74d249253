#!/usr/bin/env bash
# Where RECORD reports the pointer's motion, fast moves (one every 2 ms, turning
# back every 120) are each counted, in two runs one after the other on one X
# server, which must outlive both: the second run records on a server the first
# one recorded on and left. A third run ends while the pointer moves.
# Usage: test_recorded_motion_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"
xdpyinfo -queryExtensions >"$E2E_DIR/extensions" 2>/dev/null || true
grep -q '^ *RECORD ' "$E2E_DIR/extensions" || e2e_fail "the X server has no RECORD"

script=$E2E_DIR/moves.xdo
# A pause at each turn: the server stamps XTest's moves when it gets to them, so on
# a loaded machine two of them can share a millisecond, where only the last is a
# sample; on a straight run that changes nothing, at a turn it would.
awk 'BEGIN { s = 1; for (i = 0; i < 1200; i++) { printf "mousemove_relative -- %d %d\nsleep 0.002\n", 3 * s, 4 * s; if ((i + 1) % 120 == 0) { s = -s; print "sleep 0.02" } } }' >"$script"

for run in 1 2; do
  e2e_write_settings 0.000000 0 0 0 0 0 0 25.000000 0
  xdotool mousemove 300 150
  e2e_start
  e2e_wait_bar
  xdotool "$script"
  sleep 0.3
  e2e_stop TERM
  e2e_expect_eq "exit status of run $run" 0 "$E2E_STATUS"
  e2e_expect_eq "total of run $run" "6000.000000" "$(e2e_line 1)"
done

# A run ended while the pointer moves: what was recorded since the last batch is
# in the save too.
e2e_write_settings 0.000000 0 0 0 0 0 0 25.000000 0
xdotool mousemove 300 150
e2e_start
e2e_wait_bar
args=()
for ((i = 0; i < 40; i++)); do args+=(mousemove_relative -- 3 4 sleep 0.002); done
xdotool "${args[@]}"
e2e_stop TERM
e2e_expect_eq "exit status of the run ended while moving" 0 "$E2E_STATUS"
e2e_expect_eq "total of the run ended while moving" "200.000000" "$(e2e_line 1)"
