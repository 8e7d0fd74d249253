# shellcheck shell=bash
# A private headless KWin Wayland session (with Xwayland) for the tests and the
# benchmark. Source it, then:
#
#   kwin_in_bus "$0" "$@"     re-runs the calling script inside a session bus of its
#                             own (dbus-run-session) unless it already runs in one
#   kwin_start LOG            start KWin on a 1280 x 1024 virtual output (logical
#                             pixels; $KWIN_SCALE: its scale, 1 by default;
#                             $KWIN_EXTRA_ARGS: more arguments; $KWIN_WRAPPER=1:
#                             under kwin_wayland_wrapper, which holds the Wayland
#                             socket and runs KWin as its child, as Plasma starts
#                             it); exports
#                             WAYLAND_DISPLAY, DISPLAY (its Xwayland) and a private
#                             XDG_RUNTIME_DIR; KWIN_PID holds its pid. Says why and
#                             returns 1 when it cannot start.
#   kwin_stop                 end it again; call it from the caller's EXIT trap
#   kwin_call METHOD ARGS...  call org.kde.kwin.Scripting.METHOD, print the reply
#
# Debian's /usr/bin/kwin_wayland carries a file capability (CAP_SYS_RESOURCE) that
# an unprivileged container cannot grant, so a plain copy of it is run, with the
# permission checks of its privileged interfaces (fake input) off.
#
# Each KWin gets a configuration folder of its own: KWin 6 keeps the outputs it saw
# (kwinoutputconfig.json) and would give the next one a scale set by an earlier run.
# KWin 5 takes --scale; KWin 6 makes an output of that many times the size at scale 1
# from it, so there the scale is then set the way the desktop's settings set it,
# with kscreen-doctor over the output-management protocol.

. "$(dirname "${BASH_SOURCE[0]}")/need_tool.sh"

KWIN_PID=
KWIN_DIR=

kwin_in_bus() {
  if [ -z "${KILOPIX_KWIN_BUS:-}" ]; then
    need_tool dbus-run-session dbus-daemon
    KILOPIX_KWIN_BUS=1 exec dbus-run-session -- bash "$@"
  fi
}

kwin_start() {
  local log=${1:-/dev/null} real scale=${KWIN_SCALE:-1}
  need_tool kwin_wayland kwin-wayland
  need_tool Xwayland xwayland
  need_tool dbus-send dbus-bin
  real=$(command -v kwin_wayland)
  KWIN_DIR=$(mktemp -d -t kilopix-kwin.XXXXXX)
  mkdir -m 700 "$KWIN_DIR/runtime" "$KWIN_DIR/config"
  cp "$real" "$KWIN_DIR/kwin_wayland"
  # Started by KWin once Wayland and Xwayland are up: writes down where they are.
  # shellcheck disable=SC2016 # expanded by that script, not here
  printf '#!/bin/sh\nprintf "%%s\\n%%s\\n" "$WAYLAND_DISPLAY" "$DISPLAY" >"%s/env.tmp" && mv "%s/env.tmp" "%s/env"\n' \
    "$KWIN_DIR" "$KWIN_DIR" "$KWIN_DIR" >"$KWIN_DIR/report-env"
  chmod +x "$KWIN_DIR/report-env"
  export XDG_RUNTIME_DIR="$KWIN_DIR/runtime"
  unset DISPLAY WAYLAND_DISPLAY
  # The wrapper names the socket itself (wayland-0 in the private runtime folder)
  # and finds kwin_wayland on PATH: the plain copy. Its Xwayland then needs no
  # X authority file, as the direct start's.
  local start=("$KWIN_DIR/kwin_wayland" --socket "kilopix-kwin-$$")
  if [ "${KWIN_WRAPPER:-0}" = 1 ]; then
    need_tool kwin_wayland_wrapper kwin-wayland
    start=(env PATH="$KWIN_DIR:$PATH" KWIN_WAYLAND_NO_XAUTHORITY=1 kwin_wayland_wrapper)
  fi
  KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 XDG_CONFIG_HOME="$KWIN_DIR/config" \
    "${start[@]}" --virtual --width 1280 --height 1024 --scale "$scale" \
    --no-lockscreen --no-global-shortcuts --no-kactivities --xwayland ${KWIN_EXTRA_ARGS:-} "$KWIN_DIR/report-env" >"$log" 2>&1 &
  KWIN_PID=$!
  for _ in $(seq 300); do
    [ -s "$KWIN_DIR/env" ] && break
    kill -0 "$KWIN_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$KWIN_DIR/env" ]; then
    echo "$(basename "$0"): the headless KWin did not start${1:+ (its log follows)}" >&2
    [ "$log" = /dev/null ] || tail -n 30 "$log" >&2
    kwin_stop
    return 1
  fi
  WAYLAND_DISPLAY=$(sed -n 1p "$KWIN_DIR/env")
  DISPLAY=$(sed -n 2p "$KWIN_DIR/env")
  export WAYLAND_DISPLAY DISPLAY
  if ! kwin_call isScriptLoaded string:none >/dev/null; then
    echo "$(basename "$0"): KWin does not answer on the session bus" >&2
    kwin_stop
    return 1
  fi
  if [ "$scale" != 1 ] && [ "$(kwin_major)" -ge 6 ]; then
    kwin_set_scale "$scale" || { kwin_stop; return 1; }
  fi
}

# KWin's major version, from its Debian package ("4:6.3.6-1": 6); 0 when unknown
# (its --version needs a display of its own).
kwin_major() {
  dpkg-query -W -f='${Version}' kwin-wayland 2>/dev/null | sed -n 's/^\([0-9]*:\)\{0,1\}\([0-9][0-9]*\)\..*/\2/p' | grep . || echo 0
}

# Sets the scale of the virtual output (KWin 6) and waits until KWin reports it.
kwin_set_scale() {
  local scale=$1
  need_tool kscreen-doctor libkscreen-bin
  local doctor=(env QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME="$KWIN_DIR/config" kscreen-doctor)
  if ! "${doctor[@]}" output.1.scale."$scale" >"$KWIN_DIR/kscreen.log" 2>&1; then
    echo "$(basename "$0"): kscreen-doctor could not set scale $scale: $(tail -n 5 "$KWIN_DIR/kscreen.log")" >&2
    return 1
  fi
  for _ in $(seq 100); do
    "${doctor[@]}" --outputs 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' | grep -q "Scale: $scale\b" && return 0
    sleep 0.05
  done
  echo "$(basename "$0"): KWin did not take scale $scale: $("${doctor[@]}" --outputs 2>&1 | tail -n 5)" >&2
  return 1
}

kwin_call() {
  local method=$1
  shift
  dbus-send --session --print-reply=literal --reply-timeout=5000 --dest=org.kde.KWin /Scripting \
    "org.kde.kwin.Scripting.$method" "$@"
}

kwin_stop() {
  if [ -n "$KWIN_PID" ]; then
    kill "$KWIN_PID" 2>/dev/null || true
    wait "$KWIN_PID" 2>/dev/null || true
    KWIN_PID=
  fi
  if [ -n "$KWIN_DIR" ]; then rm -rf "$KWIN_DIR"; KWIN_DIR=; fi
}
