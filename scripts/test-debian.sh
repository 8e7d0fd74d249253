#!/usr/bin/env bash
# A Debian tier: builds this checkout in a root of another Debian release and runs
# the whole ctest suite there, the desktop end-to-end tests and the compositor beds
# included.
#
#   13         Debian 13 (trixie): Qt 6.8, KWin 6.3, GNOME Shell 48, sway 1.10,
#              labwc 0.8, wayfire 0.9
#   unstable   Debian unstable: GCC 16, Qt 6.11, KWin 6.7, GNOME Shell 51, sway 1.12,
#              labwc 0.20, wayfire 0.10, Hyprland 0.57
#
# The root is made once with debootstrap from the archive the host uses, with what
# `scripts/deps.sh test` lists plus the KWin 6 harness's tools and the release's
# compositors, and kept in
#   ${KILOPIX_DEBIAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kilopix}/debian-<suite>-<key>
# where the key is a hash of that package list: a changed list makes a new root.
# A kept root gets `apt-get upgrade` at most once a day.
#
# The tests run in mount and PID namespaces of their own (unshare): the root's /proc,
# /sys, /dev, /dev/pts, its own /tmp (with /tmp/.X11-unix) and /run are mounted only
# there, so they vanish with the run, and every process of the run ends with it,
# also when a test fails or the run is interrupted.
#
# Usage: scripts/test-debian.sh 13|unstable [--prepare]   (--prepare: make or refresh the root only)
# KILOPIX_TEST_STEPS as for scripts/test.sh; by default build and ctest (the fuzz
# run and the UBSan pass are about the code and run on the host's release).
# Build directories in the checkout: build-debian<release> (and its -fuzz, -ubsan).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: test-debian.sh 13|unstable [--prepare]"
release=${1:-}
case "$release" in
  13) suite=trixie name="Debian 13" ;;
  unstable) suite=unstable name="Debian unstable" ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
prepare_only=0
case "${2:-}" in
  "") ;;
  --prepare) prepare_only=1 ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
[ $# -le 2 ] || { echo "$usage" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] ||
  exec sudo --preserve-env=XDG_CACHE_HOME,KILOPIX_DEBIAN_CACHE,KILOPIX_TEST_STEPS,KILOPIX_TEST_JOBS,KILOPIX_TEST_DEBUG_INFO,KILOPIX_TEST_UNITY,HOME "$0" "$@"
"$top/scripts/deps.sh" debian-root
. "$top/scripts/lib/debian_root.sh"

started=$(date +%s)
stage() { echo "== test-debian $release: $1 ($(($(date +%s) - started)) s)"; }

# What the root holds: the test packages, what the KWin 6 harness needs, and the
# compositors the release has for the live beds.
mapfile -t packages < <("$top/scripts/deps.sh" --list test; "$top/scripts/deps.sh" --list kwin6
                        "$top/scripts/deps.sh" --list "beds-$release")

stage "$name root"
root=$(debian_root_ready "$suite" "${packages[@]}")
echo "$name root: $root ($(du -sh "$root" 2>/dev/null | cut -f1))"
[ "$prepare_only" -eq 0 ] || exit 0

stage "build and ctest in the root"
debian_root_run "$root" "$top" /src \
  env KILOPIX_TEST_SYSTEM_INSTALL=1 KILOPIX_BUILD_DIR="build-debian$release" \
  KILOPIX_TEST_STEPS="${KILOPIX_TEST_STEPS:-build,ctest}" \
  KILOPIX_TEST_DEBUG_INFO="${KILOPIX_TEST_DEBUG_INFO:-1}" KILOPIX_TEST_UNITY="${KILOPIX_TEST_UNITY:-0}" \
  ${KILOPIX_TEST_JOBS:+KILOPIX_TEST_JOBS="$KILOPIX_TEST_JOBS"} bash /src/scripts/test.sh
stage "done"
