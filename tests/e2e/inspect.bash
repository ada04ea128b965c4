# The window inspector for the end-to-end tests; sourced by them, not a test of its own.
# Needs $build. With $desktop set it looks into that Wine virtual desktop, otherwise into
# Wine's default desktop. Call inspect_cleanup at exit.

inspect_records=

inspect() {  # inspector arguments; prints the records without carriage returns
  if [ -n "${desktop:-}" ]; then
    # Run inside the virtual desktop (windows of another desktop are not enumerated). The
    # desktop does not pass on the inspector's exit status, so callers look for the records
    # instead. The records come through a pipe, which ends when the inspector has written
    # them all (the explorer that starts it returns earlier). Should that explorer be the
    # one that owns the desktop, it would hold the pipe as long as the desktop lives: the
    # time-outs end the wait then.
    timeout 60 wine explorer "/desktop=$desktop,1024x768" "$build/inspector.exe" "$@" 2>/dev/null </dev/null |
      timeout 60 tr -d '\r' || true
    return 0
  fi
  # On the default desktop the records go through a file: should the inspector be the first
  # program to need the desktop, the desktop process Wine starts for it inherits its output,
  # and a pipe held by that process would never end.
  [ -n "$inspect_records" ] || inspect_records=$(mktemp)
  timeout 60 wine "$build/inspector.exe" "$@" </dev/null >"$inspect_records" 2>/dev/null
  local rc=$?
  tr -d '\r' <"$inspect_records"
  return $rc
}

inspect_cleanup() { [ -z "$inspect_records" ] || rm -f "$inspect_records"; }
