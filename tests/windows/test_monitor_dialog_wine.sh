#!/usr/bin/env bash
# The monitor dialog under Wine: "Monitor" > "Jiný..." from the bar's menu with the
# keyboard, a typed calibration, OK; the value is line 8 of the file after the end.
# Usage: test_monitor_dialog_wine.sh ZIP
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"

wine_start
e2e_wait_file
e2e_expect_eq "line 8 at first run" "25.000000" "$(e2e_line 8)"
wine_bar >/dev/null
wine_open_menu
# Down reaches "Monitor", Right opens it on "14 \"", three more Downs reach "Jiný...".
xdotool key --delay 80 Down Right Down Down Down Return
dialog=$(wine_window '^Jiný monitor$') || e2e_fail "the monitor dialog did not open"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
# The field's text is selected on showing; Tab moves to OK and space presses it.
xdotool type --delay 60 "31.5"
xdotool key --delay 80 Tab space
e2e_until 10 e2e_not wine_shown_named '^Jiný monitor$' || e2e_fail "OK did not close the dialog"
wine_close
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_expect_eq "line 8 after OK with 31.5" "31.500000" "$(e2e_line 8)"
