#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kilopix need, when missing.
# Usage: scripts/deps.sh [run|test|windows]
set -euo pipefail

run_pkgs=(cmake g++ make pkg-config qt6-base-dev libx11-dev libxi-dev)
test_pkgs=(libgtest-dev libbenchmark-dev clang locales xvfb xauth xdotool x11-utils desktop-file-utils appstream dpkg-dev file)

# Cross-building the core for Windows and running its tests under Wine.
windows_pkgs=(cmake make g++-mingw-w64-x86-64-posix wine64 googletest)

want=("${run_pkgs[@]}")
if [ "${1:-test}" = test ]; then want+=("${test_pkgs[@]}"); fi
if [ "${1:-test}" = windows ]; then want=("${windows_pkgs[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests also run under a Czech locale, which Debian does not generate by default.
if [ "${1:-test}" = test ] && ! locale -a 2>/dev/null | grep -qi '^cs_CZ\.utf-\?8$'; then
  echo "Generating the cs_CZ.UTF-8 locale"
  as_root sed -i 's/^# *cs_CZ.UTF-8 UTF-8/cs_CZ.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^cs_CZ.UTF-8 UTF-8' /etc/locale.gen || echo 'cs_CZ.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
