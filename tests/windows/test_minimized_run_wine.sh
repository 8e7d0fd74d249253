#!/usr/bin/env bash
# A minimized run under Wine: no bar, and the title of the program's window (its
# taskbar entry on Windows) follows the readout, with the decimal comma of a Czech
# system, while the file keeps full stops.
# Usage: test_minimized_run_wine.sh ZIP
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"
# Wine takes the Windows locale from the Unix one.
locales=$(locale -a 2>/dev/null)
grep -qi '^cs_CZ\.utf-\?8$' <<<"$locales" || e2e_fail "the cs_CZ.UTF-8 locale is missing (scripts/deps.sh test)"

# 12.5 cm, fastest refresh, minimized.
e2e_write_settings 12.500000 1 0 0 200 200 1 25.000000 0
e2e_move 100 100
wine_rest
wine_start LC_ALL=cs_CZ.UTF-8 LANG=cs_CZ.UTF-8
entry() { xdotool search --name '^[0-9]+,[0-9]+$' 2>/dev/null | head -n 1; }
title_is() { [ "$(xdotool getwindowname "$(entry)" 2>/dev/null)" = "$1" ]; }
e2e_until 30 title_is 12,5 || e2e_fail "no window titled 12,5"
echo "ok: the window's title is the readout 12,5"
e2e_not wine_find_bar || e2e_fail "the bar is shown in a minimized run"

e2e_move 100 140 # 40 px: 1.25 cm
e2e_until 10 title_is 13,75 || e2e_fail "the title is '$(xdotool getwindowname "$(entry)")', not 13,75"
echo "ok: the title follows the readout"
wine_close
e2e_expect_eq "total in the file" "13.750000" "$(e2e_line 1)"
e2e_expect_eq "next run minimized too" "1" "$(e2e_line 7)"
