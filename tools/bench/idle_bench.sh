#!/usr/bin/env bash
# The idle benchmark (figures, not a test): what Horalign costs while it waits, beside Wine's
# own notepad.exe, measured from the Linux side in one run.
#
# Two phases, each with a fresh notepad.exe and a fresh Horalign started together on a
# private Xvfb: Horalign's window shown, then Horalign started minimised, which hides it in
# the notification area. In each phase both programs settle for a few seconds after start,
# then idle for the given time. Printed per program:
#   idle CPU       CPU seconds per minute over the idle time: utime+stime of /proc/<pid>/stat
#                  (10 ms steps), and the same from the threads' run time in
#                  /proc/<pid>/task/*/schedstat (nanoseconds)
#   since start    all CPU seconds since the process started, per minute of its life
#                  (start-up included)
#   private        resident private memory at the end: Private_Clean + Private_Dirty of
#                  /proc/<pid>/smaps_rollup
# and the wineserver's CPU over each idle time (it serves both programs), and the ratios
# Horalign / notepad. Horalign runs as horalign-recorded.exe (its clock setter only records)
# with the automatic cycle off, and nothing presses a key.
#
# Usage: tools/bench/idle_bench.sh [build dir] [idle seconds per phase, default 60] [program]
# (program: default horalign-recorded.exe of the build dir)
# Runs in the build's Wine prefix (keep tests off it meanwhile); the settings it changes are
# put back at the end.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
idle=${2:-60}
settle=10
exe=$(realpath "${3:-$build/horalign-recorded.exe}")
[ -x "$exe" ] || { echo "no $exe: build the target horalign-recorded first" >&2; exit 1; }
program=${exe##*/}

. "$top/scripts/env.sh"
export WINEPREFIX="$build/wineprefix"
work=$(mktemp -d)
key='HKCU\Software\Horalix\G_r'
run_tag="HORALIGN_IDLE_BENCH=$$"
export HORALIGN_IDLE_BENCH=$$ HORALIGN_CLOCK_LOG="$work/clock.log"
started=()

cleanup() {
    local p
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
    if [ -f "$work/saved.reg" ]; then
        wine reg import "$work/saved.reg" >/dev/null 2>&1 </dev/null || true
    else
        wine reg delete "$key" /f >/dev/null 2>&1 </dev/null || true
    fi
    horalign_stop
    rm -rf "$work"
}
trap cleanup EXIT

horalign_start_xvfb
wineserver -p >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
wine reg export "$key" "$work/saved.reg" /y >/dev/null 2>&1 </dev/null || rm -f "$work/saved.reg"

clk=$(getconf CLK_TCK)

# The process of this run whose program is `name` (notepad.exe, horalign-recorded.exe).
find_pid() { wine_linux_pid "$run_tag" "$1"; }
wineserver_pid() { wineserver_linux_pid; }

# utime+stime in clock ticks (the fields after the command name, which may hold spaces).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
# The run time of the live threads in nanoseconds.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }
# Seconds since the process started.
age_s() {
    local start
    start=$(sed 's/.*) //' "/proc/$1/stat" | awk '{print $20}')
    awk -v up="$(cut -d' ' -f1 /proc/uptime)" -v s="$start" -v hz="$clk" 'BEGIN {printf "%.3f", up - s / hz}'
}

wait_for() {  # what seconds command...
    local what=$1 limit=$2 i
    shift 2
    for ((i = 0; i < limit * 5; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    echo "idle bench: $what did not happen within ${limit}s" >&2
    exit 1
}

# One phase: prints "phase program idle_ticks idle_ns idle_s total_ticks age_s private_kb"
# for notepad, horalign and the wineserver.
phase() {  # label start-minimised(0|1)
    local label=$1 minimised=$2 np hp ws t1 t2 npw
    wine reg add "$key" /v AutoUpdate /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
    wine reg add "$key" /v StartMinimized /t REG_DWORD /d "$minimised" /f >/dev/null 2>&1 </dev/null
    wine "$exe" >/dev/null 2>&1 </dev/null &
    started+=($!)
    wait_for "Horalign's start" 60 find_pid "$program"
    hp=$(find_pid "$program")
    if [ "$minimised" = 1 ]; then
        # Up when its tray icon's window exists; then it must have no visible window.
        wait_for "Horalign's tray icon" 60 xdotool search --name 'Wine System Tray'
    else
        wait_for "Horalign's window" 60 xdotool search --onlyvisible --name '^Horalign$'
    fi
    # notepad second, so that it has the keyboard focus, as the window last used has: its
    # caret blinks. (Without the focus it uses no CPU at all, and no ratio can be taken.)
    wine notepad >/dev/null 2>&1 </dev/null &
    started+=($!)
    wait_for "notepad's start" 60 find_pid notepad.exe
    np=$(find_pid notepad.exe)
    wait_for "notepad's window" 60 xdotool search --onlyvisible --name 'Notepad'
    npw=$(xdotool search --onlyvisible --name 'Notepad' | head -1)
    xdotool windowfocus --sync "$npw" >/dev/null 2>&1 || true
    sleep "$settle"
    if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$npw" ]; then
        echo "idle bench: notepad does not have the keyboard focus" >&2
        exit 1
    fi
    if [ "$minimised" = 1 ] && xdotool search --onlyvisible --name '^Horalign$' >/dev/null 2>&1; then
        echo "idle bench: Horalign's window is visible although it started minimised" >&2
        exit 1
    fi
    ws=$(wineserver_pid)
    local n1 h1 nn1 hn1 w1 n2 h2 nn2 hn2 w2 span
    t1=$(date +%s.%N)
    n1=$(cpu_ticks "$np"); h1=$(cpu_ticks "$hp"); w1=$(cpu_ticks "$ws")
    nn1=$(run_ns "$np"); hn1=$(run_ns "$hp")
    sleep "$idle"
    n2=$(cpu_ticks "$np"); h2=$(cpu_ticks "$hp"); w2=$(cpu_ticks "$ws")
    nn2=$(run_ns "$np"); hn2=$(run_ns "$hp")
    t2=$(date +%s.%N)
    span=$(awk -v a="$t1" -v b="$t2" 'BEGIN {printf "%.3f", b - a}')
    echo "$label notepad $((n2 - n1)) $((nn2 - nn1)) $span $n2 $(age_s "$np") $(private_kb "$np")"
    echo "$label horalign $((h2 - h1)) $((hn2 - hn1)) $span $h2 $(age_s "$hp") $(private_kb "$hp")"
    echo "$label wineserver $((w2 - w1)) 0 $span 0 1 0"
    kill "$np" "$hp" 2>/dev/null || true
    wait "$np" "$hp" 2>/dev/null || true
    started=()
    # Let the processes go before the next phase starts its own.
    wait_for "the programs' end" 30 bash -c "! kill -0 $np 2>/dev/null && ! kill -0 $hp 2>/dev/null"
}

    echo "idle bench: $(wine --version 2>/dev/null), $program, ${idle} s idle per phase after ${settle} s to settle, $(date -u '+%Y-%m-%d %H:%M UTC')"
{
    phase shown 0
    phase hidden 1
} >"$work/figures"

awk -v hz="$clk" '
function permin(x, s) { return s > 0 ? x * 60 / s : 0 }
{
    key = $1 " " $2
    idle_ns[key] = permin($4 / 1e9, $5)
    idle_stat[key] = permin($3 / hz, $5)
    since[key] = permin($6 / hz, $7)
    priv[key] = $8 / 1024
}
function row(name, key) {
    printf "%-34s %12.4f %12.4f %12.4f %10.1f\n", name, idle_ns[key], idle_stat[key], since[key], priv[key]
}
function verdict(p, goal,   r) {
    if (idle_ns[p " notepad"] <= 0) return "n/a (notepad used no CPU)"
    r = idle_ns[p " horalign"] / idle_ns[p " notepad"]
    return sprintf("%.2f (goal <= %s: %s; from utime+stime %s)", r, goal, r <= goal ? "met" : "NOT met",
                   idle_stat[p " notepad"] > 0 ? sprintf("%.2f", idle_stat[p " horalign"] / idle_stat[p " notepad"]) : "n/a")
}
END {
    printf "%-34s %12s %12s %12s %10s\n", "CPU seconds per minute:", "idle", "idle", "since start", "private"
    printf "%-34s %12s %12s %12s %10s\n", "", "(run time)", "(utime+stime)", "", "MB"
    row("notepad.exe, focused", "shown notepad")
    row("horalign, window shown", "shown horalign")
    printf "%-34s %12s %12.4f\n", "wineserver (serves both)", "", idle_stat["shown wineserver"]
    row("notepad.exe, focused", "hidden notepad")
    row("horalign, hidden in the tray", "hidden horalign")
    printf "%-34s %12s %12.4f\n", "wineserver (serves both)", "", idle_stat["hidden wineserver"]
    print "idle CPU, horalign / notepad:"
    print "  shown:  " verdict("shown", 3)
    print "  hidden: " verdict("hidden", 1.5)
}' "$work/figures"
