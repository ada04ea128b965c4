# The window inspector for the end-to-end tests that run horalign.exe on Wine's default
# desktop; sourced by them, not a test of its own. Needs $build; call inspect_cleanup at exit.
#
# The records go through a file: should the inspector be the first program to need the
# desktop, the desktop process Wine starts for it inherits its output, and a pipe held by
# that process would never end.
inspect_records=$(mktemp)

inspect() {  # inspector arguments; prints the records without carriage returns
  timeout 60 wine "$build/inspector.exe" "$@" </dev/null >"$inspect_records" 2>/dev/null
  local rc=$?
  tr -d '\r' <"$inspect_records"
  return $rc
}

inspect_cleanup() { rm -f "$inspect_records"; }
