#!/usr/bin/env bash
# The emulator script starts again only a run that Wine ended before the program
# printed anything; a test that ran and failed keeps its failure, unrepeated.
# Usage: test_wine_start.sh <wine_start.sh> <case>
set -u
script=$1 case=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A stand-in for Wine: counts its runs; its first $silent runs fail without a byte.
cat >"$dir/wine" <<'FAKE'
#!/usr/bin/env bash
runs=$(( $(cat "$FAKE_DIR/runs" 2>/dev/null || echo 0) + 1 ))
echo "$runs" >"$FAKE_DIR/runs"
[ "$runs" -gt "$FAKE_SILENT" ] || exit 53
echo "ran $*"
[ "$FAKE_STATUS" -eq 0 ] || echo "a case failed" >&2
exit "$FAKE_STATUS"
FAKE
chmod +x "$dir/wine"
export FAKE_DIR=$dir
expect() { # silent status | expected status, runs, stdout
  FAKE_SILENT=$1 FAKE_STATUS=$2 bash "$script" "$dir/wine" suite.exe --gtest_brief=1 >"$dir/out" 2>"$dir/err"
  local got=$?
  local runs
  runs=$(cat "$dir/runs")
  [ "$got" -eq "$3" ] || { echo "status $got, expected $3" >&2; cat "$dir/err" >&2; exit 1; }
  [ "$runs" -eq "$4" ] || { echo "$runs runs, expected $4" >&2; exit 1; }
  [ "$(cat "$dir/out")" = "$5" ] || { echo "stdout: $(cat "$dir/out")" >&2; exit 1; }
}
case $case in
  passes_first_time)       expect 0 0 0 1 "ran suite.exe --gtest_brief=1" ;;
  failure_that_printed)    expect 0 1 1 1 "ran suite.exe --gtest_brief=1"
                           grep -qx "a case failed" "$dir/err" || { echo "stderr lost" >&2; exit 1; } ;;
  silent_twice_then_runs)  expect 2 0 0 3 "ran suite.exe --gtest_brief=1"
                           [ "$(grep -c 'before it printed anything' "$dir/err")" -eq 2 ] || exit 1 ;;
  silent_every_time)       expect 5 0 53 3 "" ;;
  *) echo "no case $case" >&2; exit 2 ;;
esac
