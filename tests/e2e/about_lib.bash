# Shared pieces of the help and about end-to-end tests; sourced by tests/e2e/help_*.sh and
# tests/e2e/about_*.sh, not a test of its own.
#
# horalign.exe runs in a Wine virtual desktop (1024 x 768 at the screen's top-left corner,
# so desktop and screen coordinates agree). Keys go through XTEST to the window Wine gave
# the X input focus. Screenshots go to <build>/e2e/.

. "$(dirname "${BASH_SOURCE[0]}")/session.bash"

aux_init() {  # build-dir desktop-name-prefix
    e2e_session "$1"
    # A desktop of this run's own: windows left by an earlier run cannot answer for ours.
    desktop="$2$$"
    work=$(mktemp -d)
    app_pid=""
    fail=0
    # Settings left by other tests must not change what starts (StartMinimized, above all).
    wine reg delete 'HKCU\Software\Horalix\G_r' /f >/dev/null 2>&1 </dev/null || true
    trap aux_cleanup EXIT
}

aux_cleanup() {
    local rc=$?
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        echo "horalign.exe still runs; ending the programs of the test prefix" >&2
        wineserver -k >/dev/null 2>&1 || true
        rc=1
    fi
    wine reg delete 'HKCU\Software\Horalix\G_r' /f >/dev/null 2>&1 </dev/null || true
    [ -n "${aux_extra_cleanup:-}" ] && $aux_extra_cleanup
    inspect_cleanup
    ((own_display)) && horalign_stop
    rm -rf "$work"
    exit "$rc"
}

# Whether a visible top-level window captioned `title` is there.
has_window() {  # title
    local tree
    tree=$(inspect "$1")
    grep -aq "^WINDOW .* text=\"$1\" .*visible=1" <<<"$tree"
}

# Waits until a window captioned `title` is visible; prints its tree.
wait_window() {  # title [seconds]
    local limit=${2:-30} i tree
    for ((i = 0; i < limit * 2; i++)); do
        tree=$(inspect "$1")
        if grep -aq "^WINDOW .* text=\"$1\" .*visible=1" <<<"$tree"; then
            echo "$tree"
            return 0
        fi
        sleep 0.5
    done
    return 1
}

# Waits until no window captioned `title` is left.
wait_no_window() {  # title [seconds]
    local limit=${2:-20} i
    for ((i = 0; i < limit * 2; i++)); do
        has_window "$1" || return 0
        sleep 0.5
    done
    return 1
}

# Starts horalign.exe (any path) in the virtual desktop, in the background.
start_app() {  # exe [args...]
    wine explorer "/desktop=$desktop,1024x768" "$@" >"$work/app.log" 2>&1 </dev/null &
    app_pid=$!
    # Let this explorer make the desktop before the inspector's joins it.
    for _ in $(seq 100); do
        timeout 10 xdotool search --name "^$desktop - Wine desktop\$" >/dev/null 2>&1 && break
        sleep 0.2
    done
    local tree main x y w h
    tree=$(wait_window Horalign 40) || { problem "the main window did not come up"; exit 1; }
    # A click on the white panel makes the new window the active one before any key comes.
    main=$(grep -a -m1 '^WINDOW .*class="TForm" text="Horalign"' <<<"$tree") || return 0
    IFS=, read -r x y w h <<<"$(field rect "$main")"
    timeout 10 xdotool mousemove $((x + w / 2)) $((y + h - 60)) click 1 || true
    sleep 0.3
}

# Presses keys until a window captioned `title` is visible, at most three times (a key that
# comes while Wine is still activating the window of a new desktop can be lost); prints the
# window's tree.
keys_for_window() {  # title seconds-per-try keys...
    local title=$1 limit=$2 try tree
    shift 2
    for try in 1 2 3; do
        keys "$@"
        if tree=$(wait_window "$title" "$limit"); then
            echo "$tree"
            return 0
        fi
        echo "no \"$title\" window after try $try" >&2
    done
    return 1
}

# Keys to the foreground window of the virtual desktop. Wine gives the X input focus to the
# window it activates, so the keys go to the focused X window as they are. (Moving the X
# focus to the desktop window by hand would take it away from Wine's own focus window.)
keys() {
    timeout 20 xdotool key --delay 80 "$@"
}

# Closes the main window politely (WM_CLOSE, as the window's close box would) and waits
# for the program, and the virtual desktop with it, to end.
stop_app() {
    wine explorer "/desktop=$desktop,1024x768" taskkill /im horalign.exe >/dev/null 2>&1 </dev/null || true
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || { app_pid=""; return 0; }
        sleep 0.2
    done
    problem "horalign.exe did not end after its window was closed"
}

shot() {  # name: a screenshot of the whole screen into $shots/<name>.png
    last_shot="$shots/$1.png"
    import -window root "$last_shot"
    echo "screenshot: $last_shot"
}
