#!/usr/bin/env bash
# The one-run lock against every way a second run can reach the first run's file:
# a hard link made while the first runs, another runtime folder or a tmpfs over it,
# another user, no runtime folder at all or one that is not private, and files
# planted where an earlier Kilopix kept its locks. Each second run says so and ends
# with status 1, and the first run's total is the one saved. Without a runtime
# folder the run is locked and says nothing.
# Usage: test_one_run_lock_e2e.sh KILOPIX_BINARY
source "$(dirname "$0")/harness.sh"
e2e_setup "$1"

as_root() { [ "$(id -u)" = 0 ]; }
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
chmod 755 "$E2E_DIR" # other users reach the cases' folders

# Settings of a case's first run, in pixels: it starts at 1000.
settings() { printf '%s\r\n' 1000.000000 0 0 0 200 200 0 25.000000 0 >"$1/pixtrack.ini"; }

# The program in folder $1, as `${runner[@]}` runs it, with its output in $2.
runner=()
start_in() {
  ( cd "$1" && exec "${runner[@]}" "$E2E_BINARY" ) >"$2" 2>&1 &
  E2E_PID=$!
}

# --- the cases: each makes $first (the first run's folder) and $second (the
# second run's), and may set `runner` for the second run; 77 means cannot run here.
case_hard_link_made_while_running() {
  mkdir "$case/b"
  ln "$first/pixtrack.ini" "$case/b/pixtrack.ini"
  second=$case/b
}
case_another_runtime_folder() {
  mkdir -m 700 "$case/runtime"
  runner=(env XDG_RUNTIME_DIR="$case/runtime")
}
case_tmpfs_over_the_runtime_folder() {
  as_root && command -v unshare >/dev/null || return 77
  unshare -m true 2>/dev/null || return 77
  runner=(unshare -m sh -c 'mount -t tmpfs -o mode=700 tmpfs "$XDG_RUNTIME_DIR" && exec "$0"')
}
case_another_user_in_the_same_folder() {
  as_root && command -v setpriv >/dev/null || return 77
  as_nobody test -x "$E2E_BINARY" || return 77
  chmod 777 "$case" "$first"
  chmod 666 "$first/pixtrack.ini"
  mkdir -m 700 "$case/runtime"
  chown 65534:65534 "$case/runtime"
  runner=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$case" XDG_RUNTIME_DIR="$case/runtime")
}
case_no_runtime_folder() { runner=(env -u XDG_RUNTIME_DIR); }
case_runtime_folder_of_another_user() {
  as_root || return 77
  mkdir -m 700 "$case/runtime"
  chown 65534:65534 "$case/runtime"
  runner=(env XDG_RUNTIME_DIR="$case/runtime")
}
case_runtime_folder_open_to_all() {
  mkdir -m 1777 "$case/runtime"
  runner=(env XDG_RUNTIME_DIR="$case/runtime")
}
case_runtime_folder_is_a_link() {
  ln -s "$XDG_RUNTIME_DIR" "$case/runtime"
  runner=(env XDG_RUNTIME_DIR="$case/runtime")
}
# Where an earlier Kilopix kept the lock of this folder: a link, a FIFO.
planted_name() {
  local dev ino
  read -r dev ino < <(stat -c '%d %i' "$first")
  printf '%s/kilopix-dir-%x-%x.lock' "$XDG_RUNTIME_DIR" "$dev" "$ino"
}
case_lock_file_planted_as_a_link() { ln -s "$case/elsewhere" "$(planted_name)"; }
case_lock_file_planted_as_a_fifo() { mkfifo "$(planted_name)"; }

cases=(
  hard_link_made_while_running
  another_runtime_folder
  tmpfs_over_the_runtime_folder
  another_user_in_the_same_folder
  no_runtime_folder
  runtime_folder_of_another_user
  runtime_folder_open_to_all
  runtime_folder_is_a_link
  lock_file_planted_as_a_link
  lock_file_planted_as_a_fifo
)
only=${2:-}

for name in "${cases[@]}"; do
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  case=$E2E_DIR/$name
  first=$case/a
  second=$first
  runner=()
  mkdir -p "$first"
  settings "$first"
  rm -f "$XDG_RUNTIME_DIR"/kilopix-*
  # A planted file is there before the first run; the others come while it runs.
  planted=0
  [[ $name == lock_file_planted_* ]] && { "case_$name"; planted=1; }

  e2e_move 500 600
  start_in "$first" "$case/first.log"
  e2e_wait_bar
  first_pid=$E2E_PID
  rc=0
  [ $planted = 1 ] || "case_$name" || rc=$?
  if [ $rc = 77 ]; then
    echo "skip: $name cannot be arranged here"
    E2E_PID=$first_pid
    e2e_stop
    continue
  fi
  before=$(od -c "$first/pixtrack.ini")

  start_in "$second" "$case/second.log"
  second_pid=$E2E_PID
  box=$(e2e_window_by_title '^Kilopix$') || e2e_fail "$name: the second run showed no message: $(cat "$case/second.log")"
  if e2e_own_bar >/dev/null; then e2e_fail "$name: the second run counts beside the first: $(cat "$case/second.log")"; fi
  xdotool windowfocus --sync "$box" key Return
  e2e_until 10 e2e_ended || e2e_fail "$name: the second run did not end after its message"
  wait "$second_pid" && status=0 || status=$?
  e2e_expect_eq "$name: exit status of the second run" 1 "$status"
  grep -q 'another run already writes pixtrack.ini' "$case/second.log" ||
    e2e_fail "$name: no line on stderr: $(cat "$case/second.log")"
  e2e_expect_eq "$name: file after the second run" "$before" "$(od -c "$first/pixtrack.ini")"

  E2E_PID=$first_pid
  e2e_move 800 200 # 500 px from (500,600)
  e2e_stop
  e2e_expect_eq "$name: exit status of the first run" 0 "$E2E_STATUS"
  e2e_expect_eq "$name: total of the first run" 1500.000000 "$(sed -n 1p "$first/pixtrack.ini" | tr -d '\r')"
  ! grep -q 'one-run lock' "$case/first.log" || e2e_fail "$name: the first run had no lock: $(cat "$case/first.log")"
done

# --- no runtime folder (a start from su, cron, ssh): locked, and nothing said ----
if [ -z "$only" ] || [ "$only" = quiet_without_runtime_folder ]; then
  case=$E2E_DIR/quiet
  mkdir -p "$case"
  settings "$case"
  runner=(env -u XDG_RUNTIME_DIR)
  start_in "$case" "$case/run.log"
  e2e_wait_bar
  # The lock is taken before the bar is made, so its notice would be out by now.
  ! grep -q 'one-run lock' "$case/run.log" || e2e_fail "a notice without a runtime folder: $(cat "$case/run.log")"
  e2e_expect_eq "windows shown without a runtime folder" 1 "$(e2e_own_windows | wc -l)"
  e2e_stop
  echo "ok: without a runtime folder the run is locked and says nothing"
fi
