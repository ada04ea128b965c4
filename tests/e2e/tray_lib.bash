# Shared pieces of the tray end-to-end tests; sourced by tests/e2e/tray_*.sh, not a test.
#
# The programs run in a Wine virtual desktop with the shell enabled, so its taskbar shows
# the notification area and a button for each visible main window. Screenshots go to
# <build>/e2e/. Xvfb's screen and the desktop share their coordinates (the desktop window
# sits at 0,0), so xdotool clicks at desktop coordinates.

. "$(dirname "${BASH_SOURCE[0]}")/session.bash"

tray_e2e_init() {  # build-dir
    e2e_session "$1"
    work=$(mktemp -d)
    desktop=HoralignTray
    wine reg add "HKCU\\Software\\Wine\\Explorer\\Desktops\\$desktop" /v EnableShell /t REG_DWORD /d 1 /f \
        >/dev/null 2>&1 </dev/null
    last_shot=
    trap tray_e2e_cleanup EXIT
}

tray_e2e_cleanup() {
    local rc=$?
    if [ "$rc" != 0 ]; then
        echo "tray e2e: failed; last screenshot: ${last_shot:-none}" >&2
        # Whatever this test started in the build's private prefix goes with it.
        wineserver -k >/dev/null 2>&1 || true
    fi
    inspect_cleanup
    ((own_display)) && horalign_stop
    rm -rf "$work"
    exit "$rc"
}

# A program's output without the carriage returns of Windows line ends.
lines() { tr -d '\r' <"$1"; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts a Windows program in the virtual desktop, output to a file, in the background.
tray_launch() {  # out-file exe [args...]
    local out=$1
    shift
    wine explorer "/desktop=$desktop,1024x768" "$@" >"$out" 2>&1 </dev/null &
}

wait_for_line() {  # file extended-regex [seconds]
    local file=$1 pattern=$2 limit=${3:-30} i
    for ((i = 0; i < limit * 5; i++)); do
        grep -Eq "$pattern" <<<"$(tr -d '\r' <"$file" 2>/dev/null)" && return 0
        sleep 0.2
    done
    echo "--- $file:" >&2
    cat "$file" >&2 || true
    fail "no line matching '$pattern' within ${limit}s"
}

shot() {  # name: takes a screenshot into $last_shot
    last_shot="$shots/$1.png"
    import -window root "$last_shot"
}

# Looks for a 16 x 16 icon (an .ico file's first image) in the taskbar's notification area
# of a screenshot. Prints the icon's centre "X Y" in screen coordinates; status 1 when the
# icon is not there.
tray_find_icon() {  # screenshot ico-file
    local strip="$work/strip.png" tmpl="$work/tmpl.png" bg res value at x y
    convert "$1" -crop 424x28+600+740 +repage "$strip"
    bg=$(convert "$strip" -format '%[pixel:p{2,14}]' info:)
    convert "$2[0]" -background "$bg" -flatten "$tmpl"
    res=$(compare -metric RMSE -subimage-search "$strip" "$tmpl" null: 2>&1 || true)
    # "85.4992 (0.00130463) @ 106,2"
    value=$(sed -n 's/.*(\([0-9.e+-]*\)) @ .*/\1/p' <<<"$res")
    at=$(sed -n 's/.* @ \([0-9]*\),\([0-9]*\).*/\1 \2/p' <<<"$res")
    [ -n "$value" ] && [ -n "$at" ] || return 1
    awk -v v="$value" 'BEGIN { exit !(v < 0.05) }' || return 1
    read -r x y <<<"$at"
    echo "$((600 + x + 8)) $((740 + y + 8))"
}

# Waits until the icon is in the notification area; sets icon_x, icon_y to its centre.
tray_wait_icon() {  # ico-file name-for-screenshot [seconds]
    local limit=${3:-20} i pos
    for ((i = 0; i < limit * 2; i++)); do
        shot "$2"
        if pos=$(tray_find_icon "$last_shot" "$1"); then
            read -r icon_x icon_y <<<"$pos"
            return 0
        fi
        sleep 0.5
    done
    fail "icon $(basename "$1") not in the notification area (see $last_shot)"
}

# Waits until the icon has left the notification area.
tray_wait_no_icon() {  # ico-file name-for-screenshot [seconds]
    local limit=${3:-20} i
    for ((i = 0; i < limit * 2; i++)); do
        shot "$2"
        tray_find_icon "$last_shot" "$1" >/dev/null || return 0
        sleep 0.5
    done
    fail "icon $(basename "$1") still in the notification area (see $last_shot)"
}

# The inspector's line for Horalign's main window, or nothing.
main_window_line() {
    inspect --all | grep -E '^WINDOW .* parent=0x0 class="TForm" text="Horalign" ' | head -1
}
# The main window shown, created but hidden, or not there at all.
main_visible() { [ "$(field visible "$(main_window_line)")" = 1 ]; }
main_hidden() {
    local line
    line=$(main_window_line)
    [ -n "$line" ] && [ "$(field visible "$line")" = 0 ]
}
main_gone() { [ -z "$(main_window_line)" ]; }

# Number of visible task buttons on the taskbar (the start button at the left edge is not
# one of them).
task_buttons() {
    local tray
    tray=$(inspect "" | grep -E '^WINDOW .* class="Shell_TrayWnd" ' | head -1)
    [ -n "$tray" ] || { echo 0; return; }
    inspect "" | awk -v p="parent=$(field hwnd "$tray")" '
        $0 ~ /^WINDOW / && index($0, " " p " ") && /class="Button"/ && / visible=1 / {
            split($0, a, " rect="); split(a[2], r, ","); if (r[1] + 0 > 0) n++ }
        END { print n + 0 }'
}

wait_until() {  # seconds description command...
    local limit=$1 what=$2 i
    shift 2
    for ((i = 0; i < limit * 2; i++)); do
        "$@" && return 0
        sleep 0.5
    done
    fail "$what"
}

# Opens the tray menu on the icon and clicks its first ("Restore") or last ("Close
# Horalign") item.
tray_menu_click() {  # first|last screenshot-name
    local menu rect x y w h
    xdotool mousemove "$icon_x" "$icon_y" click 3
    for _ in $(seq 20); do
        menu=$(inspect --all --menus)
        grep -q 'text="Close Horalign' <<<"$menu" && break
        sleep 0.5
    done
    grep -q '^MENUITEM .* index=0 .* text="Restore\\tCtrl+R"' <<<"$menu" || fail "tray menu without Restore: $menu"
    grep -q '^MENUITEM .* index=1 .* separator=1' <<<"$menu" || fail "tray menu without its separator: $menu"
    grep -q '^MENUITEM .* index=2 .* text="Close Horalign\\tCtrl+X"' <<<"$menu" ||
        fail "tray menu without Close Horalign: $menu"
    shot "$2"
    rect=$(grep -E '^WINDOW .* class="#32768" .* visible=1 ' <<<"$menu" | head -1 | sed 's/.* rect=//')
    IFS=, read -r x y w h <<<"$rect"
    if [ "$1" = first ]; then
        xdotool mousemove $((x + w / 2)) $((y + 10)) click 1
    else
        xdotool mousemove $((x + w / 2)) $((y + h - 10)) click 1
    fi
}
