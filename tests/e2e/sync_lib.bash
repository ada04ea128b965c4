# Shared pieces of the end-to-end tests that run Horalign against chrony: the settings they
# need (and the user's own put back), a private network and mount namespace whose loopback
# and hosts file are the test's alone, chrony serving this machine's own clock inside it
# (chronyd -x: never touching the system clock), and readers of the main window. Sourced
# after tray_lib.bash (which gives $build, $work, $desktop, fail, wait_until, inspect,
# main_visible, main_gone),
# not a test of its own. The caller sets `values`, the setting names it changes.

for tool in chronyd ntpdig unshare nsenter; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done

key='HKCU\Software\Horalix\G_r'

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
# ns_hosts: the hosts file's lines (the configured server, row 0, on loopback); ns_nsswitch:
# the name-service order (only our hosts file answers names); ns_resolv, when set: the
# resolver's configuration. A process that only holds the namespace; the others join it
# with nsenter.
ns_hosts=${ns_hosts:-$'127.0.0.1 localhost\n127.0.0.1 time-a-g.nist.gov'}
ns_nsswitch=${ns_nsswitch:-'hosts: files'}
ns_resolv=${ns_resolv:-}
ns_pid=
ns_start() {
    printf '%s\n' "$ns_hosts" >"$work/hosts"
    printf '%s\n' "$ns_nsswitch" >"$work/nsswitch.conf"
    printf '%s\n' "$ns_resolv" >"$work/resolv.conf"
    # The extra address (a documentation one, on loopback) counts as a configured address
    # for name lookups that ask for one: with loopback alone the resolver gives no IPv4
    # answer to them.
    unshare --net --mount sh -c 'ip link set lo up && ip addr add 192.0.2.1/32 dev lo &&
        mount --bind "$1" /etc/hosts && mount --bind "$2" /etc/nsswitch.conf &&
        { [ -z "$4" ] || mount --bind "$3" /etc/resolv.conf; } && : >"$5" && exec sleep 100000' \
        sh "$work/hosts" "$work/nsswitch.conf" "$work/resolv.conf" "$ns_resolv" "$work/ns-ready" </dev/null &
    ns_pid=$!
    wait_until 10 "the private namespace did not come up" test -e "$work/ns-ready"
}
# Wine's sockets are made by the wineserver, so the wineserver of the build's prefix must
# run inside the namespace for horalign.exe to reach its loopback; its Wine processes join
# too, so that they read our hosts file. Afterwards a persistent wineserver runs outside
# again, as the test run expects.
wine_into_ns() {
    local i
    wineserver -k >/dev/null 2>&1 </dev/null || true
    wineserver -w >/dev/null 2>&1 </dev/null || true
    # The old server may take a moment to give up its socket.
    for i in 1 2 3 4 5; do
        nsenter -t "$ns_pid" -n -m wineserver -p >"$work/wineserver.out" 2>&1 </dev/null && break
        [ "$i" = 5 ] && fail "the wineserver did not start in the namespace: $(cat "$work/wineserver.out")"
        sleep 1
    done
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

# Everything above undone: chrony stopped, the wineserver outside again, the namespace gone,
# the settings put back.
ns_teardown() {
    chrony_stop
    if [ -n "$ns_pid" ]; then
        wine_out_of_ns
        kill "$ns_pid" 2>/dev/null || true
        wait "$ns_pid" 2>/dev/null || true
    fi
    restore_settings
}

# The main window: the top-level window captioned "Horalign".
horalign_line() { inspect | grep -E '^WINDOW .* parent=0x0 .* text="Horalign" ' | head -1; }
# The main window's tree: its labels, status panels and toolbar buttons.
window_tree() { inspect | grep -v '^WINDOW .* class="tooltips_class32" '; }
label() {  # prefix -> the whole text of the label that starts with it, or nothing
    window_tree | sed -n "s/^WINDOW .* text=\"\\($1[^\"]*\\)\" enabled=.*/\\1/p" | head -1
}
panel0() { window_tree | sed -n 's/^STATUSPANEL .* index=0 text="\(.*\)"$/\1/p' | head -1; }
panel0_is() { [ "$(panel0)" = "$1" ]; }
host_time_shown() { [ -n "$(label 'Host Time: ')" ]; }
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

# The usual start of these tests: the settings saved, server row 0, no automatic update, the
# window shown; the namespace with the wineserver inside it. At exit `on_exit` (a command,
# when set) runs first, then everything is undone.
ns_session() {
    save_settings
    trap ns_session_end EXIT
    set_setting HostMachine 0
    set_setting AutoUpdate 0
    set_setting StartMinimized 0
    ns_start
    wine_into_ns
}
ns_session_end() {
    local rc=$?
    [ -z "${on_exit:-}" ] || $on_exit || true
    ns_teardown
    set +e
    (exit "$rc")
    tray_e2e_cleanup
}

# ---- horalign-recorded.exe: the program whose clock setter only writes a log ----
clock_log="$work/clock.log"
recorded_exe=horalign-recorded.exe
# Starts it in the virtual desktop inside the namespace with an empty clock log, and waits
# for its main window.
recorded_start() {  # name-for-its-output
    local log_w
    : >"$clock_log"
    log_w=$(wine winepath -w "$clock_log" 2>/dev/null </dev/null | tr -d '\r')
    nsenter -t "$ns_pid" -n -m env HORALIGN_CLOCK_LOG="$log_w" \
        wine explorer "/desktop=$desktop,1024x768" "$build/$recorded_exe" >"$work/$1.out" 2>&1 </dev/null &
    wait_until 40 "the virtual desktop did not appear" desktop_up
    sleep 1
    wait_until 40 "the main window did not appear" main_visible
}
recorded_running() { pgrep -f "^$build/$recorded_exe" >/dev/null; }
# Alt+F4 to the main window (which has the keyboard), or "Close Horalign" from the tray
# menu; each sets quit_at to the moment it was sent.
quit_alt_f4() {
    quit_at=$(date +%s%N)
    xdotool key alt+F4
}
quit_tray_close() {
    tray_menu_click last "${1:-quit_tray_menu}"
    quit_at=$(date +%s%N)  # the click has just been sent
}
# Quits with the command given and checks that the program ends within one second of it.
quit_within_a_second() {  # name quit-command...
    local name=$1 took
    shift
    recorded_running || fail "$name: the program ended before the quit"
    "$@"
    while recorded_running && (($(date +%s%N) - quit_at < 10000000000)); do sleep 0.05; done
    took=$((($(date +%s%N) - quit_at) / 1000000))
    recorded_running && fail "$name: the program still runs 10 s after the quit"
    echo "$name: the program ended $took ms after the quit"
    ((took <= 1000)) || fail "$name: the program took $took ms to end after the quit"
}
