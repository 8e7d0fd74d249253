#!/usr/bin/env bash
# Installs the built package on this machine with apt-get, starts it, removes it again
# and checks that nothing of it is left. It changes the system, so it runs only as
# root on CI (or when KILOPIX_TEST_SYSTEM_INSTALL=1) and is skipped otherwise.
# Usage: apt_install.sh DEB_DIR VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
out=$1 version=$2
skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "needs root"
[ "${CI:-}" = true ] || [ "${KILOPIX_TEST_SYSTEM_INSTALL:-}" = 1 ] || skip "changes the system; set CI=true or KILOPIX_TEST_SYSTEM_INSTALL=1"
dpkg-query -W -f='${Status}' kilopix 2>/dev/null | grep -q 'install ok installed' \
  && skip "kilopix is already installed here; leaving it alone"

deb="$out/kilopix_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package at $deb (built by the package test)"

export DEBIAN_FRONTEND=noninteractive
trap 'apt-get remove -y -qq kilopix >/dev/null 2>&1 || true' EXIT
apt-get install -y -qq "$deb" >/dev/null || fail "apt-get install of $(basename "$deb") failed"
[ "$(command -v kilopix)" = /usr/bin/kilopix ] || fail "kilopix is not on PATH after install"
"$here/run_installed.sh" /usr/bin/kilopix

mapfile -t owned < <(dpkg -L kilopix | while read -r f; do [ -f "$f" ] && echo "$f"; done)
apt-get remove -y -qq kilopix >/dev/null || fail "apt-get remove failed"
trap - EXIT
for f in "${owned[@]}"; do [ ! -e "$f" ] || fail "$f left behind after remove"; done
echo "installed with apt-get, ran, removed ${#owned[@]} files cleanly"
