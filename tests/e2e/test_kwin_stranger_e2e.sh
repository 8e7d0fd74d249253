#!/usr/bin/env bash
# A program that owns org.kde.KWin without being KWin (kwin_stranger.py, on a
# session bus of the test's own) answers KWin's scripting interface and sends
# one batch of 100,000 px to the connection named in the script. Only in a
# session that says KDE and only from the Wayland server's own process is it
# counted:
#   SwaySession         XDG_CURRENT_DESKTOP=sway: the KWin source does not start,
#                       no script is loaded, nothing counted
#   KdeSessionStranger  XDG_CURRENT_DESKTOP=KDE, the Wayland socket served by another
#                       process: the owner is refused, no script, nothing counted
#   KdeSessionCompositor the owner itself serves the Wayland socket: it is the
#                       compositor, its batch counts in full (the bed is sound)
# The windows go to Xvfb; the Wayland socket is a stand-in nobody draws on.
# Usage: test_kwin_stranger_e2e.sh KILOPIX_BINARY
here=$(dirname "$0")
source "$here/../../scripts/lib/kwin_headless.sh"
kwin_in_bus "$0" "$@"
source "$here/harness.sh"

unavailable() {
  echo "SKIP: $*" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}
python=/usr/bin/python3
"$python" -c 'from gi.repository import Gio' 2>/dev/null || unavailable "python3-gi is missing (scripts/deps.sh wayland)"

e2e_setup "$1"
FAKE_PID=
SERVER_PID=
stop_helpers() {
  local pid
  for pid in $FAKE_PID $SERVER_PID; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  FAKE_PID=
  SERVER_PID=
  rm -f "$XDG_RUNTIME_DIR/kilopix-wl"
}
trap 'stop_helpers; e2e_cleanup' EXIT

wayland=$XDG_RUNTIME_DIR/kilopix-wl
# A Wayland server's socket that only listens.
serve_wayland() {
  "$python" -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM); s.bind(sys.argv[1]); s.listen(16)
while True: time.sleep(3600)' "$wayland" &
  SERVER_PID=$!
  e2e_until 5 test -S "$wayland" || e2e_fail "the stand-in Wayland socket is not there"
}

failed=0
scenario() { # name desktop compositor|stranger expected-total expect-loaded(yes|no) [stderr-says]
  local name=$1 desktop=$2 role=$3 want=$4 loaded=$5 says=${6:-} log=$E2E_DIR/fake-$1.log
  if [ "$role" = compositor ]; then
    "$python" "$here/kwin_stranger.py" 100 --wayland "$wayland" >"$log" 2>&1 &
  else
    serve_wayland
    "$python" "$here/kwin_stranger.py" 100 >"$log" 2>&1 &
  fi
  FAKE_PID=$!
  e2e_until 10 grep -q '^owner ' "$log" || e2e_fail "$name: the fake owner did not start: $(cat "$log")"
  e2e_write_settings 0.000000 0 0 0 200 200 0 25.000000 0
  e2e_start -u XDG_SESSION_DESKTOP -u DESKTOP_SESSION -u KDE_SESSION_VERSION -u SWAYSOCK \
    XDG_CURRENT_DESKTOP="$desktop" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=kilopix-wl
  # The source is chosen before the bar is shown; a loaded script reports at once.
  e2e_wait_bar
  if grep -q '^loaded ' "$log"; then
    e2e_until 10 grep -q '^reply ' "$log" || e2e_fail "$name: the batch got no answer: $(cat "$log")"
  fi
  e2e_stop TERM
  local got_loaded=no total
  grep -q '^loaded ' "$log" && got_loaded=yes
  total=$(e2e_line 1)
  local said=yes
  [ -z "$says" ] || grep -q "$says" "$E2E_DIR/stderr.log" || said="no ('$says' expected on standard error)"
  if [ "$total" = "$want.000000" ] && [ "$got_loaded" = "$loaded" ] && [ "$E2E_STATUS" = 0 ] && [ "$said" = yes ]; then
    echo "ok   $name: total $total, script loaded: $got_loaded"
  else
    echo "FAIL $name: total $total (expected $want.000000), script loaded: $got_loaded (expected $loaded)," \
      "exit status $E2E_STATUS, said: $said; the fake saw: $(tr '\n' ' ' <"$log")" >&2
    sed 's/^/  kilopix: /' "$E2E_DIR/stderr.log" >&2
    failed=1
  fi
  stop_helpers
}

scenario SwaySession sway stranger 0 no
scenario KdeSessionStranger KDE stranger 0 no "org.kde.KWin is owned by :[0-9.]*, which is not the compositor"
scenario KdeSessionCompositor KDE compositor 100000 yes
[ "$failed" = 0 ] || exit 1
echo PASS
