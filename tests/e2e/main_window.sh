#!/usr/bin/env bash
# horalign.exe on a display, looked at through the window inspector: the layout of the main
# window, the computer clock ticking, the status bar's two panels, the command toolbar, and
# the Help menu with and without the "/VELQOR" switch (opened with Alt+H).
set -euo pipefail
. "$(dirname "$0")/session.bash"
e2e_session "$1"

fail=0

pid=""
start() {
  # Settings left by other tests must not change what starts (StartMinimized, above all).
  wine reg delete 'HKCU\Software\Horalix\G_r' /f >/dev/null 2>&1 </dev/null || true
  wine "$build/horalign.exe" "$@" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 150); do
    inspect >/dev/null && return 0
    sleep 0.2
  done
  echo "the main window did not come up"; return 1
}
stop() {
  # A polite close (WM_CLOSE) ends the message loop; the process must then end by itself.
  wine taskkill /im horalign.exe >/dev/null 2>&1 </dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || { pid=""; return 0; }; sleep 0.2; done
  problem "horalign.exe did not end after its window was closed"
  kill "$pid" 2>/dev/null || true
  pid=""
}
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  inspect_cleanup
  wine reg delete 'HKCU\Software\Horalix\G_r' /f >/dev/null 2>&1 </dev/null || true
  if ((own_display)); then horalign_stop; fi
}
trap cleanup EXIT

help_menu() {  # opens the Help menu with Alt+H and prints its items
  local w
  w=$(xdotool search --onlyvisible --name '^Horalign$' | head -1)
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool key --window "$w" alt+h
  sleep 1
  inspect --menus | grep '^MENUITEM' || true
  xdotool key Escape
  sleep 0.3
}

# ---- a plain start ----
start
tree=$(inspect)
echo "$tree"

form=$(grep -m1 '^WINDOW .*class="TForm" text="Horalign"' <<<"$tree") || problem "no main window captioned Horalign"
[ "$(field visible "$form")" = 1 ] || problem "the main window is not visible"

# Places within the client area: the panels and bars, relative to the top band's corner.
origin=$(field rect "$(grep -m1 'class="TPanel"' <<<"$tree")")
ox=${origin%%,*}; rest=${origin#*,}; oy=${rest%%,*}
place() {  # place <line> -> "x,y,w,h" relative to the client area
  local r x y w h
  r=$(field rect "$1"); IFS=, read -r x y w h <<<"$r"
  echo "$((x - ox)),$((y - oy)),$w,$h"
}
expect_place() {  # expect_place <what> <grep pattern> <x,y,w,h>
  local line
  line=$(grep -m1 -- "$2" <<<"$tree") || { problem "$1 missing"; return; }
  [ "$(place "$line")" = "$3" ] || problem "$1 at $(place "$line"), expected $3"
}
# 264 wide as designed, or wider by just what the user's formats need for the labels and the
# status bar (the window's own test checks how much); everything right of the labels moves.
band=$(field rect "$(grep -m1 'class="TPanel"' <<<"$tree")")
IFS=, read -r _ _ bw _ <<<"$band"
x=$((bw - 264))
[ "$x" -ge 0 ] || problem "the window is narrower than designed: $bw"
echo "window width $bw (designed 264, $x more for the user's formats)"
expect_place "top band" 'class="TPanel"' "0,0,$bw,27"
expect_place "logo panel" 'class="TPanel".*rect=[0-9]*,[0-9]*,82,27' "$((182 + x)),0,82,27"
expect_place "logo" 'class="TImage"' "$((183 + x)),1,79,24"
expect_place "command toolbar" "class=\"ToolbarWindow32\".*rect=[0-9]*,[0-9]*,$bw,25" "0,27,$bw,25"
expect_place "white panel" "class=\"TPanel\".*rect=[0-9]*,[0-9]*,$bw,125" "0,52,$bw,125"
expect_place "animation" 'class="TAnimate"' "$((178 + x)),63,75,100"
expect_place "status bar" 'class="msctls_statusbar32"' "0,177,$bw,19"
line=$(grep -m1 'class="Static" text="Computer Date: ' <<<"$tree") || problem "no computer date label"
[[ "$(place "$line")" == 10,59,* ]] || problem "computer date label at $(place "$line"), expected 10,59"

# The computer clock ticks.
t1=$(grep -m1 -o 'text="Computer Time: [^"]*"' <<<"$tree") || problem "no computer time label"
sleep 1.5
t2=$(inspect | grep -m1 -o 'text="Computer Time: [^"]*"') || true
echo "clock: $t1 -> $t2"
[ -n "$t1" ] && [ -n "$t2" ] && [ "$t1" != "$t2" ] || problem "the computer time did not change"

# Status bar: two panels, both empty at start (automatic update is off).
panels=$(grep '^STATUSPANEL ' <<<"$tree" | while read -r line; do echo "[$(field text "$line")]"; done | paste -sd' ')
[ "$panels" = "[] []" ] || problem "status panels $panels, expected two empty ones"

# Command toolbar: Get Atomic Time, separator, Synchronize, separator, Okay, Help.
bar=$(grep -m1 "class=\"ToolbarWindow32\".*rect=[0-9]*,[0-9]*,$bw,25" <<<"$tree" | sed 's/.*hwnd=\(0x[0-9a-f]*\).*/\1/')
buttons=$(grep "^TOOLBUTTON hwnd=$bar " <<<"$tree" || true)
hints=$(while read -r line; do
  if [ "$(field separator "$line")" = 1 ]; then echo "|"; else echo "$(field hint "$line")/$(field enabled "$line")"; fi
done <<<"$buttons" | paste -sd' ')
echo "toolbar: $hints"
[ "$hints" = "Get Atomic Time/1 | Update your PC Time and Date/1 | Okay/1 Help/1" ] || problem "toolbar buttons: $hints"
menus=$(grep '^TOOLBUTTON' <<<"$tree" | grep -v "hwnd=$bar " | while read -r line; do field text "$line"; done | paste -sd' ')
[ "$menus" = "&Actions &Options &Help" ] || problem "menu headings: $menus"

items=$(help_menu)
echo "$items"
for want in '&Help Contents\tF3' '&About Horalign\tCtrl+A' 'Check for Updates\tF12' 'About VRT Technology\tCtrl+M' \
  'Feedback\tCtrl+F'; do
  grep -qF "text=\"$want\"" <<<"$items" || problem "Help menu lacks \"$want\""
done
stop

# ---- started with the switch in capitals: the about entries are gone ----
start /VELQOR
items=$(help_menu)
echo "$items"
grep -qF 'text="&Help Contents\tF3"' <<<"$items" || problem "with /VELQOR the Help menu did not open"
grep -qF 'text="Feedback\tCtrl+F"' <<<"$items" || problem "with /VELQOR the Help menu lacks Feedback"
if grep -q 'About' <<<"$items"; then problem "with /VELQOR the Help menu still has an about entry"; fi
stop

[ $fail = 0 ] && echo "main window: all checks passed"
exit $fail
