# shellcheck shell=bash
# Instruction counts of a program under valgrind's callgrind over one replayed
# motion sequence: the counters are zeroed once the program has settled, the
# sequence runs, and a dump then holds exactly that stretch. Unlike CPU time the
# count hardly depends on the machine's load. Needs DISPLAY, xdotool, valgrind.
#
#   callgrind_moves TITLE PROGRAM DIR SCRIPT OUT
#     starts PROGRAM in DIR under callgrind, waits for its window named TITLE,
#     replays the xdotool SCRIPT, and writes the dump of the replay to OUT; prints
#     the instructions it counted

# Start-up under callgrind takes seconds: the window shows when it is done.
callgrind_wait_window() { # pid title
  local _
  for _ in $(seq 1200); do
    xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1 && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

callgrind_moves() { # title program dir script out
  local title=$1 prog=$2 dir=$3 script=$4 out=$5 pid dumps total
  rm -f "$out".raw.*
  (cd "$dir" && exec valgrind --tool=callgrind --callgrind-out-file="$out.raw.%p" \
    --dump-instr=no --collect-jumps=no "$prog" >"$out.stdout" 2>"$out.log") &
  pid=$!
  if ! callgrind_wait_window "$pid" "$title"; then
    echo "callgrind: $title did not show its window under valgrind (see $out.log)" >&2
    return 1
  fi
  sleep 4 # the first frames and the deferred start-up work
  callgrind_control -z "$pid" >/dev/null
  xdotool "$script"
  sleep 1 # the last moves are taken in
  callgrind_control -d "$pid" >/dev/null
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The zeroed stretch is the first numbered dump; the end of the run writes another.
  dumps=("$out".raw.*.1)
  [ -f "${dumps[0]}" ] || { echo "callgrind: no dump of $title" >&2; return 1; }
  mv "${dumps[0]}" "$out"
  rm -f "$out".raw.*
  total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
  echo "${total:-0}"
}
