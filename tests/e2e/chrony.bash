# Sourced by the chrony end-to-end test and the SNTP benchmark: starts chrony serving this
# machine's own clock on 127.0.0.1:123 with a configuration of our own, never touching the
# system clock (-x), in the foreground of a background job, and stops it again.
# Not a test of its own: ctest runs the *.sh files of this folder, and this one is .bash.

CHRONY_STRATUM=8

chrony_start() {
  CHRONY_DIR=$1
  top=${top:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
  . "$top/scripts/env.sh"
  command -v chronyd >/dev/null || { echo "chronyd is not installed (scripts/setup installs it)"; return 1; }
  command -v ntpdig >/dev/null || { echo "ntpdig is not installed (scripts/setup installs it)"; return 1; }
  if grep -Eq '(^|[:.])123$' <<<"$(ss -Hlun 2>/dev/null | awk '{print $4}')"; then
    echo "port 123 is busy: another NTP server runs on this machine:"
    ss -Hlunp 2>/dev/null | grep -E ':123\b' || true
    return 1
  fi
  rm -rf "$CHRONY_DIR"
  mkdir -p "$CHRONY_DIR"
  chmod 0777 "$CHRONY_DIR"  # chronyd drops to its own user and writes its pid file here
  cat >"$CHRONY_DIR/chrony.conf" <<EOF
# Serve this machine's own clock to loopback only; never adjust the system clock.
local stratum $CHRONY_STRATUM
allow 127.0.0.1
bindaddress 127.0.0.1
port 123
cmdport 0
pidfile $CHRONY_DIR/chronyd.pid
EOF
  chronyd -x -d -f "$CHRONY_DIR/chrony.conf" >"$CHRONY_DIR/chronyd.log" 2>&1 &
  CHRONY_PID=$!
  # Ready when it answers.
  for _ in $(seq 50); do
    if ntpdig -t 1 127.0.0.1 >/dev/null 2>&1; then
      echo "chronyd $CHRONY_PID serves 127.0.0.1:123 (log: $CHRONY_DIR/chronyd.log)"
      return 0
    fi
    kill -0 "$CHRONY_PID" 2>/dev/null || break
    sleep 0.2
  done
  echo "chronyd did not start:"; cat "$CHRONY_DIR/chronyd.log"
  return 1
}

chrony_stop() {
  if [ -n "${CHRONY_PID:-}" ] && kill -0 "$CHRONY_PID" 2>/dev/null; then
    kill "$CHRONY_PID"
    wait "$CHRONY_PID" 2>/dev/null || true
  fi
  CHRONY_PID=
}
