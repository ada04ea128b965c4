#!/usr/bin/env bash
# End to end: an upgrade in a fresh Wine prefix. A build with an older version number is
# installed silently into a folder of its own (/D=), with settings and a running Horalign;
# the current setup program, run silently without /D=, closes that Horalign, replaces the
# programs in the same folder, keeps the clock service running from there and keeps the
# settings; the Uninstall entry names the new version. The silent uninstall then leaves a
# Startup shortcut named Horalign.lnk that starts another program where it is.
# Usage: setup_upgrade.sh <build dir>
set -euo pipefail
. "$(dirname "$0")/setup_lib.bash"
setup_e2e_init "${1:?usage: setup_upgrade.sh <build dir>}" upgrade

old=${HORALIGN_OLDER_VERSION:?the older version of the upgrade test (ctest sets it)}
new=$HORALIGN_VERSION
old_setup=$(make_setup "$old" "$build/horalign-recorded-older.exe")
new_setup=$(make_setup "$new" "$build/horalign-recorded.exe")
[ "$(file_version "$new_setup")" = "$new.0" ] || fail "the setup program's own version is $(file_version "$new_setup")"
win_dir='C:\Apps\Horalign'
dir=$(unix_path "$win_dir")

# ---- the older version, into a folder of its own ----
run "$old_setup" /S "/D=$win_dir"
[ "$run_rc" = 0 ] || fail "the older setup exited $run_rc"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$old" ] || fail "the older install's DisplayVersion is $(reg_value "$uninstall_key" DisplayVersion)"
[ "$(file_version "$dir/horalign.exe")" = "$old.0" ] || fail "the older horalign.exe has version $(file_version "$dir/horalign.exe")"
[ "$(reg_value "$uninstall_key" InstallLocation)" = "$win_dir" ] || fail "installed in $(reg_value "$uninstall_key" InstallLocation), not $win_dir"
[ ! -e "$drive_c/Program Files/Horalign" ] || fail "/D= was not followed: Program Files\\Horalign exists"
[ "$(service_state)" = RUNNING ] || fail "the older install's clock service is '$(service_state)'"

wine reg add "$settings_key" /v HostMachine /t REG_DWORD /d 5 /f >/dev/null 2>&1 </dev/null
wine reg add "$settings_key" /v DateFormat /t REG_DWORD /d 3 /f >/dev/null 2>&1 </dev/null
HORALIGN_CLOCK_LOG="$work/clock.log" wine "$dir/horalign.exe" >>"$work/wine.log" 2>&1 </dev/null &
wait_until 30 horalign_window_shown || fail "the older horalign.exe shows no window"

# ---- the current version over it ----
run "$new_setup" /S
[ "$run_rc" = 0 ] || fail "the upgrade exited $run_rc"
no_horalign_window || fail "the running older Horalign was not closed"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$new" ] || fail "after the upgrade DisplayVersion is $(reg_value "$uninstall_key" DisplayVersion)"
for f in horalign.exe horalign-service.exe horalign-query.exe; do
    [ "$(file_version "$dir/$f")" = "$new.0" ] || fail "after the upgrade $f has version $(file_version "$dir/$f")"
done
[ "$(reg_value "$uninstall_key" InstallLocation)" = "$win_dir" ] || fail "the upgrade moved to $(reg_value "$uninstall_key" InstallLocation)"
[ ! -e "$drive_c/Program Files/Horalign" ] || fail "the upgrade installed into Program Files\\Horalign instead of $win_dir"
[ "$(service_state)" = RUNNING ] || fail "after the upgrade the clock service is '$(service_state)'"
[ "$(reg_value "$service_key" ImagePath)" = "\"$win_dir\\horalign-service.exe\"" ] ||
    fail "after the upgrade the service runs $(reg_value "$service_key" ImagePath)"
[ "$(reg_value "$settings_key" HostMachine),$(reg_value "$settings_key" DateFormat)" = "0x5,0x3" ] ||
    fail "the upgrade lost the settings: HostMachine $(reg_value "$settings_key" HostMachine), DateFormat $(reg_value "$settings_key" DateFormat)"
link="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Horalign.lnk"
grep -qF "Local path			: $win_dir\\horalign.exe" <<<"$(lnkinfo "$link")" || fail "the Start-menu shortcut does not start $win_dir\\horalign.exe"

# ---- a Startup shortcut of that name to another program stays ----
startup_win=$(reg_value "$uninstall_key" InstallingUserStartup)
startup=$(unix_path "$startup_win")
wine "$build/make_shortcut.exe" "$startup_win\\Horalign.lnk" 'C:\windows\notepad.exe' "" "" "" 0 'C:\windows' \
    >>"$work/wine.log" 2>&1 </dev/null
[ -f "$startup/Horalign.lnk" ] || fail "could not write the Startup shortcut"
uninstall_silently "$dir"
[ ! -e "$dir" ] || fail "the uninstaller left $(cd "$dir" && find .)"
[ -f "$startup/Horalign.lnk" ] || fail "the uninstaller removed a Startup shortcut that starts another program"
[ -z "$(service_state)" ] || fail "the clock service is still registered: $(service_state)"
[ "$(reg_value "$settings_key" HostMachine)" = 0x5 ] || fail "the silent uninstall did not keep the settings"
[ ! -s "$work/clock.log" ] || fail "the program recorded a clock setting: $(cat "$work/clock.log")"
echo "PASS"
