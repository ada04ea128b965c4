#!/usr/bin/env bash
# End to end: quitting while Synchronize waits. horalign-recorded.exe (whose clock setter
# only writes a log line, never the clock) runs against chrony in a private namespace
# (sync_lib.bash). F1 asks the server; F2 at once makes Synchronize wait out the four seconds
# a client leaves between two requests to a server; one second into that wait the person
# quits:
#  1. with Alt+F4;
#  2. with "Close Horalign" from the tray icon's menu.
# Each time the process ends within one second, and the log shows no clock setting.
# Screenshots: <build>/e2e/quit_*.png. Usage: quit_waiting.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tray_lib.bash"
tray_e2e_init "${1:?usage: quit_waiting.sh <build dir>}"
values="HostMachine AutoUpdate StartMinimized"
. "$here/sync_lib.bash"

idle="$top/res/tray_idle.ico"
exe=horalign-recorded.exe
clock_log="$work/clock.log"
clock_log_w=$(wine winepath -w "$clock_log" 2>/dev/null </dev/null | tr -d '\r')

cleanup() {
    local rc=$?
    ns_teardown
    set +e
    (exit "$rc")
    tray_e2e_cleanup
}
save_settings
trap cleanup EXIT
set_setting HostMachine 0
set_setting AutoUpdate 0
set_setting StartMinimized 0
ns_start
wine_into_ns
chrony_start

running() { pgrep -f "^$build/$exe" >/dev/null; }

quit_while_waiting() {  # name how-to-quit-command...
    local name=$1 took
    shift
    : >"$clock_log"
    nsenter -t "$ns_pid" -n -m env HORALIGN_CLOCK_LOG="$clock_log_w" \
        wine explorer "/desktop=$desktop,1024x768" "$build/$exe" >"$work/$name.out" 2>&1 </dev/null &
    wait_until 40 "the virtual desktop did not appear" desktop_up
    sleep 1
    wait_until 40 "the main window did not appear" main_visible
    tray_wait_icon "$idle" "quit_${name}_started"
    focus_main
    xdotool key F1
    wait_until 20 "F1 filled no Host Time label (status: $(panel0))" host_time_shown
    xdotool key F2  # waits out the four seconds since F1's request
    sleep 1
    shot "quit_${name}_waiting"
    running || fail "$name: the program ended before the quit"
    "$@"  # sets quit_at just before its last key
    local start=$quit_at
    while running && (($(date +%s%N) - start < 10000000000)); do sleep 0.05; done
    took=$((($(date +%s%N) - start) / 1000000))
    running && fail "$name: the program still runs 10 s after the quit"
    echo "$name: the program ended $took ms after the quit"
    ((took <= 1000)) || fail "$name: the program took $took ms to end after the quit"
    sleep 4  # past the moment the waiting Synchronize would have set the clock
    [ ! -s "$clock_log" ] || fail "$name: the clock was set after the quit: $(cat "$clock_log")"
}

alt_f4() {
    quit_at=$(date +%s%N)
    xdotool key alt+F4
}
tray_close() {
    tray_menu_click last quit_tray_menu
    quit_at=$(date +%s%N)  # the click has just been sent
}

quit_while_waiting alt_f4 alt_f4
quit_while_waiting tray_close tray_close
echo "PASS"
