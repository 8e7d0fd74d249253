#!/usr/bin/env bash
# Under a headless wayfire or Hyprland reading a umockdev mouse: the real
# Kilopix, with its libinput source reading a twin of that mouse and the
# compositor's settings (wayfire's wayfire.ini, Hyprland's request socket),
# saves exactly the distance in device pixels that the compositor's own pointer
# travelled, as a fullscreen probe client saw it (tests/e2e/libinput_bed_other.sh).
# A compositor that is not installed skips. One that is installed but will not
# start headless here (wayfire 0.9 and Hyprland want a GPU's render node, which a
# machine without one lacks) skips with the compositor's own words in the test's
# output; one that ends during the run fails.
# Usage (root): test_libinput_other_e2e.sh KILOPIX wayfire|hyprland PATH flat|adaptive SPEED [one|two]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(readlink -f "$1")
compositor=$2
shift 2
[ -x "$binary" ] || { echo "FAIL: no program at $binary" >&2; exit 1; }
program=$compositor
[ "$compositor" != hyprland ] || program=Hyprland
command -v "$program" >/dev/null || { echo "SKIP: $compositor is not installed" >&2; exit 77; }

unavailable() {
  echo "SKIP: $*" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}
[ "$(id -u)" -eq 0 ] || unavailable "the bed needs root for its private mount namespace"
for tool in umockdev-run:umockdev wayland-scanner:libwayland-bin gcc:gcc; do
  command -v "${tool%%:*}" >/dev/null || unavailable "${tool%%:*} is missing (Debian package ${tool#*:})"
done
[ -f /usr/share/wayland-protocols/stable/xdg-shell/xdg-shell.xml ] || unavailable "wayland-protocols is missing"
bed() { KILOPIX_BED_PROGRAM=$binary bash "$here/libinput_bed_other.sh" "$compositor" "$@" 2>&1; }
status=0
out=$(bed "$@") || status=$?
if [ "$status" -ne 0 ]; then
  echo "$out" >&2
  if [ "$status" -eq 3 ]; then
    echo "SKIP: $compositor is installed but does not start headless here (its log above)" >&2
    exit 77
  fi
  [ "$status" -eq 4 ] && { echo "FAIL: $compositor ended during the run (its log above)" >&2; exit 1; }
  [ "$status" -eq 77 ] && unavailable "the bed could not run"
  echo "FAIL: the bed failed" >&2
  exit 1
fi
echo "$out"
theirs=$(sed -n 's/^compositor \([0-9]*\)$/\1/p' <<<"$out")
kilopix=$(sed -n 's/^kilopix \([0-9]*\)$/\1/p' <<<"$out")
[ -n "$theirs" ] && [ -n "$kilopix" ] || { echo "FAIL: no totals from the bed" >&2; exit 1; }
[ "$theirs" -gt 0 ] || { echo "FAIL: $compositor's pointer did not move" >&2; exit 1; }
[ "$kilopix" = "$theirs" ] || { echo "FAIL: Kilopix saved $kilopix px, $compositor's pointer travelled $theirs px" >&2; exit 1; }
echo "ok: Kilopix's total = $compositor's = $kilopix px"
