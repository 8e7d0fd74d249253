#!/usr/bin/env bash
# Starts an installed kilopix on a private Xvfb in a scratch working directory,
# checks what a dock sees of its window, ends it with SIGTERM (as a session logout
# does) and checks that it exited cleanly and saved its settings on the way out.
# Usage: run_installed.sh BINARY
set -euo pipefail
. "$(dirname "$0")/common.sh"
bin=$1

work=$(mktemp -d)
xvfb=
app=
cleanup() {
  [ -n "$app" ] && kill -KILL "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a free display, so parallel runs and other X servers don't collide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

mkdir "$work/session"
cd "$work/session"
# Numbers in a form the program never writes: only a save at exit turns them into 12.500000 and 25.000000.
printf '12.5\n2\n0\n0\n40\n30\n0\n25\n0\n' > pixtrack.ini

"$bin" >"$work/app.log" 2>&1 &
app=$!

win=
for _ in $(seq 100); do
  kill -0 "$app" 2>/dev/null || { cat "$work/app.log" >&2; fail "the program exited during start-up"; }
  win=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "no visible window within 10 s"

xprop -id "$win" WM_CLASS | grep -qx 'WM_CLASS(STRING) = "kilopix", "Kilopix"' \
  || fail "window class is $(xprop -id "$win" WM_CLASS)"
xprop -id "$win" _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL) = ' \
  || fail "the window has no icon"

sleep 1
kill -TERM "$app"
rc=0
wait "$app" || rc=$?
app=
[ "$rc" -eq 0 ] || { cat "$work/app.log" >&2; fail "exit status $rc after SIGTERM"; }

lines=$(tr -d '\r' < pixtrack.ini)
[ "$(printf '%s\n' "$lines" | wc -l)" -eq 9 ] || fail "pixtrack.ini has not nine lines: $lines"
[ "$(printf '%s\n' "$lines" | sed -n 1p)" = 12.500000 ] || fail "total not saved at exit: $lines"
[ "$(printf '%s\n' "$lines" | sed -n 2p)" = 2 ] || fail "unit not saved at exit: $lines"
[ "$(printf '%s\n' "$lines" | sed -n 8p)" = 25.000000 ] || fail "calibration not saved at exit: $lines"
echo "$bin ran, ended on SIGTERM with status 0 and saved its settings"
