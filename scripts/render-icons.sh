#!/usr/bin/env bash
# Renders the program icon from its SVG into the PNG sizes the desktop and the
# About window use. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
src=data/icons/kilopix.svg
out=data/icons/png
mkdir -p "$out"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png --output "$out/kilopix-$size.png" "$src"
done
