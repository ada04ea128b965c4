#!/usr/bin/env bash
# The SNTP benchmark (figures, not a test): chrony serves this machine's clock on
# 127.0.0.1:123, ntpdig measures the reference offset (median of its samples), and
# horalign-sntp-bench.exe runs N exchanges under Wine and prints how far its offsets lie from
# that reference, and how long one exchange takes.
# Usage: tools/bench/sntp_bench.sh [build dir] [N]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
n=${2:-200}
. "$top/tests/e2e/chrony.bash"
chrony_start "$build/bench-chrony"
trap chrony_stop EXIT

ref=$(for _ in $(seq 9); do ntpdig -j -t 2 127.0.0.1; done |
  python3 -c 'import json,sys,statistics; print("%.3f" % (1000*statistics.median(json.loads(l)["offset"] for l in sys.stdin if l.strip())))')
echo "ntpdig: median offset of 9 samples $ref ms"
wineserver -p >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
wine "$build/horalign-sntp-bench.exe" 127.0.0.1 "$n" "$ref" </dev/null >"$CHRONY_DIR/bench.txt" 2>&1 || true
tr -d '\r' <"$CHRONY_DIR/bench.txt"
