#!/usr/bin/env bash
# Under a headless labwc (0.8 of Debian 13, 0.20 of unstable) reading a umockdev
# mouse: the real Kilopix, with its libinput source reading a twin of that mouse,
# labwc's settings from its rc.xml and the outputs from Qt, saves exactly the
# distance in device pixels that labwc's own pointer travelled, as the probe's
# fullscreen windows saw it (test_libinput_sway_e2e.sh, libinput_bed_labwc.sh).
# With "named" rc.xml's default section says flat -0.5 and a section named after
# the mouse says PROFILE SPEED: Kilopix must take the one labwc takes.
# Skipped only where labwc is not installed: a labwc that is there and crashes
# or refuses to run headless fails.
# Usage (root): test_libinput_labwc_e2e.sh KILOPIX PATH flat|adaptive SPEED [one|two] [named]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v labwc >/dev/null || { echo "SKIP: labwc is not installed" >&2; exit 77; }
if [ "${6:-}" = named ]; then
  export KILOPIX_BED_RC="<device category=\"default\"><accelProfile>flat</accelProfile><pointerSpeed>-0.5</pointerSpeed></device>
    <device category=\"Kilopix Test Mouse\"><accelProfile>$3</accelProfile><pointerSpeed>$4</pointerSpeed></device>"
fi
KILOPIX_BED_COMPOSITOR=labwc exec bash "$here/test_libinput_sway_e2e.sh" "${@:1:5}"
