#!/usr/bin/env bash
# Every way of ending saves the total: SIGTERM, SIGINT, SIGHUP, the command "Konec"
# from the menu, and the X server going away under the program.
# Usage: test_ending_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

# Starts in pixels with the pointer parked, then moves it 500 px.
start_and_move() {
  e2e_write_settings 1000.000000 0 0 0 200 200 0 25.000000 0
  e2e_move 500 600
  e2e_start
  e2e_window_by_title '^kilopix$' >/dev/null || e2e_fail "the program did not start"
  sleep 0.3
  e2e_move 800 200
}

for sig in TERM INT HUP; do
  start_and_move
  e2e_stop "$sig"
  e2e_expect_eq "exit status after SIG$sig" 0 "$E2E_STATUS"
  e2e_expect_eq "total after SIG$sig" "1500.000000" "$(e2e_line 1)"
done

# "Konec" is the last item: right click on the bar's background (between the two
# labels), Up wraps to the last item, Return runs it.
start_and_move
e2e_move 320 207 # 200 + 120, 200 + 7
xdotool click 3
sleep 0.3
xdotool key --delay 80 Up Return
e2e_until 10 e2e_ended || e2e_fail "Konec did not end the program"
wait "$E2E_PID" && status=0 || status=$?
E2E_PID=
e2e_expect_eq "exit status after Konec" 0 "$status"
# 500 + the way to the bar: (800,200) -> (320,207) is 480 px.
e2e_expect_eq "total after Konec" "1980.000000" "$(e2e_line 1)"

# The X server ends with the session: the toolkit exits on the broken connection,
# the save still happens.
start_and_move
xvfb_stop
e2e_until 10 e2e_ended || e2e_fail "the program outlived its display"
wait "$E2E_PID" || true
E2E_PID=
e2e_expect_eq "total after the display went away" "1500.000000" "$(e2e_line 1)"
