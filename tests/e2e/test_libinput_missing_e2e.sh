#!/usr/bin/env bash
# A session whose compositor reports no pointer (SWAYSOCK set) on a system where
# libinput cannot be loaded: in a private mount namespace the library's file is
# hidden. The libinput source does not start; one notice names the packages to
# install, none says only that the pointer is not followed, and the program runs
# on, counts on Xvfb and saves.
# Usage (root): test_libinput_missing_e2e.sh KILOPIX_BINARY
set -euo pipefail
unavailable() {
  echo "SKIP: $*" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}
if [ -z "${KILOPIX_LIBINPUT_HIDDEN:-}" ]; then
  [ "$(id -u)" -eq 0 ] || unavailable "hiding the library needs root for a private mount namespace"
  command -v unshare >/dev/null || unavailable "unshare is missing (Debian package util-linux)"
  # awk reads the whole list: quitting at the first match would let ldconfig die of
  # SIGPIPE now and then, and pipefail would end the test without a word.
  lib=$(ldconfig -p | awk '$1 == "libinput.so.10" && lib == "" { lib = $NF } END { print lib }')
  [ -n "$lib" ] || unavailable "libinput.so.10 is not installed (Debian package libinput10)"
  # In a chroot (the Debian 13 tier's root, whose mounts are private already) / is no
  # mount point of its own and unshare cannot make it private again.
  propagation=()
  mountpoint -q / || propagation=(--propagation unchanged)
  exec unshare --mount "${propagation[@]}" env KILOPIX_LIBINPUT_HIDDEN="$lib" bash "$0" "$@"
fi
mount --bind /dev/null "$KILOPIX_LIBINPUT_HIDDEN"

source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

e2e_write_settings 1000.000000 0 0 0 200 200 0 25.000000 0
e2e_move 500 600
e2e_start LC_ALL=cs_CZ.UTF-8 XDG_SESSION_TYPE=wayland SWAYSOCK="$E2E_DIR/sway.sock" XDG_CURRENT_DESKTOP=sway
e2e_window_by_title '^kilopix$' >/dev/null || e2e_fail "the program did not start"
sleep 0.3
e2e_move 800 200
e2e_stop
e2e_expect_eq "exit status" 0 "$E2E_STATUS"
log=$E2E_DIR/stderr.log
e2e_expect_eq "notices that libinput cannot be loaded" 1 "$(grep -c '^Kilopix: libinput cannot be loaded (cannot open libinput.so.10' "$log")"
grep -qxF '  sudo apt install libinput10 libudev1' "$log" || e2e_fail "the notice names no install command"
grep -q "^Kilopix: in this Wayland session a program cannot see" "$log" && e2e_fail "a second notice"
grep -q "^kilopix: no libinput context" "$log" && e2e_fail "a context was tried without the library"
line=$(e2e_line 1)
[ "$line" != 1000.000000 ] || e2e_fail "the program counted nothing"
echo "ok: one notice, the count went on ($line)"
