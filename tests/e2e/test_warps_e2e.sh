#!/usr/bin/env bash
# Pointer warps over another program's window, which selects pointer motion and
# covers the whole screen, so the root window sees no motion and no raw motion comes
# either. Each warp is a sample of its own, as a sampler reading the pointer every
# millisecond would count it: several warps between two slow polls are not merged
# into their net displacement.
# Usage: test_warps_e2e.sh KILOPIX_BINARY WARP_WINDOW_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"
e2e_warp_window "$2"

rest() { sleep 1.5; } # the slow poll of a resting sampler, and then some

# run_total NAME EXPECTED START_X START_Y COMMAND...: a run of the program in pixels
# from a zero total with the pointer at START, COMMAND while it runs, the total after
# SIGTERM.
run_total() {
  local name=$1 expected=$2
  e2e_warp "$3 $4 0"
  e2e_write_settings 0.000000 0 0 0 100 50 0 25.000000 0
  e2e_start
  e2e_wait_bar
  rest
  "${@:5}"
  rest
  e2e_stop TERM
  e2e_expect_eq "exit status after $name" 0 "$E2E_STATUS"
  e2e_expect_eq "total in pixels after $name" "$expected.000000" "$(e2e_line 1)"
}

# 277 + 300 + 500 px; merged into one step they would be 277.
run_total "three warps 20 ms apart" 1077 300 207 e2e_warp "500 400 20 500 700 20 100 400 20"
# There and back; merged they would be 0.
run_total "a warp there and back" 1600 100 400 e2e_warp "900 400 20 100 400 20"
# xdotool's absolute moves warp the pointer too: 300 + 300 + 500 px, net 100.
run_total "xdotool absolute moves" 1100 100 400 \
  xdotool mousemove 400 400 sleep 0.02 mousemove 400 700 sleep 0.02 mousemove 100 300
