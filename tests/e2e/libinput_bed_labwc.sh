# shellcheck shell=bash
# labwc's part of the libinput bed (the functions are described in
# libinput_bed_sway.sh). labwc has no IPC: its settings are in rc.xml, which the
# bed puts where labwc and Kilopix both look ($XDG_CONFIG_HOME/labwc); it tells
# its clients its version (LABWC_VER, labwc 0.8.2 and later) and pid
# (LABWC_PID), which the bed takes from what labwc gave its autostart. Kilopix
# takes the outputs from Qt, so it runs on Qt's Wayland platform; its windows
# are iconified by a window rule, so that only the probe's windows take the
# pointer. The probe has one fullscreen window on each output, and a window rule
# warps the pointer to 640, 360 (WarpCursor, labwc 0.8.3 and later) when the one
# on the first output maps (the one at 0, 0).
bed_name=labwc
bed_tools=(labwc wlr-randr)
bed_qpa=wayland

bed_version() { labwc --version 2>/dev/null | sed -n 's/^labwc \([0-9][0-9.]*\).*/\1/p'; }

bed_configure() {
  local w=$1 profile=$2 speed=$3 section
  mkdir -p "$w/config/labwc"
  section=${KILOPIX_BED_RC:-"<device category=\"default\"><accelProfile>$profile</accelProfile><pointerSpeed>$speed</pointerSpeed></device>"}
  cat > "$w/config/labwc/rc.xml" <<XML
<?xml version="1.0"?>
<labwc_config>
  <libinput>
    $section
  </libinput>
  <windowRules>
    <windowRule identifier="kilopix-probe-first">
      <action name="WarpCursor" to="window" x="640" y="360"/>
    </windowRule>
    <windowRule identifier="io.github.kilopix.Kilopix">
      <action name="Iconify"/>
    </windowRule>
  </windowRules>
</labwc_config>
XML
  # What labwc tells its clients, for the program.
  printf 'env > "%s/labwc-env"\n' "$w" > "$w/config/labwc/autostart"
}

bed_start() {
  local w=$1 heads=$2 display
  WLR_HEADLESS_OUTPUTS=$heads labwc > "$w/compositor.log" 2>&1 &
  bed_pid=$!
  display=$(wayland_socket)
  [ -n "$display" ] || { echo "labwc did not start (no Wayland socket)" > "$w/bed-wrong"; return; }
  export WAYLAND_DISPLAY=$display
  for _ in $(seq 50); do grep -q '^LABWC_PID=' "$w/labwc-env" 2>/dev/null && break; sleep 0.1; done
  export LABWC_PID LABWC_VER
  LABWC_PID=$(sed -n 's/^LABWC_PID=//p' "$w/labwc-env" 2>/dev/null)
  LABWC_VER=$(sed -n 's/^LABWC_VER=//p' "$w/labwc-env" 2>/dev/null)
  [ -n "$LABWC_PID" ] || { echo "labwc ran no autostart" > "$w/bed-wrong"; return; }
  # Kilopix starts in the middle of Qt's first screen, the output a client
  # learns of first (labwc 0.8 and 0.20 announce HEADLESS-2 first): that one is
  # put at 0, 0 with scale 1, the other to its right with scale 2.
  local listed want got
  listed=$("$w/probe" kilopix-probe list 2> /dev/null | tr '\n' ' ')
  read -r first second _ <<< "$listed"
  want="$first 0,0 1280x720 1"
  if [ "$heads" = 2 ]; then
    want="$want"$'\n'"$second 1280,0 1280x720 2"
    wlr-randr --output "$first" --pos 0,0 --scale 1 \
      --output "$second" --custom-mode 2560x1440 --pos 1280,0 --scale 2 > "$w/randr.log" 2>&1 ||
      { echo "wlr-randr could not set the outputs: $(tr '\n' ' ' < "$w/randr.log")" > "$w/bed-wrong"; return; }
  fi
  for _ in $(seq 50); do got=$(outputs | sort) && [ "$got" = "$(sort <<< "$want")" ] && break; sleep 0.1; done
  [ "$got" = "$(sort <<< "$want")" ] || { echo "the outputs are \"$got\", not \"$want\"" > "$w/bed-wrong"; return; }
  [ "$("$w/probe" kilopix-probe list 2> /dev/null | tr '\n' ' ')" = "$listed" ] ||
    { echo "the outputs' order changed" > "$w/bed-wrong"; return; }
  start_probe per-output
  # The pointer may enter a window elsewhere before the warp: the run starts at
  # the enter at 640, 360.
  local from=
  for _ in $(seq 50); do
    from=$(grep -n -m1 '^enter 0 163840 92160$' "$w/truth.txt" | cut -d: -f1) && [ -n "$from" ] && break
    sleep 0.1
  done
  [ -n "$from" ] || { echo "the pointer was not warped to 640, 360" > "$w/bed-wrong"; return; }
  echo "$from" > "$w/truth-from"
}

# Each enabled output as "NAME X,Y WIDTHxHEIGHT SCALE" (logical size), one a
# line, from wlr-randr.
outputs() {
  wlr-randr | awk '
    /^[^ ]/ { name = $1 }
    /current/ { split($1, m, "x"); w = m[1]; h = m[2] }
    /Position:/ { pos = $2 }
    /Scale:/ { s = $2 + 0; printf "%s %s %dx%d %g\n", name, pos, w / s, h / s, s }'
}

bed_said() {
  local w=$1
  { echo "labwc: LABWC_VER=$LABWC_VER"; sed -n 's/^/rc.xml: /p' "$w/config/labwc/rc.xml" | grep -i 'device'; } > "$w/said.txt"
  wlr-randr > "$w/outputs.txt" 2>&1
}

# labwc 0.6 and 0.7 need wlroots 0.16 and 0.17 (taken as 0.15), 0.8 wlroots
# 0.18, 0.9 wlroots 0.19, 0.20 wlroots 0.20; from 0.9.3 on labwc tells a
# client a position in a surface's last column or row as its start.
bed_rules() {
  case "$(bed_version)" in
    0.[0-7] | 0.[0-7].*) echo wlroots-0.15 ;;
    0.8 | 0.8.*) echo wlroots-0.18 ;;
    0.9 | 0.9.[0-2]) echo wlroots-0.20 ;;
    *) echo labwc-0.9.3 ;;
  esac
}
