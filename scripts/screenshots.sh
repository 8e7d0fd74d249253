#!/usr/bin/env bash
# Takes the README's pictures of Kilopix under Xvfb: the bar, the open menu and the
# menu with its units submenu, written to docs/screenshots/ as PNG.
# Usage: scripts/screenshots.sh [BINARY]   (default: builds the program into build-screenshots/)
# Needs: xvfb xdotool imagemagick (installed by scripts/deps.sh assets).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$top/docs/screenshots"
"$top/scripts/deps.sh" assets
. "$top/scripts/lib/xvfb.sh"
need_tool Xvfb xvfb
need_tool xdotool xdotool
need_tool import imagemagick
need_tool display imagemagick

bin=${1:-}
if [ -z "$bin" ]; then
  build=${KILOPIX_BUILD_DIR:-$top/build-screenshots}
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKILOPIX_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --parallel 2 --target kilopix >/dev/null
  bin="$build/app/kilopix"
fi
[ -x "$bin" ] || { echo "screenshots.sh: $bin is not a program (usage: scripts/screenshots.sh [BINARY])" >&2; exit 2; }
bin=$(realpath "$bin")

work=$(mktemp -d)
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start 640x400
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# A desktop-like backdrop, since the bar itself is black (-noreset keeps it, and the pointer,
# when the last client before the program disconnects).
display -window root -size 640x400 'xc:#5b6b7b' 2>/dev/null || true
# The pointer waits where the right click will be, so the total does not grow before the pictures.
xdotool mousemove 199 31

# A run in centimetres with a total worth showing, the bar at 24, 24, on a Czech desktop.
cd "$work"
printf '1234.567890\n1\n0\n0\n24\n24\n0\n25.000000\n0\n' > pixtrack.ini
LC_ALL=cs_CZ.UTF-8 LANG=cs_CZ.UTF-8 "$bin" >/dev/null 2>&1 &
app=$!

# The bar, once it is mapped and its readout drawn.
win=
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "screenshots.sh: no window appeared" >&2; exit 1; }
sleep 1

# Crops the screen to every visible window of the program, with a margin around them.
shoot() {
  local file=$1 x0=100000 y0=100000 x1=0 y1=0 w X Y W H
  for w in $(xdotool search --onlyvisible --pid "$app"); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    W=$WIDTH H=$HEIGHT
    (( X < x0 )) && x0=$X; (( Y < y0 )) && y0=$Y
    (( X + W > x1 )) && x1=$((X + W)); (( Y + H > y1 )) && y1=$((Y + H))
  done
  local m=12
  x0=$(( x0 > m ? x0 - m : 0 )); y0=$(( y0 > m ? y0 - m : 0 ))
  import -window root -crop "$((x1 + m - x0))x$((y1 + m - y0))+$x0+$y0" +repage -strip "$out/$file"
  echo "wrote docs/screenshots/$file"
}

mkdir -p "$out"
shoot bar.png

# Right click on the bar's background, right of the unit label, then into Jednotky.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + WIDTH - 6)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool click 3
sleep 0.8
shoot menu.png

xdotool key Down Down Down Right
sleep 0.8
shoot menu-units.png
