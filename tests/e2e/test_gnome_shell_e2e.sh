#!/usr/bin/env bash
# Under a headless GNOME Shell (Wayland) with Kilopix's extension: pointer moves of
# known length give the exact total in pixels in the file after SIGTERM, a
# Positions signal from another connection of the session adds nothing, the
# extension sends the positions to Kilopix alone (another program subscribed to
# them hears none, and its call of Report is refused), and the bar
# opens at its saved place through the shell's Xwayland; with the extension
# installed but disabled the user is told how to enable it, the box's button
# "Zapnout" enables it and the count starts without a restart. Kilopix asks the
# running extension where the pointer is when it starts, so the first move counts.
# Without the extension the user is told how to install it; with one made for older
# shells (OUT OF DATE) that this GNOME Shell is newer, and to update Kilopix.
# Usage: test_gnome_shell_e2e.sh KILOPIX_BINARY EXTENSION_DIR enabled|disabled|missing|outdated
# (GNOME_WIDTH, GNOME_HEIGHT, GNOME_SCALE, GNOME_LAYOUT: the monitor, see
# gnome_harness.sh)
source "$(dirname "$0")/gnome_harness.sh"
binary=$1 extension=$2 case=$3

# Kilopix as a GNOME Wayland session starts it: its windows go through the shell's
# Xwayland, and the bar opens where the file puts it. (On the scaled monitors the
# windows need no display: only the count is checked there, as where the shell is
# busy at the start.)
start_kilopix() {
  e2e_write_settings 0.000000 0 0 0 300 250 0 25.000000 0
  if [ "$GNOME_SCALE" = 1 ] && [ -z "${GNOME_BUSY_START:-}" ]; then
    need_tool xdotool xdotool
    need_tool xwininfo x11-utils
    gnome_xwayland
    e2e_start
    e2e_until 30 gnome_bar_at 300 250 || e2e_fail "the bar is not shown at 300, 250 on Xwayland"
    echo "ok: the bar is shown at 300, 250 through Xwayland"
  elif [ -n "${GNOME_BUSY_START:-}" ]; then
    # A shell too busy to answer while Kilopix starts (stopped past Kilopix's 3 s
    # question, as at a heavy login): counting must still begin. (Offscreen: no
    # window waits for the stopped shell.)
    kill -STOP "$GNOME_SHELL_PID"
    e2e_start QT_QPA_PLATFORM=offscreen
    sleep 5
    kill -CONT "$GNOME_SHELL_PID"
  else
    e2e_start QT_QPA_PLATFORM=offscreen
  fi
  gnome_cmd listening "$E2E_PID" 20 || e2e_fail "Kilopix did not subscribe to the extension's positions: $GNOME_ANSWER"
}

# Ends Kilopix once it has read every signal the bus sent it so far.
stop_kilopix() {
  gnome_cmd ping "$E2E_PID" || e2e_fail "no round trip to Kilopix: $GNOME_ANSWER"
  e2e_stop
  e2e_expect_eq "exit status" 0 "$E2E_STATUS"
}

# Nothing of the pointer reached the stranger's subscription.
expect_nothing_spied() {
  gnome_cmd spied || e2e_fail "no count of the stranger's: $GNOME_ANSWER"
  e2e_expect_eq "positions another program's subscription received" 0 "${GNOME_ANSWER#ok }"
}

if [ "$case" = enabled ]; then
  gnome_setup "$binary" "$extension" enabled
  # The extension reports to the owner of Kilopix's bus name only: the helper
  # holds it until Kilopix starts.
  gnome_cmd own || e2e_fail "the helper could not take Kilopix's bus name: $GNOME_ANSWER"
  gnome_home
  seen=${GNOME_ANSWER#ok }
  seen=${seen%% *}
  gnome_cmd release || e2e_fail "the helper could not give Kilopix's bus name back: $GNOME_ANSWER"
  start_kilopix
  # Kilopix asks where the pointer is: the extension sends the resting corner once
  # more, and the very first move from there counts.
  gnome_cmd more "$seen" 10 || e2e_fail "the extension did not report where the pointer rests: $GNOME_ANSWER"
  e2e_expect_eq "position reported when Kilopix asked" "$GNOME_X,$GNOME_Y" "${GNOME_ANSWER##* }"
  # The total is in device pixels: each length times the monitor's scale, in
  # either layout (see gnome_harness.sh), and a clamped stage step times the stage's.
  stage_scale=1
  [ "$GNOME_LAYOUT" = logical ] && stage_scale=$GNOME_SCALE
  gnome_move -1 0
  expected=$GNOME_SCALE
  # dx dy length: straight and diagonal steps of whole lengths, one clamped at the
  # left edge (the pointer goes as far as it can), the way back.
  while read -r dx dy length; do
    x0=$GNOME_X
    gnome_move "$dx" "$dy"
    if [ "$length" = edge ]; then
      expected=$((expected + (x0 - GNOME_X) * stage_scale))
    else
      expected=$((expected + length * GNOME_SCALE))
    fi
  done <<'MOVES'
-3 -4 5
-3 -4 5
-300 0 300
0 -400 400
-5 -12 13
-36 -77 85
-5000 0 edge
600 0 600
8 15 17
MOVES
  # Another program of the session claims a long way; only gnome-shell's count.
  gnome_cmd forge "1.0 0,0 1279,1023 0,0" || e2e_fail "the forged signal was not sent: $GNOME_ANSWER"
  # Another program asks the extension where the pointer is: refused.
  gnome_cmd stranger-report || e2e_fail "another program's Report: $GNOME_ANSWER"
  e2e_expect_eq "the extension's answer to another program's Report" org.freedesktop.DBus.Error.AccessDenied \
    "${GNOME_ANSWER#ok }"
  stop_kilopix
  e2e_expect_eq "pixels counted from gnome-shell's positions" "$expected.000000" "$(e2e_line 1)"
  expect_nothing_spied
  if grep -q 'GNOME Shell extension' "$E2E_DIR/stderr.log"; then
    e2e_fail "a notice about the extension although it runs"
  fi
  echo "ok: no notice about the extension"
  if [ -n "${GNOME_BUSY_START:-}" ]; then
    grep -q 'did not say within' "$E2E_DIR/stderr.log" || e2e_fail "Kilopix was answered although the shell was stopped"
    echo "ok: counted although the shell did not answer at the start"
  fi
elif [ "$case" = missing ]; then
  gnome_setup "$binary" "$extension" missing
  start_kilopix
  e2e_until 10 grep -q 'GNOME Shell does not know the extension kilopix@kilopix.github.io' "$E2E_DIR/stderr.log" ||
    e2e_fail "no word that the extension is missing"
  echo "ok: $(grep 'does not know the extension' "$E2E_DIR/stderr.log")"
  box=$(e2e_window_by_title '^Kilopix$') || e2e_fail "no box that says how to install the extension"
  echo "ok: a box says how to install it"
  stop_kilopix
  e2e_expect_eq "nothing counted" 0.000000 "$(e2e_line 1)"
elif [ "$case" = outdated ]; then
  gnome_setup "$binary" "$extension" outdated
  start_kilopix
  e2e_until 10 grep -q 'GNOME Shell reports the extension kilopix@kilopix.github.io as OUT OF DATE' "$E2E_DIR/stderr.log" ||
    e2e_fail "no word that the extension is out of date: $(grep kilopix: "$E2E_DIR/stderr.log")"
  echo "ok: $(grep 'as OUT OF DATE' "$E2E_DIR/stderr.log")"
  if grep -q '()' "$E2E_DIR/stderr.log"; then e2e_fail "an empty reason on standard error: $(grep '()' "$E2E_DIR/stderr.log")"; fi
  box=$(e2e_window_by_title '^Kilopix$') || e2e_fail "no box that says the extension is out of date"
  echo "ok: a box says so"
  stop_kilopix
  e2e_expect_eq "nothing counted" 0.000000 "$(e2e_line 1)"
else
  gnome_setup "$binary" "$extension" disabled
  start_kilopix
  e2e_until 10 grep -q 'extension kilopix@kilopix.github.io is installed but disabled' "$E2E_DIR/stderr.log" ||
    e2e_fail "no word that the extension is disabled"
  echo "ok: $(grep 'installed but disabled' "$E2E_DIR/stderr.log")"
  # The box with the offer; its default button, "Zapnout", enables the extension.
  box=$(e2e_window_by_title '^Kilopix$') || e2e_fail "no box with the offer to enable the extension"
  e2e_until 10 e2e_map_state_is "$box" IsViewable || e2e_fail "the box with the offer is not shown"
  # The shell may leave the keyboard focus elsewhere for a moment: while the box is
  # still open and the extension still off, focus it and press again.
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$box" key Return
    e2e_until 5 gnome_extension_state 1 && break
    e2e_map_state_is "$box" IsViewable || break
  done
  e2e_until 20 gnome_extension_state 1 ||
    e2e_fail "the extension did not start after Zapnout (box $(xwininfo -id "$box" 2>/dev/null | sed -n 's/.*Map State: //p'), focus $(xdotool getwindowfocus 2>/dev/null))"
  echo "ok: Zapnout enabled the extension"
  # Kilopix listens already: the corner is the first position it hears of, and
  # every move from there counts, 1 + 5 + 17.
  gnome_home
  gnome_move -1 0
  gnome_move -3 -4
  gnome_move -8 -15
  stop_kilopix
  e2e_expect_eq "counted once the extension runs" 23.000000 "$(e2e_line 1)"
  expect_nothing_spied
fi
