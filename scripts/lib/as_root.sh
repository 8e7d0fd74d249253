# shellcheck shell=bash
# as_root COMMAND...: runs COMMAND as root, through sudo unless already root.
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
