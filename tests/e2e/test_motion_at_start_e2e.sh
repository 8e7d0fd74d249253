#!/usr/bin/env bash
# Motion while the program starts: the bar comes up before the sampling's own X
# connections are opened, and the pointer moving all the while is counted in full,
# before the bar, while the connections open and after. xdotool moves it one pixel
# to the right at a time from before the start until long after the bar is mapped,
# so the total is where it ended less where the program first read it, which was
# no later than where the pointer was when the bar was mapped.
# Usage: test_motion_at_start_e2e.sh KILOPIX_BINARY MAP_POINTER_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

# Pixels, fastest refresh, the bar (181 x 15) at 100, 50, above the path.
e2e_write_settings 0.000000 0 0 0 100 50 0 25.000000 0
start_x=2
e2e_move "$start_x" 400

"$2" >"$E2E_DIR/map.txt" &
watch_pid=$!
e2e_until 5 grep -q ready "$E2E_DIR/map.txt" || e2e_fail "the map watch did not start"

# 1020 moves at least 2 ms apart: over 2 s, longer than the start takes and than
# the latest the connections open (a second after the start).
moves=1020
args=()
for ((i = 0; i < moves; i++)); do args+=(mousemove_relative -- 1 0 sleep 0.002); done
xdotool "${args[@]}" &
mover_pid=$!
sleep 0.05 # the pointer is under way before the program starts
e2e_start
mapped() { [ "$(wc -l <"$E2E_DIR/map.txt")" -ge 2 ]; }
e2e_until 10 mapped || { kill "$watch_pid"; e2e_fail "no window was mapped"; }
wait "$watch_pid"
wait "$mover_pid"
read -r map_x _ < <(sed -n 2p "$E2E_DIR/map.txt")
end_x=$(xdotool getmouselocation | sed -n 's/^x:\([0-9]*\) .*/\1/p')
e2e_expect_eq "pointer after the moves" "$((start_x + moves))" "$end_x"
after_map=$((end_x - map_x))
echo "the pointer was at x $map_x when the bar was mapped: $after_map px of the moves came after"
# At 2 ms a move, 600 of them take longer than the connections take to open.
[ "$after_map" -ge 600 ] || e2e_fail "the moves were mostly over when the bar was mapped (at x $map_x)"

sleep 0.5
e2e_stop TERM
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
total=$(e2e_line 1)
echo "total $total px; at least $after_map, at most $moves"
awk -v t="$total" -v lo="$after_map" -v hi="$moves" 'BEGIN { exit !(t == int(t) && t >= lo && t <= hi) }' ||
  e2e_fail "total $total px: not a whole number from $after_map to $moves"
