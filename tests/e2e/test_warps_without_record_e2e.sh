#!/usr/bin/env bash
# Without the RECORD extension the program runs as before: warps over another
# program's window that covers the screen are caught by the slow poll of a resting
# sampler, each one counted in full when they come one per poll.
# Usage: test_warps_without_record_e2e.sh KILOPIX_BINARY WARP_WINDOW_BINARY
source "$(dirname "$0")/harness.sh"
E2E_XVFB_ARGS="-extension RECORD" e2e_setup "$1"
if grep -q '^ *RECORD ' <<<"$(xdpyinfo -queryExtensions)"; then e2e_fail "the X server still has RECORD"; fi
e2e_warp_window "$2"

rest() { sleep 1.5; } # longer than the slow poll of a resting sampler
e2e_warp "100 400 0"
e2e_write_settings 0.000000 0 0 0 100 50 0 25.000000 0
e2e_start
e2e_wait_bar
rest
e2e_warp "900 400 0"
rest
e2e_warp "100 400 0"
rest
e2e_stop TERM
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_expect_eq "total in pixels" "1600.000000" "$(e2e_line 1)"
