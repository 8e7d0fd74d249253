#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its control data and contents,
# unpacks it into a scratch root and starts the program from there.
# Usage: deb_package.sh BUILD_DIR VERSION EXPECTED_LIST OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
build=$1 version=$2 expected=$3 out=$4

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb="$out/kilopix_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kilopix ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
# The names as shlibdeps finds them on this release: Debian 13's 64-bit time
# transition renamed the Qt libraries' packages (libqt6core6t64), so a t64 suffix
# stands for the plain name.
# KILOPIX_OPENED_LIBRARIES: the packages of the libraries the program opens itself
# (dlopen) where the build has their source, which dpkg-shlibdeps cannot see.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 ${KILOPIX_OPENED_LIBRARIES:-}; do
  printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//; s/t64$//' | grep -qxF "$lib" \
    || fail "Depends lacks $lib (or ${lib}t64): $depends"
done

dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort > "$out/contents"
check_list "$expected" "$out/contents"

dpkg -x "$deb" "$out/root"
check_entry_matches_tree "$out/root/usr"
"$here/needed_libraries.sh" "$out/root/usr/bin/kilopix"
"$here/run_installed.sh" "$out/root/usr/bin/kilopix"
echo "$(basename "$deb"): Depends: $depends"
