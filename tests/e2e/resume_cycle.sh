#!/usr/bin/env bash
# End to end: the automatic cycle after a resume from sleep, and without boxes.
# horalign-recorded.exe (whose clock setter only writes a log) runs in a private namespace
# (sync_lib.bash) with automatic update on and an interval of an hour, so that only the
# resume can bring a cycle within the test. window_probe.exe posts the platform's report of
# a resume (WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC) to the main window.
#  1. The configured server's name resolves nowhere: some ten seconds after the resume the
#     cycle's query shows "No Web Connection", and no box follows (the cycle does not go on
#     to Synchronize, whose failure used to leave a "Socket Error" box each time).
#  2. The name resolves to loopback and chrony serves there: after the next resume the cycle
#     sets the clock (in the log) and the status bar reads "Time Adjustment complete".
# Screenshots: <build>/e2e/resume_*.png. Usage: resume_cycle.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tray_lib.bash"
tray_e2e_init "${1:?usage: resume_cycle.sh <build dir>}"
values="HostMachine AutoUpdate StartMinimized Hours Mins"
ns_hosts='127.0.0.1 localhost'  # the server's name is added in part 2
. "$here/sync_lib.bash"

ns_session
set_setting AutoUpdate 1
set_setting Hours 1
set_setting Mins 0
recorded_start resume
echo "started with automatic update every hour"

resumes=0
post_resume() {  # WM_POWERBROADCAST (0x218) with PBT_APMRESUMEAUTOMATIC (0x12)
    resumes=$((resumes + 1))
    tray_launch "$work/post$resumes.out" "$build/window_probe.exe" TForm Horalign post 0x218 0x12 0
    wait_for_line "$work/post$resumes.out" "^posted$"
    resumed_at=$(date +%s%N)
}
since_resume_ms() { echo $((($(date +%s%N) - resumed_at) / 1000000)); }
no_box() { ! grep -q 'class="#32770"' <<<"$(inspect --all)"; }

# ---- 1. no connection: the cycle's query fails, and no box ----
post_resume
wait_until 30 "no cycle after the resume (status: $(panel0))" panel0_is "No Web Connection"
after=$(since_resume_ms)
echo "the cycle ran $after ms after the resume"
((after >= 8000)) || fail "the cycle ran $after ms after the resume, before the network could come back"
for _ in 1 2 3 4 5 6; do
    sleep 0.5
    no_box || { shot resume_box; fail "a box appeared after the cycle: $(inspect --all | grep '#32770')"; }
done
shot resume_no_connection
[ ! -s "$clock_log" ] || fail "the clock was set without a connection: $(cat "$clock_log")"
echo "no connection: \"No Web Connection\" and no box ($last_shot)"

# ---- 2. the server reachable: the cycle sets the clock ----
printf '127.0.0.1 time-a-g.nist.gov\n' >>"$work/hosts"  # the bound file itself, seen at once
chrony_start
post_resume
wait_until 30 "the cycle did not set the clock (status: $(panel0))" panel0_is "Time Adjustment complete"
grep -q '^set ' "$clock_log" || fail "no clock setting in the log: $(cat "$clock_log")"
no_box || fail "a box appeared"
shot resume_synchronized
echo "reachable: the cycle set the clock ($(grep -c '^set ' "$clock_log") setting calls) ($last_shot)"

focus_main
quit_within_a_second resume_close quit_alt_f4
echo "PASS"
