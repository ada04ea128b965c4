#!/usr/bin/env bash
# Soak run: the real main window of horalign-recorded.exe (its clock setter only records)
# for N exchanges with chrony, and what the process holds measured as it goes. Fails when a
# count grows beyond a small fixed allowance.
#
# chrony (chronyd -x: never touching the system clock) serves this machine's clock on the
# loopback of a private network namespace, where the configured server's name resolves
# through a hosts file of our own. Before each exchange the name is pointed at the next of
# five loopback addresses (127.0.0.2 to .6), so that an exchange runs about every second
# while each server is still asked at most once in four seconds. The driver
# (horalign-soak.exe) presses F1 and F2 in turn; the automatic cycle is on with its shortest
# interval (one minute) and fires on its own; every 50 exchanges the options dialog is
# opened and confirmed and the about box opened and closed. chrony counts the exchanges
# (the requests it received).
#
# Measured, after a warm-up and then at checkpoints:
#   handles     the process's entries in the system's handle table
#   gdi         the entries of the process's GDI handle table
#   windows     the process's windows, top-level and child
#   private     the process's resident private memory (Linux: /proc/<pid>/smaps_rollup)
#   wineserver  the wineserver's resident private memory (the same), which holds the
#               server side of every handle and window
# The platform's own counters (GetProcessHandleCount, GetGuiResources, the private usage of
# GetProcessMemoryInfo) answer 0 under Wine: they are shown, and used only where they are
# not 0 (on Windows).
#
# Usage: soak.sh <build dir> [N exchanges, default 120] [program, default horalign-recorded.exe]
# SOAK_REPORT=file also writes the checkpoints there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tray_lib.bash"
tray_e2e_init "${1:?usage: soak.sh <build dir> [N] [program]}"
desktop=  # the default desktop: the driver and Horalign meet there
n=${2:-120}
program=${3:-horalign-recorded.exe}
[ -x "$build/$program" ] || fail "no $build/$program"
[ -x "$build/horalign-soak.exe" ] || fail "no $build/horalign-soak.exe"

# Allowed growth from the warm-up to the end.
allow_handles=8
allow_gdi=8
allow_windows=2
allow_private_kb=2048
allow_wineserver_kb=512
# The warm-up holds the first round of the dialogs and the first automatic cycle (one minute
# after the start): what they load once is loaded before the counting starts.
warmup=$((n / 6 > 75 ? n / 6 : 75))
every=50  # exchanges between two rounds of the options dialog and the about box

values="HostMachine DateFormat AutoUpdate Hours Mins AutoStart StartMinimized"
. "$here/sync_lib.bash"

soak_dir="$build/e2e-soak"
driver_pid=
cleanup() {
    local rc=$?
    [ -n "$driver_pid" ] && kill "$driver_pid" 2>/dev/null
    [ -n "${horalign_pid:-}" ] && kill "$horalign_pid" 2>/dev/null
    ns_teardown
    [ -n "${sock_dir:-}" ] && rm -rf "$sock_dir"
    set +e
    (exit "$rc")
    tray_e2e_cleanup
}
save_settings
trap cleanup EXIT
set_setting HostMachine 0
set_setting DateFormat 0
set_setting AutoUpdate 1
set_setting Hours 0
set_setting Mins 1
set_setting AutoStart 0
set_setting StartMinimized 0
ns_start
wine_into_ns

# ---- chrony on all of the namespace's loopback, counting through its command socket ----
rm -rf "$soak_dir"
mkdir -p "$soak_dir"
chmod 0777 "$soak_dir"
# chronyd opens its command socket after dropping to its own user, so the socket's folder
# must be reachable by that user whatever the build folder's parents allow (a clone in a
# private temporary folder is not): a folder of its own under /tmp.
sock_dir=$(mktemp -d /tmp/horalign-soak-chrony.XXXXXX)
chown _chrony:_chrony "$sock_dir" 2>/dev/null || true
chmod 0770 "$sock_dir"
cat >"$soak_dir/chrony.conf" <<CONF
# Serve this machine's own clock to the namespace's loopback; never adjust the system clock (-x).
local stratum 8
allow 127.0.0.0/8
port 123
cmdport 0
bindcmdaddress $sock_dir/chronyd.sock
pidfile $soak_dir/chronyd.pid
CONF
nsenter -t "$ns_pid" -n -m chronyd -x -d -f "$soak_dir/chrony.conf" >"$soak_dir/chronyd.log" 2>&1 </dev/null &
chrony_pid=$!
served() { chronyc -h "$sock_dir/chronyd.sock" serverstats 2>/dev/null | awk -F: '/NTP packets received/ {print $2 + 0}'; }
quietly() { "$@" >/dev/null 2>&1; }
wait_until 10 "chronyd did not start: $(cat "$soak_dir/chronyd.log")" quietly in_ns ntpdig -t 1 127.0.0.2
served_ready() { [ -n "$(served)" ]; }
wait_until 10 "chronyd's command socket does not answer" served_ready

server=2
point_server() {  # the configured name resolves to the next loopback address
    server=$((server % 5 + 2))
    printf '127.0.0.1 localhost\n127.0.0.%d time-a-g.nist.gov\n' "$server" >"$work/hosts"
}
point_server

# ---- Horalign and the driver ----
export HORALIGN_SOAK_RUN=$$ HORALIGN_CLOCK_LOG="$soak_dir/clock.log"
nsenter -t "$ns_pid" -n -m wine "$build/$program" >"$soak_dir/horalign.out" 2>&1 </dev/null &
linux_pid() { wine_linux_pid "HORALIGN_SOAK_RUN=$$" "$1"; }
wait_until 60 "$program did not start" quietly linux_pid "$program"
horalign_pid=$(linux_pid "$program")
ws_pid=$(wineserver_linux_pid) || fail "no wineserver for $WINEPREFIX"
wait_until 60 "the main window did not appear" quietly xdotool search --onlyvisible --name '^Horalign$'
sleep 2

coproc DRIVER { wine "$build/horalign-soak.exe" "$program" 2>/dev/null; }
driver_pid=$DRIVER_PID
ask() {  # command -> the driver's answer line in $answer; fails on "error"
    echo "$1" >&"${DRIVER[1]}"
    IFS= read -r -t 60 answer <&"${DRIVER[0]}" || fail "the driver did not answer '$1'"
    answer=${answer%$'\r'}
    [[ $answer == ok* ]] || fail "driver: '$1': $answer"
}
IFS= read -r -t 60 answer <&"${DRIVER[0]}" || fail "the driver did not start"
[[ $answer == ok* ]] || fail "driver: $answer"

value() { sed -n "s/.* $1=\\([0-9-]*\\).*/\\1/p" <<<" $2"; }
report=$soak_dir/checkpoints.txt
printf '%-9s %8s %6s %6s %8s %12s %14s %18s %22s %22s %14s\n' exchanges handles gdi windows private_kb wineserver_kb \
    HandleCount GuiResources.gdi GuiResources.user PrivateUsage seconds >"$report"
start_s=$SECONDS
counts_now() {  # the driver's counts and the two memories, as one line
    ask counts
    local c=$answer
    printf '%8s %6s %6s %8s %12s %14s %18s %22s %22s' "$(value handles "$c")" "$(value gdi "$c")" \
        "$(value windows "$c")" "$(private_kb "$horalign_pid")" "$(private_kb "$ws_pid")" \
        "$(value GetProcessHandleCount "$c")" "$(value GetGuiResources.gdi "$c")" "$(value GetGuiResources.user "$c")" \
        "$(value PrivateUsage "$c")"
}
checkpoint() {  # exchanges
    # Settled counts: a window or bitmap the last dialog left to be freed goes within seconds,
    # so the counts are taken again until two takes in a row agree on them.
    local a b i
    a=$(counts_now)
    for i in 1 2 3 4 5; do
        sleep 2
        b=$(counts_now)
        [ "$(awk '{print $1, $2, $3}' <<<"$a")" = "$(awk '{print $1, $2, $3}' <<<"$b")" ] && break
        a=$b
    done
    printf '%-9s %s %14s\n' "$1" "$b" "$((SECONDS - start_s))" >>"$report"
    tail -1 "$report"
}

# ---- the run ----
echo "soak: $program, $n exchanges, warm-up $warmup, options and about every $every"
head -1 "$report"
base=$(served)
done_=0
key=f1
misses=0
next_dialogs=30
checkpoint_every=$(((n - warmup) / 8 > 25 ? (n - warmup) / 8 : 25))
next_checkpoint=$warmup
while ((done_ < n)); do
    t0=$(date +%s%N)
    point_server
    before=$(served)
    ask "$key"
    got=0
    for _ in $(seq 80); do  # up to 8 s: the automatic cycle's second exchange may wait 4 s
        now=$(served)
        ((now > before)) && { got=1; break; }
        sleep 0.1
    done
    ((got)) || misses=$((misses + 1))
    ((misses <= 20)) || fail "20 key presses brought no exchange"
    [ "$key" = f1 ] && key=f2 || key=f1
    done_=$(($(served) - base))
    # About a second a round, so that each of the five servers is asked at most every 4 s.
    sleep "$(awk -v t0="$t0" -v now="$(date +%s%N)" 'BEGIN {r = 1.0 - (now - t0) / 1e9; print (r > 0 ? r : 0)}')"
    if ((done_ >= next_dialogs)); then
        ask options
        ask about
        next_dialogs=$((next_dialogs + every))
    fi
    if ((done_ >= next_checkpoint && done_ < n)); then
        checkpoint "$done_"
        next_checkpoint=$((done_ + checkpoint_every))
    fi
done
checkpoint "$(($(served) - base))"
[ -z "${SOAK_REPORT:-}" ] || cp "$report" "$SOAK_REPORT"
sets=0
[ ! -f "$soak_dir/clock.log" ] || sets=$(grep -c '^set ' "$soak_dir/clock.log" || true)
echo "soak: $(($(served) - base)) exchanges served by chrony in $((SECONDS - start_s)) s, $sets \"set\" lines in the clock log, $misses key presses without an exchange"

# ---- the verdict: growth from the first checkpoint (after the warm-up) to the last ----
first=$(sed -n 2p "$report")
last=$(tail -1 "$report")
verdict=0
grow() {  # column name allowance
    local a b
    a=$(awk -v c="$1" '{print $c}' <<<"$first")
    b=$(awk -v c="$1" '{print $c}' <<<"$last")
    if [ "$a" = -1 ] || [ "$b" = -1 ]; then
        echo "  $2: not measurable here"
        return
    fi
    if ((b - a > $3)); then
        echo "  $2: $a -> $b, grew by $((b - a)) (allowed $3): LEAK"
        verdict=1
    else
        echo "  $2: $a -> $b, change $((b - a)) (allowed $3)"
    fi
}
echo "soak: from exchange $(awk '{print $1}' <<<"$first") to $(awk '{print $1}' <<<"$last"):"
grow 2 handles "$allow_handles"
grow 3 "GDI objects" "$allow_gdi"
grow 4 windows "$allow_windows"
grow 5 "private memory (KB)" "$allow_private_kb"
grow 6 "wineserver private memory (KB)" "$allow_wineserver_kb"
# The platform's own counters: 0 under Wine, where they count nothing.
for col in 7:GetProcessHandleCount 8:GetGuiResources.gdi 9:GetGuiResources.user; do
    c=${col%%:*} name=${col#*:}
    if [ "$(awk -v c="$c" '{print $c}' <<<"$last")" = 0 ]; then
        echo "  $name: 0 throughout: not kept by this platform (Wine), proves nothing here"
    else
        grow "$c" "$name" "$allow_handles"
    fi
done
((verdict == 0)) || fail "the soak run found growth beyond the allowance"
echo "soak: PASS"
