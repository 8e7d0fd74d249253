# shellcheck shell=bash
# Process measurements for the whole-program benchmarks, read from /proc.

# CPU time of all threads of a process, in nanoseconds.
cpu_ns() {
  local sum=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run _ <"$t" 2>/dev/null || continue
    sum=$((sum + run))
  done
  echo "$sum"
}
now_ns() { date +%s%N; }
peak_rss_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

# Context switches (voluntary and involuntary) of all threads of a process: each is
# a wakeup or a preemption, and their count does not depend on the machine's load.
ctx_switches() {
  local sum=0 t v
  for t in /proc/"$1"/task/*/status; do
    v=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ {s += $2} END {print s + 0}' "$t" 2>/dev/null) || continue
    sum=$((sum + v))
  done
  echo "$sum"
}
