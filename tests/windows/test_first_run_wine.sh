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

# From (500,600) to the bar's background at (320,207): 180, 393 -> 432.26 px, at
# 25 px/cm on an 800 px screen, i.e. 32 px/cm on this 1024 px one.
wine_quit_from_menu
e2e_expect_eq "exit status after Konec" 0 "$E2E_STATUS"
total=$(e2e_line 1)
awk -v t="$total" 'BEGIN { exit !(t > 13.50 && t < 13.52) }' || e2e_fail "total after Konec is $total cm, not 432.26/32 = 13.508"
echo "ok: total after Konec = $total cm"
e2e_expect_eq "lines after Konec" 9 "$(grep -c $'\r$' "$E2E_DIR/pixtrack.ini")"
