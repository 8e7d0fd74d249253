#!/usr/bin/env bash
# The libinput bed: a headless wlroots compositor (sway or labwc;
# WLR_BACKENDS=headless,libinput) and a libinput context of its own
# (libinput_deltas.c, standing in for Kilopix's source) each read a umockdev
# mouse; the two mice replay the same recorded events with the same timestamps.
# A fullscreen probe client (wayland_pointer_probe.c) records where the
# compositor puts the pointer; the deltas are followed through the same layout
# (libinput_bed.py compare) and both are printed, and the same deltas go through
# the source's own C++ rules (libinput_follow.cpp). A measurement, not a test:
# it prints and exits 0.
#
# Usage (root): tests/e2e/libinput_bed.sh PATH flat|adaptive SPEED [one|two]
#   PATH: straight, edge, across, varied, fast or rest (libinput_bed.py); two outputs: a
#   1280x720 one of scale 1 and, to its right, a 2560x1440 one of scale 2.
# KILOPIX_BED_COMPOSITOR names the compositor (sway, the default, or labwc): its
# part is libinput_bed_<name>.sh beside this file, which starts it, puts its
# pointer where the program takes it to start (the middle of the first output)
# and maps the probe; libinput_bed_sway.sh describes the functions a part
# defines. With labwc, KILOPIX_BED_RC is an rc.xml <libinput> section of the
# caller's in place of one made of the profile and speed.
# With KILOPIX_BED_PROGRAM=path/to/kilopix the real program is the other reader
# (its libinput source, on seat0, following the compositor's settings as it
# finds them itself); the bed then prints "kilopix TOTAL" from its saved
# settings file and "compositor TOTAL" from the probe's positions, and exits 1
# when the program saved nothing, the compositor crashed or refused, or the
# probe never had the pointer; with KILOPIX_BED_IDLE=1 also the reader's CPU
# ticks and context switches over 20 s of rest (path "rest"); with
# KILOPIX_BED_SWITCHES=1 the program's context switches and readings of its
# mouse per second, at rest before the motion and over the motion, and how
# often the compositor's pointer moved meanwhile ("switches: ...",
# libinput_bed.py switches); with
# KILOPIX_BED_CLOSED=1 the program's mouse is made unreadable and its log is
# printed; with KILOPIX_BED_BUSY_START=1 the compositor is stopped while the
# program starts, and goes on 2 s later.
# Needs scripts/deps.sh libinput (and the compositor).
#
# What it needs beyond the packages (Debian 12: umockdev 0.17.16, libseat 0.7.0,
# sway 1.7; Debian 13: umockdev 0.19.1, libseat 0.9.1, sway 1.10, labwc 0.8),
# all inside a private mount namespace (docs/libinput-source.md):
# - libudev's database entries of the mock devices (which make them
#   "initialized" and pointers) are written by the bed: umockdev 0.17.16 does not
#   redirect /run/udev/data, so they go into a tmpfs mounted over /run/udev;
#   umockdev 0.17.18 and later read /run/udev/data from the testbed only, so they
#   go into $UMOCKDEV_DIR/run/udev/data as well;
# - sway refuses to run as root and libseat's builtin backend needs root, so
#   the compositor runs as nobody with LIBSEAT_BACKEND=noop, which
#   umockdev_compat.c makes the same on every libseat (seat "noop", enabled,
#   devices opened through umockdev's symlinks without blocking), as it fixes
#   umockdev's pty device number;
# - a pty carries each event to one reader only, so the compositor and the other
#   reader get a mouse each: the compositor's on the seat "noop", the other's on
#   seat0;
# - wlroots' buffers need a writable /dev/shm (in a chroot it may be a folder of
#   the read-only /dev): a tmpfs of the bed's own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
path=${1:?usage: libinput_bed.sh PATH flat|adaptive SPEED [one|two]}
profile=${2:?profile}
speed=${3:?speed}
outputs=${4:-one}

compositor=${KILOPIX_BED_COMPOSITOR:-sway}
part=$here/libinput_bed_$compositor.sh
[ -f "$part" ] || { echo "libinput_bed: no bed for the compositor $compositor" >&2; exit 2; }
# shellcheck source=libinput_bed_sway.sh
. "$part"

[ "$(id -u)" -eq 0 ] || { echo "libinput_bed: needs root (mount namespace)" >&2; exit 77; }
for tool in "${bed_tools[@]}" umockdev-run wayland-scanner gcc python3 setpriv unshare; do
  command -v "$tool" >/dev/null || { echo "libinput_bed: $tool missing (scripts/deps.sh libinput)" >&2; exit 77; }
done

work=$(mktemp -d /tmp/kilopix-libinput-bed.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 700 "$work/run"

# The tools, built for this run.
for xml in stable/xdg-shell/xdg-shell unstable/xdg-output/xdg-output-unstable-v1; do
  name=$(basename "$xml" -unstable-v1)
  wayland-scanner client-header "/usr/share/wayland-protocols/$xml.xml" "$work/$name-client-protocol.h"
  wayland-scanner private-code "/usr/share/wayland-protocols/$xml.xml" "$work/$name-protocol.c"
done
gcc -O2 -I"$work" -o "$work/probe" "$here/wayland_pointer_probe.c" "$work/xdg-shell-protocol.c" \
  "$work/xdg-output-protocol.c" -lwayland-client
gcc -O2 -o "$work/deltas" "$here/libinput_deltas.c" -linput -ludev
gcc -O2 -shared -fPIC -o "$work/compat.so" "$here/umockdev_compat.c" -ldl
cp "$here/libinput_bed.py" "$work/bed.py" # for the sampler, which runs as nobody
g++ -std=c++20 -O2 -I"$root/sources/libinput/include" -I"$root/core/include" -o "$work/follow" \
  "$here/libinput_follow.cpp" "$root/sources/libinput/src/libinput/output_layout.cpp" \
  "$root/sources/libinput/src/libinput/device_path.cpp" "$root/core/src/sampling.cpp" "$root/core/src/units.cpp"

# Two mice with the same events: event10 for the compositor, event20 for the other reader.
mouse=$root/sources/libinput/tests/fixtures/devices/mouse.umockdev
cp "$mouse" "$work/m10.umockdev"
sed -e 's/input10/input20/g; s/event10/event20/g; s/MINOR=74/MINOR=84/; s/13:74/13:84/' "$mouse" > "$work/m20.umockdev"
python3 "$here/libinput_bed.py" ioctl /dev/input/event10 "Kilopix Test Mouse" > "$work/m10.ioctl"
python3 "$here/libinput_bed.py" ioctl /dev/input/event20 "Kilopix Test Mouse" > "$work/m20.ioctl"
start=$(cut -d' ' -f1 /proc/uptime) # near CLOCK_MONOTONIC, so libinput sees no lag
# The real program may take longer to start on a loaded machine; libinput drops
# what a node holds when it opens it, so the events wait for it.
lead=5
[ -z "${KILOPIX_BED_PROGRAM:-}" ] || lead=15
python3 "$here/libinput_bed.py" path "$path" "$start" "$lead" > "$work/events.evemu" # to read
python3 "$here/libinput_bed.py" script "$path" "$start" "$lead" > "$work/events.script"
# Seconds from the first event to the last, and 3 more (the microseconds are
# not padded: libinput_bed.py).
span=$(awk '/^E:/ {split($2, f, "."); t = f[1] + f[2] / 1e6; if (t0 == "") t0 = t} END {print int(t - t0) + 3}' \
  "$work/events.evemu")

if [ "$outputs" = two ]; then
  layout="0,0,1280,720,1;1280,0,1280,720,2"
  heads=2
else
  layout="0,0,1280,720,1"
  heads=1
fi
bed_configure "$work" "$profile" "$speed" "$heads"
program=${KILOPIX_BED_PROGRAM:-}
if [ -n "$program" ]; then
  mkdir "$work/kp"
  cp "$program" "$work/kp/kilopix"
  # Pixels, the bar at 200, 200: the settings file of the e2e tests.
  printf '%s\r\n' 0.000000 0 0 0 200 200 0 25.000000 0 > "$work/kp/pixtrack.ini"
fi
# The database entries udev would have written (see above).
mkdir "$work/udev-data"
printf 'I:1\nE:ID_INPUT=1\nE:ID_INPUT_MOUSE=1\nE:ID_SEAT=noop\nG:seat\n' > "$work/udev-data/c13:74"
printf 'I:1\nE:ID_INPUT=1\nE:ID_INPUT_MOUSE=1\nG:seat\n' > "$work/udev-data/c13:84"
chown -R 65534:65534 "$work"

cat > "$work/inner.sh" <<'INNER'
set -u
w=$1 span=$2 heads=$3 profile=$4 speed=$5 program=$6 part=$7
mkdir -p "$UMOCKDEV_DIR/run/udev" && cp -r "$w/udev-data" "$UMOCKDEV_DIR/run/udev/data"
export HOME=$w XDG_RUNTIME_DIR=$w/run XDG_CONFIG_HOME=$w/config LD_PRELOAD=$w/compat.so:${LD_PRELOAD:-}
export WLR_BACKENDS=headless,libinput WLR_RENDERER=pixman LIBSEAT_BACKEND=noop
# Where the program's context switches are counted, each read of a mouse is one
# system call, as of a kernel node, and its readings are counted in reads/
# (umockdev_compat.c).
if [ -n "${KILOPIX_BED_SWITCHES:-}" ]; then
  mkdir -p "$w/reads"
  export KILOPIX_BED_DEVICE_READS=$w/reads
  case "$(umockdev-run --version 2>/dev/null)" in
    0.1[0-7].*) export KILOPIX_BED_DIRECT_READS=1 ;;
  esac
fi
# The probe, on the display the compositor's part exported ("per-output": one
# window on each output; else one that the compositor makes fullscreen over all).
start_probe() {
  "$w/probe" kilopix-probe "$@" > "$w/truth.txt" 2> "$w/probe.log" &
  probe_pid=$!
}
# A Wayland socket in the runtime folder, within 5 s: its name, or nothing.
wayland_socket() {
  for _ in $(seq 50); do
    for s in "$w"/run/wayland-[0-9]; do [ -S "$s" ] && { basename "$s"; return; }; done
    sleep 0.1
  done
}
# shellcheck source=libinput_bed_sway.sh
. "$part"
bed_pid= probe_pid=
bed_start "$w" "$heads" # the compositor as bed_pid, the probe as probe_pid
if [ -n "$program" ] && [ -n "${KILOPIX_BED_CLOSED:-}" ]; then
  # The program's mouse may not be read, as without the udev rule.
  chmod 000 "$(readlink -f "$UMOCKDEV_DIR/dev/input/event20")"
fi
# A compositor too busy to answer while the program starts: stopped until 2 s after.
[ -z "${KILOPIX_BED_BUSY_START:-}" ] || [ -z "$bed_pid" ] || kill -STOP "$bed_pid"
if [ -n "$program" ]; then
  # Offscreen windows where the compositor says its outputs itself (bed_qpa).
  (cd "$w/kp" && XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=$bed_qpa LC_ALL=C.UTF-8 \
    exec ./kilopix) > "$w/kilopix.log" 2>&1 &
else
  "$w/deltas" seat0 "$profile" "$speed" > "$w/deltas.txt" 2> "$w/deltas.log" &
fi
deltas_pid=$!
if [ -n "$program" ]; then
  # The program has its mouse (umockdev's pty) open before the events begin.
  for _ in $(seq 100); do ls -l "/proc/$deltas_pid/fd" 2>/dev/null | grep -q ' -> /dev/pts/' && break; sleep 0.1; done
  ls -l "/proc/$deltas_pid/fd" 2>/dev/null | grep -q ' -> /dev/pts/' || echo late > "$w/late"
  # Its context switches and readings of its mouse, and the compositor's motions, until it ends.
  [ -z "${KILOPIX_BED_SWITCHES:-}" ] || python3 "$w/bed.py" switches "$deltas_pid" "$w/truth.txt" "$w/reads" > "$w/switches.txt" 2>&1 &
fi
if [ -n "${KILOPIX_BED_BUSY_START:-}" ] && [ -n "$bed_pid" ]; then
  sleep 2
  kill -CONT "$bed_pid"
fi
sleep 1
if [ -n "${KILOPIX_BED_IDLE:-}" ]; then
  # The reader's CPU time and context switches over 20 s of rest (path "rest").
  sample() { echo "$(awk '{print $14 + $15}' "/proc/$deltas_pid/stat") $(awk '/ctxt_switches/ {n += $2} END {print n}' "/proc/$deltas_pid/status")"; }
  sleep 6
  before=$(sample); sleep 20; after=$(sample)
  echo "idle over 20 s: ticks and context switches before $before, after $after (CLK_TCK $(getconf CLK_TCK))" > "$w/idle.txt"
fi
bed_said "$w" # what the compositor said of its devices and outputs
sleep "$span"
kill "$deltas_pid" 2>/dev/null
for _ in $(seq 100); do kill -0 "$deltas_pid" 2>/dev/null || break; sleep 0.1; done # the program saves
[ -z "$bed_pid" ] || kill -0 "$bed_pid" 2>/dev/null || echo "$bed_name ended before the run did" >> "$w/bed-wrong"
kill "$probe_pid" "$bed_pid" 2>/dev/null
wait 2>/dev/null
INNER

# In a chroot (the Debian 13 tier's root, whose mounts are private already) / is no
# mount point of its own and unshare cannot make it private again.
propagation=()
mountpoint -q / || propagation=(--propagation unchanged)
unshare --mount "${propagation[@]}" bash -c '
  set -e
  w=$1
  mount -o remount,bind,ro /dev
  # wlroots allocates its buffers with shm_open(); in a chroot /dev/shm may be a
  # folder of the /dev just made read-only, so the bed has its own.
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm
  mkdir -p /run/udev && mount -t tmpfs tmpfs /run/udev && cp -r "$w/udev-data" /run/udev/data
  # umockdev-run waits for its replay, which blocks once no one reads: bounded.
  setpriv --reuid=65534 --regid=65534 --clear-groups timeout --kill-after=5 $(($2 + 30)) \
    umockdev-run -d "$w/m10.umockdev" -d "$w/m20.umockdev" \
      -i /dev/input/event10="$w/m10.ioctl" -i /dev/input/event20="$w/m20.ioctl" \
      -s /dev/input/event10="$w/events.script" -s /dev/input/event20="$w/events.script" \
      -- bash "$w/inner.sh" "$w" "$2" "$3" "$4" "$5" "$6" "$7"
' bed "$work" "$span" "$heads" "$profile" "$speed" "$program" "$part" || echo "libinput_bed: the bed ended by its time limit" >&2

echo "== $compositor $(bed_version), $path, $profile $speed, $outputs output(s)"
if [ -n "${KILOPIX_BED_KEEP:-}" ]; then cp -r "$work" "$KILOPIX_BED_KEEP"; fi
# The compositor's part found it crashed, refusing or its outputs not as asked.
if [ -f "$work/bed-wrong" ]; then
  echo "libinput_bed: $(cat "$work/bed-wrong")" >&2
  sed 's/^/  compositor: /' "$work/compositor.log" 2>/dev/null | tail -n 30 >&2
  exit 1
fi
# Where the compositor's part says the run's path begins.
if [ -f "$work/truth-from" ]; then
  tail -n "+$(cat "$work/truth-from")" "$work/truth.txt" > "$work/truth-run.txt"
  mv "$work/truth-run.txt" "$work/truth.txt"
fi
grep -q '^enter' "$work/truth.txt" 2>/dev/null || {
  echo "libinput_bed: the probe never had the pointer" >&2
  sed 's/^/  probe: /' "$work/probe.log" >&2
  sed 's/^/  compositor: /' "$work/compositor.log" 2>/dev/null | tail -n 30 >&2
  exit 1
}
if [ -n "$program" ]; then
  python3 "$here/libinput_bed.py" truth "$layout" "$work/truth.txt"
  cat "$work/idle.txt" "$work/switches.txt" 2>/dev/null || true
  total=$(sed -n '1p' "$work/kp/pixtrack.ini" | tr -d '\r')
  if [ -f "$work/late" ] && [ -z "${KILOPIX_BED_CLOSED:-}" ]; then
    echo "libinput_bed: the program had not opened its mouse 10 s after its start" >&2
    exit 1
  fi
  if [ -n "${KILOPIX_BED_CLOSED:-}" ]; then
    sed 's/^/log: /' "$work/kilopix.log"
    echo "kilopix ${total%%.*}"
    exit 0
  fi
  # What the program said, for a total that differs.
  sed 's/^/  kilopix: /' "$work/kilopix.log" >&2
  [ "$total" != 0.000000 ] || { echo "libinput_bed: the program saved no distance" >&2; exit 1; }
  echo "kilopix ${total%%.*}"
  exit 0
fi
grep -h "profile" "$work/deltas.log" || true
cat "$work/said.txt" 2>/dev/null || true
# Where the pointer stops and how a client is told it: by the compositor's wlroots
# (as Kilopix takes it from the compositor).
rules=$(bed_rules)
python3 "$here/libinput_bed.py" compare "$layout" "$work/truth.txt" "$work/deltas.txt" "$rules"
# The same deltas through the source's own C++ rules, from where the pointer entered the probe.
read -r _ _ ex ey < <(grep -m1 '^enter' "$work/truth.txt")
echo "libinput source rules ($rules): $("$work/follow" "$layout" "$(awk "BEGIN {print $ex / 256}")" \
  "$(awk "BEGIN {print $ey / 256}")" "$rules" < "$work/deltas.txt" | tr '\n' ' ')"
