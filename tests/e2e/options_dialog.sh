#!/usr/bin/env bash
# horalign.exe's options dialog end to end: Ctrl+S opens it over the main window on the
# "Settings" page; both pages are photographed; a date format, the NCAR server, the
# automatic update, the interval and start with Windows are chosen with the mouse and the
# keyboard; Okay stores the seven settings (read back with Wine's reg tool), writes the
# Startup shortcut, closes the dialog and applies the choice to the main window, as the
# window inspector shows; the next query (F1) asks the chosen server and names it.
# The table's server names resolve to 127.0.0.1 through a hosts file of its own, bound over
# /etc/hosts in a private mount namespace; chrony serves time there on port 123. (A private
# network namespace would not do: Wine's sockets are made by the wineserver, outside it.)
# Screenshots: <build>/e2e/options_*.png.
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${HORALIGN_OPTIONS_E2E_NS:-}" ]; then
  exec unshare --mount env HORALIGN_OPTIONS_E2E_NS=1 bash "$0" "$@"
fi
hosts=$(mktemp)
{ echo "127.0.0.1 localhost"
  sed -n 's/^ *{"[^"]*", "\([^"]*\)"},.*$/127.0.0.1 \1/p' "$top/src/settings/Settings.h"; } >"$hosts"
mount --bind "$hosts" /etc/hosts
. "$top/tests/e2e/chrony.bash"
# Another test's time server may hold port 123 for a while; wait for it to go.
for _ in $(seq 120); do
  grep -Eq '(^|[:.])123$' <<<"$(ss -Hlun 2>/dev/null | awk '{print $4}')" || break
  sleep 1
done
chrony_start "$build/e2e-options-chrony"
. "$top/tests/e2e/session.bash"
e2e_session "$build"

fail=0
# The window record of the first line matching a pattern, and its rectangle's numbers.
rect_of() {  # rect_of <tree> <pattern> -> "x y w h"
  local line
  line=$(grep -m1 -- "$2" <<<"$1") || return 1
  field rect "$line" | tr ',' ' '
}
click_in() {  # click_in <tree> <pattern> <dx> <dy>: a click at that offset in the window
  local x y w h
  read -r x y w h < <(rect_of "$1" "$2") || { problem "no window matching $2"; return 1; }
  xdotool mousemove "$((x + $3))" "$((y + $4))" click 1
  sleep 0.5
}
shot() {  # shot <name> <tree> <pattern>: the screen, and the window cut out of it
  local x y w h
  import -window root "$shots/options_$1_screen.png"
  read -r x y w h < <(rect_of "$2" "$3") || return 0
  convert "$shots/options_$1_screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/options_$1.png"
  echo "screenshot: $shots/options_$1.png"
}
wait_options_closed() {  # until the dialog is gone, at most 10 s; leaves the last tree in $tree
  for _ in $(seq 50); do
    tree=$(inspect || true)
    grep -q 'text="Options"' <<<"$tree" || return 0
    sleep 0.2
  done
  return 1
}
wait_for() {  # wait_for <pattern> [seconds]: until the inspector shows a matching line
  local i
  for ((i = 0; i < ${2:-20} * 5; i++)); do
    tree=$(inspect || true)
    grep -Eq -- "$1" <<<"$tree" && return 0
    sleep 0.2
  done
  return 1
}
reg_value() {  # the data of one settings value as reg shows it
  wine reg query 'HKCU\Software\Horalix\G_r' /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
    awk -v n="$1" '$1 == n { print $2 " " $3 }'
}

startup=$(wine cmd /c echo '%APPDATA%\Microsoft\Windows\Start Menu\Programs\StartUp' </dev/null 2>/dev/null | tr -d '\r"')
shortcut_unix=$(winepath -u "$startup\\Horalign.lnk" 2>/dev/null)

pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  inspect_cleanup
  wine reg delete 'HKCU\Software\Horalix\G_r' /f >/dev/null 2>&1 </dev/null || true
  rm -f "$shortcut_unix" "$hosts"
  chrony_stop
  if ((own_display)); then horalign_stop; fi
}
trap cleanup EXIT

wine reg delete 'HKCU\Software\Horalix\G_r' /f >/dev/null 2>&1 </dev/null || true
rm -f "$shortcut_unix"
wine "$build/horalign.exe" </dev/null >/dev/null 2>&1 &
pid=$!
wait_for 'class="TForm" text="Horalign"' 30 || { echo "FAIL: the main window did not come up"; exit 1; }

# ---- Ctrl+S opens the dialog, owned by the main window, on the "Settings" page ----
main_hwnd=$(field hwnd "$(grep -m1 'class="TForm" text="Horalign"' <<<"$tree")")
w=$(xdotool search --onlyvisible --name '^Horalign$' | head -1)
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key --window "$w" ctrl+s 2>/dev/null
wait_for 'class="TForm" text="Options"' 20 || { echo "FAIL: Ctrl+S opened no options dialog"; exit 1; }
echo "$tree" | sed -n '/text="Options"/,$p'
dialog=$(grep -m1 'class="TForm" text="Options"' <<<"$tree")
[ "$(field parent "$dialog")" = "$main_hwnd" ] || problem "the dialog is not owned by the main window"
[ "$(field visible "$dialog")" = 1 ] || problem "the dialog is not visible"
read -r _ _ dw dh < <(rect_of "$tree" 'class="TForm" text="Options"')
[ "$dw,$dh" = "294,295" ] || problem "dialog size $dw x $dh, expected 294 x 295"
for want in 'class="TGroupBox" text="Date Format "' 'class="ComboBox" text="dd/mm/yy"' \
  'class="ComboBox" text="NIST 1, Gaithersburg, Maryland"' 'text="123"' 'class="Static" text="Atomic Clock Host"'; do
  grep -q -- "$want.* visible=1" <<<"$tree" || problem "Settings page: no visible $want"
done
grep -q 'class="Button" text="Auto Start With Windows".* visible=0' <<<"$tree" ||
  problem "the Auto Update page is showing at first"
toolbar=$(field hwnd "$(grep -m1 'class="ToolbarWindow32"' <<<"$(sed -n '/text="Options"/,$p' <<<"$tree")")")
hints=$(grep "^TOOLBUTTON hwnd=$toolbar " <<<"$tree" | while read -r l; do field hint "$l"; done | paste -sd' ')
[ "$hints" = "Okay Help" ] || problem "dialog toolbar hints: $hints"
shot settings "$tree" 'class="TForm" text="Options"'

# ---- the date format by keyboard: the list has the focus; End picks its last pattern ----
xdotool key --window "$w" End 2>/dev/null
sleep 0.5
# ---- the server: open the list with a click, then row 6 with the arrow keys ----
click_in "$tree" 'class="ComboBox" text="NIST 1, Gaithersburg, Maryland"' 60 10
xdotool key --window "$w" Home Down Down Down Down Down Down Return 2>/dev/null
sleep 0.5
wait_for 'class="ComboBox" text="NCAR, Boulder, Colorado"' 10 || problem "the server list did not take NCAR"

# ---- the "Auto Update" page ----
click_in "$tree" 'class="SysTabControl32"' 95 10
wait_for 'class="Button" text="Auto Start With Windows".* visible=1' 10 || problem "the Auto Update page did not show"
grep -q 'class="Edit" text="1" enabled=0' <<<"$tree" || problem "the hours are not disabled while Auto Update is off"
shot autoupdate "$tree" 'class="TForm" text="Options"'
click_in "$tree" 'class="Button" text="Auto Update"' 40 8
click_in "$tree" 'class="Button" text="Auto Start With Windows"' 8 8
# Thirty minutes more: the minutes' up arrow, thirty times.
read -r ux uy uw uh < <(grep 'class="msctls_updown32"' <<<"$tree" | sed -n 2p | sed 's/.* rect=\([^ ]*\).*/\1/' | tr ',' ' ')
for _ in $(seq 30); do xdotool mousemove "$((ux + uw / 2))" "$((uy + 3))" click 1; done
sleep 0.5
wait_for 'class="Edit" text="30" enabled=1' 10 || problem "the minutes did not reach 30"
shot autoupdate_on "$tree" 'class="TForm" text="Options"'

# ---- Okay ----
dialog_tree=$(sed -n '/class="TForm" text="Options"/,$p' <<<"$tree")
click_in "$dialog_tree" 'class="ToolbarWindow32"' 12 14
wait_options_closed || problem "Okay did not close the dialog"
echo "$tree" | grep -E 'STATUSPANEL|Computer Date'

# The panel is centred: the status bar's text carries the platform's leading tab for that.
panel1=$(field text "$(grep '^STATUSPANEL ' <<<"$tree" | sed -n 2p)")
[ "$panel1" = '\tAuto' ] || problem "status panel 1 \"$panel1\", expected \"\\tAuto\""
date_text=$(grep -m1 -o 'text="Computer Date: [^"]*"' <<<"$tree" | sed 's/text="Computer Date: \(.*\)"/\1/')
expected=$(date +%m/%d/%Y)
[ "$date_text" = "$expected" ] || problem "computer date \"$date_text\", expected \"$expected\" (mm/dd/yyyy)"
shot main_after "$tree" 'class="TForm" text="Horalign"'

declare -A want=([DateFormat]=0xb [HostMachine]=0x6 [AutoUpdate]=0x1 [Hours]=0x1 [Mins]=0x1e [AutoStart]=0x1
  [StartMinimized]=0x0)
for name in DateFormat HostMachine AutoUpdate Hours Mins AutoStart StartMinimized; do
  got=$(reg_value "$name")
  [ "$got" = "REG_DWORD ${want[$name]}" ] || problem "$name stored as \"$got\", expected REG_DWORD ${want[$name]}"
done
if [ -f "$shortcut_unix" ]; then
  # Read whole before matching: grep -q would stop reading early, and the writer's broken
  # pipe would fail the pipeline under pipefail.
  link=$(lnkinfo "$shortcut_unix" || true)
  grep -E 'Local path|Description|Working directory' <<<"$link" || true
  grep -q "Description.*: Horalign$" <<<"$link" || problem "the Startup shortcut is not Horalign's"
else
  problem "no Startup shortcut at $shortcut_unix"
fi

# ---- the next query asks the chosen server and names it with the table's spelling ----
# The program waits 500 ms for a reply; on a busy machine chrony may miss that, so a query
# that found "No Web Connection" is asked again (the client spaces its requests 4 s apart).
for attempt in 1 2 3; do
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  xdotool key --window "$w" F1 2>/dev/null
  sleep 1.5
  wait_for 'STATUSPANEL .* index=0 text="(Used: |No Web Connection)' 20 || true
  grep -q 'STATUSPANEL .* index=0 text="Used: ' <<<"$tree" && break
  echo "query $attempt: $(grep -m1 '^STATUSPANEL' <<<"$tree")"
  sleep 4
done
grep '^STATUSPANEL' <<<"$tree" | head -1
grep -q 'STATUSPANEL .* index=0 text="Used: NCAR, Bolder, Colorado"' <<<"$tree" ||
  problem "status after the query: $(grep -m1 '^STATUSPANEL' <<<"$tree")"
grep -Eq 'text="Host Date: [0-9]{2}/[0-9]{2}/[0-9]{4}"' <<<"$tree" || problem "the server date is not in mm/dd/yyyy"
shot main_queried "$tree" 'class="TForm" text="Horalign"'

# ---- the close box: reopen, change, close with the window's close (WM_CLOSE): nothing changes ----
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key --window "$w" ctrl+s 2>/dev/null
wait_for 'class="TForm" text="Options"' 20 || problem "Ctrl+S did not reopen the dialog"
grep -q 'class="ComboBox" text="mm/dd/yyyy"' <<<"$tree" || problem "the dialog did not reopen with the stored format"
xdotool key --window "$w" Home 2>/dev/null
sleep 0.3
# Alt+F4, with the focus on the page's tab: Wine's combo box keeps Alt+F4 to itself.
click_in "$tree" 'class="SysTabControl32"' 20 10
d=$(xdotool search --name '^Options$' | head -1)
xdotool windowfocus --sync "$d" 2>/dev/null || true
xdotool keydown alt key F4 keyup alt
wait_options_closed || problem "the close box did not close the dialog"
[ "$(reg_value DateFormat)" = "REG_DWORD 0xb" ] || problem "closing the dialog stored a date format"

# ---- Esc closes the dialog as its close box does ----
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key --window "$w" ctrl+s 2>/dev/null
wait_for 'class="TForm" text="Options"' 20 || problem "Ctrl+S did not reopen the dialog"
xdotool key --window "$w" Home 2>/dev/null
sleep 0.3
xdotool key --window "$w" Escape 2>/dev/null
wait_options_closed || problem "Esc did not close the dialog"
[ "$(reg_value DateFormat)" = "REG_DWORD 0xb" ] || problem "Esc stored a date format"

# ---- start with Windows unchecked: the Startup shortcut goes ----
# Ctrl+Tab turns to the "Auto Update" page from the keyboard.
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key --window "$w" ctrl+s 2>/dev/null
wait_for 'class="TForm" text="Options"' 20 || problem "Ctrl+S did not reopen the dialog"
xdotool key --window "$w" ctrl+Tab 2>/dev/null
wait_for 'class="Button" text="Auto Start With Windows".* visible=1' 10 || problem "Ctrl+Tab did not turn the page"
click_in "$tree" 'class="Button" text="Auto Start With Windows"' 8 8
dialog_tree=$(sed -n '/class="TForm" text="Options"/,$p' <<<"$tree")
click_in "$dialog_tree" 'class="ToolbarWindow32"' 12 14
wait_options_closed || problem "Okay did not close the dialog"
[ "$(reg_value AutoStart)" = "REG_DWORD 0x0" ] || problem "AutoStart stored as \"$(reg_value AutoStart)\""
[ ! -e "$shortcut_unix" ] || problem "the Startup shortcut stayed after start with Windows was unchecked"

wine taskkill /im horalign.exe >/dev/null 2>&1 </dev/null || true
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || { pid=""; break; }; sleep 0.2; done

[ $fail = 0 ] && echo "options dialog: all checks passed"
exit $fail
