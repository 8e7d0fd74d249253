#!/usr/bin/env bash
# The shipped udev rule under `udevadm test` on mock devices (umockdev): what it
# grants a pointer-only node, and that it grants nothing to a node with keys.
# Runs udev's own rules too, so the ID_INPUT_* properties come from its input_id
# builtin. A grant is read access for the group kilopix-pointer, and nothing
# more: no uaccess tag (logind's ACL would add write), and the command udev would
# run, applied to a stand-in node with udev's own owner, group and mode, lets a
# member of the group read it but neither write nor open it for writing.
# Needs root (a private mount namespace keeps /run/udev, /dev and /etc/group
# untouched), umockdev, udevadm, setfacl and setpriv; skipped (77) without them,
# failed when CI=true.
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
command -v setfacl >/dev/null || skip "setfacl is not installed (scripts/deps.sh libinput)"
command -v setpriv >/dev/null || skip "setpriv is not installed (util-linux)"

# In a chroot (the Debian 13 tier's root, whose mounts are private already) / is no
# mount point of its own and unshare cannot make it private again.
propagation=()
mountpoint -q / || propagation=(--propagation unchanged)
bed=$(mktemp -d "${TMPDIR:-/tmp}/kilopix-udev-rule.XXXXXX")
trap 'rm -rf "$bed"' EXIT
# The group of the rule, in a copy of /etc/group that only the bed sees.
gid=64999
while getent group "$gid" >/dev/null; do gid=$((gid - 1)); done
{ grep -v '^kilopix-pointer:' /etc/group; echo "kilopix-pointer:x:$gid:"; } >"$bed/group"

# What udev makes of one mock device, with or without our rule: its TAGS= (systemd
# 257 indents the line) and the commands it would run, then, in the same namespace,
# those commands run on a stand-in for the node (owned root:input, 0660 as udev's
# 50-udev-default.rules makes event nodes). Prints "tags: ...", "run: ...", the
# stand-in's ACL and what a member of the group (and nobody else) may do with it.
bed() { # device-file event-node with-rule
  # shellcheck disable=SC2016 # expanded by the inner shell
  unshare --mount "${propagation[@]}" bash -c '
    set -e
    gid=$6
    mount -o remount,bind,ro /dev          # udevadm test would add /dev/char links
    mkdir -p /run/udev && mount -t tmpfs tmpfs /run/udev
    mkdir -p /run/udev/rules.d
    mount --bind "$5/group" /etc/group
    if [ "$3" = yes ]; then cp "$4" /run/udev/rules.d/; fi
    out=$(umockdev-run -d "$1" -- udevadm test --action=add "/sys/class/input/$2" 2>/dev/null)
    echo "tags: $(sed -n "s/^[[:space:]]*TAGS=//p" <<<"$out")"
    node=/run/udev/stand-in
    : >"$node"
    chown root:input "$node"
    chmod 0660 "$node"
    # systemd 252 prints "run:" and the command in quotes, 257 "RUN{program} :" and the command.
    sed -n -e "s/^run: .\(.*\).$/\1/p" -e "s/^[[:space:]]*RUN{[a-z]*} : //p" <<<"$out" | while read -r cmd; do
      echo "run: $cmd"
      case $cmd in /*) eval "${cmd//\/dev\/input\/$2/$node}" ;; esac # not builtins (uaccess)
    done
    getfacl --omit-header --numeric "$node" 2>/dev/null | sed "s/^/acl: /"
    member() { setpriv --reuid=65534 --regid=65534 --groups="$gid" -- "$@"; }
    member test -r "$node" && echo "member: read" || echo "member: no read"
    member test -w "$node" && echo "member: write" || echo "member: no write"
    member sh -c "exec 3>>\"\$1\"" sh "$node" 2>/dev/null && echo "member: opened for writing" || true
  ' bed "$1" "$2" "$3" "$rule" "$bed" "$gid"
}

failed=0
bad=0
fail() { echo "FAIL $1: $2"; bad=1; failed=1; }
check() { # name device-file event-node expect(read|none) with-rule
  local out
  bad=0
  out=$(bed "$devices/$2" "$3" "$5")
  local tags
  tags=$(sed -n 's/^tags: //p' <<<"$out")
  [[ $tags != *:uaccess:* ]] || fail "$1" "tagged uaccess (logind grants read and write): $tags"
  ! grep -q "^acl: user:[0-9]" <<<"$out" || fail "$1" "an ACL entry for a user: $(grep '^acl: user:[0-9]' <<<"$out")"
  ! grep -q "^member: write\|^member: opened for writing" <<<"$out" || fail "$1" "the group may write"
  case $4 in
    read)
      grep -q "^run: /usr/bin/setfacl --modify=group:kilopix-pointer:r-- /dev/input/$3\$" <<<"$out" \
        || fail "$1" "no read ACL for kilopix-pointer is set: $(grep '^run:' <<<"$out" || echo 'nothing run')"
      grep -q "^acl: group:$gid:r--\$" <<<"$out" || fail "$1" "the stand-in's ACL: $(grep '^acl:' <<<"$out" | tr '\n' ' ')"
      grep -q "^member: read\$" <<<"$out" || fail "$1" "a member of the group cannot read the node"
      ;;
    none)
      ! grep -q "^run: .*setfacl" <<<"$out" || fail "$1" "granted: $(grep '^run:' <<<"$out")"
      grep -q "^member: no read\$" <<<"$out" || fail "$1" "a member of the group can read the node"
      ;;
  esac
  grep -q "^acl: other::---\$" <<<"$out" || fail "$1" "others get access: $(grep '^acl: other' <<<"$out")"
  [ "$bad" -ne 0 ] || echo "ok   $1"
}

check WithoutTheRuleNoPointerIsGranted mouse.umockdev event10 none no
check MouseIsGrantedReadOnly mouse.umockdev event10 read yes
check KeyboardIsNot keyboard.umockdev event11 none yes
check KeyboardWithMouseInOneNodeIsNot keyboard-mouse.umockdev event12 none yes
check MouseWithKeysIsNot mouse-with-keys.umockdev event13 none yes
exit $failed
