#!/usr/bin/env bash
# Moves while another program grabs the pointer, as a window being dragged or a
# menu held open does: the raw motion still comes, so each move is sampled on its
# own. Moves there and back, each 5 px; sampled only now and then they would
# cancel out.
# Usage: test_grabbed_pointer_e2e.sh KILOPIX_BINARY WARP_WINDOW_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"
e2e_warp_window "$2" --grab

e2e_warp "300 300 0"
e2e_write_settings 0.000000 0 0 0 100 50 0 25.000000 0
e2e_start
e2e_wait_bar
sleep 1.5 # a resting sampler

args=()
for ((i = 0; i < 20; i++)); do
  if ((i % 2 == 0)); then args+=(mousemove_relative -- 3 4); else args+=(mousemove_relative -- -3 -4); fi
  args+=(sleep 0.05)
done
xdotool "${args[@]}"
sleep 0.5
e2e_expect_eq "pointer after the moves" "x:300 y:300" "$(xdotool getmouselocation | cut -d' ' -f1-2)"

e2e_stop TERM
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_expect_eq "total in pixels" "100.000000" "$(e2e_line 1)"
