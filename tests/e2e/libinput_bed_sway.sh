# shellcheck shell=bash
# sway's part of the libinput bed (libinput_bed.sh sources it outside the bed's
# namespace, and again inside it, as nobody). A compositor's part sets
#   bed_name   the compositor's name in messages
#   bed_tools  the commands it needs (missing: the bed is skipped)
#   bed_qpa    the program's Qt platform: offscreen where the compositor says its
#              outputs itself, wayland where the program takes them from Qt
# and defines
#   bed_version                      the compositor's version, for the report
#   bed_configure W PROFILE SPEED N  (outside) its configuration in W: the
#                                    profile and speed for the mouse, N outputs
#   bed_start W N                    (inside) starts it as bed_pid, puts the
#                                    pointer at 640, 360 and starts the probe
#                                    (start_probe) so that it has the pointer,
#                                    exports WAYLAND_DISPLAY and what names the
#                                    compositor to the program; what goes wrong
#                                    goes into W/bed-wrong, and the line of the
#                                    probe's output where the run's path begins
#                                    into W/truth-from (else the first)
#   bed_said W                       (inside) what it says of its devices and
#                                    outputs, into W/said.txt
#   bed_rules                        its wlroots' placement rules for
#                                    libinput_bed.py and libinput_follow
bed_name=sway
bed_tools=(sway swaymsg)
bed_qpa=offscreen # Kilopix reads sway's outputs over its IPC

bed_version() { sway --version | sed -n 's/^sway version \([0-9.]*\).*/\1/p'; }

bed_configure() {
  local w=$1 profile=$2 speed=$3 heads=$4
  {
    echo 'output HEADLESS-1 resolution 1280x720 position 0 0 scale 1'
    [ "$heads" = 1 ] || echo 'output HEADLESS-2 resolution 2560x1440 position 1280 0 scale 2'
    echo "input type:pointer accel_profile $profile"
    echo "input type:pointer pointer_accel $speed"
    echo 'seat seat0 hide_cursor 0'
    echo 'for_window [app_id="kilopix-probe"] fullscreen enable global'
  } > "$w/sway.conf"
}

bed_start() {
  local w=$1 heads=$2 want
  WLR_HEADLESS_OUTPUTS=1 sway -c "$w/sway.conf" > "$w/compositor.log" 2>&1 &
  bed_pid=$!
  for _ in $(seq 50); do [ -S "$w/run/wayland-1" ] && ls "$w"/run/sway-ipc.*.sock >/dev/null 2>&1 && break; sleep 0.1; done
  export WAYLAND_DISPLAY=wayland-1 SWAYSOCK
  SWAYSOCK=$(ls "$w"/run/sway-ipc.*.sock 2>/dev/null) || { echo "sway did not start" > "$w/bed-wrong"; return; }
  # The second output is made once the first is up: sway 1.10 lists outputs it
  # enabled together last one first, so HEADLESS-1 is listed first on every sway.
  names() { swaymsg -t get_outputs -r | python3 -c 'import json, sys; print(" ".join(o["name"] for o in json.load(sys.stdin) if o["active"]))'; }
  want=HEADLESS-1
  [ "$heads" = 1 ] || { swaymsg create_output > /dev/null; want="HEADLESS-1 HEADLESS-2"; }
  for _ in $(seq 50); do [ "$(names)" = "$want" ] && break; sleep 0.1; done
  # The program takes the pointer to start in the middle of the first output listed.
  [ "$(names)" = "$want" ] || echo "the outputs are \"$(names)\", not \"$want\"" > "$w/bed-wrong"
  swaymsg seat seat0 cursor set 640 360 > /dev/null
  start_probe
  # sway 1.12 gives a window that maps under the pointer no enter until the
  # pointer moves, which would be the first step of the run: once the window is
  # fullscreen, the pointer is set there again, which sends it.
  for _ in $(seq 50); do fullscreen && break; sleep 0.1; done
  swaymsg seat seat0 cursor set 640 360 > /dev/null
  for _ in $(seq 50); do grep -q '^enter' "$w/truth.txt" && break; sleep 0.1; done
}

# Whether the probe's window is fullscreen.
fullscreen() {
  swaymsg -t get_tree -r | python3 -c '
import json, sys
def nodes(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from nodes(c)
sys.exit(0 if any(n.get("app_id") == "kilopix-probe" and n.get("fullscreen_mode") for n in nodes(json.load(sys.stdin))) else 1)'
}

bed_said() {
  local w=$1
  swaymsg -t get_inputs -r |
    python3 -c 'import json, sys; [print("sway:", i["identifier"], i["libinput"].get("accel_profile"), i["libinput"].get("accel_speed")) for i in json.load(sys.stdin) if i["type"] == "pointer"]' \
      > "$w/said.txt" 2>&1
  swaymsg -t get_outputs -r > "$w/outputs.json" 2>&1
}

# sway 1.10 and 1.11 need wlroots 0.18 and 0.19, 1.12 wlroots 0.20 (as Kilopix
# takes them from sway's GET_VERSION).
bed_rules() {
  local v
  v=$(bed_version)
  case "$v" in
    1.[0-9] | 1.[0-9].*) echo wlroots-0.15 ;;
    1.10 | 1.10.*) echo wlroots-0.18 ;;
    *) echo wlroots-0.20 ;;
  esac
}
