#!/usr/bin/env bash
# End to end: one Horalign per session. Horalign started minimised sits in the tray; a
# second start (as the Startup shortcut and then a Start-menu click would do) brings its
# window out of the tray and ends; a third start while the window is shown changes nothing.
# Throughout there is one main window, one Horalign process and one icon.
# Screenshots: <build>/e2e/tray_second_*.png.
set -euo pipefail
. "$(dirname "$0")/tray_lib.bash"
tray_e2e_init "$1"

idle="$top/res/tray_idle.ico"
key='HKCU\Software\Horalix\G_r'
restore_settings() { wine reg delete "$key" /v StartMinimized /f >/dev/null 2>&1 </dev/null || true; }
trap 'restore_settings; tray_e2e_cleanup' EXIT

main_windows() { inspect --all | grep -cE '^WINDOW .* parent=0x0 class="TForm" text="Horalign" ' || true; }
# Wine names each Windows process's Linux process after its executable.
horalign_processes() { pgrep -xc 'horalign.exe' || true; }
# How many copies of the idle icon the notification area shows.
icons() {
    local strip="$work/count.png" tmpl="$work/count_tmpl.png" bg n=0 res at x
    convert "$last_shot" -crop 424x28+600+740 +repage "$strip"
    bg=$(convert "$strip" -format '%[pixel:p{2,14}]' info:)
    convert "$idle[0]" -background "$bg" -flatten "$tmpl"
    while ((n < 5)); do
        res=$(compare -metric RMSE -subimage-search "$strip" "$tmpl" null: 2>&1 || true)
        value=$(sed -n 's/.*(\([0-9.e+-]*\)) @ .*/\1/p' <<<"$res")
        at=$(sed -n 's/.* @ \([0-9]*\),\([0-9]*\).*/\1/p' <<<"$res")
        [ -n "$value" ] && awk -v v="$value" 'BEGIN { exit !(v < 0.05) }' || break
        n=$((n + 1))
        x=$at
        convert "$strip" -fill "$bg" -draw "rectangle $x,0 $((x + 15)),27" "$strip"  # blot it out
    done
    echo "$n"
}
# Starts Horalign again and waits for that start to end by itself.
start_again() {  # name
    tray_launch "$work/$1.out" "$build/horalign.exe"
    local launcher=$!
    for _ in $(seq 100); do
        kill -0 "$launcher" 2>/dev/null || break
        sleep 0.1
    done
    ! kill -0 "$launcher" 2>/dev/null || fail "the $1 start of Horalign did not end within 10 s"
}
one_of_each() {  # name
    sleep 1
    tray_wait_icon "$idle" "tray_second_$1"
    [ "$(main_windows)" = 1 ] || fail "$1: $(main_windows) main windows"
    [ "$(horalign_processes)" = 1 ] || fail "$1: $(horalign_processes) Horalign processes"
    [ "$(icons)" = 1 ] || fail "$1: $(icons) icons in the notification area (see $last_shot)"
}

wine reg add "$key" /v StartMinimized /t REG_DWORD /d 1 /f >/dev/null 2>&1 </dev/null
tray_launch "$work/first.out" "$build/horalign.exe"
tray_wait_icon "$idle" tray_second_first
wait_until 20 "the main window was not created" main_hidden
one_of_each first
echo "first start: in the tray, window hidden"

start_again second
wait_until 10 "a second start did not bring the window out of the tray" main_visible
one_of_each second
echo "second start: the running instance's window is shown; still one process and one icon"

start_again third
main_visible || fail "a third start hid the window"
one_of_each third
echo "third start: nothing changes"

# Alt+F4 on the window ends the one instance, icon and all.
IFS=, read -r x y _ _ <<<"$(field rect "$(main_window_line)")"
xdotool mousemove $((x + 60)) $((y + 10)) click 1
sleep 0.5
xdotool key alt+F4
wait_until 20 "Alt+F4 did not end Horalign" main_gone
tray_wait_no_icon "$idle" tray_second_closed
echo "PASS"
