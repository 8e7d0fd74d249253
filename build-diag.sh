#!/usr/bin/env bash
# What Xwayland sends when KWin's fake-input device appears (inside the Debian 13 root).
source /src/scripts/lib/kwin_headless.sh
kwin_in_bus "$0" "$@"
trap kwin_stop EXIT
kwin_start /tmp/kwin.log || exit 1
echo "== devices at start"; xinput list
xinput test-xi2 --root > /tmp/xi2.log 2>&1 &
xi=$!
sleep 1
/src/build-debian13/tests/e2e/kilopix_kwin_fake_pointer a640,512 r3,4
sleep 1
kill $xi
echo "== devices after the fake pointer"; xinput list
echo "== DeviceChanged events"; grep -A12 'DeviceChanged' /tmp/xi2.log | head -80
echo "== hierarchy"; grep -A12 'HierarchyChanged' /tmp/xi2.log | head -60
for d in $(xinput list --id-only); do xinput list --long $d | head -30; done 2>/dev/null | grep -E 'id=|Class|Label|Gesture|Touch|floating|Reporting' | head -80
