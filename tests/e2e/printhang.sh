# F8 with a spooler that takes the job and never ends: Esc is the way out.
# The job is cancelled (the spooler ended), the box says so, and the list is
# there again to go on with.
. "$(dirname "$0")/lib.sh"
e2e_init
# A spooler left by a failed run is this test's: it goes with the scratch
# directory.
trap '[ -s "$E2E_TMP/spooler" ] && kill "$(cat "$E2E_TMP/spooler")" 2>/dev/null; e2e_cleanup' EXIT
e2e_need_programs
cd "$E2E_TMP" || e2e_fail "no scratch directory"
mkdir bin
cat >bin/lp <<SH
#!/bin/sh
echo \$\$ >"$E2E_TMP/spooler"
exec sleep 600
SH
chmod +x bin/lp
export PATH="$E2E_TMP/bin:$PATH" PRINTER=test HOME="$E2E_TMP" TMPDIR="$E2E_TMP"

e2e_start "$browser" "$sample"
e2e_wait_for "README.TXT"
e2e_send F8
e2e_poll 100 test -s spooler || e2e_fail "the spooler was never started"
spooler=$(cat spooler)
e2e_wait_for "File List is being sent to printer."
e2e_send Escape
e2e_wait_for "The job was cancelled."
e2e_wait_process_gone "$spooler"
e2e_send Space
e2e_wait_gone "The job was cancelled."
e2e_shows "README.TXT" || e2e_fail "the list is not back"
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "printhang: passed"
