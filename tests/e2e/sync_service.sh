#!/usr/bin/env bash
# End to end: Synchronize without the right to set the clock, through the clock service.
# horalign-recorded.exe runs as a standard user's program would (HORALIGN_PRIVILEGE=missing:
# its token lacks the system-time privilege, and its recording clock setter refuses), and
# the build of the clock service with the recording clock setter runs under Wine's service
# control manager. chrony serves this machine's own clock on 127.0.0.1:123 (chronyd -x),
# and the configured server's name (row 0) resolves to it, inside the private namespace of
# sync_lib.bash. Nothing sets the machine's clock: both recorders only write down what
# they would have set.
#  1. F2: the program's own setting is refused, the service makes its own exchange with
#     chrony and records one setting within a few milliseconds of chrony's time (this
#     machine's), and the status bar says "Time Adjustment complete".
#  2. horalign-query --sync asks the service from the console: exit 0, "set", one more
#     recorded setting as close.
#  3. With the service stopped, F2 ends as it did before the service existed: "Time
#     Adjustment failed", nothing recorded by the service.
# Screenshots: <build>/e2e/service_*.png. Usage: sync_service.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tray_lib.bash"
tray_e2e_init "${1:?usage: sync_service.sh <build dir>}"
. "$here/service.bash"
values="HostMachine AutoUpdate StartMinimized"
. "$here/sync_lib.bash"

# A setting is this close to chrony's time, which is this machine's own.
tolerance_ms=5
program_log="$work/program-clock.log"

cleanup() {
    local rc=$?
    service_remove_quietly
    ns_teardown
    set +e
    (exit "$rc")
    tray_e2e_cleanup
}

# The lines of a recorder's log with the verb, one a line: "<verb> <wanted> at <when>".
log_lines() {  # file verb
    [ -f "$1" ] || return 0
    tr -d '\r' <"$1" | grep "^$2 " || true
}
# How far each recorded setting is from the time of its recording, in ms; fails the test
# when one is further than the tolerance.
check_settings_close() {  # file
    python3 - "$1" "$tolerance_ms" <<'PY'
import sys, datetime
path, tolerance = sys.argv[1], float(sys.argv[2])
worst = 0.0
for line in open(path, encoding="ascii", errors="replace"):
    parts = line.split()
    if not parts or parts[0] != "set":
        continue
    fmt = "%Y-%m-%d %H:%M:%S.%f"
    wanted = datetime.datetime.strptime(parts[1] + " " + parts[2], fmt)
    at = datetime.datetime.strptime(parts[4] + " " + parts[5], fmt)
    off = (wanted - at).total_seconds() * 1000
    print(f"recorded setting {parts[1]} {parts[2]} at {parts[4]} {parts[5]}: {off:+.0f} ms from chrony's time")
    worst = max(worst, abs(off))
sys.exit(0 if worst <= tolerance else 1)
PY
}

save_settings
trap cleanup EXIT
set_setting HostMachine 0
set_setting AutoUpdate 0
set_setting StartMinimized 0
service_remove_quietly
rm -f "$service_log" "$program_log"
service_cmd install
[ "$service_rc" = 0 ] || fail "installing the service failed: $service_out"
program_log_win=$(winepath -w "$program_log" 2>/dev/null | tr -d '\r')

# The wineserver moves into the namespace; the service manager it starts there starts the
# service (automatic start), so the service's exchanges reach chrony on its loopback.
ns_start
wine_into_ns
chrony_start
wine sc start "$service_name" >/dev/null 2>&1 </dev/null || true  # started already, or now
service_wait_state RUNNING 15 || fail "the service is $(service_state), not RUNNING"
echo "the clock service runs"

HORALIGN_PRIVILEGE=missing HORALIGN_CLOCK_LOG="$program_log_win" \
    nsenter -t "$ns_pid" -n -m wine explorer "/desktop=$desktop,1024x768" "$build/horalign-recorded.exe" \
    >"$work/horalign.out" 2>&1 </dev/null &
wait_until 40 "the virtual desktop did not appear" desktop_up
sleep 1
wait_until 40 "the main window did not appear" main_visible

# ---- 1. F2 through the service ----
focus_main
xdotool key F2
wait_until 30 "F2 did not end in \"Time Adjustment complete\" (status: $(panel0))" \
    panel0_is "Time Adjustment complete"
shot service_sync_complete
echo "F2: \"Time Adjustment complete\" ($last_shot)"
[ "$(log_lines "$program_log" refused | wc -l)" = 1 ] ||
    fail "the program's own setting was not refused once: $(cat "$program_log" 2>/dev/null)"
[ -z "$(log_lines "$program_log" set)" ] || fail "the program set the clock itself without the privilege"
# One setting is two calls of the clock setter: the second puts daylight saving right.
[ "$(log_lines "$service_log" set | wc -l)" = 2 ] ||
    fail "the service did not record one setting: $(cat "$service_log" 2>/dev/null)"
check_settings_close "$service_log" || fail "the service's setting is more than $tolerance_ms ms off"

# ---- 2. the console tool asks the service ----
set +e
in_ns wine "$build/horalign-query.exe" --sync >"$work/query.raw" 2>&1 </dev/null
rc=$?
set -e
tr -d '\r' <"$work/query.raw"
[ "$rc" = 0 ] || fail "horalign-query --sync exited $rc"
grep -Eq '^Clock service: set: offset [-+][0-9.]+ ms, delay [0-9.]+ ms$' <<<"$(tr -d '\r' <"$work/query.raw")" ||
    fail "horalign-query --sync printed no setting"
[ "$(log_lines "$service_log" set | wc -l)" = 4 ] || fail "the console's request recorded no second setting"
check_settings_close "$service_log" || fail "the service's second setting is more than $tolerance_ms ms off"

# ---- 3. no service: F2 as before ----
wine sc stop "$service_name" >/dev/null 2>&1 </dev/null || fail "sc stop failed"
service_wait_state STOPPED 10 || fail "the service is $(service_state) after stop"
focus_main
xdotool key F2
wait_until 30 "F2 without a service did not end in \"Time Adjustment failed\" (status: $(panel0))" \
    panel0_is "Time Adjustment failed"
shot service_sync_without_service
echo "F2 without a service: \"Time Adjustment failed\" ($last_shot)"
[ "$(log_lines "$program_log" refused | wc -l)" = 2 ] || fail "the program's second own setting was not refused"
[ "$(log_lines "$service_log" set | wc -l)" = 4 ] || fail "a stopped service recorded a setting"

focus_main
xdotool key alt+F4
wait_until 20 "Horalign did not close" main_gone
echo "PASS"
