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
