#!/usr/bin/env bash
# Event-driven sampling in the real program: known xdotool moves (raw motion events)
# give the exact total, also when they start from a resting sampler, and warps while
# resting (xdotool mousemove sends no raw motion) are counted with their full length:
# one over the bare desktop, one onto the bar, which only RECORD or the slow poll
# can see.
# Usage: test_event_sampling_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

# Pixels, fastest refresh, the bar (181 x 15) at 100, 50.
e2e_write_settings 0.000000 0 0 0 100 50 0 25.000000 0
e2e_move 300 300
e2e_start
e2e_wait_bar

# moves DX DY COUNT PAUSE: COUNT relative moves, the sign flipping after each one
# when ALTERNATE is set, with PAUSE seconds between them, in one xdotool run.
moves() {
  local dx=$1 dy=$2 n=$3 pause=$4 args=() i
  for ((i = 0; i < n; i++)); do
    args+=(mousemove_relative -- "$dx" "$dy" sleep "$pause")
    if [ -n "${ALTERNATE:-}" ]; then dx=$((-dx)); dy=$((-dy)); fi
  done
  xdotool "${args[@]}"
}
rest() { sleep 0.5; } # longer than the stillness that stops fast sampling

rest
moves 3 4 20 0.01                 # 100 px in a straight line, from rest
rest
# 50 px there and back; merged steps would cancel out, so they are spaced widely
# enough for a loaded machine to sample each one.
ALTERNATE=1 moves 3 4 10 0.15
rest
e2e_expect_eq "pointer after the moves" "x:360 y:380" "$(xdotool getmouselocation | cut -d' ' -f1-2)"
xdotool mousemove 600 700         # a warp of (240, 320) over the desktop: 400 px
rest
xdotool mousemove 120 60          # a warp of (-480, -640) onto the bar: 800 px
sleep 1.5                         # the slow poll of a resting sampler

e2e_stop TERM
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
e2e_expect_eq "total in pixels" "1350.000000" "$(e2e_line 1)"

# In a Wayland session whose compositor does not report the pointer (no session
# bus here) the program says once on stderr that it cannot follow the pointer
# outside its own windows there, and keeps running.
e2e_start WAYLAND_DISPLAY=wayland-kilopix-e2e DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/kilopix-e2e-bus
e2e_until 10 e2e_bar_shown || e2e_fail "the main window is not shown in a Wayland session"
e2e_stop TERM
e2e_expect_eq "exit status in a Wayland session" 0 "$E2E_STATUS"
e2e_expect_eq "Wayland notices on stderr" 1 "$(grep -c 'Wayland session' "$E2E_DIR/stderr.log")"
