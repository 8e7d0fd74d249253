#!/usr/bin/env bash
# A minimized run under a Czech locale: the bar goes away at the first display tick,
# and the taskbar entry's title follows the readout with a decimal comma while the
# file keeps full stops.
# Usage: test_minimized_run_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"
# The list is read whole: grep -q stopping early would fail the pipe under pipefail.
locales=$(locale -a 2>/dev/null)
grep -qi '^cs_CZ\.utf-\?8$' <<<"$locales" || e2e_fail "the cs_CZ.UTF-8 locale is missing (scripts/deps.sh test)"

# 12.5 cm, fastest refresh, minimized.
e2e_write_settings 12.500000 1 0 0 200 200 1 25.000000 0
e2e_move 100 100
e2e_start -u LC_ALL -u LC_NUMERIC LANG=cs_CZ.UTF-8
entry=$(e2e_window_by_title '^12,5$') || e2e_fail "no taskbar entry titled 12,5"
bar=$(e2e_window_by_title '^kilopix$') || e2e_fail "no bar window"
e2e_until 10 e2e_not e2e_map_state_is "$bar" IsViewable || e2e_fail "the bar is still shown"
e2e_expect_eq "WM_NAME of the entry" '"12,5"' "$(xprop -id "$entry" WM_NAME | sed 's/.*= //')"

e2e_move 100 140 # 40 px: 1.25 cm
e2e_until 10 e2e_title_is "$entry" 13,75 || e2e_fail "title is '$(e2e_title "$entry")', not 13,75"
echo "ok: the title follows the readout"
e2e_stop
e2e_expect_eq "total in the file" "13.750000" "$(e2e_line 1)"
e2e_expect_eq "next run minimized too" "1" "$(e2e_line 7)"
