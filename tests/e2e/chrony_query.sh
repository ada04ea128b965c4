#!/usr/bin/env bash
# A real NTP server against our client: chrony serves this machine's own clock on
# 127.0.0.1:123 (no control of the system clock), horalign-query.exe asks it under Wine and
# ntpsec's ntpdig asks it too. The two offsets must agree within 2 ms, and our stratum must be
# chrony's. Usage: chrony_query.sh <build dir>
set -euo pipefail
build=$(cd "${1:?usage: chrony_query.sh <build dir>}" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tests/e2e/chrony.bash"

chrony_start "$build/e2e-chrony"
trap chrony_stop EXIT

# Our query, under Wine, output to a file (Wine's services must not hold a pipe of ours).
# On a busy machine one exchange may wait for the scheduler on one leg and not the other,
# which skews its offset by half that wait; like any NTP client, trust the exchange with the
# least delay: ask up to five times and keep the one with the smallest delay.
best=""
best_delay=""
for i in 1 2 3 4 5; do
  out="$CHRONY_DIR/query$i.txt"
  set +e
  wine "$build/horalign-query.exe" 127.0.0.1 >"$out.raw" 2>&1 </dev/null
  rc=$?
  set -e
  tr -d '\r' <"$out.raw" >"$out"
  echo "--- horalign-query.exe 127.0.0.1 (exit $rc)"
  cat "$out"
  [ "$rc" -eq 0 ] || { echo "FAIL: horalign-query exited $rc"; exit 1; }
  delay=$(sed -n 's/^Delay: [-+]\{0,1\}\([0-9.]*\) ms$/\1/p' "$out")
  if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $delay < $best_delay else 1)"; then
    best=$out
    best_delay=$delay
  fi
  python3 -c "import sys; sys.exit(0 if $delay <= 2 else 1)" && break
done
out=$best
echo "--- using $(basename "$out"): delay $best_delay ms"

# The reference client, by the same rule: of five samples the one with the smallest error
# bound ("precision" in its JSON output, which grows with the delay).
ref=$(for _ in 1 2 3 4 5; do ntpdig -j -t 2 127.0.0.1; done |
  python3 -c 'import json,sys; s=[json.loads(l) for l in sys.stdin if l.strip()]; print(json.dumps(min(s, key=lambda x: x["precision"])))')
echo "--- ntpdig -j 127.0.0.1, best of five"
echo "$ref"

ours_ms=$(sed -n 's/^Offset: \([-+0-9.]*\) ms$/\1/p' "$out")
ours_stratum=$(sed -n 's/^Stratum: \([0-9]*\)$/\1/p' "$out")
ref_s=$(printf '%s' "$ref" | python3 -c 'import json,sys; print(json.load(sys.stdin)["offset"])')
ref_stratum=$(printf '%s' "$ref" | python3 -c 'import json,sys; print(json.load(sys.stdin)["stratum"])')

for text in "Host Time: " "Host Date: " "Approx. Round trip delay " "Adjustment Time: " "Leap indicator: 0"; do
  grep -q "^$text" "$out" || { echo "FAIL: no line starting \"$text\""; exit 1; }
done
[ -n "$ours_ms" ] || { echo "FAIL: no offset in our output"; exit 1; }
[ "$ours_stratum" = "$ref_stratum" ] || { echo "FAIL: stratum $ours_stratum, chrony says $ref_stratum"; exit 1; }
[ "$ours_stratum" = "$CHRONY_STRATUM" ] || { echo "FAIL: stratum $ours_stratum, configured $CHRONY_STRATUM"; exit 1; }
python3 - "$ours_ms" "$ref_s" <<'EOF'
import sys
ours_ms, ref_ms = float(sys.argv[1]), float(sys.argv[2]) * 1000
diff = abs(ours_ms - ref_ms)
print(f"offset: ours {ours_ms:+.3f} ms, ntpdig {ref_ms:+.3f} ms, difference {diff:.3f} ms")
sys.exit(0 if diff <= 2.0 else 1)
EOF

# Without an argument the tool asks the server chosen in the settings: row 5 of the server
# table, made to resolve to loopback inside a private mount namespace with a hosts file of
# our own (the machine's /etc/hosts stays as it is).
key='HKCU\Software\Horalix\G_r'
saved=$(wine reg query "$key" /v HostMachine 2>/dev/null </dev/null | tr -d '\r' | awk '/HostMachine/ {print $3}') || true
restore() {
  if [ -n "$saved" ]; then
    wine reg add "$key" /v HostMachine /t REG_DWORD /d "$((saved))" /f >/dev/null 2>&1 </dev/null || true
  else
    wine reg delete "$key" /v HostMachine /f >/dev/null 2>&1 </dev/null || true
  fi
}
trap 'restore; chrony_stop' EXIT
wine reg add "$key" /v HostMachine /t REG_DWORD /d 5 /f >/dev/null 2>&1 </dev/null
printf '127.0.0.1 localhost\n127.0.0.1 utcnist.colorado.edu\n' >"$CHRONY_DIR/hosts"
set +e
unshare -m sh -c 'mount --bind "$1" /etc/hosts && exec wine "$2" ' sh "$CHRONY_DIR/hosts" "$build/horalign-query.exe" \
  >"$CHRONY_DIR/configured.raw" 2>&1 </dev/null
rc=$?
set -e
tr -d '\r' <"$CHRONY_DIR/configured.raw" >"$CHRONY_DIR/configured.txt"
echo "--- horalign-query.exe with HostMachine 5 (exit $rc)"
cat "$CHRONY_DIR/configured.txt"
[ "$rc" -eq 0 ] || { echo "FAIL: horalign-query without an argument exited $rc"; exit 1; }
grep -q '^Used: University of Colorado (utcnist.colorado.edu)$' "$CHRONY_DIR/configured.txt" ||
  { echo "FAIL: the configured server was not used"; exit 1; }
grep -q '^Stratum: 8$' "$CHRONY_DIR/configured.txt" || { echo "FAIL: no answer from chrony"; exit 1; }

# Silence: a port where nothing listens gives exit 1 and says so.
set +e
wine "$build/horalign-query.exe" 127.0.0.2 >"$CHRONY_DIR/silent.raw" 2>&1 </dev/null
rc=$?
set -e
tr -d '\r' <"$CHRONY_DIR/silent.raw"
[ "$rc" -ne 0 ] || { echo "FAIL: no server on 127.0.0.2, yet exit 0"; exit 1; }
# Without a usable reply the window shows none of its four texts, and neither does the tool.
! grep -Eq '^(Host Time|Host Date|Approx. Round trip delay|Adjustment Time)' "$CHRONY_DIR/silent.raw" ||
  { echo "FAIL: window texts printed without a usable reply"; exit 1; }

# A name that cannot be resolved is a network error: exit 2 with the socket error's text.
# Inside the namespace the resolver reads only our hosts file, so nothing leaves the machine.
printf 'hosts: files\n' >"$CHRONY_DIR/nsswitch.conf"
set +e
unshare -m sh -c 'mount --bind "$1" /etc/hosts && mount --bind "$2" /etc/nsswitch.conf && exec wine "$3" no-such-host.invalid' \
  sh "$CHRONY_DIR/hosts" "$CHRONY_DIR/nsswitch.conf" "$build/horalign-query.exe" >"$CHRONY_DIR/unknown.raw" 2>&1 </dev/null
rc=$?
set -e
tr -d '\r' <"$CHRONY_DIR/unknown.raw"
[ "$rc" -eq 2 ] || { echo "FAIL: an unknown host gave exit $rc, not 2"; exit 1; }
grep -q '^Network error: Socket Error # ' "$CHRONY_DIR/unknown.raw" || { echo "FAIL: no socket error text"; exit 1; }
# The usage: help on stdout with exit 0 ("/?" is not a host name); an empty, unknown or
# extra argument is a usage error with exit 3.
for arg in --help -h '/?'; do
  set +e
  out=$(wine "$build/horalign-query.exe" "$arg" 2>/dev/null </dev/null | tr -d '\r')
  rc=$?
  set -e
  [ "$rc" -eq 0 ] && grep -q '^usage: horalign-query' <<<"$out" || { echo "FAIL: '$arg' gave exit $rc: $out"; exit 1; }
done
for args in "''" "--bogus" "127.0.0.1 127.0.0.2"; do
  set +e
  eval "wine \"\$build/horalign-query.exe\" $args" >/dev/null 2>"$CHRONY_DIR/usage.err" </dev/null
  rc=$?
  set -e
  [ "$rc" -eq 3 ] && grep -q '^usage:' "$CHRONY_DIR/usage.err" || { echo "FAIL: arguments $args gave exit $rc"; exit 1; }
done
echo "PASS"
