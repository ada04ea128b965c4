#!/usr/bin/env bash
# End to end: Get Atomic Time in the real horalign.exe against a real NTP server.
# chrony serves this machine's own clock on 127.0.0.1:123 (chronyd -x: never touching the
# system clock), and the configured server's name (row 0, time-a-g.nist.gov) resolves to
# 127.0.0.1 through a hosts file of our own. Both run inside a private network and mount
# namespace: its loopback is the test's alone, so no other NTP server on the machine is in
# the way, and the machine's /etc/hosts stays as it is. Horalign runs in a Wine virtual
# desktop whose taskbar shows the tray icon; the inspector and xdotool look at it from
# outside the namespace.
#  1. F1 fills the four server labels, the status bar reads "Used: NIST 1, Gaithersburg,
#     Maryland", the Synchronize button is enabled, the idle icon stays and has no tooltip.
#  2. With chrony stopped, F1 shows "No Web Connection", empties the labels, disables the
#     Synchronize button and shows the no-connection icon with its tooltip.
#  3. With chrony back, F1 (after the four seconds a client leaves between two requests to a
#     server) fills the labels again and the icon is the idle one again, without a tooltip.
# Synchronize is never run here: it would set the clock. Screenshots: <build>/e2e/sync_*.png.
# Usage: sync_chrony.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tray_lib.bash"
tray_e2e_init "${1:?usage: sync_chrony.sh <build dir>}"

idle="$top/res/tray_idle.ico"
noconn="$top/res/tray_noconn.ico"
values="HostMachine AutoUpdate StartMinimized"
. "$here/sync_lib.bash"

ns_session
chrony_start
nsenter -t "$ns_pid" -n -m wine explorer "/desktop=$desktop,1024x768" "$build/horalign.exe" \
    >"$work/horalign.out" 2>&1 </dev/null &

sync_button_enabled() {
    window_tree | grep -E '^TOOLBUTTON .* hint="Update your PC Time and Date"' | sed -n 's/.* enabled=\([01]\) .*/\1/p'
}
# The tooltip the taskbar shows while the mouse rests on the tray icon, or nothing. The
# tooltip window belongs to the taskbar, an uncaptioned window, whose owned windows the
# inspector lists with their texts when asked for the caption "".
tray_tooltip() {
    local i text=
    xdotool mousemove "$icon_x" "$icon_y"
    sleep 0.3
    xdotool mousemove $((icon_x + 1)) "$icon_y"
    for i in $(seq 8); do
        sleep 0.5
        # A visible tooltip window owned by the taskbar, with its text.
        text=$(inspect "" | awk '
            /^WINDOW .* class="Shell_TrayWnd" / { split($2, h, "="); tray = h[2] }
            /^WINDOW .* class="tooltips_class32" .* visible=1 / { tips[++n] = $0 }
            END { for (i = 1; i <= n; i++) if (index(tips[i], " parent=" tray " ")) print tips[i] }' |
            sed -n 's/.* text="\([^"]*\)" .*/\1/p' | grep -v '^$' | head -1) || true
        [ -n "$text" ] && break
    done
    # Away from the icon and the window again, so the tooltip goes.
    xdotool mousemove 100 100
    printf '%s' "$text"
}
wait_until 40 "the virtual desktop did not appear" desktop_up
sleep 1
wait_until 40 "the main window did not appear" main_visible
tray_wait_icon "$idle" sync_started
echo "started: idle icon at $icon_x,$icon_y"
[ -z "$(label 'Host Time: ')" ] || fail "server labels filled before any query"

# ---- 1. F1 against chrony ----
focus_main
xdotool key F1
wait_until 20 "F1 filled no Host Time label (status: $(panel0))" host_time_shown
wait_until 10 "the status bar does not name the server (status: $(panel0))" \
    panel0_is "Used: NIST 1, Gaithersburg, Maryland"
host_time=$(label 'Host Time: ')
host_date=$(label 'Host Date: ')
delay=$(label 'Approx. Round trip delay ')
adjust=$(label 'Adjustment Time: ')
echo "labels: [$host_time] [$host_date] [$delay] [$adjust]"
[[ "$host_time" =~ ^Host\ Time:\ .*[0-9]{2}:[0-9]{2} ]] || fail "Host Time label: $host_time"
today=$(date +%d/%m/%y)
yesterday=$(date -d yesterday +%d/%m/%y)  # chrony's clock and ours may straddle midnight
[ "$host_date" = "Host Date: $today" ] || [ "$host_date" = "Host Date: $yesterday" ] ||
    fail "Host Date label: $host_date, expected $today"
[[ "$delay" =~ ^Approx\.\ Round\ trip\ delay\ .*:00:00 ]] || fail "round-trip delay label: $delay"
[[ "$adjust" =~ ^Adjustment\ Time:\ .*:00:0[0-2] ]] || fail "adjustment label: $adjust"
[ "$(sync_button_enabled)" = 1 ] || fail "the Synchronize button is not enabled after a query"
tray_wait_icon "$idle" sync_queried
tip=$(tray_tooltip)
[ -z "$tip" ] || fail "the tray icon still has a tooltip after the query: $tip"
shot sync_success
echo "query: labels filled, status names the server, idle icon without a tooltip ($last_shot)"

# ---- 2. F1 with the server gone ----
chrony_stop
focus_main
xdotool key F1
wait_until 20 "no \"No Web Connection\" after F1 without a server (status: $(panel0))" \
    panel0_is "No Web Connection"
for prefix in 'Host Time: ' 'Host Date: ' 'Approx. Round trip delay ' 'Adjustment Time: '; do
    [ -z "$(label "$prefix")" ] || fail "label still shown after the failed query: $(label "$prefix")"
done
[ "$(sync_button_enabled)" = 0 ] || fail "the Synchronize button is enabled after a failed query"
tray_wait_icon "$noconn" sync_no_connection
tip=$(tray_tooltip)
[ "$tip" = "Horalign - No Web Connection" ] || fail "tray tooltip after the failed query: '$tip'"
shot sync_failure
echo "no server: \"No Web Connection\", labels empty, no-connection icon with its tooltip ($last_shot)"

# ---- 3. F1 with the server back ----
chrony_start
sleep 4  # past the spacing after the failed request
focus_main
xdotool key F1
wait_until 20 "F1 with the server back filled no Host Time label (status: $(panel0))" host_time_shown
wait_until 10 "the status bar does not name the server again (status: $(panel0))" \
    panel0_is "Used: NIST 1, Gaithersburg, Maryland"
[ "$(sync_button_enabled)" = 1 ] || fail "the Synchronize button is not enabled after the server came back"
tray_wait_icon "$idle" sync_recovered 10
tip=$(tray_tooltip)
[ -z "$tip" ] || fail "the tray icon still has a tooltip after the server came back: $tip"
shot sync_recovered
echo "server back: labels filled, idle icon again without a tooltip ($last_shot)"

# ---- close ----
focus_main
xdotool key alt+F4
wait_until 20 "Horalign did not close" main_gone
echo "PASS"
