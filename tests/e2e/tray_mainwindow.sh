#!/usr/bin/env bash
# End to end: Horalign and its tray icon in a Wine virtual desktop whose taskbar shows task
# buttons and the notification area.
#  1. The idle icon appears when Horalign starts, beside the window and its task button.
#  2. Minimising the main window hides the window and its task button; the icon stays.
#  3. A click on the icon restores the window; the icon stays.
#  4. The tray menu's "Close Horalign" ends the program and takes the icon away.
#  5. With StartMinimized set, the program starts as the icon alone; the menu's "Restore"
#     shows the window in its normal state; "Close Horalign" ends it.
# A tray probe keeps the desktop alive throughout, showing the no-connection picture.
# Screenshots: <build>/e2e/tray_main_*.png.
set -euo pipefail
. "$(dirname "$0")/tray_lib.bash"
tray_e2e_init "$1"

idle="$top/res/tray_idle.ico"
key='HKCU\Software\Horalix\G_r'
set_start_minimized() {
    wine reg add "$key" /v StartMinimized /t REG_DWORD /d "$1" /f >/dev/null 2>&1 </dev/null
}
restore_settings() {
    wine reg delete "$key" /v StartMinimized /f >/dev/null 2>&1 </dev/null || true
}
trap 'restore_settings; tray_e2e_cleanup' EXIT

buttons_are() { [ "$(task_buttons)" = "$1" ]; }

# A probe showing the no-connection picture keeps the desktop (and its taskbar) alive
# between the runs of Horalign, so that an icon leaving means the program took it away.
noconn="$top/res/tray_noconn.ico"
tray_launch "$work/keeper.out" "$build/tray_probe.exe" 1 600
wait_for_line "$work/keeper.out" "^ready 1 "
tray_wait_icon "$noconn" tray_main_keeper
keeper_x=$icon_x keeper_y=$icon_y
stop_keeper() { xdotool mousemove "$keeper_x" "$keeper_y" click 3; wait_for_line "$work/keeper.out" "^gone$"; }

# ---- 1. start ----
set_start_minimized 0
tray_launch "$work/horalign.out" "$build/horalign.exe"
wait_until 30 "the main window did not appear" main_visible
tray_wait_icon "$idle" tray_main_started
wait_until 10 "no task button for the main window" buttons_are 1
echo "started: window, task button and idle icon at $icon_x,$icon_y"

# ---- 2. minimise (the window menu's Minimize) ----
xdotool key alt+space
sleep 0.5
xdotool key n
wait_until 10 "the main window is still visible after minimising" main_hidden
wait_until 10 "the task button stayed after minimising" buttons_are 0
tray_wait_icon "$idle" tray_main_minimized
echo "minimised: no window, no task button, the icon stays"

# ---- 3. a click on the icon restores ----
xdotool mousemove "$icon_x" "$icon_y" click 1
wait_until 10 "a click on the icon did not restore the window" main_visible
wait_until 10 "the task button did not come back" buttons_are 1
tray_wait_icon "$idle" tray_main_restored
echo "restored by a click on the icon; the icon stays"

# ---- 4. Close Horalign from the tray menu ----
tray_menu_click last tray_main_menu
wait_until 20 "Close Horalign did not end the program" main_gone
tray_wait_no_icon "$idle" tray_main_closed
echo "closed from the tray menu; the icon is gone"

# ---- 5. start minimised ----
set_start_minimized 1
tray_launch "$work/horalign2.out" "$build/horalign.exe"
tray_wait_icon "$idle" tray_main_start_minimized
wait_until 20 "the main window was not created" main_hidden
sleep 1
main_hidden || fail "the main window showed up when started minimised"
buttons_are 0 || fail "a task button showed up when started minimised"
echo "started minimised: the icon alone"
tray_menu_click first tray_main_start_minimized_restore
wait_until 10 "Restore did not show the window that started minimised" main_visible
line=$(main_window_line)
[ "$(field rect "$line" | cut -d, -f1)" != -32000 ] || fail "restored, but still minimised: $line"
wait_until 10 "the task button did not come back" buttons_are 1
shot tray_main_start_minimized_restored
echo "restored from the tray menu, in the normal state"
tray_menu_click last tray_main_start_minimized_menu
wait_until 20 "Close Horalign did not end the minimised program" main_gone
tray_wait_no_icon "$idle" tray_main_start_minimized_closed
stop_keeper
echo "PASS"
