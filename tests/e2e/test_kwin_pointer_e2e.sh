#!/usr/bin/env bash
# Under a headless KWin (Wayland, with Xwayland): Kilopix loads its KWin script,
# counts known fake-input moves exactly, ignores positions sent by any other bus
# connection, shows its bar through Xwayland where the settings place it, counts
# what the script still queued when SIGTERM came (the exit flush), and unloads
# the script at exit, also on SIGTERM. A run killed outright leaves its
# script loaded; the next start unloads it. With SCALE (the output's scale, 1 by
# default) the same logical moves count SCALE times the device pixels. With
# KWIN_WRAPPER=1 KWin runs under kwin_wayland_wrapper, as Plasma starts it.
# Usage: test_kwin_pointer_e2e.sh KILOPIX_BINARY FAKE_POINTER_CLIENT|missing [SCALE]
here=$(dirname "$0")
source "$here/../../scripts/lib/kwin_headless.sh"
kwin_in_bus "$0" "$@"
source "$here/harness.sh"

# What this machine lacks to run KWin headless: a skip here, a failure in CI.
unavailable() {
  echo "SKIP: $*" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}
fake=$2
scale=${3:-1}
[ "$fake" != missing ] || unavailable "the fake-input client was not built (libwayland-dev, libwayland-bin, plasma-wayland-protocols: scripts/deps.sh wayland)"
for tool in kwin_wayland:kwin-wayland Xwayland:xwayland dbus-send:dbus-bin dbus-monitor:dbus-bin xdotool:xdotool xwininfo:x11-utils; do
  command -v "${tool%%:*}" >/dev/null || unavailable "${tool%%:*} is missing (Debian package ${tool#*:}: scripts/deps.sh wayland)"
done

E2E_BINARY=$(readlink -f "$1")
[ -x "$E2E_BINARY" ] || e2e_fail "no program at $1"
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kilopix-e2e.XXXXXX")
MONITOR_PID=
cleanup() {
  [ -z "$MONITOR_PID" ] || kill "$MONITOR_PID" 2>/dev/null || true
  e2e_cleanup
  kwin_stop
}
trap cleanup EXIT
KWIN_SCALE=$scale kwin_start "$E2E_DIR/kwin.log" || unavailable "the headless KWin cannot start here"
unset QT_QPA_PLATFORM # the program picks Xwayland itself
# What a Plasma session says; the KWin source starts in no other.
export XDG_CURRENT_DESKTOP=KDE
kwin=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner \
  string:org.kde.KWin | awk '{print $NF}')

# Every call of the interface and every reply on the bus, to see what arrived.
dbus-monitor --session "interface='io.github.kilopix.Pointer1'" "type='method_return'" >"$E2E_DIR/bus.log" 2>&1 &
MONITOR_PID=$!
e2e_until 5 grep -q 'became a monitor\|^signal' "$E2E_DIR/bus.log" || true

move() { "$fake" "$@" || e2e_fail "the fake pointer failed"; }
# The batches the program answered: KWin's Positions calls with a reply from its
# connection (the script's Hold calls are answered only at rest and at exit).
answered() {
  awk -v me="$1" -v kwin="$kwin" '
    /^method call / && index($0, "sender=" kwin " -> destination=" me " ") && /member=Positions/ {
      match($0, / serial=[0-9]+/); call[substr($0, RSTART + 8, RLENGTH - 8)] = 1 }
    /^method return / && index($0, "sender=" me " ") {
      match($0, /reply_serial=[0-9]+/); reply[substr($0, RSTART + 13, RLENGTH - 13)] = 1 }
    END { n = 0; for (k in call) if (k in reply) n++; print n }' "$E2E_DIR/bus.log"
}
calls_to() { grep -c "^method call .* sender=$kwin -> destination=$1 .*member=Positions" "$E2E_DIR/bus.log" || true; }
# Every batch sent to the program so far was answered, and the last one ends at X,Y.
caught_up() {
  [ "$(answered "$1")" -ge 1 ] && [ "$(answered "$1")" -eq "$(calls_to "$1")" ] \
    && grep -A1 "sender=$kwin -> destination=$1 .*member=Positions" "$E2E_DIR/bus.log" | tail -n 1 | grep -q " $2\"\$"
}
loaded() { [ "$(kwin_call isScriptLoaded "string:kilopix-$1" | awk '{print $NF}')" = true ]; }
script_file() { echo "$XDG_RUNTIME_DIR/kilopix-kwin-$1.js"; }
owner_of() { sed -n 's/^ *var owner = "\(:[0-9.]*\)";$/\1/p' "$(script_file "$1")"; }

# Pixels, fastest refresh, the bar at 200, 200.
e2e_write_settings 0.000000 0 0 0 200 200 0 25.000000 0
move a640,512
e2e_start
e2e_until 10 test -s "$(script_file "$E2E_PID")" || e2e_fail "the KWin script was not written"
e2e_until 10 loaded "$E2E_PID" || e2e_fail "the KWin script is not loaded"
e2e_expect_eq "script file mode" 600 "$(stat -c %a "$(script_file "$E2E_PID")")"
me=$(owner_of "$E2E_PID")
[ -n "$me" ] || e2e_fail "no bus name in the script"
# The script reports where the pointer starts as soon as it runs.
e2e_until 10 caught_up "$me" 640,512 || e2e_fail "the script did not report the starting position: $(cat "$E2E_DIR/bus.log")"

# The bar through Xwayland, where the settings file puts it.
e2e_until 10 e2e_bar_shown || e2e_fail "the bar is not shown through Xwayland"
for win in $(xdotool search --onlyvisible --pid "$E2E_PID" '' 2>/dev/null); do
  if xwininfo -id "$win" | grep -q 'Width: 181$'; then bar=$win; fi
done
e2e_expect_eq "bar position" "200,200" "$(xwininfo -id "$bar" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x "," y}')"

moves=()
for _ in $(seq 40); do moves+=("r3,4"); done   # 5 px each, to 760,672
for _ in $(seq 20); do moves+=("r-6,-8"); done # 10 px each, back to 640,512
moves+=("a100,100" "a100,100")                   # 679 px, then a position that repeats
for _ in $(seq 10); do moves+=("r12,5"); done  # 13 px each, to 220,150
moves+=("a1000,900")                           # 1082 px
move "${moves[@]}"
e2e_until 10 caught_up "$me" 1000,900 || e2e_fail "the moves did not all arrive"

# Another connection of the session claims a long way: refused and not counted.
if dbus-send --session --print-reply --dest="$me" /io/github/kilopix/Pointer \
  io.github.kilopix.Pointer1.Positions "string:1 0,0 1279,1023 0,0" >"$E2E_DIR/forged.log" 2>&1; then
  e2e_fail "a batch from another connection was accepted"
fi
grep -q AccessDenied "$E2E_DIR/forged.log" || e2e_fail "the forged batch got no refusal: $(cat "$E2E_DIR/forged.log")"
# Nor may it hold the exit flush's call or say the flush is done.
for member in Hold Flushed; do
  if dbus-send --session --print-reply --dest="$me" /io/github/kilopix/Pointer \
    "io.github.kilopix.Pointer1.$member" >"$E2E_DIR/forged.log" 2>&1; then
    e2e_fail "a $member call from another connection was accepted"
  fi
  grep -q AccessDenied "$E2E_DIR/forged.log" || e2e_fail "the forged $member got no refusal: $(cat "$E2E_DIR/forged.log")"
done

more=()
for _ in $(seq 30); do more+=("r1,1"); done # 1 px each (the square root of 2, whole pixels)
move "${more[@]}"
e2e_until 10 caught_up "$me" 1030,930 || e2e_fail "the last moves did not arrive"

# Moves 1 ms apart, for longer than several of the script's batches, and SIGTERM
# right after the last: what the script still queued then reaches the total
# through the exit flush (its Hold answered, the rest sent, then Flushed).
burst=()
for _ in $(seq 150); do burst+=("r1,0" "r-1,0"); done # 300 px
move --every-us 1000 "${burst[@]}"

first=$E2E_PID
e2e_stop TERM
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
if loaded "$first"; then e2e_fail "the script is still loaded after SIGTERM"; fi
# 200 + 200 + 679 + 130 + 1082 + 30 + 300 logical pixels. At scale 2 every step
# here is twice as long in whole device pixels too: 679.2 and 1082.1 become 1358.4
# and 2164.2, and a diagonal pixel (1.41, whole 1) becomes 2.83 (whole 2).
case $scale in
  1) want=2621 ;;
  2) want=5242 ;;
  *) e2e_fail "no expected total for scale $scale" ;;
esac
e2e_expect_eq "total in device pixels at scale $scale" "$want.000000" "$(e2e_line 1)"
e2e_expect_eq "bar position saved" "200 200" "$(e2e_line 5) $(e2e_line 6)"
grep -q "^method call .* sender=$kwin -> destination=$me .*member=Flushed" "$E2E_DIR/bus.log" \
  || e2e_fail "the script made no exit flush: $(grep -c member=Hold "$E2E_DIR/bus.log") Hold calls"
grep -q "ignored: only org.kde.KWin may send them" "$E2E_DIR/stderr.log" || e2e_fail "the forged batch was not reported"
gone=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'kilopix-kwin-*.js' | wc -l)
e2e_expect_eq "script files left after SIGTERM" 0 "$gone"

[ "$scale" = 1 ] || { echo PASS; exit 0; }

# A run killed outright cannot unload its script; the next start does it.
e2e_start
killed=$E2E_PID
e2e_until 10 test -s "$(script_file "$killed")" || e2e_fail "the KWin script was not written (second run)"
e2e_until 10 loaded "$killed" || e2e_fail "the second run's script is not loaded"
e2e_stop KILL
loaded "$killed" || e2e_fail "a killed run's script was unloaded already"
e2e_start
e2e_until 10 loaded "$E2E_PID" || e2e_fail "the third run's script is not loaded"
e2e_until 10 e2e_not loaded "$killed" || e2e_fail "the killed run's script was left loaded"
e2e_expect_eq "killed run's script file removed" no "$(test -e "$(script_file "$killed")" && echo yes || echo no)"
third=$E2E_PID
e2e_stop TERM
e2e_expect_eq "exit status of the third run" 0 "$E2E_STATUS"
if loaded "$third"; then e2e_fail "the third run's script is still loaded after SIGTERM"; fi
echo "PASS"
