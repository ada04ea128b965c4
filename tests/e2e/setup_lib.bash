# Shared pieces of the setup program's end-to-end tests; sourced by tests/e2e/setup_*.sh,
# not a test of its own.
#
# Each test runs in a fresh Wine prefix of its own, <build>/e2e-setup/<name>/prefix, made
# by the test (and removed when it passes). The setup programs are made by
# installer/make-package from this build's programs, with the builds that record instead of
# setting the clock (horalign-recorded*.exe, horalign-service-recorded.exe) in the places of
# horalign.exe and horalign-service.exe: nothing a test installs can set the machine's clock.
# Screenshots go to <build>/e2e/setup_*.png.

. "$(dirname "${BASH_SOURCE[0]}")/session.bash"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Horalign'
service_key='HKLM\System\CurrentControlSet\Services\HoralignClock'
settings_key='HKCU\Software\Horalix\G_r'

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

setup_e2e_init() {  # build-dir name
    build=$(cd "$1" && pwd)
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    : "${HORALIGN_VERSION:?the project version (ctest sets it)}"
    # shellcheck source=../../scripts/env.sh
    . "$top/scripts/env.sh"
    work="$build/e2e-setup/$2"
    shots="$build/e2e"
    rm -rf "$work"
    mkdir -p "$work" "$shots"
    export WINEPREFIX="$work/prefix"
    own_display=0
    trap setup_e2e_cleanup EXIT
    echo "setup e2e: a fresh Wine prefix in $WINEPREFIX"
    horalign_make_prefix "$WINEPREFIX" >/dev/null
    horalign_wine_session "$build" "$WINEPREFIX"
    drive_c="$WINEPREFIX/drive_c"
    last_shot=
}

setup_e2e_cleanup() {
    local rc=$?
    inspect_cleanup
    # This prefix's wineserver, with whatever the test started in it.
    wineserver -k >/dev/null 2>&1 </dev/null || true
    ((own_display)) && horalign_stop
    if [ "$rc" = 0 ]; then
        rm -rf "$work"
    else
        echo "setup e2e: failed; the prefix stays in $WINEPREFIX; last screenshot: ${last_shot:-none}" >&2
    fi
    exit "$rc"
}

# Makes Horalign-<version>-setup.exe in $work/packages from `program` (the service is the
# recording one) and prints its path; with a third argument "zip" the archive too.
make_setup() {  # version program-exe [zip]
    local only=--setup-only
    [ "${3:-}" = zip ] && only=
    "$top/installer/make-package" --version "$1" --bin "$build" --out "$work/packages" --program "$2" \
        --service "$build/horalign-service-recorded.exe" $only >/dev/null
    echo "$work/packages/Horalign-$1-setup.exe"
}

# Runs a Windows program to its end; its exit status in $run_rc.
run_rc=0
run() {
    set +e
    wine "$@" >>"$work/wine.log" 2>&1 </dev/null
    run_rc=$?
    set -e
}

# The data of one registry value as `reg query` shows it, or nothing.
reg_value() {  # key value
    wine reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' |
        awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
reg_key_exists() { wine reg query "$1" >/dev/null 2>&1 </dev/null; }

unix_path() { wine winepath -u "$1" 2>/dev/null </dev/null | tr -d '\r'; }
windows_path() { wine winepath -w "$1" 2>/dev/null </dev/null | tr -d '\r'; }

# The clock service's state as `sc query` names it (RUNNING, STOPPED, ...), or nothing.
service_state() {
    wine sc query HoralignClock 2>/dev/null </dev/null | tr -d '\r' |
        sed -n 's/^ *STATE *: [0-9]* *\([A-Z_]*\).*/\1/p'
}

# The file version of a Windows program (major.minor.patch.build) from its version resource.
file_version() {  # exe
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))  # VS_FIXEDFILEINFO's signature
if at < 0:
    sys.exit("no version resource")
ms, ls = struct.unpack_from("<II", data, at + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
PY
}

# Waits up to `seconds` for a command to succeed; status 1 when it does not.
wait_until() {  # seconds command...
    local limit=$1 i
    shift
    for ((i = 0; i < limit * 4; i++)); do
        "$@" && return 0
        sleep 0.25
    done
    return 1
}

# Runs the uninstaller silently and waits for it: it copies itself to the temporary folder,
# starts the copy and returns at once; the copy's work is done when the uninstaller and
# the Uninstall key are gone.
uninstall_silently() {  # install-dir (Unix path)
    run "$1/uninstall.exe" /S
    [ "$run_rc" = 0 ] || fail "the uninstaller exited $run_rc"
    wait_until 60 uninstalled "$1" || fail "the silent uninstall did not end within 60 s"
}
uninstalled() { [ ! -e "$1/uninstall.exe" ] && ! reg_key_exists "$uninstall_key"; }

# How many Horalign main windows the desktop has (Wine's default desktop).
horalign_windows() { inspect --all 2>/dev/null | grep -cE '^WINDOW .* parent=0x0 class="TForm" text="Horalign" ' || true; }
no_horalign_window() { [ "$(horalign_windows)" = 0 ]; }
horalign_window_shown() { inspect 2>/dev/null | grep -qE '^WINDOW .* parent=0x0 class="TForm" text="Horalign" .*visible=1'; }

shot() {  # name: a screenshot of the display into $last_shot
    last_shot="$shots/$1.png"
    import -window root "$last_shot"
}

# What the machine has that a setup program could leave behind: the program folders with
# the all-users Start menu, and the machine's Software and Services keys.
machine_snapshot() {  # out-file
    {
        (cd "$drive_c" && find "Program Files" "Program Files (x86)" ProgramData | LC_ALL=C sort)
        local key raw
        for key in 'HKLM\Software' 'HKLM\System\CurrentControlSet\Services'; do
            raw=$(mktemp)
            wine reg export "$key" "$raw" /y >/dev/null 2>&1 </dev/null
            iconv -f UTF-16LE -t UTF-8 "$raw" | tr -d '\r'
            rm -f "$raw"
        done
    } >"$1"
}
