#!/bin/sh
# Runs a test program under Wine with the time servers of the settings table resolving to
# loopback: row <row> to 127.0.0.1, every other row to 127.0.0.2, where nothing listens. It
# runs in a private mount namespace whose /etc/hosts lists only those names, so nothing
# leaves the machine and the machine's own hosts file is never touched. (Under Wine a reply
# from a loopback address other than 127.0.0.1 is reported as coming from 127.0.0.1, so
# only that address can answer.)
# Usage: with_server_hosts.sh <source dir> <build dir> <row> <program> [arguments...]
set -eu
src=$1 build=$2 row=$3
shift 3
hosts=$(mktemp)
trap 'rm -f "$hosts"' EXIT
echo "127.0.0.1 localhost" >"$hosts"
# The server rows of src/settings/Settings.h, in table order: {"Display name", "host"},
sed -n 's/^ *{"[^"]*", "\([^"]*\)"},.*$/\1/p' "$src/src/settings/Settings.h" |
  awk -v row="$row" '{ printf "%s %s\n", (NR - 1 == row ? "127.0.0.1" : "127.0.0.2"), $1 }' >>"$hosts"
[ "$(wc -l <"$hosts")" -eq 15 ] || { echo "expected 14 server rows in Settings.h"; cat "$hosts"; exit 1; }
export WINEPREFIX="$build/wineprefix"
exec unshare -m sh -c 'mount --bind "$1" /etc/hosts && shift && exec "$@"' sh "$hosts" \
  "$src/scripts/wine-exec" "$@"
