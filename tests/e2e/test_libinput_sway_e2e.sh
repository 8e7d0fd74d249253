#!/usr/bin/env bash
# Under a headless sway (1.7 of Debian 12, 1.10 of Debian 13, 1.12 of unstable)
# reading a umockdev mouse: the real Kilopix, with its libinput source reading a
# twin of that mouse and sway's settings over sway's IPC, saves exactly the
# distance in device pixels that sway's own pointer travelled, as a fullscreen
# probe client saw it (tests/e2e/libinput_bed.sh). The two must be equal.
# With "closed" Kilopix may not read its mouse (as without the udev rule): one
# notice, naming the command that turns the rule on, and none saying only that
# the pointer is not followed; it runs on and saves.
# With KILOPIX_BED_SWITCHES=1 (the path "fast": a 1000 Hz mouse) Kilopix must
# also read its mouse in batches rather than at each event: about 83 times a
# second while it moves (beyond what it reads at rest); the bed must have
# replayed at least 250 reports a second for that to tell.
# KILOPIX_BED_COMPOSITOR=labwc runs the same under labwc
# (test_libinput_labwc_e2e.sh).
# Usage (root): test_libinput_sway_e2e.sh KILOPIX PATH flat|adaptive SPEED [one|two]
#               test_libinput_sway_e2e.sh KILOPIX closed
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(readlink -f "$1")
shift
[ -x "$binary" ] || { echo "FAIL: no program at $binary" >&2; exit 1; }

# What this machine lacks: a skip here, a failure in CI (scripts/deps.sh test installs it).
unavailable() {
  echo "SKIP: $*" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}
[ "$(id -u)" -eq 0 ] || unavailable "the bed needs root for its private mount namespace"
compositor=${KILOPIX_BED_COMPOSITOR:-sway}
tools=(sway:sway swaymsg:sway)
[ "$compositor" = sway ] || tools=(labwc:labwc wlr-randr:wlr-randr)
for tool in "${tools[@]}" umockdev-run:umockdev wayland-scanner:libwayland-bin gcc:gcc; do
  command -v "${tool%%:*}" >/dev/null || unavailable "${tool%%:*} is missing (Debian package ${tool#*:}: scripts/deps.sh test)"
done
[ -f /usr/share/wayland-protocols/stable/xdg-shell/xdg-shell.xml ] || unavailable "wayland-protocols is missing"
fail() { echo "FAIL: $*" >&2; exit 1; }
# A 1000 Hz replay needs umockdev 0.17's: later umockdev replay a script only
# through their own read() of the pty, whose 4 KiB hold about 19 ms of such a
# mouse, and on a loaded machine a reader that waits longer stalls the replay of
# both mice (the bed then ends by its time limit, the two totals apart).
if [ "$1" = fast ]; then
  case "$(umockdev-run --version 2>/dev/null)" in
    0.1[0-7].*) ;;
    *) echo "SKIP: umockdev $(umockdev-run --version 2>/dev/null) cannot replay a 1000 Hz mouse reliably; measured with umockdev 0.17 (Debian 12)" >&2
       exit 77 ;;
  esac
fi
closed=
if [ "$1" = closed ]; then
  closed=1
  set -- straight flat 0
fi
status=0
out=$(KILOPIX_BED_CLOSED=$closed KILOPIX_BED_PROGRAM=$binary bash "$here/libinput_bed.sh" "$@" 2>&1) || status=$?
[ "$status" -eq 0 ] || {
  echo "$out" >&2
  [ "$status" -eq 77 ] && unavailable "the bed could not run"
  echo "FAIL: the bed failed" >&2
  exit 1
}
echo "$out"
if [ -n "$closed" ]; then
  [ "$(grep -c '^log: Kilopix: no pointer device can be read here' <<<"$out")" = 1 ] || fail "not one notice of the closed devices"
  grep -q '^log:   sudo groupadd -f --system kilopix-pointer && .* && sudo cp .*/share/kilopix/udev/70-kilopix-pointer-uaccess.rules /etc/udev/rules.d/ && ' <<<"$out" \
    || fail "the notice names no activation command"
  grep -q "^log: Kilopix: in this Wayland session a program cannot see" <<<"$out" && fail "a second notice"
  grep -q '^kilopix 0$' <<<"$out" || fail "the program saved no total"
  echo "ok: one notice, with the command"
  exit 0
fi
travelled=$(sed -n 's/^compositor \([0-9]*\)$/\1/p' <<<"$out")
kilopix=$(sed -n 's/^kilopix \([0-9]*\)$/\1/p' <<<"$out")
[ -n "$travelled" ] && [ -n "$kilopix" ] || { echo "FAIL: no totals from the bed" >&2; exit 1; }
[ "$travelled" -gt 0 ] || { echo "FAIL: $compositor's pointer did not move" >&2; exit 1; }
[ "$kilopix" = "$travelled" ] || {
  awk -v k="$kilopix" -v c="$travelled" 'BEGIN {printf "measured: Kilopix %d px, compositor %d px, ratio %.6f\n", k, c, k / c}'
  echo "FAIL: Kilopix saved $kilopix px, $compositor's pointer travelled $travelled px" >&2
  exit 1
}
echo "ok: Kilopix's total = $compositor's = $kilopix px"
[ -n "${KILOPIX_BED_SWITCHES:-}" ] || exit 0
# "switches: motion T/s over S s (F/s nonvoluntary, V/s voluntary; all threads ...; R readings/s, N in all;
# compositor M motions, Q/s)"
motion=$(grep '^switches: motion ' <<<"$out") || fail "the bed counted no switches over the motion"
read -r span readings rate < <(sed -E 's/.* over ([0-9.]+) s .* readings\/s, ([0-9]+) in all; compositor [0-9]+ motions, ([0-9]+)\/s.*/\1 \2 \3/' <<<"$motion")
rest=$(sed -nE 's/^switches: rest .* ([0-9.]+) readings\/s\)$/\1/p' <<<"$out")
[ "${rate:-0}" -ge 250 ] || fail "the bed replayed ${rate:-no} reports a second, too few to tell batches from reads at each event"
# A batch each 12 ms, and two reads at once each time the motion starts again
# after a batch found none (the replay too may stall on a loaded machine): a
# tenth more. Read at each event, a mouse is read about as often as it reports.
limit=$(awk -v s="$span" -v r="${rest:-0}" 'BEGIN {printf "%d", s * (110 + r) + 2}')
[ "$readings" -le "$limit" ] || fail "Kilopix read its mouse $readings times in $span s of motion (at most $limit)"
echo "ok: $readings readings of the mouse in $span s of motion (at most $limit)"
