#!/usr/bin/env bash
# The end of the Windows session under Wine (wineboot --end-session: the program's
# windows get WM_QUERYENDSESSION and WM_ENDSESSION, and then the process may be
# ended at once): the total counted since the start is in the file, also when the
# session's end kills what is left (--kill), and also while the "pozor" box of
# "Minimalizovat" is open (which then has not taken effect).
# Usage: test_session_end_wine.sh ZIP
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"

# end_case NAME EXPECTED WITH_BOX WINEBOOT_ARGS...: 500 px along the line through the
# bar (y 207), then the session ends; with the box, the way back to the bar's menu
# (to x 320) adds 280 px.
end_case() {
  local name=$1 expected=$2 with_box=$3; shift 3
  e2e_write_settings 0.000000 0 0 0 200 200 0 25.000000 0
  e2e_move 100 207
  wine_rest
  wine_start
  wine_bar >/dev/null
  wine_rest
  e2e_move 350 207
  e2e_move 600 207
  wine_rest
  if [ "$with_box" = box ]; then
    wine_open_menu
    xdotool key --delay 80 Down Down Down Down Return
    wine_window '^pozor$' >/dev/null || e2e_fail "$name: the information box did not open"
  fi
  "$KILOPIX_WINE" wineboot.exe "$@" >/dev/null 2>&1 || true
  wine_wait_end
  e2e_expect_eq "$name: total in the file" "$expected" "$(e2e_line 1)"
  e2e_expect_eq "$name: next run minimized" 0 "$(e2e_line 7)"
}

end_case "end of session" 500.000000 plain --end-session
end_case "end of session, the rest killed" 500.000000 plain --end-session --kill
end_case "end of session with the pozor box open" 780.000000 box --end-session
