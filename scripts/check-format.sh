#!/usr/bin/env bash
# Checks that the C and C++ sources follow .clang-format, with the clang-format the
# house style is written for (14, Debian 12's): another version formats some
# constructs differently, so there the check says so and passes.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
[ "${1:-}" != --fix ] || fix=1
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/deps.sh format)" >&2; exit 1; }
version=$(clang-format --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "check-format: clang-format $version is not the house style's 14; not checked here"
  exit 0
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c' 2>/dev/null ||
                     find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print)
if [ "$fix" -eq 1 ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$report"; then
  grep -E '^[^ ].*: (error|warning):' "$report" | head -n 40 >&2
  echo "check-format: $(grep -cE ': (error|warning):' "$report") places are off .clang-format;" \
    "scripts/check-format.sh --fix formats them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
