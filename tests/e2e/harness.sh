# shellcheck shell=bash
# Shared helpers for the end-to-end tests: a private Xvfb display, the real binary
# started in a temporary working directory, the pointer moved with xdotool.
# Source it, then call e2e_setup with the path of the kilopix binary.
#
#   e2e_setup BINARY          start Xvfb (1024x768) on a free display, make $E2E_DIR
#                             ($E2E_XVFB_ARGS: more arguments for Xvfb)
#   e2e_until SECONDS CMD...  run CMD every tenth of a second until it succeeds
#   e2e_write_settings L1..L9 write pixtrack.ini with CR LF lines
#   e2e_line N                line N of pixtrack.ini, without the CR
#   e2e_start [VAR=value...]  start the program in $E2E_DIR (pid in $E2E_PID)
#   e2e_wait_file             wait until pixtrack.ini exists
#   e2e_window_by_title RE    wait for a window of the program whose title matches
#   e2e_own_windows           the shown windows that are the program's own
#   e2e_own_bar               the program's own bar window, if it is shown
#   e2e_title WIN             _NET_WM_NAME of a window
#   e2e_title_is WIN TITLE    whether it is TITLE; e2e_map_state_is WIN STATE likewise
#   e2e_ended                 whether the program has ended; e2e_not CMD... negates CMD
#   e2e_move X Y              move the pointer and wait until it is there
#   e2e_open_menu             right click on the bar's background, wait for the menu
#   e2e_warp_window BINARY    map the warp window (tests/e2e/warp_window.cpp) over the screen
#   e2e_warp "X Y MS ..."     let it warp the pointer through the list and wait until done
#   e2e_stop [SIGNAL]         send SIGTERM (or SIGNAL) and wait for the exit (status in $E2E_STATUS)
#   e2e_fail MESSAGE          print and exit 1; e2e_expect_eq WHAT EXPECTED ACTUAL
# Everything is cleaned up on exit.

set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"

E2E_BINARY=
E2E_DIR=
E2E_PID=
E2E_STATUS=

e2e_fail() { echo "FAIL: $*" >&2; [ -n "$E2E_DIR" ] && [ -f "$E2E_DIR/stderr.log" ] && sed 's/^/  kilopix: /' "$E2E_DIR/stderr.log" >&2; exit 1; }

e2e_expect_eq() {
  if [ "$2" != "$3" ]; then e2e_fail "$1: expected '$2', got '$3'"; fi
  echo "ok: $1 = '$3'"
}

e2e_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then kill -KILL "$E2E_PID" 2>/dev/null || true; fi
  xvfb_stop
  if [ -n "$E2E_DIR" ]; then rm -rf "$E2E_DIR"; fi
}

# Runs a command (its output dropped) until it succeeds, for up to $1 seconds.
e2e_until() {
  local tries=$(($1 * 10))
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

e2e_not() { ! "$@"; }

e2e_setup() {
  E2E_BINARY=$(readlink -f "$1")
  [ -x "$E2E_BINARY" ] || e2e_fail "no program at $1"
  need_tool xdotool xdotool
  need_tool xprop x11-utils
  need_tool xwininfo x11-utils
  trap e2e_cleanup EXIT
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kilopix-e2e.XXXXXX")
  # A private runtime folder, as a login session has (the desktops' sockets live there).
  export XDG_RUNTIME_DIR=$E2E_DIR/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"

  XVFB_EXTRA_ARGS="${E2E_XVFB_ARGS:-}" xvfb_start 1024x768 "$E2E_DIR/xvfb.log" || e2e_fail "Xvfb did not start"
  e2e_until 5 xdotool getmouselocation || e2e_fail "Xvfb on $DISPLAY does not answer"
  unset WAYLAND_DISPLAY SESSION_MANAGER
  export QT_QPA_PLATFORM=xcb
}

e2e_write_settings() {
  [ $# -eq 9 ] || e2e_fail "e2e_write_settings needs nine values"
  printf '%s\r\n' "$@" >"$E2E_DIR/pixtrack.ini"
}

e2e_line() { sed -n "${1}p" "$E2E_DIR/pixtrack.ini" | tr -d '\r'; }

e2e_start() {
  ( cd "$E2E_DIR" && exec env "$@" "$E2E_BINARY" ) >"$E2E_DIR/stdout.log" 2>"$E2E_DIR/stderr.log" &
  E2E_PID=$!
}

e2e_wait_file() { e2e_until 10 test -s "$E2E_DIR/pixtrack.ini" || e2e_fail "pixtrack.ini was not written"; }

# Top-level windows of the program (those that carry its _NET_WM_PID) whose
# _NET_WM_NAME matches a regular expression; waits for one.
e2e_window_by_title() {
  local re=$1 win tries=100
  while [ $tries -gt 0 ]; do
    for win in $(xdotool search --name '' 2>/dev/null); do
      xprop -id "$win" _NET_WM_PID 2>/dev/null | grep -q "= $E2E_PID\$" || continue
      if e2e_title "$win" | grep -Eq -- "$re"; then echo "$win"; return 0; fi
    done
    tries=$((tries - 1)); sleep 0.1
  done
  return 1
}

e2e_title() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
e2e_title_is() { [ "$(e2e_title "$1")" = "$2" ]; }

# Waits until the bar, the program's shown window of 181 x 15 pixels, is mapped.
e2e_wait_bar() {
  e2e_until 10 e2e_bar_shown || e2e_fail "the main window is not shown"
}
e2e_bar_shown() {
  local win
  for win in $(xdotool search --onlyvisible --pid "$E2E_PID" '' 2>/dev/null); do
    xwininfo -id "$win" | grep -q 'Width: 181$' && return 0
  done
  return 1
}

# The shown top-level windows that carry the program's _NET_WM_PID (xdotool's --pid
# alone, with a name to match, also lists every other client's windows).
e2e_own_windows() {
  local win
  for win in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    xprop -id "$win" _NET_WM_PID 2>/dev/null | grep -q "= $E2E_PID\$" && echo "$win"
  done
  return 0
}
# The program's own bar, if it is shown.
e2e_own_bar() {
  local win
  for win in $(e2e_own_windows); do
    xwininfo -id "$win" | grep -q 'Width: 181$' && { echo "$win"; return 0; }
  done
  return 1
}

# A right click on the background of the bar at 200, 200 (x + 120 lies between the
# two labels); waits until the menu is shown.
e2e_open_menu() {
  e2e_move 320 207
  local before
  before=$(e2e_shown_windows)
  xdotool click 3
  e2e_until 10 e2e_more_shown_than "$before" || e2e_fail "the menu did not open"
}
e2e_shown_windows() { xdotool search --onlyvisible --pid "$E2E_PID" '' 2>/dev/null | wc -l; }
e2e_more_shown_than() { [ "$(e2e_shown_windows)" -gt "$1" ]; }

e2e_map_state() { xwininfo -id "$1" | sed -n 's/^ *Map State: *//p'; }
e2e_map_state_is() { [ "$(e2e_map_state "$1")" = "$2" ]; }

e2e_ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }

e2e_move() {
  xdotool mousemove --sync "$1" "$2"
  # Long enough for the sampling tick to see this position before the next move.
  sleep 0.15
}

# Another program's window over the whole screen that selects pointer motion, and
# warps the pointer on command: commands through a FIFO, "ready" and one "done" per
# command line in its output. Further arguments go to the program (--grab).
E2E_WARPS=
e2e_warp_window() {
  local warper
  warper=$(readlink -f "$1")
  [ -x "$warper" ] || e2e_fail "no warp window program at $1"
  mkfifo "$E2E_DIR/warps"
  "$warper" "${@:2}" <"$E2E_DIR/warps" >"$E2E_DIR/warper.log" 2>&1 &
  exec {E2E_WARPS}>"$E2E_DIR/warps"
  e2e_until 10 grep -q ready "$E2E_DIR/warper.log" || e2e_fail "the warp window did not map: $(cat "$E2E_DIR/warper.log")"
}
e2e_warps_done_more_than() { [ "$(grep -c done "$E2E_DIR/warper.log")" -gt "$1" ]; }
e2e_warp() {
  local before
  before=$(grep -c done "$E2E_DIR/warper.log" || true)
  echo "$1" >&"$E2E_WARPS"
  e2e_until 10 e2e_warps_done_more_than "$before" || e2e_fail "the warp window did not warp"
}

e2e_stop() {
  local sig=${1:-TERM}
  kill "-$sig" "$E2E_PID"
  local status=0
  wait "$E2E_PID" || status=$?
  E2E_STATUS=$status
  E2E_PID=
  # What the program asked of the X server must not break it for the clients after.
  if [ -n "${XVFB_PID:-}" ]; then
    kill -0 "$XVFB_PID" 2>/dev/null && xdotool getmouselocation >/dev/null 2>&1 \
      || e2e_fail "the X server did not outlive the program: $(tail -n 3 "$E2E_DIR/xvfb.log" | tr '\n' ' ')"
  fi
}
