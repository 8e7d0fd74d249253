#!/usr/bin/env bash
# The Debian 13 tier: builds this checkout in a Debian 13 (trixie) root and runs the
# whole ctest suite there (Qt 6.8, KWin 6.3, GNOME Shell 48, the Debian 13 package).
#
# The root is made once with debootstrap from the archive the host uses, with what
# `scripts/deps.sh test` lists plus the KWin 6 harness's tools, and kept in
#   ${KILOPIX_DEBIAN13_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kilopix}/debian13-<key>
# where the key is a hash of that package list: a changed list makes a new root.
# A kept root gets `apt-get upgrade` at most once a day.
#
# The tests run in mount and PID namespaces of their own (unshare): the root's /proc,
# /sys, /dev, /dev/pts, its own /tmp (with /tmp/.X11-unix) and /run are mounted only
# there, so they vanish with the run, and every process of the run ends with it,
# also when a test fails or the run is interrupted.
#
# Usage: scripts/test-debian13.sh [--prepare]   (--prepare: make or refresh the root only)
# Build directories in the checkout: build-debian13 (and build-debian13-fuzz, build-debian13-ubsan).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
prepare_only=0
case "${1:-}" in
  "") ;;
  --prepare) prepare_only=1 ;;
  *) echo "test-debian13.sh: unknown argument '$1' (only --prepare)" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=XDG_CACHE_HOME,KILOPIX_DEBIAN13_CACHE,HOME "$0" "$@"
"$top/scripts/deps.sh" debian13
. "$top/scripts/lib/debian_root.sh"

started=$(date +%s)
stage() { echo "== test-debian13: $1 ($(($(date +%s) - started)) s)"; }

# What the root holds: the test packages, and what the KWin 6 harness needs.
mapfile -t packages < <("$top/scripts/deps.sh" --list test; "$top/scripts/deps.sh" --list kwin6)

stage "Debian 13 root"
root=$(debian_root_ready trixie "${packages[@]}")
echo "Debian 13 root: $root ($(du -sh "$root" 2>/dev/null | cut -f1))"
[ "$prepare_only" -eq 0 ] || exit 0

stage "build and ctest in the root"
debian_root_run "$root" "$top" /src \
  env KILOPIX_TEST_SYSTEM_INSTALL=1 KILOPIX_BUILD_DIR=build-debian13 bash /src/scripts/test.sh
stage "done"
