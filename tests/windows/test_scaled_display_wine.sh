#!/usr/bin/env bash
# Scaled displays under Wine: with the prefix's DPI at 144 (150 %) and 120 (125 %),
# a known path is counted exactly in device pixels (the cursor is read from the
# system, not through Qt's rounded logical positions), and the calibration's screen
# width is the device width (this display is 1024 px wide: 640 px are 20 cm).
# Usage: test_scaled_display_wine.sh ZIP
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"

desktop_key='HKCU\Control Panel\Desktop'
set_dpi() {
  "$KILOPIX_WINE" reg.exe add "$desktop_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    e2e_fail "cannot set the prefix's DPI to $1"
}
# The next tests run at 96 DPI again.
restore_dpi() {
  "$KILOPIX_WINE" reg.exe delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
  wine_cleanup
}
trap restore_dpi EXIT

# run_case NAME DPI UNIT EXPECTED X0,Y0 DX,DY*COUNT...: parks the pointer at the first
# point, starts the program there, then makes COUNT moves of (DX, DY) for each pair.
run_case() {
  local name=$1 dpi=$2 unit=$3 expected=$4; shift 4
  set_dpi "$dpi"
  e2e_write_settings 0.000000 "$unit" 0 0 200 200 0 25.000000 0
  local x=${1%,*} y=${1#*,}; shift
  e2e_move "$x" "$y"
  wine_rest
  wine_start
  wine_window '^kilopix$' >/dev/null || e2e_fail "$name: no window"
  wine_rest
  local step dx dy count i
  for step in "$@"; do
    count=${step#*\*}; step=${step%\**}; dx=${step%,*}; dy=${step#*,}
    for ((i = 0; i < count; i++)); do
      x=$((x + dx)); y=$((y + dy))
      e2e_move "$x" "$y"
    done
  done
  wine_rest
  wine_close
  e2e_expect_eq "$name" "$expected" "$(e2e_line 1)"
}

# 10 x (30, 40) and 15 x (-20, 0): 500 + 300 px, steps that do not divide by the
# scale factor.
run_case "150 %, pixels" 144 0 800.000000 100,300 30,40*10 -20,0*15
run_case "125 %, pixels" 120 0 800.000000 100,300 30,40*10 -20,0*15
run_case "150 %, centimetres" 144 1 20.000000 100,400 32,0*20
