#!/usr/bin/env bash
# cmake --install into a fresh prefix: exactly the expected files, and the desktop
# entry's program and icon are among them.
# Usage: install_tree.sh BUILD_DIR PREFIX EXPECTED_LIST
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 prefix=$2 expected=$3

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
list_tree "$prefix" > "$prefix.files"
check_list "$expected" "$prefix.files"
check_entry_matches_tree "$prefix"
echo "installed $(wc -l < "$prefix.files") files as expected"
