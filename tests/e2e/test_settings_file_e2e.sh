#!/usr/bin/env bash
# The settings file is never lost to another run or to a file the start could not
# read: a second run in the same folder says so and ends without touching the file
# while the first goes on counting; with the lock held off by another program's
# read lock the run counts and says so, in a box beside the bar; a FIFO, and a file only its owner may write
# (mode 0200, run as an unprivileged user), are left as they were by the exit.
# Usage: test_settings_file_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

file="$E2E_DIR/pixtrack.ini"

# --- a second run in the same folder ------------------------------------------
e2e_write_settings 1000.000000 0 0 0 200 200 0 25.000000 0
e2e_move 500 600
e2e_start
e2e_wait_bar
first=$E2E_PID
before=$(od -c "$file")

( cd "$E2E_DIR" && exec "$E2E_BINARY" ) >"$E2E_DIR/second.log" 2>&1 &
second=$!
E2E_PID=$second
box=$(e2e_window_by_title '^Kilopix$') || e2e_fail "the second run showed no message"
xdotool windowfocus --sync "$box" key Return
e2e_until 10 e2e_ended || e2e_fail "the second run did not end after its message"
wait "$second" && status=0 || status=$?
e2e_expect_eq "exit status of the second run" 1 "$status"
grep -q 'another run already writes pixtrack.ini' "$E2E_DIR/second.log" || e2e_fail "no line on stderr: $(cat "$E2E_DIR/second.log")"
e2e_expect_eq "file after the second run" "$before" "$(od -c "$file")"

E2E_PID=$first
e2e_move 800 200 # 500 px from (500,600)
e2e_stop
e2e_expect_eq "exit status of the first run" 0 "$E2E_STATUS"
e2e_expect_eq "total counted by the first run" "1500.000000" "$(e2e_line 1)"

# --- a read lock of another program: the run goes on and says so, beside the bar --
# The program's shown windows other than the bar (which is 181 pixels wide).
notices() {
  local win
  for win in $(e2e_own_windows); do
    xwininfo -id "$win" | grep -q 'Width: 181$' || echo "$win"
  done
}
notice_shown() { [ -n "$(notices)" ]; }
# "x y width height" of a window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
overlap() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}
e2e_write_settings 1000.000000 0 0 0 200 200 0 25.000000 0
python3 -c 'import fcntl, sys, time
f = open(sys.argv[1])
fcntl.lockf(f, fcntl.LOCK_SH)
print("locked", flush=True)
time.sleep(100)' "$file" >"$E2E_DIR/reader.log" 2>&1 &
reader=$!
e2e_until 10 grep -q locked "$E2E_DIR/reader.log" || e2e_fail "the reader took no lock: $(cat "$E2E_DIR/reader.log")"
e2e_move 500 600
e2e_start
e2e_wait_bar
e2e_until 10 notice_shown || e2e_fail "no box about the lock"
grep -q 'runs without the one-run lock: another program holds a read lock' "$E2E_DIR/stderr.log" ||
  e2e_fail "no line on stderr about the lock"
bar=$(e2e_own_bar) || e2e_fail "no bar"
for box in $(notices); do
  ! overlap "$(geometry "$box")" "$(geometry "$bar")" ||
    e2e_fail "the box ($(geometry "$box")) covers the bar ($(geometry "$bar"))"
done
echo "ok: with the lock held off the run says so in a box beside the bar and on stderr"
e2e_move 800 200 # 500 px from (500,600)
e2e_stop
kill "$reader"
wait "$reader" 2>/dev/null || true
e2e_expect_eq "total counted without a lock" "1500.000000" "$(e2e_line 1)"

# --- a FIFO named pixtrack.ini: the start does not block, the exit keeps it ------
rm -f "$file"
mkfifo "$file"
e2e_start
e2e_wait_bar
e2e_move 100 100
e2e_stop
e2e_expect_eq "exit status with a FIFO" 0 "$E2E_STATUS"
[ -p "$file" ] || e2e_fail "the FIFO was replaced"
grep -q 'cannot read pixtrack.ini' "$E2E_DIR/stderr.log" || e2e_fail "no read failure on stderr"
rm -f "$file"

# --- a file this user may not read (root reads anything: run as nobody) ----------
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "skip: a write-only file needs root to run the program as an unprivileged user"
  exit 0
fi
if ! as_nobody test -x "$E2E_BINARY"; then
  echo "skip: the unprivileged user cannot reach the program's folder"
  exit 0
fi
e2e_write_settings 1000.000000 0 0 0 200 200 0 25.000000 0
before=$(od -c "$file")
chmod 0200 "$file"
mkdir -m 700 "$E2E_DIR/runtime-nobody"
chown 65534:65534 "$E2E_DIR" "$file" "$E2E_DIR/runtime-nobody"
( cd "$E2E_DIR" && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$E2E_DIR" XDG_RUNTIME_DIR="$E2E_DIR/runtime-nobody" "$E2E_BINARY" ) \
  >"$E2E_DIR/stdout.log" 2>"$E2E_DIR/stderr.log" &
E2E_PID=$!
e2e_wait_bar
e2e_move 500 600
e2e_stop
e2e_expect_eq "exit status with a write-only file" 0 "$E2E_STATUS"
e2e_expect_eq "mode of the write-only file" 200 "$(stat -c %a "$file")"
e2e_expect_eq "write-only file after the run" "$before" "$(od -c "$file")"
grep -q 'kept pixtrack.ini' "$E2E_DIR/stderr.log" || e2e_fail "the refused save is not reported"
