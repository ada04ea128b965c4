#!/usr/bin/env bash
# End to end: the clock service under Wine's service control manager. The build of the
# service with the recording clock setter is registered in the test prefix, started, seen
# running by `sc query`, stopped, and removed; install and uninstall say what they did, and
# the registration is the one promised: its own process, automatic start, LocalService.
# While it runs, its pipe gets thousands of malformed requests, a silent client and 50
# clients at once (tests/service/LiveServiceTest.cpp): every one is refused or dropped, the
# service runs on, and it records no clock setting.
# Usage: clock_service.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.bash"
e2e_session "${1:?usage: clock_service.sh <build dir>}"
. "$here/service.bash"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect_line() {  # text-variable-content regex what
    grep -Eq "$2" <<<"$1" || fail "$3: no line matching '$2' in:"$'\n'"$1"
}
cleanup() {
    local rc=$?
    service_remove_quietly
    ((own_display)) && horalign_stop
    exit "$rc"
}
trap cleanup EXIT
service_remove_quietly
rm -f "$service_log"

# ---- install ----
service_cmd install
echo "$service_out"
[ "$service_rc" = 0 ] || fail "install exited $service_rc"
expect_line "$service_out" '^Installed the service HoralignClock \("Horalign Clock Service"\)\.$' install
expect_line "$service_out" '^Account: NT AUTHORITY\\LocalService$' install
expect_line "$service_out" '^Start: automatic' install
registration=$(wine reg query "$service_key" 2>/dev/null </dev/null | tr -d '\r')
reg_value() { awk -v v="$1" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' <<<"$registration"; }
[ "$(reg_value Start)" = 0x2 ] || fail "start type $(reg_value Start), not automatic (2)"
[ "$(reg_value Type)" = 0x10 ] || fail "service type $(reg_value Type), not its own process (0x10)"
[ "$(reg_value ObjectName)" = 'NT AUTHORITY\LocalService' ] || fail "account $(reg_value ObjectName)"
[[ "$(reg_value ImagePath)" == '"'*'\horalign-service-recorded.exe"' ]] || fail "image path $(reg_value ImagePath)"
[ "$(reg_value DisplayName)" = "Horalign Clock Service" ] || fail "display name $(reg_value DisplayName)"
service_state_is STOPPED || fail "freshly installed service is $(service_state), not STOPPED"

service_cmd install
[ "$service_rc" = 0 ] || fail "a second install exited $service_rc"
expect_line "$service_out" 'already installed; nothing changed' "second install"

# ---- start, running, stop ----
wine sc start "$service_name" >/dev/null 2>&1 </dev/null || fail "sc start failed"
service_wait_state RUNNING 10 || fail "the service is $(service_state) after start, not RUNNING"
wine sc query "$service_name" 2>/dev/null </dev/null | tr -d '\r'

# ---- its pipe: thousands of malformed requests, a silent client, 50 at once ----
set +e
HORALIGN_LIVE_SERVICE=1 timeout 300 wine "$build/test_service.exe" --gtest_brief=1 --gtest_filter='LiveService.*' \
    >"$build/e2e/service_pipe.txt" 2>&1 </dev/null
rc=$?
set -e
tr -d '\r' <"$build/e2e/service_pipe.txt"
[ "$rc" = 0 ] || fail "the service's pipe failed its abuse test (exit $rc)"
grep -q '^\[  SKIPPED' "$build/e2e/service_pipe.txt" && fail "the pipe abuse test was skipped"
service_state_is RUNNING || fail "the service is $(service_state) after the abuse, not RUNNING"

started=$(date +%s%N)
wine sc stop "$service_name" >/dev/null 2>&1 </dev/null || fail "sc stop failed"
service_wait_state STOPPED 10 || fail "the service is $(service_state) 10 s after stop, not STOPPED"
echo "stopped $(((($(date +%s%N) - started) / 1000000))) ms after sc stop"

# ---- uninstall while running: stopped first, then removed ----
wine sc start "$service_name" >/dev/null 2>&1 </dev/null || fail "second sc start failed"
service_wait_state RUNNING 10 || fail "the service is $(service_state) after the second start"
service_cmd uninstall
echo "$service_out"
[ "$service_rc" = 0 ] || fail "uninstall exited $service_rc"
expect_line "$service_out" '^Stopped the service HoralignClock\.$' uninstall
expect_line "$service_out" '^Removed the service HoralignClock \("Horalign Clock Service"\)\.$' uninstall
[ -z "$(service_state)" ] || fail "sc query still finds the service after uninstall: $(service_state)"
service_cmd uninstall
[ "$service_rc" = 0 ] || fail "a second uninstall exited $service_rc"
expect_line "$service_out" 'is not installed; nothing to remove' "second uninstall"

# ---- the console tool without a service: no answer, exit 4 ----
set +e
wine "$build/horalign-query.exe" --sync >"$build/e2e/query_sync.txt" 2>&1 </dev/null
rc=$?
set -e
out=$(tr -d '\r' <"$build/e2e/query_sync.txt")
echo "$out"
[ "$rc" = 4 ] || fail "horalign-query --sync without a service: exit $rc, not 4"
expect_line "$out" '^Clock service: the clock service is not running$' "horalign-query --sync"

# ---- by hand, without the manager: usage, exit 3 ----
service_cmd
[ "$service_rc" = 3 ] || fail "run by hand without an argument: exit $service_rc, not 3"
expect_line "$service_out" '^usage: horalign-service install \| uninstall$' "run by hand"
service_cmd --bogus
[ "$service_rc" = 3 ] || fail "an unknown argument: exit $service_rc, not 3"

[ ! -s "$service_log" ] || fail "the service recorded a clock setting nobody asked for: $(cat "$service_log")"
echo "PASS"
