#!/usr/bin/env bash
# "Minimalizovat" in the real program: its information box sets the next start
# minimized only when the user presses OK. A SIGTERM while the box is open ends
# the program and leaves the next start a normal one.
# Usage: test_minimize_box_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

open_box() {
  e2e_open_menu
  xdotool key --delay 80 Down Down Down Down Return
  e2e_window_by_title '^pozor$' || e2e_fail "the information box did not open"
}

for ending in signal ok; do
  e2e_write_settings 0.000000 1 0 0 200 200 0 25.000000 0
  e2e_start
  e2e_wait_bar
  box=$(open_box)
  e2e_until 10 e2e_map_state_is "$box" IsViewable || e2e_fail "the box is not shown"
  if [ "$ending" = ok ]; then
    # No window manager gives it the focus; Return presses OK.
    xdotool windowfocus --sync "$box"
    xdotool key Return
    e2e_until 10 e2e_not e2e_map_state_is "$box" IsViewable || e2e_fail "OK did not close the box"
    expected=1
  else
    expected=0
  fi
  e2e_stop TERM
  e2e_expect_eq "exit status ($ending)" 0 "$E2E_STATUS"
  e2e_expect_eq "next start minimized after the box ends by $ending" "$expected" "$(e2e_line 7)"
done
