#!/usr/bin/env bash
# Collinear pointer paths give exact totals under Wine, in pixels and in
# centimetres (this 1024 px wide display has 32 px per centimetre at the default
# calibration). Other paths may lose steps there: outside its own windows Wine
# answers GetCursorPos from a cache up to 100 ms old. The program is closed with
# WM_CLOSE (taskkill, as when its taskbar entry is closed) and saves; the end of
# the session is test_session_end_wine.sh.
# Usage: test_distance_wine.sh ZIP
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"

# run_case NAME UNIT START_TOTAL EXPECTED X0,Y0 X1,Y1 ...: parks the pointer at the
# first point, starts the program there, visits the other points in order.
run_case() {
  local name=$1 unit=$2 start=$3 expected=$4; shift 4
  e2e_write_settings "$start" "$unit" 0 0 0 700 0 25.000000 0
  e2e_move "${1%,*}" "${1#*,}"; shift
  wine_rest
  wine_start
  wine_bar >/dev/null
  wine_rest
  local p
  for p in "$@"; do e2e_move "${p%,*}" "${p#*,}"; done
  wine_rest
  wine_close
  e2e_expect_eq "$name: exit status" 0 "$E2E_STATUS"
  e2e_expect_eq "$name" "$expected" "$(e2e_line 1)"
}

# 800 px along one line, in steps of 3, 297 and 500.
run_case "pixels, a horizontal path" 0 0.000000 800.000000 100,300 103,300 400,300 900,300
# (3, 4) steps are 5 px each: 10 steps and one of 100, 200 px in all.
run_case "pixels, a sloped path" 0 7.000000 207.000000 100,100 103,104 106,108 109,112 112,116 115,120 \
  118,124 121,128 124,132 127,136 130,140 220,260
# 640 px is 20 cm, added to the 1.5 cm already counted.
run_case "centimetres" 1 1.500000 21.500000 100,400 420,400 740,400
