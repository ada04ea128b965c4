#!/usr/bin/env bash
# End to end: the setup program in a fresh Wine prefix. A Horalign that will not close
# stops a silent setup, which says so and changes nothing. A silent setup then installs the
# files, the Start-menu shortcut, the Uninstall key with its values and the running clock
# service; the installed horalign.exe starts and shows its window. The silent uninstall
# asks that Horalign to close, removes the service, the files, the folder, the shortcuts
# (the Startup one that points to the installed program too) and the Uninstall key, and
# keeps the settings; the program folders and the machine's keys are as they were before.
# Usage: setup_install.sh <build dir>
set -euo pipefail
. "$(dirname "$0")/setup_lib.bash"
setup_e2e_init "${1:?usage: setup_install.sh <build dir>}" install

version=$HORALIGN_VERSION
setup=$(make_setup "$version" "$build/horalign-recorded.exe" zip)

# ---- the archive beside it ----
listing=$(unzip -Z1 "$work/packages/Horalign-$version-win64.zip" | LC_ALL=C sort)
[ "$listing" = "$(printf '%s\n' Help/ Help/HORALIGN.HLP horalign-query.exe horalign-service.exe horalign.exe \
    licence.txt readme.txt)" ] || fail "the archive holds:"$'\n'"$listing"
unzip -p "$work/packages/Horalign-$version-win64.zip" readme.txt | grep -q "^Horalign $version" ||
    fail "the archive's readme does not name version $version"
machine_snapshot "$work/before.txt"
dir="$drive_c/Program Files/Horalign"
win_dir='C:\Program Files\Horalign'

# ---- a Horalign that does not close stops the setup ----
wine "$build/stubborn-horalign.exe" 60 "$(windows_path "$work")\\stop" >>"$work/wine.log" 2>&1 </dev/null &
wait_until 20 horalign_window_shown || fail "the stubborn window did not come up"
run "$setup" /S
echo "setup beside a Horalign that does not close: exit $run_rc"
[ "$run_rc" = 3 ] || fail "the setup exited $run_rc, not 3, although Horalign did not close"
touch "$work/stop"
wait_until 20 no_horalign_window || fail "the stubborn window stays"
[ ! -e "$dir" ] || fail "the stopped setup left $dir"
reg_key_exists "$uninstall_key" && fail "the stopped setup wrote the Uninstall key"

# ---- silent install ----
run "$setup" /S
[ "$run_rc" = 0 ] || fail "the silent setup exited $run_rc"
expected=$(printf '%s\n' Help Help/HORALIGN.HLP horalign-query.exe horalign-service.exe horalign.exe \
    licence.txt readme.txt uninstall.exe)
installed=$(cd "$dir" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files:"$'\n'"$installed"$'\n'"expected:"$'\n'"$expected"
for f in horalign.exe horalign-service.exe; do
    [ "$(file_version "$dir/$f")" = "$version.0" ] || fail "$f has version $(file_version "$dir/$f")"
done
cmp -s "$dir/Help/HORALIGN.HLP" "$build/Help/HORALIGN.HLP" || fail "the installed help file differs from the build's"
grep -q "^Horalign $version" "$dir/readme.txt" || fail "the readme does not name version $version"

link="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Horalign.lnk"
[ -f "$link" ] || fail "no Start-menu shortcut $link"
grep -qF "Local path			: $win_dir\\horalign.exe" <<<"$(lnkinfo "$link")" ||
    fail "the Start-menu shortcut does not start $win_dir\\horalign.exe:"$'\n'"$(lnkinfo "$link")"

size_kb=$(du -sk "$dir" | cut -f1)
while IFS='|' read -r name data; do
    got=$(reg_value "$uninstall_key" "$name")
    [ "$got" = "$data" ] || fail "Uninstall key value $name is '$got', expected '$data'"
done <<EOF_VALUES
DisplayName|Horalign
DisplayVersion|$version
Publisher|VRT Technology
DisplayIcon|$win_dir\\horalign.exe,0
InstallLocation|$win_dir
UninstallString|"$win_dir\\uninstall.exe"
QuietUninstallString|"$win_dir\\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOF_VALUES
estimated=$(($(reg_value "$uninstall_key" EstimatedSize)))
((estimated > size_kb / 2 && estimated < size_kb * 2)) ||
    fail "EstimatedSize is $estimated KB; the folder holds $size_kb KB"

[ "$(service_state)" = RUNNING ] || fail "the clock service is '$(service_state)', not RUNNING"
[ "$(reg_value "$service_key" ImagePath)" = "\"$win_dir\\horalign-service.exe\"" ] ||
    fail "the service runs $(reg_value "$service_key" ImagePath)"
shot setup_install_done

# ---- the installed program runs ----
wine reg add "$settings_key" /v HostMachine /t REG_DWORD /d 5 /f >/dev/null 2>&1 </dev/null
HORALIGN_CLOCK_LOG="$work/clock.log" wine "$dir/horalign.exe" >>"$work/wine.log" 2>&1 </dev/null &
wait_until 30 horalign_window_shown || fail "the installed horalign.exe shows no window"
shot setup_installed_program
# The start-with-Windows shortcut as Horalign writes it.
startup=$(unix_path "$(reg_value "$uninstall_key" InstallingUserStartup)")
[ -d "$startup" ] || fail "the installing user's Startup folder '$startup' is not there"
wine "$build/make_shortcut.exe" "$(reg_value "$uninstall_key" InstallingUserStartup)\\Horalign.lnk" \
    "$win_dir\\horalign.exe" "" "" "$win_dir\\horalign.exe" 0 "$win_dir" >>"$work/wine.log" 2>&1 </dev/null
[ -f "$startup/Horalign.lnk" ] || fail "could not write the Startup shortcut"

# ---- silent uninstall while Horalign runs ----
uninstall_silently "$dir"
wait_until 10 no_horalign_window || fail "the uninstaller left Horalign running"
[ ! -e "$dir" ] || fail "the uninstaller left $(cd "$dir" && find .)"
[ ! -e "$link" ] || fail "the uninstaller left the Start-menu shortcut"
[ ! -e "$startup/Horalign.lnk" ] || fail "the uninstaller left the Startup shortcut to the program"
[ -z "$(service_state)" ] || fail "the clock service is still registered: $(service_state)"
[ "$(reg_value "$settings_key" HostMachine)" = 0x5 ] || fail "the silent uninstall did not keep the settings"
[ ! -s "$work/clock.log" ] || fail "the program recorded a clock setting: $(cat "$work/clock.log")"

machine_snapshot "$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/left.diff"; then
    cat "$work/left.diff" >&2
    fail "the machine is not as it was before the install"
fi
raw=$(mktemp)
wine reg export HKLM "$raw" /y >/dev/null 2>&1 </dev/null
left=$(iconv -f UTF-16LE -t UTF-8 "$raw" | tr -d '\r' | grep -i horalign || true)
rm -f "$raw"
[ -z "$left" ] || fail "the machine's registry still names Horalign:"$'\n'"$left"
echo "PASS"
