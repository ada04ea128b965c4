# The clock service in the build's Wine prefix: horalign-service-recorded.exe registered with
# Wine's service control manager, started, stopped and removed. Sourced by the service's
# end-to-end scripts, not a test of its own. Needs $build and the prefix's wineserver.
# The recorded service never sets the machine's clock; it logs what it would have set in
# <build>/horalign-service-clock.log (the manager starts it without our environment).

service_exe="$build/horalign-service-recorded.exe"
service_log="$build/horalign-service-clock.log"
service_name=HoralignClock
service_key='HKLM\System\CurrentControlSet\Services\HoralignClock'

# Runs the service program with the arguments; its output, without carriage returns, in
# $service_out and its exit status in $service_rc.
service_cmd() {
    local raw
    raw=$(mktemp)
    set +e
    wine "$service_exe" "$@" >"$raw" 2>&1 </dev/null
    service_rc=$?
    set -e
    service_out=$(tr -d '\r' <"$raw")
    rm -f "$raw"
}

# The service's state as `sc query` names it (RUNNING, STOPPED, ...), or nothing when the
# service is not registered.
service_state() {
    wine sc query "$service_name" 2>/dev/null </dev/null | tr -d '\r' | sed -n 's/^ *STATE *: [0-9]* *\([A-Z_]*\).*/\1/p'
}
service_state_is() { [ "$(service_state)" = "$1" ]; }

# Waits up to `seconds` for the state; status 1 when it does not come.
service_wait_state() {  # state seconds
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        service_state_is "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Leaves no registration behind, whatever state an earlier run left.
service_remove_quietly() {
    service_cmd uninstall || true
}
