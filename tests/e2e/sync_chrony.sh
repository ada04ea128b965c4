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
for tool in chronyd ntpdig unshare nsenter; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done

idle="$top/res/tray_idle.ico"
noconn="$top/res/tray_noconn.ico"
key='HKCU\Software\Horalix\G_r'
values="HostMachine AutoUpdate StartMinimized"

# The settings this test needs, and the user's own put back afterwards.
declare -A saved=()
save_settings() {
    local v line
    for v in $values; do
        line=$(wine reg query "$key" /v "$v" 2>/dev/null </dev/null | tr -d '\r' | awk -v v="$v" '$1 == v {print $3}') || true
        saved[$v]=$line
    done
}
restore_settings() {
    local v
    for v in $values; do
        if [ -n "${saved[$v]:-}" ]; then
            wine reg add "$key" /v "$v" /t REG_DWORD /d "$((saved[$v]))" /f >/dev/null 2>&1 </dev/null || true
        else
            wine reg delete "$key" /v "$v" /f >/dev/null 2>&1 </dev/null || true
        fi
    done
}
set_setting() { wine reg add "$key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>&1 </dev/null; }

# ---- the namespace: its own loopback, hosts file and name-service order ----
# A process that only holds the namespace; the others join it with nsenter.
ns_pid=
ns_start() {
    printf '127.0.0.1 localhost\n127.0.0.1 time-a-g.nist.gov\n' >"$work/hosts"
    printf 'hosts: files\n' >"$work/nsswitch.conf"  # only our hosts file answers names
    # The extra address (a documentation one, on loopback) counts as a configured address
    # for name lookups that ask for one: with loopback alone the resolver gives no IPv4
    # answer to them.
    unshare --net --mount sh -c 'ip link set lo up && ip addr add 192.0.2.1/32 dev lo &&
        mount --bind "$1" /etc/hosts && mount --bind "$2" /etc/nsswitch.conf && : >"$3" && exec sleep 100000' \
        sh "$work/hosts" "$work/nsswitch.conf" "$work/ns-ready" </dev/null &
    ns_pid=$!
    wait_until 10 "the private namespace did not come up" test -e "$work/ns-ready"
}
# Wine's sockets are made by the wineserver, so the wineserver of the build's prefix must
# run inside the namespace for horalign.exe to reach its loopback; its Wine processes join
# too, so that they read our hosts file. Afterwards a persistent wineserver runs outside
# again, as the test run expects.
wine_into_ns() {
    wineserver -k >/dev/null 2>&1 </dev/null || true
    wineserver -w >/dev/null 2>&1 </dev/null || true
    nsenter -t "$ns_pid" -n -m wineserver -p >/dev/null 2>&1 </dev/null
    nsenter -t "$ns_pid" -n -m wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}
wine_out_of_ns() {
    wineserver -k >/dev/null 2>&1 </dev/null || true
    wineserver -w >/dev/null 2>&1 </dev/null || true
    wineserver -p >/dev/null 2>&1 </dev/null || true
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}
# Runs a command inside it (nsenter becomes the command: started in the background
# directly, not through this function, $! is the command's own pid).
in_ns() { nsenter -t "$ns_pid" -n -m "$@"; }

# ---- chrony inside it ----
chrony_dir="$build/e2e-sync-chrony"
chrony_pid=
chrony_start() {
    rm -rf "$chrony_dir"
    mkdir -p "$chrony_dir"
    chmod 0777 "$chrony_dir"  # chronyd drops to its own user and writes here
    cat >"$chrony_dir/chrony.conf" <<CONF
# Serve this machine's own clock to loopback only; never adjust the system clock (-x).
local stratum 8
allow 127.0.0.1
bindaddress 127.0.0.1
port 123
cmdport 0
pidfile $chrony_dir/chronyd.pid
driftfile $chrony_dir/chronyd.drift
CONF
    nsenter -t "$ns_pid" -n -m chronyd -x -d -f "$chrony_dir/chrony.conf" >"$chrony_dir/chronyd.log" 2>&1 </dev/null &
    chrony_pid=$!
    local i
    for i in $(seq 50); do
        if in_ns ntpdig -t 1 127.0.0.1 >/dev/null 2>&1; then
            echo "chronyd $chrony_pid serves 127.0.0.1:123 in the test's namespace"
            return 0
        fi
        kill -0 "$chrony_pid" 2>/dev/null || break
        sleep 0.2
    done
    cat "$chrony_dir/chronyd.log" >&2
    fail "chronyd did not start"
}
chrony_stop() {
    if [ -n "$chrony_pid" ] && kill -0 "$chrony_pid" 2>/dev/null; then
        kill "$chrony_pid"
        wait "$chrony_pid" 2>/dev/null || true
    fi
    chrony_pid=
}

cleanup() {
    local rc=$?
    chrony_stop
    if [ -n "$ns_pid" ]; then
        wine_out_of_ns
        kill "$ns_pid" 2>/dev/null || true
        wait "$ns_pid" 2>/dev/null || true
    fi
    restore_settings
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
nsenter -t "$ns_pid" -n -m wine explorer "/desktop=$desktop,1024x768" "$build/horalign.exe" \
    >"$work/horalign.out" 2>&1 </dev/null &

# The main window: the top-level window captioned "Horalign".
horalign_line() { inspect | grep -E '^WINDOW .* parent=0x0 .* text="Horalign" ' | head -1; }
main_visible() { [ "$(field visible "$(horalign_line)")" = 1 ]; }
main_gone() { [ -z "$(horalign_line)" ]; }
# The main window's tree: its labels, status panels and toolbar buttons.
window_tree() { inspect | grep -v '^WINDOW .* class="tooltips_class32" '; }
label() {  # prefix -> the whole text of the label that starts with it, or nothing
    window_tree | sed -n "s/^WINDOW .* text=\"\\($1[^\"]*\\)\" enabled=.*/\\1/p" | head -1
}
panel0() { window_tree | sed -n 's/^STATUSPANEL .* index=0 text="\(.*\)"$/\1/p' | head -1; }
sync_button_enabled() {
    window_tree | grep -E '^TOOLBUTTON .* hint="Update your PC Time and Date"' | sed -n 's/.* enabled=\([01]\) .*/\1/p'
}
panel0_is() { [ "$(panel0)" = "$1" ]; }
host_time_shown() { [ -n "$(label 'Host Time: ')" ]; }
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
# A click on the white panel of the main window, so that it has the keyboard.
focus_main() {
    local rect x y w h
    rect=$(field rect "$(horalign_line)")
    IFS=, read -r x y w h <<<"$rect"
    xdotool mousemove $((x + w / 2)) $((y + h - 60)) click 1
    sleep 0.3
}

# The first explorer of a desktop stays as its owner: the inspector's explorer must not be it.
desktop_up() { xdotool search --name "^$desktop - " >/dev/null 2>&1; }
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
