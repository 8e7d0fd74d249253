#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kilopix need, when missing.
# Usage: scripts/deps.sh [--list] [run|test|wayland|libinput|windows|qt-windows|kwin6|debian-root|beds-13|beds-unstable|bench|format|assets]
#        (--list: print the mode's packages, one a line, and install nothing)
set -euo pipefail

# libinput and libudev: the pointer source for Wayland compositors that report no pointer.
run_pkgs=(cmake g++ make pkg-config qt6-base-dev libx11-dev libinput-dev libudev-dev)
# python3: the settings e2e holds a read lock on the file with its fcntl module.
test_pkgs=(libgtest-dev libbenchmark-dev clang libclang-rt-dev ccache locales xvfb xauth xdotool xinput x11-utils desktop-file-utils appstream dpkg-dev file
           python3)
# The Wayland tests and benchmark: a headless KWin with Xwayland, its fake-input
# protocol for moving the pointer, and the session bus tools; a headless GNOME
# Shell, GJS for the extension's checks, and python3-gi moving its pointer over
# D-Bus. Part of test.
wayland_pkgs=(kwin-wayland xwayland plasma-wayland-protocols libwayland-dev libwayland-bin wayland-protocols
              dbus dbus-bin dbus-daemon libegl-mesa0 libgl1-mesa-dri
              gnome-shell gjs python3-gi)
# The libinput source: its udev rule is checked with udevadm in a umockdev bed
# (its read ACL with setfacl, as the rule sets it),
# and Kilopix follows a mock mouse under a headless sway (part of test); the
# measuring bed adds seatd's libseat, libinput's tools and headers
# (tests/e2e/libinput_bed.sh).
libinput_test_pkgs=(umockdev udev acl sway gcc)
libinput_pkgs=(umockdev libumockdev-dev udev acl sway seatd libseat-dev libinput-dev libinput-tools libudev-dev
               evemu-tools gcc)

# Cross-building Kilopix for Windows, its zip and installer (icoutils for the .ico,
# nsis), and running its tests under Wine, the end-to-end ones on Xvfb.
windows_pkgs=(cmake make ccache g++-mingw-w64-x86-64-posix wine64 googletest icoutils nsis locales xvfb xauth xdotool x11-utils)
# Building Qt itself for Windows from Debian's source, with the host's Qt tools.
qt_windows_pkgs=(cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools)
# KWin 6 takes an output's scale only from an output-management client, not from
# --scale: kscreen-doctor, on Qt's Wayland platform. Part of the Debian 13 root.
kwin6_pkgs=(libkscreen-bin qt6-wayland)
# Making the Debian roots of scripts/test-debian.sh.
debian_root_pkgs=(debootstrap debian-archive-keyring)
# The compositors of the live beds, in the Debian roots that have them (wlr-randr
# gives a wlroots output its scale).
beds_13_pkgs=(labwc wayfire wlr-randr)
beds_unstable_pkgs=(labwc wayfire hyprland wlr-randr)
# The whole-program benchmark's instruction counts (bench/run-idle-bench.sh).
bench_pkgs=(valgrind)
# Formatting the sources by .clang-format.
format_pkgs=(clang-format)
# Rendering the icon's PNGs and taking the README's screenshots.
assets_pkgs=(librsvg2-bin xvfb xdotool imagemagick)

list_only=0
if [ "${1:-}" = --list ]; then list_only=1; shift; fi
mode=${1:-test}
case "$mode" in
  run) want=("${run_pkgs[@]}") ;;
  test) want=("${run_pkgs[@]}" "${test_pkgs[@]}" "${wayland_pkgs[@]}" "${libinput_test_pkgs[@]}") ;;
  wayland) want=("${wayland_pkgs[@]}") ;;
  libinput) want=("${libinput_pkgs[@]}") ;;
  windows) want=("${windows_pkgs[@]}") ;;
  qt-windows) want=("${qt_windows_pkgs[@]}") ;;
  kwin6) want=("${kwin6_pkgs[@]}") ;;
  debian-root) want=("${debian_root_pkgs[@]}") ;;
  beds-13) want=("${beds_13_pkgs[@]}") ;;
  beds-unstable) want=("${beds_unstable_pkgs[@]}") ;;
  bench) want=("${bench_pkgs[@]}") ;;
  format) want=("${format_pkgs[@]}") ;;
  assets) want=("${assets_pkgs[@]}") ;;
  *) echo "deps.sh: unknown mode '$mode' (run, test, wayland, libinput, windows, qt-windows, kwin6, debian-root, beds-13, beds-unstable, bench, format or assets)" >&2; exit 2 ;;
esac

if [ "$list_only" -eq 1 ]; then printf '%s\n' "${want[@]}"; exit 0; fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

. "$(dirname "$0")/lib/as_root.sh"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests also run under a Czech locale, which Debian does not generate by default.
# (The list is read whole: grep -q stopping early would fail the pipe under pipefail.)
locales=$(locale -a 2>/dev/null || true)
if { [ "$mode" = test ] || [ "$mode" = windows ]; } && ! grep -qi '^cs_CZ\.utf-\?8$' <<<"$locales"; then
  echo "Generating the cs_CZ.UTF-8 locale"
  as_root sed -i 's/^# *cs_CZ.UTF-8 UTF-8/cs_CZ.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^cs_CZ.UTF-8 UTF-8' /etc/locale.gen || echo 'cs_CZ.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
