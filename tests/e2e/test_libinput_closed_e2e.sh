#!/usr/bin/env bash
# Under a headless sway whose mouse Kilopix may not read (as without the udev
# rule): one notice, naming the command that turns the rule on, and none
# saying only that the pointer is not followed; Kilopix runs on and saves.
# Usage (root): test_libinput_closed_e2e.sh KILOPIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(readlink -f "$1")
[ -x "$binary" ] || { echo "FAIL: no program at $binary" >&2; exit 1; }
unavailable() {
  echo "SKIP: $*" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}
[ "$(id -u)" -eq 0 ] || unavailable "the bed needs root for its private mount namespace"
for tool in sway:sway umockdev-run:umockdev wayland-scanner:libwayland-bin gcc:gcc; do
  command -v "${tool%%:*}" >/dev/null || unavailable "${tool%%:*} is missing (Debian package ${tool#*:}: scripts/deps.sh test)"
done

out=$(KILOPIX_BED_CLOSED=1 KILOPIX_BED_PROGRAM=$binary bash "$here/libinput_bed.sh" straight flat 0 2>&1) || {
  echo "$out" >&2
  echo "FAIL: the bed failed" >&2
  exit 1
}
echo "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(grep -c '^log: Kilopix: no pointer device can be read here' <<<"$out")" = 1 ] || fail "not one notice of the closed devices"
grep -q '^log:   sudo cp .*/share/kilopix/udev/70-kilopix-pointer-uaccess.rules /etc/udev/rules.d/ && ' <<<"$out" \
  || fail "the notice names no activation command"
grep -q "^log: Kilopix: in this Wayland session a program cannot see" <<<"$out" && fail "a second notice"
grep -q '^kilopix 0$' <<<"$out" || fail "the program saved no total"
echo "ok: one notice, with the command"
