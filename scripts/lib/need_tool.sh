# shellcheck shell=bash
# need_tool TOOL PACKAGE: stops the script that sources this, naming the Debian
# package to install, when TOOL is not on the PATH.
need_tool() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "$(basename "$0"): $1 is missing (install the Debian package $2, or run scripts/deps.sh test)" >&2
  exit 1
}
