#!/usr/bin/env bash
# The zip's kilopix.exe: stripped of its symbols and debug sections, and with its
# application manifest: Windows 10 and 11, per-monitor DPI awareness v2, long paths,
# run as the user who starts it.
# Usage: test_manifest_wine.sh ZIP
source "$(dirname "$0")/wine_harness.sh"
wine_setup "$1"
need_tool wrestool icoutils
objdump=$(command -v x86_64-w64-mingw32-objdump) || e2e_fail "x86_64-w64-mingw32-objdump is missing (binutils-mingw-w64-x86-64)"

sections=$("$objdump" -h "$WIN_EXE" | awk '$2 ~ /^\./ {print $2}')
e2e_not grep -q '^\.debug' <<<"$sections" || e2e_fail "kilopix.exe has debug sections: $(grep '^\.debug' <<<"$sections" | paste -sd ' ')"
symbols=$("$objdump" -t "$WIN_EXE" 2>/dev/null || true)
e2e_not grep -q '^\[' <<<"$symbols" || e2e_fail "kilopix.exe has a symbol table"
echo "ok: stripped ($(stat -c %s "$WIN_EXE") bytes)"

manifest=$(wrestool -x --raw --type=24 --name=1 "$WIN_EXE" 2>/dev/null | tr -d '\r')
[ -n "$manifest" ] || e2e_fail "kilopix.exe has no manifest (resource 1 of type 24)"
expect_in_manifest() {
  grep -qF "$2" <<<"$manifest" || e2e_fail "the manifest lacks $1: $2"
}
expect_in_manifest "Windows 10 and 11" '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>'
expect_in_manifest "per-monitor DPI awareness v2" '>PerMonitorV2, PerMonitor</dpiAwareness>'
expect_in_manifest "the DPI fallback for older Windows 10" '>true/pm</dpiAware>'
expect_in_manifest "long paths" '>true</longPathAware>'
expect_in_manifest "the user's rights" '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'
echo "ok: the manifest declares Windows 10 and 11, PerMonitorV2 and long paths"
