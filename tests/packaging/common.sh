# shellcheck shell=bash
# Helpers shared by the packaging tests.

fail() { echo "FAIL: $*" >&2; exit 1; }

# The files under a prefix, relative to it, in byte order.
list_tree() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); }

# Compares a sorted file list with the expected one (in any order) and shows the difference.
check_list() {
  local expected=$1 actual=$2
  LC_ALL=C sort "$expected" | diff -u - "$actual" \
    || fail "the installed files differ from $(basename "$expected") (- expected, + found)"
}

# Checks what the desktop entry promises against the tree it was installed into:
# the program it starts and the icon it names, at every size the theme has.
# KILOPIX_APP_ID and KILOPIX_ICON_SIZES come from the build (CTest sets them).
check_entry_matches_tree() {
  : "${KILOPIX_APP_ID:?the application id}" "${KILOPIX_ICON_SIZES:?the icon sizes}"
  local prefix=$1 entry=$1/share/applications/$KILOPIX_APP_ID.desktop exe icon
  exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ "$icon" = "$KILOPIX_APP_ID" ] || fail "Icon=$icon is not the application id $KILOPIX_APP_ID"
  [ -x "$prefix/bin/$exe" ] || fail "Exec=$exe is not an installed program"
  file -b "$prefix/bin/$exe" | grep -q '^ELF' || fail "bin/$exe is not an ELF executable"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"
  local size png
  for size in $KILOPIX_ICON_SIZES; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon named $icon"
    file -b "$png" | grep -q "PNG image data, $size x $size," \
      || fail "${size}x${size}/apps/$icon.png is $(file -b "$png")"
  done
}
