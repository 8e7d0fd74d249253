#!/usr/bin/env bash
# The portable program under Wine: a first run in an empty folder writes the nine
# default lines with CR LF; the bar shows at the file's position; a right click on
# it opens the Czech menu, whose "Konec" ends the program with exit status 0 and
# saves the way to the bar.
# Usage: test_first_run_wine.sh ZIP
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"

e2e_move 500 600
wine_rest
wine_start
e2e_wait_file
e2e_expect_eq "first-run file" "$(printf '%s\r\n' 0.000000 1 0 0 200 200 0 25.000000 0 | od -c)" \
  "$(od -c "$E2E_DIR/pixtrack.ini")"
bar=$(wine_bar)
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x","y" "w"x"h}'; }
e2e_expect_eq "bar at the default position" "200,200 181x15" "$(geometry "$bar")"

# From (500,600) to the bar's background at (320,207), one jump: 180, 393 is 432
# whole pixels, 13.5 cm at 32 px/cm (25 px/cm at 800 px wide, on a 1024 px screen).
wine_quit_from_menu
e2e_expect_eq "exit status after Konec" 0 "$E2E_STATUS"
e2e_expect_eq "total after Konec" "13.500000" "$(e2e_line 1)"
e2e_expect_eq "CR LF lines after Konec" 9 "$(grep -c $'\r$' "$E2E_DIR/pixtrack.ini")"
