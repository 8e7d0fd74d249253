#!/usr/bin/env bash
# The monitor dialog in the real program: right click on the bar, "Monitor" >
# "Jiný..." with the keyboard, type a calibration, OK, end the program; the value
# is line 8 of the settings file. Then the same under a Czech locale with OK on the
# value as shown.
# Usage: test_monitor_dialog_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

e2e_start
e2e_wait_file
e2e_expect_eq "line 8 at first run" "25.000000" "$(e2e_line 8)"
e2e_wait_bar

# open_dialog: right click on the bar at 200, 200 (181 x 15; x + 120 is background
# between the two labels), "Monitor" > "Jiný..." with the keyboard; sets $dialog
# and gives it the focus.
open_dialog() {
  e2e_open_menu
  # The menu opens with nothing selected; Down reaches "Monitor", Right opens it on
  # "14 \"", three more Downs reach "Jiný...".
  xdotool key --delay 80 Down Right Down Down Down Return
  dialog=$(e2e_window_by_title '^Jiný monitor$') || e2e_fail "the monitor dialog did not open"
  e2e_until 10 e2e_map_state_is "$dialog" IsViewable || e2e_fail "the monitor dialog is not shown"
  # No window manager gives it the focus; the field's text is selected on showing.
  xdotool windowfocus --sync "$dialog"
}
# Enter does nothing in this dialog; Tab moves to OK and space presses it.
press_ok() {
  xdotool key --delay 80 Tab space
  e2e_until 10 e2e_not e2e_map_state_is "$dialog" IsViewable || e2e_fail "OK did not close the dialog"
}

open_dialog
xdotool type --delay 40 "31.5"
press_ok
e2e_stop TERM
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_expect_eq "line 8 after OK with 31.5" "31.500000" "$(e2e_line 8)"

# Under a Czech locale the dialog shows 28,5 for 28.5; OK with it unchanged keeps
# 28.5 (the comma is a decimal point there, not the end of the number).
e2e_write_settings 0.000000 1 0 0 200 200 0 28.500000 0
e2e_start LC_ALL=cs_CZ.UTF-8
e2e_wait_bar
open_dialog
press_ok
e2e_stop TERM
e2e_expect_eq "exit status under cs_CZ" 0 "$E2E_STATUS"
e2e_expect_eq "line 8 after OK unchanged under cs_CZ" "28.500000" "$(e2e_line 8)"
