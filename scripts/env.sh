# Sourced by the scripts: the Wine prefix of the build folder, a display (a private Xvfb
# when there is none), and one persistent wineserver for the whole run.
top=${top:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="$top/build/wineprefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

horalign_start_xvfb() {
  # Picks a free display number and starts Xvfb on it; sets DISPLAY and XVFB_PID.
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
  done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not start on $DISPLAY" >&2; return 1
}

horalign_stop() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}

horalign_wine_session() {
  # For a test script: the prefix of the build folder $1 (or the prefix $2), a display (a
  # private Xvfb when there is none, and then own_display=1 so that the script stops it at
  # its end) and the prefix's persistent wineserver with its services, started detached from
  # our output.
  export WINEPREFIX="${2:-$1/wineprefix}"
  own_display=0
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    horalign_start_xvfb
    own_display=1
  fi
  horalign_reset_x_focus
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

horalign_make_prefix() {
  # A new Wine prefix in the folder $1 (Mono, Gecko and the menu builder off, see
  # WINEDLLOVERRIDES above), with the fonts of horalign_prefix_fonts.
  mkdir -p "$1"
  WINEPREFIX="$1" wineboot -i >/dev/null 2>&1 </dev/null || true
  WINEPREFIX="$1" wineserver -w
  horalign_prefix_fonts "$1"
}

horalign_prefix_fonts() {
  # The windows are laid out in "MS Sans Serif" 8 pt. Wine's own replacement of that font
  # (Debian's fonts-wine) goes into the font folder of the prefix $1, with Tahoma and
  # Marlett, which draws the caption buttons; without them Wine would draw text in a wider
  # desktop font and the caption buttons as letters. Prints the fonts it adds.
  local fonts="$1/drive_c/windows/Fonts" f
  for f in sserife.fon ms_sans_serif.ttf tahoma.ttf tahomabd.ttf marlett.ttf; do
    if [ ! -f "$fonts/$f" ] && [ -f "/usr/share/wine/fonts/$f" ]; then
      echo "$f"
      mkdir -p "$fonts"
      cp "/usr/share/wine/fonts/$f" "$fonts/"
    fi
  done
}

horalign_reset_x_focus() {
  # Gives the keyboard back to the window under the pointer. When the window Wine focused
  # goes, X passes the focus to its parent and then, when that goes too (the virtual desktop
  # of an earlier test), to no window at all: every key would be lost until Wine focuses a
  # window of its own again.
  python3 - <<'PY' || true
import ctypes, ctypes.util
x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
if display:
    POINTER_ROOT, REVERT_TO_POINTER_ROOT, CURRENT_TIME = 1, 1, 0
    x11.XSetInputFocus(ctypes.c_void_p(display), ctypes.c_ulong(POINTER_ROOT), REVERT_TO_POINTER_ROOT,
                       ctypes.c_ulong(CURRENT_TIME))
    x11.XCloseDisplay(ctypes.c_void_p(display))
PY
}

# ---- Wine processes seen from Linux (the idle benchmark and the soak run measure them) ----

wine_linux_pid() {  # NAME=VALUE program.exe: the Linux process of a Windows program that was
    # started with that environment entry; prints its pid
    local p arg0
    for p in /proc/[0-9]*; do
        p=${p#/proc/}
        tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qx "$1" || continue
        arg0=$(tr '\0' '\n' 2>/dev/null <"/proc/$p/cmdline" | head -1) || continue
        arg0=${arg0##*[\\/]}
        [ "${arg0,,}" = "${2,,}" ] && { echo "$p"; return 0; }
    done
    return 1
}

wineserver_linux_pid() {  # the wineserver of $WINEPREFIX; prints its pid
    local p
    for p in $(pgrep '^wineserver'); do
        tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$p"; return 0; }
    done
    return 1
}

private_kb() {  # pid: its resident private memory in KB (Private_Clean + Private_Dirty)
    awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' "/proc/$1/smaps_rollup"
}
