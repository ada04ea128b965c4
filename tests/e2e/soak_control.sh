#!/usr/bin/env bash
# The soak run's positive control: the same run (soak.sh) with horalign-leaky.exe, which
# leaves one brush, one icon, one event handle and one window behind per exchange. Passes
# only when the run fails and each of its measures (handles, GDI objects, windows, the
# process's private memory, the wineserver's) reports the growth.
# Usage: soak_control.sh <build dir> [N exchanges, default 120]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: soak_control.sh <build dir> [N]}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
bash "$here/soak.sh" "$build" "${2:-120}" horalign-leaky.exe 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
fail=0
[ "$rc" != 0 ] || { echo "FAIL: the soak run with the leak passed" >&2; fail=1; }
for measure in "handles" "GDI objects" "windows" "private memory (KB)" "wineserver private memory (KB)"; do
    grep -q "^  $measure: .*: LEAK$" "$out" || { echo "FAIL: $measure did not show the leak" >&2; fail=1; }
done
((fail == 0)) && echo "soak control: every measure saw the leak"
exit "$fail"
