# shellcheck shell=bash
# need_tool TOOL PACKAGE: stops the script that sources this, naming the Debian
# package to install, when TOOL is not on the PATH.
need_tool() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "$(basename "$0"): $1 is missing (Debian package $2: apt-get install $2)" >&2
  exit 1
}
