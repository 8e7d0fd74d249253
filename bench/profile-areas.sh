#!/usr/bin/env bash
# Where a program's instructions went in a callgrind file of the benchmark (kept
# with KILOPIX_BENCH_PROFILE): inclusive counts of the areas of the moving cost,
# each also as a share of the whole. Areas nest (the readout is painted from a
# timer, the round trips are inside the sampling), so the shares do not add up.
# Usage: bench/profile-areas.sh FILE.callgrind [MOVES]   (MOVES: per 1,000 of them too)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: profile-areas.sh FILE.callgrind [MOVES]" >&2; exit 2; }
file=$1 moves=${2:-0}

callgrind_annotate --inclusive=yes --threshold=100 "$file" 2>/dev/null | awk -v moves="$moves" '
  function add(area, n) { if (!(area in cost) || n > cost[area]) cost[area] = n }
  /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
  / [^ ]*:/ && $1 ~ /^[0-9,]+$/ {
    n = $1; gsub(",", "", n)
    if ($0 ~ /:QEventDispatcherGlib::processEvents/) add("Qt event loop, all of it", n)
    if ($0 ~ /:QSocketNotifier::event\(/) add("X events arrive (socket notifiers), with what they start", n)
    if ($0 ~ /PointerSampling::sampleNow\(\)/) add("sampling: one pointer read and its step", n)
    if ($0 ~ /:XQueryPointer |X11MotionSource::pointer\(\)/) add("X round trip: the pointer query", n)
    if ($0 ~ /:XRecordProcessReplies |X11WarpWatch::read\(\)/) add("RECORD: reading recorded warps", n)
    if ($0 ~ /X11MotionSource::take(Queued)?Motion/) add("XInput 2 events read and dropped", n)
    if ($0 ~ /:QTimerInfoList::activateTimers/) add("Qt timers (sampling, readout cadence)", n)
    if ($0 ~ /showReadout/) add("readout: new text and its size", n)
    if ($0 ~ /:QWidgetRepaintManager::paintAndFlush/) add("repaint: paint and flush to the X server", n)
    if ($0 ~ /:QDBus|libdbus/) add("D-Bus", n)
    if ($0 ~ /malloc\.c:(malloc|free) /) { k = ($0 ~ /:malloc /) ? "allocation: malloc" : "allocation: free"; add(k, n) }
  }
  END {
    printf "| area (inclusive) | instructions | share |%s\n", (moves > 0 ? " per 1,000 moves |" : "")
    printf "| --- | --- | --- |%s\n", (moves > 0 ? " --- |" : "")
    printf "| whole program | %d | 100 %% |%s\n", total, (moves > 0 ? sprintf(" %d |", total * 1000 / moves) : "")
    n = split("Qt event loop, all of it|X events arrive (socket notifiers), with what they start|sampling: one pointer read and its step|X round trip: the pointer query|XInput 2 events read and dropped|RECORD: reading recorded warps|Qt timers (sampling, readout cadence)|readout: new text and its size|repaint: paint and flush to the X server|D-Bus|allocation: malloc|allocation: free", order, "|")
    for (i = 1; i <= n; i++) {
      a = order[i]; c = (a in cost) ? cost[a] : 0
      printf "| %s | %d | %.1f %% |%s\n", a, c, total ? 100 * c / total : 0, (moves > 0 ? sprintf(" %d |", c * 1000 / moves) : "")
    }
  }'
