#!/usr/bin/env bash
# Starts an installed kilopix on a private Xvfb in a scratch working directory and
# checks what a dock sees of it: its window class and icon, in a normal run on the
# bar and in a minimized run on the taskbar entry. Each run is ended with SIGTERM (as
# a session logout does) and must exit cleanly with its settings saved on the way out.
# Usage: run_installed.sh BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
. "$here/../../scripts/lib/xvfb.sh"
need_tool xdotool xdotool
need_tool xprop x11-utils
bin=$1

work=$(mktemp -d)
app=
cleanup() {
  [ -n "$app" ] && kill -KILL "$app" 2>/dev/null || true
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start 1024x768 "$work/xvfb.log" || fail "Xvfb did not start"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export LC_ALL=C.UTF-8

mkdir "$work/session"
cd "$work/session"

start() {
  "$bin" >"$work/app.log" 2>&1 &
  app=$!
}

# Waits for a window of the program that `xdotool search` finds with the given
# options (and pattern, last) and prints its id, or nothing after 10 s.
find_window() {
  local win
  for _ in $(seq 100); do
    kill -0 "$app" 2>/dev/null || { cat "$work/app.log" >&2; fail "the program exited during start-up"; }
    win=$(xdotool search --all --pid "$app" "$@" 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && { echo "$win"; return; }
    sleep 0.1
  done
}

# The properties are read whole before they are matched: `xprop | grep -q` under
# pipefail fails whenever grep stops reading before xprop has written the icon's
# tens of kilobytes, and xprop dies of SIGPIPE.
check_dock_view() {
  local win=$1 what=$2 class icon
  [ -n "$win" ] || fail "$what: no such window within 10 s"
  class=$(xprop -id "$win" WM_CLASS)
  [ "$class" = 'WM_CLASS(STRING) = "kilopix", "Kilopix"' ] || fail "$what: window class is $class"
  # The icon is set once the first frame is painted: within moments, not at the map.
  for _ in $(seq 50); do
    icon=$(xprop -id "$win" _NET_WM_ICON)
    [[ $icon == "_NET_WM_ICON(CARDINAL) = "*"Icon ("* ]] && return
    sleep 0.1
  done
  fail "$what has no icon within 5 s: ${icon:0:80}"
}

stop_cleanly() {
  sleep 0.5
  kill -TERM "$app"
  local rc=0
  wait "$app" || rc=$?
  app=
  [ "$rc" -eq 0 ] || { cat "$work/app.log" >&2; fail "exit status $rc after SIGTERM"; }
}

line() { tr -d '\r' < pixtrack.ini | sed -n "$1p"; }

# Normal run. Numbers in a form the program never writes: only a save at exit turns
# them into 12.500000 and 25.000000.
printf '12.5\n2\n0\n0\n40\n30\n0\n25\n0\n' > pixtrack.ini
start
check_dock_view "$(find_window --onlyvisible)" "the bar"
stop_cleanly
[ "$(tr -d '\r' < pixtrack.ini | wc -l)" -eq 9 ] || fail "pixtrack.ini has not nine lines: $(cat pixtrack.ini)"
[ "$(line 1)" = 12.500000 ] || fail "total not saved at exit: $(line 1)"
[ "$(line 2)" = 2 ] || fail "unit not saved at exit: $(line 2)"
[ "$(line 8)" = 25.000000 ] || fail "calibration not saved at exit: $(line 8)"

# Minimized run: the taskbar entry, titled with the readout, is what the dock shows.
printf '7.25\n2\n0\n0\n40\n30\n1\n25\n0\n' > pixtrack.ini
start
check_dock_view "$(find_window --name '^7\.25$')" "the taskbar entry of a minimized run"
stop_cleanly
[ "$(line 1)" = 7.250000 ] || fail "minimized run: total not saved at exit: $(line 1)"

echo "$bin ran normally and minimized, ended on SIGTERM with status 0 and saved its settings"
