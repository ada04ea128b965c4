#!/usr/bin/env bash
# End to end: the tray icon in the real notification area of a Wine virtual desktop. For
# each of the three pictures (idle, no connection, updating): the icon appears showing that
# picture, a click on it reaches the program as a click, and a right-button press (which
# ends the probe program) takes the icon away. Screenshots: <build>/e2e/tray_icon_<n>.png.
set -euo pipefail
. "$(dirname "$0")/tray_lib.bash"
tray_e2e_init "$1"

icons=("$top/res/tray_idle.ico" "$top/res/tray_noconn.ico" "$top/res/tray_updating.ico")
for n in 0 1 2; do
    out="$work/probe_$n.out"
    tray_launch "$out" "$build/tray_probe.exe" "$n" 120
    wait_for_line "$out" "^ready $n "
    wait_for_line "$out" "^shell tooltip found$"
    tray_wait_icon "${icons[$n]}" "tray_icon_$n"
    x=$icon_x y=$icon_y
    for other in 0 1 2; do
        [ "$other" = "$n" ] && continue
        ! tray_find_icon "$last_shot" "${icons[$other]}" >/dev/null || fail "picture $other shown instead of $n"
    done
    echo "picture $n shown at $x,$y"

    xdotool mousemove "$x" "$y" click 1
    wait_for_line "$out" "^click$"
    grep -Eq "^down left $x $y$" <<<"$(lines "$out")" || fail "the press was not reported at $x,$y: $(lines "$out")"

    xdotool click 3
    wait_for_line "$out" "^gone$"
    tray_wait_no_icon "${icons[$n]}" "tray_icon_${n}_gone"
    echo "picture $n: click reported, icon removed"
done
echo "PASS"
