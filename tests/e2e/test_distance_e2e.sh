#!/usr/bin/env bash
# Pointer moves of known length give the exact total in the file after SIGTERM,
# counted in pixels and in centimetres (Xvfb is 1024 wide: 32 pixels a centimetre).
# Usage: test_distance_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

# run_case NAME UNIT START_TOTAL EXPECTED X0,Y0 X1,Y1 ...: parks the pointer at the
# first point, starts the program there, visits the other points one sample apart.
run_case() {
  local name=$1 unit=$2 start=$3 expected=$4; shift 4
  e2e_write_settings "$start" "$unit" 0 0 0 700 0 25.000000 0
  e2e_move "${1%,*}" "${1#*,}"; shift
  e2e_start
  e2e_window_by_title '^kilopix$' >/dev/null || e2e_fail "$name: the program did not start"
  sleep 0.3
  local p
  for p in "$@"; do e2e_move "${p%,*}" "${p#*,}"; done
  e2e_stop
  e2e_expect_eq "$name" "$expected" "$(e2e_line 1)"
}

# 5 + 500 + 400 pixels, each step measured straight.
run_case "pixels, three straight steps" 0 0.000000 905.000000 10,10 13,14 313,414 313,14
# Diagonal steps of (1, 1) count one pixel each.
run_case "pixels, diagonal unit steps" 0 7.000000 11.000000 100,100 101,101 102,102 103,103 104,104
# 500 px is 15.625 cm, 320 px is 10 cm, added to the 1.5 cm already counted.
run_case "centimetres" 1 1.500000 27.125000 100,100 400,500 400,180
