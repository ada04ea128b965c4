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

ns_session
chrony_start

quit_while_waiting() {  # name quit-command...
    local name=$1
    recorded_start "$name"
    tray_wait_icon "$idle" "quit_${name}_started"
    focus_main
    xdotool key F1
    wait_until 20 "F1 filled no Host Time label (status: $(panel0))" host_time_shown
    xdotool key F2  # waits out the four seconds since F1's request
    sleep 1
    shot "quit_${name}_waiting"
    quit_within_a_second "$@"
    sleep 4  # past the moment the waiting Synchronize would have set the clock
    [ ! -s "$clock_log" ] || fail "$name: the clock was set after the quit: $(cat "$clock_log")"
}

quit_while_waiting alt_f4 quit_alt_f4
quit_while_waiting tray_close quit_tray_close
echo "PASS"
