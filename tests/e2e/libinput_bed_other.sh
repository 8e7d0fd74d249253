#!/usr/bin/env bash
# The libinput bed under another compositor than sway: a headless wayfire
# (WLR_BACKENDS=headless,libinput, pixman) or Hyprland reads one umockdev mouse,
# the real Kilopix (its libinput source, on seat0) a twin of it; the two replay
# the same events with the same timestamps (the machinery of libinput_bed.sh:
# libinput_bed.py, umockdev_compat.c, the probe). A fullscreen probe client
# records where the compositor puts the pointer; the bed prints "kilopix TOTAL"
# from the program's saved settings file and "compositor TOTAL" from the probe.
#
# Usage (root): tests/e2e/libinput_bed_other.sh wayfire|hyprland PATH flat|adaptive SPEED [one|two]
#   with KILOPIX_BED_PROGRAM=path/to/kilopix; one 1280x720 output of scale 1,
#   with "two" (wayfire) and to its right a 2560x1440 one of scale 2, each with
#   a probe of its own (a view shows on its own output only); the two probes'
#   positions are put in one path by their times, the entry onto an output just
#   before the first motion seen there.
# wayfire: its settings are given in wayfire.ini ([input] mouse_accel_profile,
# mouse_cursor_speed), named to both by WAYFIRE_CONFIG_FILE as wayfire names it
# to the programs it starts. wayfire reports no outputs to Kilopix, so the
# program follows the screens Qt reports: Qt's offscreen screens, given the
# compositor's output.
# Hyprland (0.57: a Lua configuration, input.accel_profile and input.sensitivity)
# is asked over its request socket by Kilopix. It needs a DRM render node for
# its buffers on every backend (aquamarine's GBM allocator); where it cannot
# start, the bed prints its log and exits 3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
compositor=${1:?usage: libinput_bed_other.sh wayfire|hyprland PATH flat|adaptive SPEED}
path=${2:?path}
profile=${3:?profile}
speed=${4:?speed}
outputs=${5:-one}
program=${KILOPIX_BED_PROGRAM:?KILOPIX_BED_PROGRAM names the program}

[ "$(id -u)" -eq 0 ] || { echo "libinput_bed_other: needs root (mount namespace)" >&2; exit 77; }
case $compositor in
  wayfire) binary=wayfire ;;
  hyprland) binary=Hyprland ;;
  *) echo "libinput_bed_other: unknown compositor $compositor" >&2; exit 2 ;;
esac
for tool in "$binary" umockdev-run wayland-scanner gcc python3 setpriv unshare; do
  command -v "$tool" >/dev/null || { echo "libinput_bed_other: $tool missing" >&2; exit 77; }
done

work=$(mktemp -d /tmp/kilopix-libinput-bed.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -m 700 "$work/run"

for xml in stable/xdg-shell/xdg-shell unstable/xdg-output/xdg-output-unstable-v1; do
  name=${xml##*/}; name=${name%-unstable-v1}
  wayland-scanner client-header "/usr/share/wayland-protocols/$xml.xml" "$work/$name-client-protocol.h"
  wayland-scanner private-code "/usr/share/wayland-protocols/$xml.xml" "$work/$name-protocol.c"
done
gcc -O2 -I"$work" -o "$work/probe" "$here/wayland_pointer_probe.c" "$work/xdg-shell-protocol.c" \
  "$work/xdg-output-protocol.c" -lwayland-client
gcc -O2 -shared -fPIC -o "$work/compat.so" "$here/umockdev_compat.c" -ldl

# Two mice with the same events: event10 for the compositor, event20 for Kilopix.
mouse=$here/../../sources/libinput/tests/fixtures/devices/mouse.umockdev
cp "$mouse" "$work/m10.umockdev"
sed -e 's/input10/input20/g; s/event10/event20/g; s/MINOR=74/MINOR=84/; s/13:74/13:84/' "$mouse" > "$work/m20.umockdev"
python3 "$here/libinput_bed.py" ioctl /dev/input/event10 "Kilopix Test Mouse" > "$work/m10.ioctl"
python3 "$here/libinput_bed.py" ioctl /dev/input/event20 "Kilopix Test Mouse" > "$work/m20.ioctl"
start=$(cut -d' ' -f1 /proc/uptime)
lead=15
python3 "$here/libinput_bed.py" path "$path" "$start" "$lead" > "$work/events.evemu" # to read
# What umockdev replays: one write a frame, so no reader sees half a frame.
python3 "$here/libinput_bed.py" script "$path" "$start" "$lead" > "$work/events.script"
# Seconds from the start to the last event, and 3 more (the microseconds are not
# padded: libinput_bed.py).
span=$(awk -v s="$start" '/^E:/ {split($2, f, "."); t = f[1] + f[2] / 1e6} END {print int(t - s) + 3}' \
  "$work/events.evemu")
layout="0,0,1280,720,1"
screens='{"name": "HEADLESS-1", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}'
heads=1
second=
if [ "$outputs" = two ]; then
  layout="0,0,1280,720,1;1280,0,1280,720,2"
  screens+=', {"name": "HEADLESS-2", "x": 1280, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}'
  heads=2
  second=$'\n[output:HEADLESS-2]\nmode = 2560x1440@60000\nposition = 1280,0\nscale = 2.000000'
fi

case $compositor in
  wayfire)
    cat > "$work/wayfire.ini" <<CONF
[core]
plugins =
xwayland = false

[input]
mouse_accel_profile = $profile
mouse_cursor_speed = $speed

[output:HEADLESS-1]
mode = 1280x720@60000
position = 0,0
scale = 1.000000$second
CONF
    ;;
  hyprland)
    cat > "$work/hyprland.lua" <<CONF
hl.monitor({ output = "", mode = "1280x720@60", position = "0x0", scale = 1 })
hl.config({
    input = { accel_profile = "$profile", sensitivity = $speed },
    misc = { disable_hyprland_logo = true },
    debug = { enable_stdout_logs = true, disable_logs = false },
})
CONF
    ;;
esac
mkdir "$work/kp"
cp "$program" "$work/kp/kilopix"
printf '%s\r\n' 0.000000 0 0 0 200 200 0 25.000000 0 > "$work/kp/pixtrack.ini"
# Qt's screens as the compositor's outputs (Qt's offscreen platform).
printf '{"screens": [%s]}\n' "$screens" > "$work/qt-screens.json"
mkdir "$work/udev-data"
printf 'I:1\nE:ID_INPUT=1\nE:ID_INPUT_MOUSE=1\nE:ID_SEAT=noop\nG:seat\n' > "$work/udev-data/c13:74"
printf 'I:1\nE:ID_INPUT=1\nE:ID_INPUT_MOUSE=1\nG:seat\n' > "$work/udev-data/c13:84"
chown -R 65534:65534 "$work"

cat > "$work/inner.sh" <<'INNER'
set -u
w=$1 span=$2 compositor=$3 heads=$4
mkdir -p "$UMOCKDEV_DIR/run/udev" && cp -r "$w/udev-data" "$UMOCKDEV_DIR/run/udev/data"
export HOME=$w XDG_RUNTIME_DIR=$w/run LD_PRELOAD=$w/compat.so:${LD_PRELOAD:-}
begun=$(cut -d' ' -f1 /proc/uptime)
case $compositor in
  wayfire)
    export WAYFIRE_CONFIG_FILE=$w/wayfire.ini
    WLR_BACKENDS=headless,libinput WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=$heads LIBSEAT_BACKEND=noop \
      wayfire -c "$w/wayfire.ini" > "$w/compositor.log" 2>&1 &
    ;;
  hyprland)
    LIBSEAT_BACKEND=noop HYPRLAND_NO_CRASHREPORTER=1 Hyprland -c "$w/hyprland.lua" > "$w/compositor.log" 2>&1 &
    ;;
esac
compositor_pid=$!
for _ in $(seq 100); do ls "$w"/run/wayland-* 2>/dev/null | grep -qv lock && break; kill -0 "$compositor_pid" 2>/dev/null || break; sleep 0.1; done
display=$(cd "$w/run" && ls wayland-* 2>/dev/null | grep -v lock | head -n1)
if [ -z "$display" ] || ! kill -0 "$compositor_pid" 2>/dev/null; then
  echo "the compositor did not come up" > "$w/refused"
  exit 0
fi
if [ "$heads" = 1 ]; then
  WAYLAND_DISPLAY=$display "$w/probe" kilopix-probe fullscreen > "$w/truth.txt" 2> "$w/probe.log" &
  probe_pid=$!
else
  WAYLAND_DISPLAY=$display "$w/probe" kilopix-probe fullscreen=HEADLESS-1 > "$w/truth1.txt" 2> "$w/probe.log" &
  probe_pid=$!
  WAYLAND_DISPLAY=$display "$w/probe" kilopix-probe fullscreen=HEADLESS-2 > "$w/truth2.txt" 2> "$w/probe2.log" &
  probe_pid="$probe_pid $!"
fi
# Hyprland names its instance to the programs it starts; Kilopix asks its socket.
signature=
[ "$compositor" != hyprland ] || signature=$(ls "$w/run/hypr" 2>/dev/null | head -n1)
(cd "$w/kp" && WAYLAND_DISPLAY=$display XDG_SESSION_TYPE=wayland LC_ALL=C.UTF-8 \
  QT_QPA_PLATFORM="offscreen:configfile=$w/qt-screens.json" \
  exec env ${signature:+HYPRLAND_INSTANCE_SIGNATURE=$signature} ./kilopix) > "$w/kilopix.log" 2>&1 &
program_pid=$!
for _ in $(seq 100); do ls -l "/proc/$program_pid/fd" 2>/dev/null | grep -q ' -> /dev/pts/' && break; sleep 0.1; done
ls -l "/proc/$program_pid/fd" 2>/dev/null | grep -q ' -> /dev/pts/' || echo late > "$w/late"
now=$(cut -d' ' -f1 /proc/uptime)
sleep "$(awk -v n="$now" -v b="$begun" -v s="$span" 'BEGIN {d = s - (n - b); print (d > 0 ? d : 1)}')"
kill -0 "$compositor_pid" 2>/dev/null || echo "the compositor ended during the run" > "$w/crashed"
kill "$program_pid" 2>/dev/null
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
# shellcheck disable=SC2086
kill $probe_pid "$compositor_pid" 2>/dev/null
wait 2>/dev/null
INNER

propagation=()
mountpoint -q / || propagation=(--propagation unchanged)
unshare --mount "${propagation[@]}" bash -c '
  set -e
  w=$1
  mount -o remount,bind,ro /dev
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm
  mkdir -p /run/udev && mount -t tmpfs tmpfs /run/udev && cp -r "$w/udev-data" /run/udev/data
  setpriv --reuid=65534 --regid=65534 --clear-groups timeout --kill-after=5 $(($2 + 40)) \
    umockdev-run -d "$w/m10.umockdev" -d "$w/m20.umockdev" \
      -i /dev/input/event10="$w/m10.ioctl" -i /dev/input/event20="$w/m20.ioctl" \
      -s /dev/input/event10="$w/events.script" -s /dev/input/event20="$w/events.script" \
      -- bash "$w/inner.sh" "$w" "$2" "$3" "$4"
' bed "$work" "$span" "$compositor" "$heads" || echo "libinput_bed_other: the bed ended by its time limit" >&2

echo "== $compositor, $path, $profile $speed, $outputs output(s)"
if [ -n "${KILOPIX_BED_KEEP:-}" ]; then cp -r "$work" "$KILOPIX_BED_KEEP"; fi
# 3: the compositor would not start headless here; 4: it ended during the run.
for f in refused:3 crashed:4; do
  if [ -f "$work/${f%:*}" ]; then
    sed 's/^/  compositor: /' "$work/compositor.log" | tail -n 40 >&2
    echo "libinput_bed_other: $(cat "$work/${f%:*}")" >&2
    exit "${f#*:}"
  fi
done
[ -f "$work/late" ] && { echo "libinput_bed_other: the program had not opened its mouse" >&2; exit 1; }
if [ "$heads" = 2 ]; then
  # One path in layout coordinates from the two probes (HEADLESS-2 at 1280, 0).
  python3 - "$work/truth1.txt" "$work/truth2.txt" > "$work/truth.txt" <<'MERGE'
import sys
# Each probe's visits (entry to leave) in its own order; the visits in the order
# of their first motion's time (a motion sent with time 0 tells no time).
visits = []
for offset, name in ((0, sys.argv[1]), (1280 * 256, sys.argv[2])):
    visit = None
    for f in (l.split() for l in open(name)):
        if f and f[0] == "enter":
            visit = [float("inf"), []]
            visits.append(visit)
        if f and f[0] in ("enter", "motion") and visit is not None:
            visit[1].append((int(f[2]) + offset, int(f[3])))
            if f[0] == "motion" and int(f[1]) != 0:
                visit[0] = min(visit[0], int(f[1]))
visits[0][0] = float("-inf")  # the start, on the first output
points = [p for _, ps in sorted(visits, key=lambda v: v[0]) for p in ps]
print(f"enter 0 {points[0][0]} {points[0][1]}")
for x, y in points[1:]:
    print(f"motion 0 {x} {y}")
MERGE
fi
python3 "$here/libinput_bed.py" truth "$layout" "$work/truth.txt" || { sed 's/^/  probe: /' "$work/probe.log" >&2; exit 1; }
total=$(sed -n '1p' "$work/kp/pixtrack.ini" | tr -d '\r')
[ "$total" != 0.000000 ] || { sed 's/^/  kilopix: /' "$work/kilopix.log" >&2; echo "libinput_bed_other: the program saved no distance" >&2; exit 1; }
echo "kilopix ${total%%.*}"
