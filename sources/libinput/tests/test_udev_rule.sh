#!/usr/bin/env bash
# The shipped udev rule under `udevadm test` on mock devices (umockdev): the
# uaccess tag on a pointer-only node, never on a node with keys. Runs udev's own
# rules too, so the ID_INPUT_* properties come from its input_id builtin.
# Needs root (a private mount namespace keeps /run/udev and /dev untouched),
# umockdev and udevadm; skipped (77) without them, failed when CI=true.
set -euo pipefail
rule=${1:?usage: test_udev_rule.sh RULE_FILE}
devices=$(cd "$(dirname "$0")/fixtures/devices" && pwd)

skip() {
  echo "SKIP: $*"
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root for a private mount namespace"
command -v umockdev-run >/dev/null || skip "umockdev is not installed (scripts/deps.sh libinput)"
command -v udevadm >/dev/null || skip "udevadm is not installed (scripts/deps.sh libinput)"

# TAGS= of one mock device after udev's rules, with or without ours (systemd 257
# indents the line).
# In a chroot (the Debian 13 tier's root, whose mounts are private already) / is no
# mount point of its own and unshare cannot make it private again.
propagation=()
mountpoint -q / || propagation=(--propagation unchanged)
tags() { # device-file event-node with-rule
  unshare --mount "${propagation[@]}" bash -c '
    set -e
    mount -o remount,bind,ro /dev          # udevadm test would add /dev/char links
    mkdir -p /run/udev && mount -t tmpfs tmpfs /run/udev
    mkdir -p /run/udev/rules.d
    if [ "$3" = yes ]; then cp "$4" /run/udev/rules.d/; fi
    umockdev-run -d "$1" -- udevadm test --action=add "/sys/class/input/$2" 2>/dev/null
  ' tags "$1" "$2" "$3" "$rule" | sed -n 's/^[[:space:]]*TAGS=//p'
}

failed=0
check() { # name device-file event-node expect(yes|no) with-rule
  local got
  got=$(tags "$devices/$2" "$3" "$5")
  if [[ $got == *:uaccess:* ]]; then got=yes; else got=no; fi
  if [ "$got" = "$4" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: uaccess $got, expected $4"
    failed=1
  fi
}

check WithoutTheRuleNoPointerIsGranted mouse.umockdev event10 no no
check MouseIsGranted mouse.umockdev event10 yes yes
check KeyboardIsNot keyboard.umockdev event11 no yes
check KeyboardWithMouseInOneNodeIsNot keyboard-mouse.umockdev event12 no yes
check MouseWithKeysIsNot mouse-with-keys.umockdev event13 no yes
exit $failed
