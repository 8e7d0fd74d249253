#!/usr/bin/env bash
# The program's ELF names no libinput and no libudev among the libraries it
# needs: the libinput source opens them (dlopen) when it starts, so a run on X11,
# KDE Plasma or GNOME loads neither, nor what they pull in.
# Usage: needed_libraries.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
program=$1

command -v readelf >/dev/null || fail "readelf is missing (Debian package binutils, which g++ brings)"
needed=$(LC_ALL=C readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
# A list without Qt would mean the output was not read right.
grep -q '^libQt6Core\.so\.' <<<"$needed" || fail "no libQt6Core among the needed libraries of $program: $needed"
if grep -E '^(libinput|libudev)\.so' <<<"$needed"; then
  fail "$(basename "$program") needs the library above; the libinput source opens it when it starts"
fi
echo "ok: $(basename "$program") needs $(tr '\n' ' ' <<<"$needed")"
