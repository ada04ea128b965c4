#!/usr/bin/env bash
# A shortcut written by CreateShortcutLink, parsed by lnkinfo (liblnk-utils): target,
# description, arguments, working directory and icon; the show command read from the header.
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
work="$build/e2e_shortcut"
rm -rf "$work"; mkdir -p "$work/Apps"
cp "$build/make_shortcut.exe" "$work/Apps/Tool.exe"

win() { WINEPREFIX="$build/wineprefix" winepath -w "$1" 2>/dev/null; }
target=$(win "$work/Apps/Tool.exe")
link=$(win "$work/Tool.lnk")

"$top/scripts/wine-exec" "$build/make_shortcut.exe" "$link" "$target" "A test shortcut" "/velqor -x" \
  "$target" 2 "" </dev/null
test -f "$work/Tool.lnk" || { echo "no shortcut written"; exit 1; }

info=$(lnkinfo "$work/Tool.lnk")
echo "$info"
fail=0
expect() {  # expect <label> <value>: a line "<label>... : <value>" in lnkinfo's report
  if ! grep -qF -- "$2" <<<"$(grep -E "^\s*$1\s*:" <<<"$info")"; then echo "missing: $1 : $2"; fail=1; fi
}
expect "Local path" "$target"
expect "Description" "A test shortcut"
expect "Command line arguments" "/velqor -x"
expect "Working directory" "${target%Tool.exe}"
expect "Icon location" "$target"
expect "Icon index" "2"

# The show command is the 32-bit field at offset 60 of the 76-byte header (lnkinfo's own
# "Show Window value" line is not to be trusted).
show=$(od -An -tu4 -j60 -N4 "$work/Tool.lnk" | tr -d ' ')
echo "show command in header: $show"
[ "$show" = 5 ] || { echo "show command $show, expected 5"; fail=1; }

rm -rf "$work"
exit $fail
