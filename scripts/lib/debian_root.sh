# shellcheck shell=bash
# A cached Debian root (debootstrap) for testing on another Debian release. Source
# it (as root), then:
#
#   debian_root_ready SUITE PACKAGE...   make the root of SUITE with these packages,
#                                        or refresh a kept one (apt-get upgrade at most
#                                        once a day); prints its path
#   debian_root_run ROOT SRC DEST CMD... run CMD in ROOT with the folder SRC at DEST
#                                        (also the working directory); returns CMD's
#                                        status
#
# Every mount is made in a mount namespace of the run's own, and every process runs
# in a PID namespace of its own: when the run ends, however it ends, the mounts go
# with the namespace and the kernel ends whatever is left in it. So nothing on the
# host ever points into a root, and an old root can be deleted like any folder.
#
# SUITE is a codename (trixie) or unstable. Unstable is served here as a frozen copy
# whose Release file is past its Valid-Until date: that root alone is told to
# accept it (in the root's own apt configuration, never the host's), and it has no
# -updates or -security suites.
#
# Cache: $KILOPIX_DEBIAN_CACHE, or ${XDG_CACHE_HOME:-$HOME/.cache}/kilopix; each root
# is debian-SUITE-<key> there, the key a hash of its package list.

# Bumped when the way a root is made changes, so that kept roots are made anew.
DEBIAN_ROOT_RECIPE=2
DEBIAN_ROOT_PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

# The archive the host's own packages come from (main suite, then security).
debian_root_archive() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
    awk -v main="$codename" -v sec="$codename-security" '
      $1 == main && !m { m = $2 } $1 == sec && !s { s = $2 }
      END { if (m == "") m = "http://deb.debian.org/debian/"
            if (s == "") { s = m; sub(/debian\/?$/, "debian-security/", s) }
            print m; print s }'
}

# The mounts a root needs, made inside the caller's private mount namespace.
debian_root_mount() {
  local root=$1
  mount -t proc proc "$root/proc" &&
    mount --bind /sys "$root/sys" &&
    mount --bind /dev "$root/dev" &&
    mount --bind /dev/pts "$root/dev/pts" &&
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" &&
    mkdir -m 1777 "$root/tmp/.X11-unix" &&
    mount -t tmpfs -o mode=755 tmpfs "$root/run" &&
    mkdir -p "$root/run/lock" "$root/run/user" || return 1
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

# The body of a run: PID 1 of the new namespaces.
debian_root_inner() {
  local root=$1 src=$2 dest=$3
  shift 3
  mount --make-rprivate /
  debian_root_mount "$root" || { echo "debian-root: cannot mount what $root needs" >&2; return 1; }
  if [ -n "$src" ]; then
    mkdir -p "$root$dest" && mount --bind "$src" "$root$dest" || return 1
  fi
  # Told to stop, the first process ends every other one of the namespace.
  trap 'kill -KILL -1 2>/dev/null; exit 143' TERM INT
  chroot "$root" /usr/bin/env -i HOME=/root PATH="$DEBIAN_ROOT_PATH" LANG=C.UTF-8 \
    TERM="${TERM:-dumb}" CI="${CI:-}" DEBIAN_FRONTEND=noninteractive \
    /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "${dest:-/}" "$@" &
  wait "$!"
}

DEBIAN_ROOT_CHILD=
debian_root_kill() {
  # The namespace's first process ends every other one and then itself; SIGKILL
  # to it (which ends the whole namespace too) when it does not within 5 s.
  local pid=$DEBIAN_ROOT_CHILD kid
  [ -n "$pid" ] || return 0
  kid=$(cat "/proc/$pid/task/$pid/children" 2>/dev/null || true)
  [ -z "$kid" ] || kill -TERM $kid 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  [ -z "$kid" ] || kill -KILL $kid 2>/dev/null || true
  wait "$pid" 2>/dev/null || true # unshare ends with its child
  DEBIAN_ROOT_CHILD=
}

debian_root_run() {
  local root=$1 src=$2 dest=$3 status=0
  shift 3
  unshare --mount --pid --fork --kill-child --propagation private \
    bash -c "$(declare -f debian_root_mount debian_root_inner); DEBIAN_ROOT_PATH='$DEBIAN_ROOT_PATH'; debian_root_inner \"\$@\"" \
    debian-root "$root" "$src" "$dest" "$@" &
  DEBIAN_ROOT_CHILD=$!
  trap 'debian_root_kill; exit 130' INT
  trap 'debian_root_kill; exit 143' TERM
  wait "$DEBIAN_ROOT_CHILD" || status=$?
  DEBIAN_ROOT_CHILD=
  trap - INT TERM
  return "$status"
}

# Makes a new root in TMP (debootstrap also mounts, so it too runs in a namespace).
debian_root_make() {
  local suite=$1 tmp=$2 main security
  shift 2
  { read -r main; read -r security; } < <(debian_root_archive)
  echo "debootstrap $suite from $main" >&2
  unshare --mount --propagation private \
    debootstrap --variant=minbase --components=main --include=debian-archive-keyring --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
    "$suite" "$tmp" "$main" >"$tmp.log" 2>&1 || { tail -n 30 "$tmp.log" >&2; return 1; }
  # A small root: no documentation, no recommended packages, no services started.
  printf '%s\n' 'path-exclude=/usr/share/doc/*' 'path-include=/usr/share/doc/*/copyright' \
    'path-exclude=/usr/share/man/*' 'path-exclude=/usr/share/info/*' >"$tmp/etc/dpkg/dpkg.cfg.d/01-small"
  printf 'APT::Install-Recommends "false";\nAPT::Install-Suggests "false";\n' >"$tmp/etc/apt/apt.conf.d/01-small"
  # No fsync after every unpacked file: a root cut short is never marked ready and
  # is made anew, so nothing depends on what reached the disk.
  echo force-unsafe-io >"$tmp/etc/dpkg/dpkg.cfg.d/02-unsafe-io"
  printf '#!/bin/sh\nexit 101\n' >"$tmp/usr/sbin/policy-rc.d"
  chmod +x "$tmp/usr/sbin/policy-rc.d"
  rm -f "$tmp/etc/apt/sources.list"
  if [ "$suite" = unstable ]; then
    printf 'Acquire::Check-Valid-Until "false";\n' >"$tmp/etc/apt/apt.conf.d/02-frozen-unstable"
    cat >"$tmp/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $main
Suites: unstable
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  else
    cat >"$tmp/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $main
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  [ -s "$tmp/etc/hosts" ] || cp /etc/hosts "$tmp/etc/hosts"
  echo "installing $# packages" >&2
  debian_root_run "$tmp" "" "" /bin/sh -c '
    set -e
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "$@" >/dev/null
    sed -i "s/^# *cs_CZ.UTF-8 UTF-8/cs_CZ.UTF-8 UTF-8/" /etc/locale.gen
    locale-gen >/dev/null
    dbus-uuidgen --ensure=/etc/machine-id
    apt-get clean
    rm -rf /var/lib/apt/lists/*' sh "$@" >&2
  rm -f "$tmp.log"
}

debian_root_ready() {
  local suite=$1 key cache root
  shift
  key=$(printf '%s\n' "$suite" "$DEBIAN_ROOT_RECIPE" "$@" | sort | sha256sum | cut -c1-12)
  cache=${KILOPIX_DEBIAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kilopix}
  root="$cache/debian-$suite-$key"
  mkdir -p "$cache"
  # One maker a suite at a time; a second run waits for the first one's root.
  exec 9>"$cache/debian-$suite.lock"
  flock 9
  if [ ! -f "$root/.kilopix-root" ]; then
    rm -rf "$root.tmp" "$root.tmp.log"
    mkdir -p "$root.tmp"
    debian_root_make "$suite" "$root.tmp" "$@" || { rm -rf "$root.tmp"; exec 9>&-; return 1; }
    date +%F >"$root.tmp/.kilopix-root"
    mv "$root.tmp" "$root"
  elif [ "$(cat "$root/.kilopix-root")" != "$(date +%F)" ]; then
    echo "refreshing $root (apt-get upgrade)" >&2
    if debian_root_run "$root" "" "" /bin/sh -c \
      'apt-get update -qq && apt-get upgrade -y -qq >/dev/null && apt-get clean && rm -rf /var/lib/apt/lists/*' >&2; then
      date +%F >"$root/.kilopix-root"
    else
      echo "the upgrade failed; the root is used as it is" >&2
    fi
  fi
  # Roots of other package lists are of no further use.
  local old
  for old in "$cache/debian-$suite"-*; do
    [ "$old" = "$root" ] || [ ! -f "$old/.kilopix-root" ] || rm -rf "$old"
  done
  exec 9>&-
  echo "$root"
}
