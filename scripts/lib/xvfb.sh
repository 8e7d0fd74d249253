# shellcheck shell=bash
# A private Xvfb display for the tests and scripts. Source it, then:
#
#   xvfb_start WIDTHxHEIGHT [LOG]  start Xvfb, wait until it accepts clients, export
#                                  DISPLAY (the server's pid is in $XVFB_PID)
#                                  ($XVFB_EXTRA_ARGS: more arguments for Xvfb)
#   xvfb_stop                      end it again; call it from the caller's EXIT trap
#
# Call xvfb_start in the script's own shell, not in $(...), so that $XVFB_PID is
# its child and xvfb_stop can wait for it.

. "$(dirname "${BASH_SOURCE[0]}")/need_tool.sh"

XVFB_PID=

xvfb_start() {
  local size=$1 log=${2:-/dev/null} dir number=
  need_tool Xvfb xvfb
  dir=$(mktemp -d -t kilopix-xvfb.XXXXXX)
  # The server picks a free display number itself and writes it once it listens, so
  # runs in parallel never share a display and nothing probes for a free number.
  # -noreset: the server keeps its state (and the pointer) when the last client goes.
  Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp ${XVFB_EXTRA_ARGS:-} 3>"$dir/display" >"$log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 200); do
    # The number is complete with its newline.
    [ "$(wc -l <"$dir/display")" -ge 1 ] && number=$(tr -dc 0-9 <"$dir/display") && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -rf "$dir"
  if [ -z "$number" ]; then
    echo "$(basename "$0"): Xvfb did not start${2:+ (see $log)}" >&2
    [ "$log" = /dev/null ] || cat "$log" >&2
    xvfb_stop
    return 1
  fi
  export DISPLAY=":$number"
}

xvfb_stop() {
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}
