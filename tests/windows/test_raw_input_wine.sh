#!/usr/bin/env bash
# The sampling path Windows users run: raw mouse input wakes the sampling, and at
# rest only the slow poll runs. Wine delivers raw input only while the pointer is
# over a window of its own, so a window covers the screen, and the program is a
# test build that takes raw input under Wine too (it says so on standard error).
# A zigzag path, each move after the timer has gone back to its slow poll, is
# counted exactly only if each move wakes a sample.
# Usage: test_raw_input_wine.sh ZIP RAW_INPUT_EXE COVER_EXE
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"
[ -f "$2" ] && [ -f "$3" ] || e2e_fail "no test programs at $2 and $3"

# The test build beside the zip's DLLs, under the program's name (the harness ends
# kilopix.exe by name).
raw_dir="$E2E_DIR/../raw-input"
cp -r "$(dirname "$WIN_EXE")" "$raw_dir"
cp "$2" "$raw_dir/kilopix.exe"
WIN_EXE="$raw_dir/kilopix.exe"
cover_exe=$3
"$KILOPIX_WINE" "$cover_exe" >/dev/null 2>&1 &
cover_pid=$!
end_cover() {
  "$KILOPIX_WINE" taskkill.exe /im "$(basename "$cover_exe")" >/dev/null 2>&1 || true
  wait "$cover_pid" 2>/dev/null || true
  wine_cleanup
}
trap end_cover EXIT
wine_window '^kilopix test cover$' >/dev/null || e2e_fail "the covering window is not shown"

# start_case X,Y: the program started with the pointer resting there.
start_case() {
  e2e_write_settings 0.000000 0 0 0 200 200 0 25.000000 0
  e2e_move "${1%,*}" "${1#*,}"
  wine_rest
  wine_start
  e2e_wait_file
  e2e_until 30 grep -q 'sampling: raw input' "$E2E_DIR/../stderr.log" ||
    e2e_fail "the test build did not take raw input: $(cat "$E2E_DIR/../stderr.log")"
  # The bar comes after the start's own read of the pointer.
  wine_bar >/dev/null
  wine_rest
}
end_case() {
  wine_rest
  wine_close
  e2e_expect_eq "$1" "$2" "$(e2e_line 1)"
}

# Five times: a rest of 1.2 s (the sampling is down to its 500 ms poll), then there
# and back by (30, 40) within 50 ms. Each is counted only if the move wakes a sample
# at once: the poll alone sees none of them.
start_case 400,300
for i in 1 2 3 4 5; do
  sleep 1.2
  xdotool mousemove --sync 430 340
  sleep 0.05
  xdotool mousemove --sync 400 300
done
end_case "there and back after rests, each move woken" 500.000000

# 800 px along one line, in steps of 3, 297 and 500.
start_case 100,300
for p in 103,300 400,300 900,300; do e2e_move "${p%,*}" "${p#*,}"; done
end_case "a horizontal path" 800.000000
echo "ok: raw input paces the sampling under Wine, and every move is counted"
