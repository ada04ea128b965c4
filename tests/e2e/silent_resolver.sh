#!/usr/bin/env bash
# End to end: a name server that never answers, as on a hotel or captive network. In a
# private namespace (sync_lib.bash) no hosts file knows the configured server's name (row 0)
# and the resolver's configuration points at a loopback listener that takes every query
# and answers none. horalign-recorded.exe (whose clock setter only writes a log) runs there;
# window_probe.exe measures how long its window takes to answer a message.
#  1. F1: while the name lookup waits, the window answers every message within about a
#     slice (250 ms); after the lookup's time-out (5 s) the status bar reads "No Web
#     Connection" and the icon shows the no-connection picture, without a box.
#  2. F2, then Alt+F4 during its lookup: the program ends within one second, nothing set.
# Screenshots: <build>/e2e/resolver_*.png. Usage: silent_resolver.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tray_lib.bash"
tray_e2e_init "${1:?usage: silent_resolver.sh <build dir>}"
values="HostMachine AutoUpdate StartMinimized"
ns_hosts='127.0.0.1 localhost'
ns_nsswitch='hosts: files dns'
ns_resolv='nameserver 127.0.0.1'
. "$here/sync_lib.bash"

idle="$top/res/tray_idle.ico"
noconn="$top/res/tray_noconn.ico"
listener_pid=
stop_listener() { [ -z "$listener_pid" ] || kill "$listener_pid" 2>/dev/null || true; }
on_exit=stop_listener
ns_session
# The name server: takes the queries on 127.0.0.1:53 and never reads or answers them.
nsenter -t "$ns_pid" -n -m python3 -c 'import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 53))
open("'"$work"'/listening", "w").close()
time.sleep(100000)' </dev/null &
listener_pid=$!
wait_until 10 "the silent name server did not start" test -e "$work/listening"

recorded_start resolver
tray_wait_icon "$idle" resolver_started

# ---- 1. F1 while the name server keeps silent ----
tray_launch "$work/ping.out" "$build/window_probe.exe" TForm Horalign ping 12
wait_for_line "$work/ping.out" "^ready$"
focus_main
f1_at=$(date +%s%N)
xdotool key F1
wait_until 20 "no \"No Web Connection\" after F1 (status: $(panel0))" panel0_is "No Web Connection"
after=$((($(date +%s%N) - f1_at) / 1000000))
echo "\"No Web Connection\" $after ms after F1"
wait_for_line "$work/ping.out" "^max " 30
longest=$(sed -n 's/^max \([0-9]*\).*/\1/p' <<<"$(lines "$work/ping.out")")
pings=$(grep -c '^ping ' <<<"$(lines "$work/ping.out")")
echo "the window answered $pings messages, the slowest after $longest ms"
((longest < 500)) || fail "the window took $longest ms to answer a message during the lookup"
((after >= 4000 && after <= 9000)) || fail "\"No Web Connection\" came $after ms after F1, not after the 5 s time-out"
tray_wait_icon "$noconn" resolver_no_connection
grep -q 'class="#32770"' <<<"$(inspect --all)" && fail "a box appeared"

# ---- 2. F2, and Alt+F4 while its lookup waits ----
focus_main
xdotool key F2
sleep 1
shot resolver_f2_waiting
quit_within_a_second resolver_alt_f4 quit_alt_f4
[ ! -s "$clock_log" ] || fail "the clock was set: $(cat "$clock_log")"
echo "PASS"
