#!/usr/bin/env bash
# End to end: the setup program and the uninstaller with their pages, in a fresh Wine
# prefix and a Wine virtual desktop, driven with clicks on their buttons. The setup shows
# welcome, licence, folder, components, progress and finish pages; "Start Horalign" on the
# finish page starts the installed program. The uninstaller shows its confirmation and
# progress pages, closes that Horalign, asks whether to keep the settings and, told No,
# removes them. Screenshots of every page: <build>/e2e/setup_page_*.png.
# Usage: setup_pages.sh <build dir>
set -euo pipefail
. "$(dirname "$0")/setup_lib.bash"
setup_e2e_init "${1:?usage: setup_pages.sh <build dir>}" pages

version=$HORALIGN_VERSION
setup=$(make_setup "$version" "$build/horalign-recorded.exe")
desktop=HoralignSetup
win_dir='C:\Program Files\Horalign'
dir="$drive_c/Program Files/Horalign"

# Starts a program in the virtual desktop, in the background, and lets it make the desktop
# before the inspector's explorer joins it.
in_desktop() {  # exe [args...]
    HORALIGN_CLOCK_LOG="$work/clock.log" wine explorer "/desktop=$desktop,1024x768" "$@" \
        >>"$work/wine.log" 2>&1 </dev/null &
    wait_until 20 timeout 10 xdotool search --name "^$desktop - Wine desktop\$" >/dev/null 2>&1 ||
        fail "the virtual desktop $desktop did not come up"
}

# Waits until the window captioned `title` (NSIS puts a blank after it on most pages), or a
# window it owns, shows a visible control with exactly `text`; keeps the tree in $tree and
# the caption in $page_caption, and takes the screenshot `name`.
tree= page_caption=
wait_page() {  # title text screenshot-name [seconds]
    local limit=${4:-30} i caption
    for ((i = 0; i < limit; i++)); do
        for caption in "$1" "$1 "; do
            tree=$(inspect "$caption")
            if grep -qF "text=\"$2\" enabled=1 visible=1" <<<"$tree"; then
                page_caption=$caption
                sleep 0.5  # let the page finish drawing
                shot "$3"
                return 0
            fi
        done
        sleep 1
    done
    shot "$3"
    echo "$tree" >&2
    fail "no \"$2\" in the window \"$1\" within ${limit}s"
}

# Clicks the visible, enabled button with exactly `text` in the window of the last page,
# waiting up to 10 s for it (a page enables its buttons a moment after it shows).
click() {  # button-text
    local line x y w h i
    for ((i = 0; i < 10; i++)); do
        line=$(grep -F "class=\"Button\" text=\"$1\" enabled=1 visible=1" <<<"$tree" | head -1 || true)
        [ -n "$line" ] && break
        sleep 1
        tree=$(inspect "$page_caption")
    done
    [ -n "$line" ] || { echo "$tree" >&2; fail "no button \"$1\" to click"; }
    IFS=, read -r x y w h <<<"$(field rect "$line")"
    timeout 10 xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1 || fail "xdotool could not click \"$1\""
}

# ---- setup ----
title="Horalign $version Setup"
in_desktop "$setup"
wait_page "$title" "Welcome to Horalign $version Setup" setup_page_1_welcome
click "&Next >"
wait_page "$title" "License Agreement" setup_page_2_licence
grep -qF 'free for private use' <<<"$tree" || fail "the licence page does not show the terms"
click "I &Agree"
wait_page "$title" "Choose Install Location" setup_page_3_folder
grep -qF "text=\"${win_dir//\\/\\\\}\"" <<<"$tree" || fail "the folder page does not propose $win_dir"
click "&Next >"
wait_page "$title" "Choose Components" setup_page_4_components
# A Horalign that does not close when asked: the setup says so, and Retry goes on once it
# has gone.
in_desktop "$build/stubborn-horalign.exe" 120 "$(windows_path "$work")\\stop"
wait_page Horalign Horalign setup_page_stubborn 20
wait_page "$title" "Choose Components" setup_page_4_components
click "&Install"
wait_page "$title" "Horalign is running and did not close when asked.\r\n\r\nClose Horalign (its window, or \\\"Close Horalign\\\" in the menu of its icon in the notification area), then choose Retry. Cancel stops here." \
    setup_page_4a_still_running 60
[ ! -e "$dir/horalign.exe" ] || fail "the setup replaced files while Horalign was running"
touch "$work/stop"
wait_until 20 no_horalign_window || fail "the stubborn window stays"
click "&Retry"
wait_page "$title" "Installation Complete" setup_page_5_progress 60
click "&Next >"
wait_page "$title" "Completing Horalign $version Setup" setup_page_6_finish
grep -qF 'class="Button" text="Start Horalign" enabled=1 visible=1' <<<"$tree" ||
    fail "the finish page has no \"Start Horalign\""
[ -f "$dir/horalign.exe" ] || fail "nothing installed"
[ "$(service_state)" = RUNNING ] || fail "the default components left the clock service '$(service_state)'"
click "&Finish"
wait_page Horalign Horalign setup_page_7_started_program 30 ||
    fail "\"Start Horalign\" did not start the installed program"

# ---- uninstaller: told not to keep the settings ----
wine reg add "$settings_key" /v HostMachine /t REG_DWORD /d 5 /f >/dev/null 2>&1 </dev/null
title="Horalign $version Uninstall"
in_desktop "$win_dir\\uninstall.exe"
wait_page "$title" "Uninstall Horalign $version" setup_page_8_uninstall_confirm
click "&Uninstall"
wait_page "$title" "Keep your Horalign settings (time server, date format, automatic update, start with Windows, start minimised) for a later installation?" setup_page_9_uninstall_keep_settings 60
click "&No"
wait_page "$title" "Uninstallation Complete" setup_page_10_uninstall_done 60
click "&Close"
wait_until 20 uninstalled "$dir" || fail "the uninstall did not finish"
[ ! -e "$dir" ] || fail "the uninstaller left $(cd "$dir" && find .)"
no_horalign_window || fail "the uninstaller left Horalign running"
reg_key_exists "$settings_key" && fail "told not to keep them, the uninstaller kept the settings"
[ -z "$(service_state)" ] || fail "the clock service is still registered: $(service_state)"
[ ! -s "$work/clock.log" ] || fail "the program recorded a clock setting: $(cat "$work/clock.log")"
echo "PASS"
