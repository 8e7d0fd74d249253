#!/usr/bin/env bash
# Both variants of the GNOME Shell extension: each parses with GJS in its own
# format, its metadata names the one UUID and only the shell versions of that
# format (43 and 44 load the imports.* format, 45 and later only ES modules),
# and the code they share is the same in both; the installed gnome-shell's major
# version is listed in the variant it loads; the reporter, with a fake shell
# around it, sends what it should (check_reporter.js). Both run on the lock screen too
# (session-modes user and unlock-dialog): the pointer moves there as well, and an
# extension stopped while the screen is locked would make the way back one long step.
# Usage: check_extension.sh EXTENSION_ROOT UUID   (EXTENSION_ROOT holds the generated legacy/ and esm/)
set -euo pipefail
root=$1 uuid=$2
here=$(dirname "$0")
if ! command -v gjs >/dev/null; then
  echo "gjs is missing (Debian package gjs: scripts/deps.sh wayland)" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# variant, lowest and highest shell version it may list
while read -r variant low high; do
  dir=$root/$variant
  gjs -m "$here/check_syntax.js" "$variant" "$dir/extension.js" || fail "$variant: extension.js does not parse"
  metadata=$(gjs -c "
    const GLib = imports.gi.GLib;
    const m = JSON.parse(new TextDecoder().decode(GLib.file_get_contents('$dir/metadata.json')[1]));
    print((m['session-modes'] ?? []).join(',') + ' ' + m.uuid + ' ' + m['shell-version'].join(' '));") ||
    { fail "$variant: metadata.json is no JSON with a uuid and shell-version"; continue; }
  read -r modes got_uuid versions <<<"$metadata"
  [ "$modes" = user,unlock-dialog ] || fail "$variant: session-modes '$modes', not user and unlock-dialog"
  [ "$got_uuid" = "$uuid" ] || fail "$variant: uuid $got_uuid, not $uuid"
  [ -n "$versions" ] || fail "$variant: no shell-version"
  for v in $versions; do
    { [ "$v" -ge "$low" ] && [ "$v" -le "$high" ]; } 2>/dev/null || fail "$variant: shell version $v outside $low..$high"
  done
  echo "ok: $variant: uuid $got_uuid, shell versions $versions"
  gjs -m "$here/check_reporter.js" "$dir/extension.js" || fail "$variant: the reporter sends the wrong positions"
done <<'TABLE'
legacy 43 44
esm 45 99
TABLE

# The gnome-shell installed here, if any, must be among the versions of the variant it
# loads: a newer one reports the extension OUT OF DATE and never runs it.
if command -v gnome-shell >/dev/null; then
  says=$(gnome-shell --version 2>/dev/null || true)
  major=$(sed -n 's/^GNOME Shell \([0-9][0-9]*\).*/\1/p' <<<"$says")
  if [ -z "$major" ]; then
    fail "gnome-shell --version says '$says', no major version"
  else
    variant=esm
    [ "$major" -lt 45 ] && variant=legacy
    listed=$(gjs -c "
      const GLib = imports.gi.GLib;
      const m = JSON.parse(new TextDecoder().decode(GLib.file_get_contents('$root/$variant/metadata.json')[1]));
      print(m['shell-version'].join(' '));") || listed=
    if [[ " $listed " == *" $major "* ]]; then
      echo "ok: the installed GNOME Shell $major is listed in $variant/metadata.json"
    else
      fail "the installed GNOME Shell $major is not in $variant/metadata.json's shell-version ($listed): it would report the extension OUT OF DATE"
    fi
  fi
else
  echo "ok: no gnome-shell installed here, no version to match"
fi

shared() { sed -n '/^\/\/ BEGIN shared$/,/^\/\/ END shared$/p' "$root/$1/extension.js"; }
if [ -z "$(shared legacy)" ]; then
  fail "legacy: no shared part between // BEGIN shared and // END shared"
elif ! diff <(shared legacy) <(shared esm) >&2; then
  fail "the shared parts of legacy/extension.js and esm/extension.js differ"
else
  echo "ok: the shared part is the same in both ($(shared legacy | wc -l) lines)"
fi
exit "$failed"
