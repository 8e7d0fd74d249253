#!/usr/bin/env bash
# Input devices that appear, change and go while Kilopix runs (a mouse plugged in, a
# Bluetooth device waking: here made, floated, attached and removed with xinput)
# neither end it nor stop anything: the
# moves after them count exactly, a right click on the bar still opens the menu and
# the arrow keys still move the bar.
# Usage: test_device_hotplug_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"
command -v xinput >/dev/null || e2e_fail "xinput is missing (Debian package xinput: scripts/deps.sh test)"

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x","y}'; }
# ROUNDS rounds of devices coming and going: a new master with its XTest devices,
# the server's own mouse floated, attached to it and back to the core pointer, the
# master removed again; each round with a pause for the program to see the events.
hotplug() {
  local round name
  for round in $(seq "$1"); do
    name="kilopix-hotplug-$round"
    xinput create-master "$name" || e2e_fail "xinput could not make a master device"
    xinput float "Xvfb mouse"
    xinput reattach "Xvfb mouse" "$name pointer"
    xinput float "Xvfb mouse"
    xinput reattach "Xvfb mouse" "Virtual core pointer"
    xinput remove-master "$name pointer"
    sleep 0.05
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended at round $round of the device changes"
  done
}

# While it starts, and then while it counts: 5 + 500 + 400 pixels.
e2e_write_settings 0.000000 0 0 0 200 200 0 25.000000 0
e2e_move 10 10
e2e_start
hotplug 5
e2e_window_by_title '^kilopix$' >/dev/null || e2e_fail "the program did not start"
e2e_wait_bar
hotplug 10
e2e_move 13 14
hotplug 5
e2e_move 313 414
e2e_move 313 14
e2e_stop
e2e_expect_eq "exit status after the device changes" 0 "$E2E_STATUS"
e2e_expect_eq "total after the device changes" 905.000000 "$(e2e_line 1)"

# The menu and the arrow keys after the device changes.
e2e_start
e2e_wait_bar
hotplug 10
bar=$(e2e_window_by_title '^kilopix$') || e2e_fail "no window titled kilopix"
shown=$(e2e_shown_windows)
e2e_open_menu
xdotool key Escape
e2e_until 10 e2e_not e2e_more_shown_than "$shown" || e2e_fail "the menu did not close"
hotplug 5
xdotool windowfocus --sync "$bar" key Right
e2e_until 10 test "$(geometry "$bar")" = 203,200 || e2e_fail "the arrow key did not move the bar: $(geometry "$bar")"
e2e_stop
e2e_expect_eq "exit status of the second run" 0 "$E2E_STATUS"
e2e_expect_eq "bar position saved" "203 200" "$(e2e_line 5) $(e2e_line 6)"
echo PASS
