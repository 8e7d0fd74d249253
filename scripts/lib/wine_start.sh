#!/usr/bin/env bash
# CTest's emulator for the cross-built test programs: wine_start.sh WINE PROGRAM [ARG...]
# Now and then Wine ends a program before the program has run at all: a failing
# status after a few hundredths of a second, and not one byte on stdout or stderr.
# Every test program prints before its first case (GoogleTest's and QtTest's
# mains both do), so a failed run that printed nothing never reached it; such a
# run is started again, at most twice. Any run that printed something, passed or
# failed, is final: a test that fails is never run a second time.
wine=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  status=0
  "$wine" "$@" >"$out" 2>"$err" || status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then
    break
  fi
  echo "wine_start.sh: ${1##*/} ended with status $status before it printed anything (run $attempt of 3)" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
