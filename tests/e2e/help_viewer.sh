#!/usr/bin/env bash
# F3 in horalign.exe opens the generated help file in Wine's help viewer at the
# introduction topic. The program runs from a folder whose name holds spaces, with its help
# file in Help\ beside it; closing the main window closes the viewer too.
set -euo pipefail
. "$(dirname "$0")/about_lib.bash"
aux_init "$1" HoralignHelp

folder="$work/Time Sync Tools"
mkdir -p "$folder/Help"
cp "$build/horalign.exe" "$folder/"
cp "$build/Help/HORALIGN.HLP" "$folder/Help/"

start_app "$folder/horalign.exe"
if has_window "Horalign Help"; then problem "a help viewer is open before F3"; fi
viewer=$(keys_for_window "Horalign Help" 15 F3) || { shot help_viewer_missing; problem "F3 opened no help viewer"; exit 1; }
sleep 1
shot help_viewer
echo "$viewer" | cut -c1-240

grep -aq '^WINDOW .*class="MS_WINHELP" text="Horalign Help"' <<<"$viewer" || problem "the viewer window is not Wine's help viewer"
text=$(grep -a -m1 'class="RichEdit20A"' <<<"$viewer" | LC_ALL=C sed 's/.* text="\(.*\)" enabled=.*/\1/') || true
[[ "$text" == 'Introduction to Horalign\r\n'* ]] || problem "the viewer does not show the introduction topic: ${text:0:80}"
grep -aq 'keeps the clock of your computer' <<<"$text" || problem "the introduction's text is missing"

# Closing the main window tells the viewer to quit.
stop_app
wait_no_window "Horalign Help" 20 || problem "the help viewer is still open after the main window closed"

((fail == 0)) && echo "help viewer: all checks passed"
exit $fail
