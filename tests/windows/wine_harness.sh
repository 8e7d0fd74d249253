# shellcheck shell=bash
# Shared helpers for the end-to-end tests of the Windows program under Wine. They run
# inside scripts/windows-test.sh, which provides one booted Wine prefix
# ($WINEPREFIX, wine in $KILOPIX_WINE) and one Xvfb display started with -noreset
# ($DISPLAY) for the whole run: a new prefix takes about ten seconds to boot.
# Source it, then call wine_setup with the path of the portable zip. The helpers of
# tests/e2e/harness.sh (e2e_until, e2e_line, e2e_write_settings, e2e_expect_eq,
# e2e_not, e2e_move, e2e_fail) work on $E2E_DIR, the program's working folder.
#
#   wine_setup ZIP             unpack the zip into a temporary folder; $WIN_EXE is its
#                              kilopix.exe, $E2E_DIR the (separate) working folder
#   wine_start [VAR=value...]  start the program in $E2E_DIR (wine's pid in $E2E_PID)
#   wine_window RE             wait for a shown window whose name matches RE, print it
#   wine_bar                   wait for the bar (181 x 15) and print it
#   wine_close                 ask the program to close (WM_CLOSE through taskkill,
#                              as when its taskbar entry is closed; the end of the
#                              session is something else) and wait for its end
#                              ($E2E_STATUS)
#   wine_quit_from_menu        right click on the bar, "Konec"; waits for the end
#   wine_rest                  let the program see where the pointer now is
# Everything is cleaned up on exit.

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/harness.sh"

WIN_EXE=
wine_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    "$KILOPIX_WINE" taskkill /f /im kilopix.exe >/dev/null 2>&1 || true
    kill -KILL "$E2E_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_DIR" ]; then rm -rf "$E2E_DIR"; fi
}

wine_setup() {
  [ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] && [ -n "${KILOPIX_WINE:-}" ] ||
    e2e_fail "run through scripts/windows-test.sh (it provides the Wine prefix and the display)"
  [ -f "$1" ] || e2e_fail "no zip at $1 (cpack -G ZIP in the build folder makes it)"
  need_tool xdotool xdotool
  need_tool xwininfo x11-utils
  trap wine_cleanup EXIT
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kilopix-wine-e2e.XXXXXX")
  mkdir "$E2E_DIR/unpacked"
  local zip
  zip=$(readlink -f "$1")
  (cd "$E2E_DIR/unpacked" && cmake -E tar xf "$zip") || e2e_fail "cannot unpack $1"
  WIN_EXE=$(find "$E2E_DIR/unpacked" -maxdepth 2 -name kilopix.exe | head -n 1)
  [ -n "$WIN_EXE" ] || e2e_fail "the zip holds no kilopix.exe"
  # The working folder is its own, so the settings file is the only file there.
  E2E_DIR="$E2E_DIR/work"
  mkdir "$E2E_DIR"
  e2e_until 5 xdotool getmouselocation || e2e_fail "the display $DISPLAY does not answer"
}

wine_start() {
  ( cd "$E2E_DIR" && exec env "$@" "$KILOPIX_WINE" "$WIN_EXE" ) >"$E2E_DIR/../stdout.log" 2>"$E2E_DIR/../stderr.log" &
  E2E_PID=$!
}

# Shown windows whose name matches; Wine names the X window after the Windows one.
wine_shown_named() {
  local win
  for win in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do echo "$win"; return 0; done
  return 1
}
wine_window() {
  local win
  e2e_until 30 wine_shown_named "$1" || return 1
  wine_shown_named "$1"
}
wine_is_bar() { xwininfo -id "$1" | grep -q 'Width: 181$' && xwininfo -id "$1" | grep -q 'Height: 15$'; }
wine_find_bar() {
  local win
  for win in $(xdotool search --onlyvisible --name '^kilopix$' 2>/dev/null); do
    wine_is_bar "$win" && { echo "$win"; return 0; }
  done
  return 1
}
wine_bar() {
  e2e_until 30 wine_find_bar || e2e_fail "the bar is not shown"
  wine_find_bar
}

wine_ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }
wine_wait_end() {
  e2e_until 30 wine_ended || e2e_fail "the program did not end"
  local status=0
  wait "$E2E_PID" || status=$?
  E2E_STATUS=$status
  E2E_PID=
}
wine_close() {
  "$KILOPIX_WINE" taskkill /im kilopix.exe >/dev/null 2>&1 || e2e_fail "taskkill found no kilopix.exe"
  wine_wait_end
}

# Outside Wine's own windows GetCursorPos answers from a cache up to 100 ms old;
# a rest of three times that lets the 1 ms sampling read the pointer afresh.
wine_rest() { sleep 0.3; }

# The menu opens with nothing selected; Up wraps to the last item, "Konec".
wine_open_menu() {
  e2e_move 320 207 # 200 + 120, 200 + 7: the bar's background between the labels
  xdotool click 3
  e2e_until 10 wine_menu_shown || e2e_fail "the menu did not open"
}
wine_menu_shown() {
  local win
  for win in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    wine_is_bar "$win" && continue
    xwininfo -id "$win" | grep -q 'Map State: IsViewable' && xwininfo -id "$win" | awk '/Width/{w=$NF} /Height/{h=$NF} END{exit !(w > 60 && h > 100)}' && return 0
  done
  return 1
}
wine_quit_from_menu() {
  wine_open_menu
  xdotool key --delay 80 Up Return
  wine_wait_end
}
