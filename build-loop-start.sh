#!/usr/bin/env bash
cd /work/wt/deb18
b=build-debian13
until [ -x $b/app/kilopix ] && [ -x $b/tests/e2e/kilopix_kwin_fake_pointer ] && ! pgrep -f "$b/app/CMakeFiles/kilopix.dir" >/dev/null; do sleep 10; done
sleep 20
. scripts/lib/debian_root.sh
date
time debian_root_run /root/.cache/kilopix/debian13-72b2e5ade9f9 /work/wt/deb18 /src bash /src/build-loop.sh 100
date
