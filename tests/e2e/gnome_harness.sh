# shellcheck shell=bash
# Helpers for the end-to-end tests under a headless GNOME Shell: private session
# and system buses, gnome-shell on a virtual monitor with the Kilopix extension,
# the pointer moved through mutter's remote-desktop interface (gnome_pointer.py).
# Source it, then call gnome_setup; the helpers of harness.sh (e2e_start,
# e2e_stop, e2e_line, e2e_write_settings, e2e_until) work on top.
#
#   gnome_setup BINARY EXTENSION_DIR enabled|disabled|missing|outdated
#                          start GNOME Shell with the extension from EXTENSION_DIR
#                          installed for the user, enabled or not, or not installed,
#                          or enabled but made for GNOME Shell 40 only (OUT OF DATE);
#                          exports the session's variables for the program
#                          (GNOME_EXTRA_EXTENSIONS: folders of more extensions, each
#                          installed under its metadata's uuid and enabled; the benchmark's)
#   gnome_cmd COMMAND...   one command of gnome_pointer.py; its answer in $GNOME_ANSWER,
#                          fails unless the answer starts with "ok"
#   gnome_xwayland         export DISPLAY and XAUTHORITY of the shell's Xwayland (started
#                          on demand by the first X client)
#   gnome_bar_at X Y       whether the program's bar is shown on Xwayland at X, Y
#   gnome_home             put the pointer into the bottom right corner and wait until
#                          gnome-shell reported it, with the right scale
#   gnome_move DX DY       move the pointer and wait until gnome-shell reported
#                          the new position (kept in $GNOME_X, $GNOME_Y)
# Everything is cleaned up on exit. A compositor that is not installed skips the
# test (exit 77; a failure in CI), one that cannot start fails it, saying why.

source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

GNOME_UUID=kilopix@kilopix.github.io
GNOME_PIDS=()
GNOME_ANSWER=
GNOME_X=
GNOME_Y=
GNOME_HELPER=
GNOME_PYTHON=/usr/bin/python3
# The virtual monitor in device pixels, its scale (an integer here) and mutter's
# layout: "physical" (GNOME's default: the stage in device pixels, relative moves
# multiplied by the scale) or "logical" (scale-monitor-framebuffer: the stage in
# logical pixels). GNOME_STAGE_WIDTH/HEIGHT and GNOME_STEP follow from them.
GNOME_WIDTH=${GNOME_WIDTH:-1280}
GNOME_HEIGHT=${GNOME_HEIGHT:-1024}
GNOME_SCALE=${GNOME_SCALE:-1}
GNOME_LAYOUT=${GNOME_LAYOUT:-physical}
if [ "$GNOME_LAYOUT" = logical ]; then
  GNOME_STAGE_WIDTH=$((GNOME_WIDTH / GNOME_SCALE)) GNOME_STAGE_HEIGHT=$((GNOME_HEIGHT / GNOME_SCALE)) GNOME_STEP=1
else
  GNOME_STAGE_WIDTH=$GNOME_WIDTH GNOME_STAGE_HEIGHT=$GNOME_HEIGHT GNOME_STEP=$GNOME_SCALE
fi

gnome_fail() {
  echo "FAIL: $*" >&2
  if [ -f "$E2E_DIR/shell.log" ]; then
    echo "  gnome-shell's log (last lines):" >&2
    tail -n 15 "$E2E_DIR/shell.log" | sed 's/^/  gnome-shell: /' >&2
  fi
  e2e_fail "(see above)"
}

gnome_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then kill -KILL "$E2E_PID" 2>/dev/null || true; fi
  E2E_PID=
  if [ -n "$GNOME_HELPER" ]; then exec {GNOME_HELPER_IN}>&- {GNOME_HELPER_OUT}<&-; fi
  local i pid
  # Newest first: the helper, the shell, then the buses it used.
  for ((i = ${#GNOME_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${GNOME_PIDS[i]}
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true # gnome-shell may crash on the way out: no matter
  done
  e2e_cleanup
}

# A bus of our own: everything allowed, nothing activated. Its address goes into
# the variable named by $3.
gnome_bus() {
  local name=$1 type=$2
  cat >"$E2E_DIR/$name.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$type</type>
  <listen>unix:dir=$E2E_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$E2E_DIR/$name.conf" --nofork --print-address=3 \
    3>"$E2E_DIR/$name.address" >"$E2E_DIR/$name.log" 2>&1 &
  GNOME_PIDS+=($!)
  e2e_until 10 grep -q unix: "$E2E_DIR/$name.address" || gnome_fail "the $name bus did not start: $(cat "$E2E_DIR/$name.log")"
  printf -v "$3" '%s' "$(head -n 1 "$E2E_DIR/$name.address")"
}

# Something the test needs is not installed: it cannot run here (skipped), and in
# CI, where scripts/deps.sh installs everything, that is a failure.
gnome_missing() {
  echo "$(basename "$0"): $* (scripts/deps.sh wayland installs it)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
}
gnome_need() { command -v "$1" >/dev/null 2>&1 || gnome_missing "$1 is missing (Debian package $2)"; }

gnome_cmd() {
  echo "$*" >&"$GNOME_HELPER_IN"
  GNOME_ANSWER=
  IFS= read -r -t 60 GNOME_ANSWER <&"$GNOME_HELPER_OUT" || true
  [ "${GNOME_ANSWER%% *}" = ok ]
}

# Whether the extension's state is one of the given numbers (GNOME Shell's
# ExtensionState: 1 enabled; 2 disabled, 6 loaded and never enabled).
gnome_extension_state() {
  gnome_cmd state "$GNOME_UUID" || return 1
  local s
  for s in "$@"; do [ "${GNOME_ANSWER#ok }" = "$s" ] && return 0; done
  return 1
}

gnome_setup() {
  E2E_BINARY=$(readlink -f "$1")
  local extension=$2 enabled=$3
  [ -x "$E2E_BINARY" ] || e2e_fail "no program at $1"
  [ -f "$extension/metadata.json" ] || e2e_fail "no extension in $extension"
  gnome_need gnome-shell gnome-shell
  gnome_need dbus-daemon dbus-daemon
  gnome_need Xwayland xwayland
  "$GNOME_PYTHON" -c 'from gi.repository import Gio' 2>/dev/null ||
    gnome_missing "$GNOME_PYTHON cannot import gi.repository.Gio (Debian package python3-gi)"
  # Mutter's stage in device pixels is chosen by leaving out scale-monitor-framebuffer
  # of experimental-features; a mutter without that key (GNOME 51) has only the
  # logical layout, so there is no physical one to test.
  if [ "$GNOME_LAYOUT" = physical ] && [ "$GNOME_SCALE" != 1 ] && ! "$GNOME_PYTHON" -c '
import sys
from gi.repository import Gio
schema = Gio.SettingsSchemaSource.get_default().lookup("org.gnome.mutter", True)
sys.exit(0 if schema and schema.has_key("experimental-features") else 1)'; then
    echo "$(basename "$0"): this mutter has no experimental-features, only the logical layout: no physical layout to test" >&2
    exit 77
  fi
  trap gnome_cleanup EXIT
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kilopix-gnome.XXXXXX")

  # A home of its own: settings in a key file, the extension installed for this user.
  export HOME=$E2E_DIR/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$E2E_DIR/runtime
  export GSETTINGS_BACKEND=keyfile
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_DATA_HOME/gnome-shell/extensions" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  local installed=$XDG_DATA_HOME/gnome-shell/extensions/$GNOME_UUID
  [ "$enabled" = missing ] || cp -r "$extension" "$installed"
  if [ "$enabled" = outdated ]; then
    sed -i 's/"shell-version": \[[^]]*\]/"shell-version": ["40"]/' "$installed/metadata.json"
    grep -q '"shell-version": \["40"\]' "$installed/metadata.json" || e2e_fail "no shell-version to replace in metadata.json"
  fi
  local uuids=() more uuid
  for more in ${GNOME_EXTRA_EXTENSIONS:-}; do
    uuid=$(sed -n 's/.*"uuid": *"\([^"]*\)".*/\1/p' "$more/metadata.json")
    [ -n "$uuid" ] || e2e_fail "no uuid in $more/metadata.json"
    cp -r "$more" "$XDG_DATA_HOME/gnome-shell/extensions/$uuid"
    uuids+=("'$uuid'")
  done
  [ "$enabled" = enabled ] || [ "$enabled" = outdated ] && uuids+=("'$GNOME_UUID'")
  local list
  list="[$(IFS=,; echo "${uuids[*]}")]"
  printf '[org/gnome/shell]\nenabled-extensions=%s\n' "$list" >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  if [ "$GNOME_LAYOUT" = logical ]; then
    printf "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n" \
      >>"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  fi

  # gnome-shell asks logind on the system bus; a private one answers that nobody is there.
  gnome_bus system system DBUS_SYSTEM_BUS_ADDRESS
  gnome_bus session session DBUS_SESSION_BUS_ADDRESS
  export DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
  unset DISPLAY SESSION_MANAGER
  export WAYLAND_DISPLAY=kilopix-e2e-$$
  export NO_AT_BRIDGE=1
  gnome-shell --headless --wayland --virtual-monitor "$GNOME_WIDTH"x"$GNOME_HEIGHT" --wayland-display "$WAYLAND_DISPLAY" \
    >"$E2E_DIR/shell.log" 2>&1 &
  GNOME_SHELL_PID=$!
  GNOME_PIDS+=($!)

  mkfifo "$E2E_DIR/pointer.in" "$E2E_DIR/pointer.out"
  "$GNOME_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/gnome_pointer.py" \
    <"$E2E_DIR/pointer.in" >"$E2E_DIR/pointer.out" 2>"$E2E_DIR/pointer.log" &
  GNOME_PIDS+=($!)
  GNOME_HELPER=$!
  exec {GNOME_HELPER_IN}>"$E2E_DIR/pointer.in"
  exec {GNOME_HELPER_OUT}<"$E2E_DIR/pointer.out"

  # (-1: the shell answers that it knows no such extension.)
  local want=(1)
  [ "$enabled" = disabled ] && want=(2 6)
  [ "$enabled" = missing ] && want=(-1)
  [ "$enabled" = outdated ] && want=(4)
  e2e_until 60 gnome_extension_state "${want[@]}" ||
    gnome_fail "GNOME Shell did not come up with the extension $enabled (last answer: ${GNOME_ANSWER:-none})"
  gnome_cmd start || gnome_fail "no remote-desktop session: $GNOME_ANSWER"
  # A few moves nobody hears of yet (no Kilopix holds its bus name): GNOME Shell 51
  # may hold a fresh virtual pointer's first moves back, or report them half done.
  # Away from the corner, so that going there is a move.
  local warm
  for warm in "20000 20000" "-50 -50" "20000 20000" "-50 -50"; do
    gnome_cmd move $warm || gnome_fail "the pointer did not move: $GNOME_ANSWER"
  done
  if [ "$GNOME_SCALE" != 1 ]; then
    gnome_cmd scale "$GNOME_SCALE" || gnome_fail "the monitor does not take scale $GNOME_SCALE: $GNOME_ANSWER"
  fi
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
}

gnome_xwayland() {
  local display auth
  display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$E2E_DIR/shell.log" | head -n 1)
  auth=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
  [ -n "$display" ] && [ -n "$auth" ] || gnome_fail "GNOME Shell named no Xwayland display (display '$display', auth '$auth')"
  export DISPLAY=$display XAUTHORITY=$auth
}

gnome_bar_at() {
  local win
  for win in $(xdotool search --onlyvisible --pid "$E2E_PID" '' 2>/dev/null); do
    xwininfo -id "$win" | tr '\n' ' ' |
      grep -Eq "Absolute upper-left X: +$1 .*Absolute upper-left Y: +$2 .*Width: 181 .*Height: 15 " && return 0
  done
  return 1
}

# Moves by DX, DY and waits until gnome-shell reported where the pointer went, in
# stage pixels (it stays on the monitor).
gnome_move() {
  [ -n "$GNOME_X" ] || gnome_fail "gnome_move before gnome_home"
  local x=$((GNOME_X + $1 * GNOME_STEP)) y=$((GNOME_Y + $2 * GNOME_STEP))
  local right=$((GNOME_STAGE_WIDTH - 1)) bottom=$((GNOME_STAGE_HEIGHT - 1))
  ((x < 0)) && x=0; ((x > right)) && x=$right
  ((y < 0)) && y=0; ((y > bottom)) && y=$bottom
  gnome_cmd move "$1" "$2" || gnome_fail "the pointer did not move: $GNOME_ANSWER"
  gnome_cmd seen "$x,$y" 10 || gnome_fail "gnome-shell did not report $x,$y: $GNOME_ANSWER"
  GNOME_X=$x GNOME_Y=$y
}

# Puts the pointer into the bottom right corner and waits until that was reported,
# with the monitor's scale. (Not the top left: the hot corner's barriers there hold
# the pointer back from the first move away.)
gnome_home() {
  GNOME_X=$((GNOME_STAGE_WIDTH - 1)) GNOME_Y=$((GNOME_STAGE_HEIGHT - 1))
  local scale=1
  [ "$GNOME_LAYOUT" = logical ] && scale=$GNOME_SCALE
  # GNOME Shell 51 may hold a fresh virtual pointer's first moves back until the
  # next one comes: into the corner once more, where the pointer stays.
  local try
  for try in 1 2 3; do
    gnome_cmd move 20000 20000 || gnome_fail "the pointer did not move: $GNOME_ANSWER"
    gnome_cmd seen "$GNOME_X,$GNOME_Y" 5 && break
  done
  [ "${GNOME_ANSWER%% *}" = ok ] || gnome_fail "gnome-shell did not report $GNOME_X,$GNOME_Y: $GNOME_ANSWER"
  [ "${GNOME_ANSWER##* }" = "$scale.0" ] || gnome_fail "the extension sent the scale ${GNOME_ANSWER##* }, not $scale.0"
}
