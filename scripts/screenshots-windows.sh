#!/usr/bin/env bash
# Takes the picture of the Windows program in docs/windows.md under Wine: the bar with its
# right-click menu open, written to docs/screenshots/windows-menu.png.
# Usage: scripts/screenshots-windows.sh [ZIP]   (default: the zip scripts/windows-test.sh made)
# Needs: wine64, xvfb, xdotool, imagemagick (scripts/deps.sh windows and assets).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="$top/docs/screenshots"
"$top/scripts/deps.sh" windows
"$top/scripts/deps.sh" assets
. "$top/scripts/lib/xvfb.sh"
need_tool import imagemagick
need_tool display imagemagick

zip=${1:-}
if [ -z "$zip" ]; then
  zip=$(ls "${KILOPIX_WIN_BUILD_DIR:-$top/build-windows}"/kilopix/kilopix-*-windows-x64.zip 2>/dev/null | head -n 1 || true)
fi
[ -f "$zip" ] || { echo "screenshots-windows.sh: no zip (run scripts/windows-test.sh, or name one)" >&2; exit 2; }
zip=$(realpath "$zip")

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
PATH="$PATH:/usr/lib/wine"
wine=$(command -v wine64 || command -v wine)
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start 640x400
unset WAYLAND_DISPLAY
display -window root -size 640x400 'xc:#3a6ea5' 2>/dev/null || true
xdotool mousemove 199 31
"$wine" wineboot.exe --init >/dev/null 2>&1
wineserver -w

mkdir "$work/app" "$work/run"
(cd "$work/app" && cmake -E tar xf "$zip")
exe=$(find "$work/app" -name kilopix.exe | head -n 1)
cd "$work/run"
printf '1234.567890\r\n1\r\n0\r\n0\r\n24\r\n24\r\n0\r\n25.000000\r\n0\r\n' > pixtrack.ini
LC_ALL=cs_CZ.UTF-8 LANG=cs_CZ.UTF-8 "$wine" "$exe" >/dev/null 2>&1 &

bar=
for _ in $(seq 300); do
  bar=$(xdotool search --onlyvisible --name '^kilopix$' 2>/dev/null | head -n 1 || true)
  [ -n "$bar" ] && break
  sleep 0.1
done
[ -n "$bar" ] || { echo "screenshots-windows.sh: the bar did not appear" >&2; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$bar")"
xdotool mousemove $((X + WIDTH - 6)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool click 3
sleep 1.5

# The bar and the menu below it, with a margin.
x0=0 y0=0 x1=0 y1=0
for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  [ "$WIDTH" -lt 640 ] || continue
  (( x1 == 0 || X < x0 )) && x0=$X
  (( y1 == 0 || Y < y0 )) && y0=$Y
  (( X + WIDTH > x1 )) && x1=$((X + WIDTH))
  (( Y + HEIGHT > y1 )) && y1=$((Y + HEIGHT))
done
m=12
x0=$(( x0 > m ? x0 - m : 0 )); y0=$(( y0 > m ? y0 - m : 0 ))
mkdir -p "$out"
import -window root -crop "$((x1 + m - x0))x$((y1 + m - y0))+$x0+$y0" +repage -strip "$out/windows-menu.png"
echo "wrote docs/screenshots/windows-menu.png"
"$wine" taskkill.exe /f /im kilopix.exe >/dev/null 2>&1 || true
