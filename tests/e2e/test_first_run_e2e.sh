#!/usr/bin/env bash
# A first run in an empty directory writes the default file; the bar is a window of
# 181 x 15 pixels at the position the file gives, titled with the application title;
# a right click opens the menu at the pointer only on the bar's background, not on
# its labels; a second run puts the bar where the file says.
# Usage: test_first_run_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

e2e_start
e2e_wait_file
e2e_expect_eq "first-run file" "$(printf '%s\r\n' 0.000000 1 0 0 200 200 0 25.000000 0 | od -c)" \
  "$(od -c "$E2E_DIR/pixtrack.ini")"
bar=$(e2e_window_by_title '^kilopix$') || e2e_fail "no window titled kilopix"
e2e_until 10 e2e_map_state_is "$bar" IsViewable || e2e_fail "the bar is not shown"
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x","y" "w"x"h}'; }
e2e_expect_eq "bar at the default position" "200,200 181x15" "$(geometry "$bar")"

# Shown windows of the program other than the bar.
popups() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$w" = "$bar" ] && continue
    xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $E2E_PID\$" && echo "$w"
  done
  return 0
}
menu_open() { [ -n "$(popups)" ]; }
e2e_move 210 207 # on Label1
xdotool click 3
e2e_move 350 207 # on Label2
xdotool click 3
sleep 0.3
e2e_expect_eq "windows opened by clicks on the labels" "" "$(popups)"
e2e_move 320 207 # background between the labels
xdotool click 3
e2e_until 10 menu_open || e2e_fail "a right click on the background opened no menu"
e2e_expect_eq "menu at the last sample" "320,207" "$(geometry "$(popups | head -n1)" | cut -d' ' -f1)"
xdotool key Escape
e2e_stop
e2e_expect_eq "exit status" 0 "$E2E_STATUS"

e2e_write_settings 0.000000 1 0 0 321 123 0 25.000000 0
e2e_start
bar=$(e2e_window_by_title '^kilopix$') || e2e_fail "no window titled kilopix"
e2e_until 10 e2e_map_state_is "$bar" IsViewable || e2e_fail "the bar is not shown"
e2e_expect_eq "bar at the saved position" "321,123 181x15" "$(geometry "$bar")"
e2e_stop
e2e_expect_eq "position written back" "321 123" "$(e2e_line 5) $(e2e_line 6)"
