#!/usr/bin/env bash
# Renders the program icon from its SVG into the PNG sizes the desktop and the
# About window use (KILOPIX_ICON_SIZES in CMakeLists.txt).
set -euo pipefail
[ $# -eq 0 ] || { echo "render-icons.sh takes no arguments (got: $*)" >&2; exit 2; }
cd "$(dirname "$0")/.."
scripts/deps.sh assets
. scripts/lib/need_tool.sh
need_tool rsvg-convert librsvg2-bin
sizes=$(sed -n 's/^set(KILOPIX_ICON_SIZES \([0-9 ]*\))$/\1/p' CMakeLists.txt)
[ -n "$sizes" ] || { echo "render-icons.sh: no KILOPIX_ICON_SIZES line in CMakeLists.txt" >&2; exit 1; }
src=data/icons/kilopix.svg
out=data/icons/png
mkdir -p "$out"
for size in $sizes; do
  rsvg-convert --width "$size" --height "$size" --format png --output "$out/kilopix-$size.png" "$src"
done
