#!/usr/bin/env bash
# A first run in an empty directory writes the default file; the bar is a window of
# 181 x 15 pixels at the position the file gives, titled with the application title;
# a second run puts it where the file says.
# Usage: test_first_run_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

e2e_start
e2e_wait_file
e2e_expect_eq "first-run file" "$(printf '%s\r\n' 0.000000 1 0 0 200 200 0 25.000000 0 | od -c)" \
  "$(od -c "$E2E_DIR/pixtrack.ini")"
bar=$(e2e_window_by_title '^kilopix$') || e2e_fail "no window titled kilopix"
e2e_until "[ \"\$(e2e_map_state $bar)\" = IsViewable ]" || e2e_fail "the bar is not shown"
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x","y" "w"x"h}'; }
e2e_expect_eq "bar at the default position" "200,200 181x15" "$(geometry "$bar")"
e2e_stop
e2e_expect_eq "exit status" 0 "$E2E_STATUS"

e2e_write_settings 0.000000 1 0 0 321 123 0 25.000000 0
e2e_start
bar=$(e2e_window_by_title '^kilopix$') || e2e_fail "no window titled kilopix"
e2e_until "[ \"\$(e2e_map_state $bar)\" = IsViewable ]" || e2e_fail "the bar is not shown"
e2e_expect_eq "bar at the saved position" "321,123 181x15" "$(geometry "$bar")"
e2e_stop
e2e_expect_eq "position written back" "321 123" "$(e2e_line 5) $(e2e_line 6)"
