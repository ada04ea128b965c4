#!/usr/bin/env bash
# horalign.exe's options dialog end to end: Ctrl+S opens it over the main window on the
# "Settings" page; both pages are photographed; a date format, the automatic update, the
# interval and start with Windows are chosen with the mouse and the keyboard; Okay stores
# the seven settings (read back with Wine's reg tool), writes the Startup shortcut, closes
# the dialog and applies the choice to the main window, as the window inspector shows.
# Screenshots: <build>/e2e/options_*.png.
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/scripts/env.sh"
export WINEPREFIX="$build/wineprefix"
own_display=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  horalign_start_xvfb
  own_display=1
fi
wineserver -p >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null
shots="$build/e2e"
mkdir -p "$shots"

fail=0
problem() { echo "FAIL: $*"; fail=1; }
inspect() { wine "$build/inspector.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
field() { sed -n "s/.* $1=\"\\([^\"]*\\)\".*/\\1/p; t; s/.* $1=\\([^ ]*\\).*/\\1/p" <<<"$2"; }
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
wait_for() {  # wait_for <pattern> [seconds]: until the inspector shows a matching line
  local i
  for ((i = 0; i < ${2:-20} * 5; i++)); do
    tree=$(inspect || true)
    grep -q -- "$1" <<<"$tree" && return 0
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
  wine reg delete 'HKCU\Software\Horalix\G_r' /f >/dev/null 2>&1 </dev/null || true
  rm -f "$shortcut_unix"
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
w=$(xdotool search --name '^Horalign$' | head -1)
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key --window "$w" ctrl+s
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
xdotool key --window "$w" End
sleep 0.5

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
for _ in $(seq 50); do
  tree=$(inspect || true)
  grep -q 'text="Options"' <<<"$tree" || break
  sleep 0.2
done
grep -q 'text="Options"' <<<"$tree" && problem "Okay did not close the dialog"
echo "$tree" | grep -E 'STATUSPANEL|Computer Date'

# The panel is centred: the status bar's text carries the platform's leading tab for that.
panel1=$(field text "$(grep '^STATUSPANEL ' <<<"$tree" | sed -n 2p)")
[ "$panel1" = '\tAuto' ] || problem "status panel 1 \"$panel1\", expected \"\\tAuto\""
date_text=$(grep -m1 -o 'text="Computer Date: [^"]*"' <<<"$tree" | sed 's/text="Computer Date: \(.*\)"/\1/')
expected=$(date +%m/%d/%Y)
[ "$date_text" = "$expected" ] || problem "computer date \"$date_text\", expected \"$expected\" (mm/dd/yyyy)"
shot main_after "$tree" 'class="TForm" text="Horalign"'

declare -A want=([DateFormat]=0xb [HostMachine]=0x0 [AutoUpdate]=0x1 [Hours]=0x1 [Mins]=0x1e [AutoStart]=0x1
  [StartMinimized]=0x0)
for name in DateFormat HostMachine AutoUpdate Hours Mins AutoStart StartMinimized; do
  got=$(reg_value "$name")
  [ "$got" = "REG_DWORD ${want[$name]}" ] || problem "$name stored as \"$got\", expected REG_DWORD ${want[$name]}"
done
if [ -f "$shortcut_unix" ]; then
  lnkinfo "$shortcut_unix" | grep -E 'Local path|Description|Working directory' || true
  lnkinfo "$shortcut_unix" | grep -q "Description.*: Horalign$" || problem "the Startup shortcut is not Horalign's"
else
  problem "no Startup shortcut at $shortcut_unix"
fi

# ---- the close box: reopen, change, close with the window's close (WM_CLOSE): nothing changes ----
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key --window "$w" ctrl+s
wait_for 'class="TForm" text="Options"' 20 || problem "Ctrl+S did not reopen the dialog"
grep -q 'class="ComboBox" text="mm/dd/yyyy"' <<<"$tree" || problem "the dialog did not reopen with the stored format"
xdotool key --window "$w" Home
sleep 0.3
# Alt+F4, with the focus on the page's tab: Wine's combo box keeps Alt+F4 to itself.
click_in "$tree" 'class="SysTabControl32"' 20 10
d=$(xdotool search --name '^Options$' | head -1)
xdotool windowfocus --sync "$d" 2>/dev/null || true
xdotool keydown alt key F4 keyup alt
for _ in $(seq 50); do
  tree=$(inspect || true)
  grep -q 'text="Options"' <<<"$tree" || break
  sleep 0.2
done
grep -q 'text="Options"' <<<"$tree" && problem "the close box did not close the dialog"
[ "$(reg_value DateFormat)" = "REG_DWORD 0xb" ] || problem "closing the dialog stored a date format"

wine taskkill /im horalign.exe >/dev/null 2>&1 </dev/null || true
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || { pid=""; break; }; sleep 0.2; done

[ $fail = 0 ] && echo "options dialog: all checks passed"
exit $fail
