# The archive operations in a real terminal with the companion archiver and
# viewer, on a copy of the sample archive: extract the marked members into a
# new directory, delete a member and see the list read again, view a text
# member and come back.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs "$LZH_BIN/LHA" "$LZH_BIN/kopran"

# Delete rewrites the archive: work on a copy.
mkdir "$E2E_TMP/run" || e2e_fail "no run directory"
cp "$sample" "$E2E_TMP/run/SAMPLE.LZH" || e2e_fail "cannot copy the sample"
cd "$E2E_TMP/run" || e2e_fail "no run directory"
members=$("$browser" --list SAMPLE.LZH | wc -l)

e2e_start "$browser" SAMPLE.LZH
e2e_wait_for "INSTALL.BAT"
e2e_wait_for "SAMPLE.LZH"

# Mark README.TXT and MANUAL.TXT (Space marks and moves down), then extract
# the marked members into a directory that does not exist yet, typed
# relative to the directory the browser was started in.
e2e_send Space Space
e2e_extract m out
e2e_wait_for "INSTALL.BAT"
[ "$(wc -c <out/README.TXT)" -eq 1039 ] || e2e_fail "README.TXT was not extracted whole into out/"
[ "$(wc -c <out/MANUAL.TXT)" -eq 1661 ] || e2e_fail "MANUAL.TXT was not extracted whole into out/"
[ "$(ls out | wc -l)" -eq 2 ] || e2e_fail "out/ holds more than the marked members: $(ls out)"

# Unmark everything, then delete the highlighted INSTALL.BAT: the list is
# read again with the first member highlighted.
e2e_send C-Left Home Down Down
e2e_send F2
e2e_wait_for "Deleting INSTALL.BAT From SAMPLE.LZH"
e2e_send Enter
e2e_wait_for "Press any key to continue."
e2e_send Space
e2e_wait_gone "Press any key to continue."
e2e_wait_gone "INSTALL.BAT"
e2e_expect_line "AUTOEXEC\.BAT"
left=$("$browser" --list SAMPLE.LZH | wc -l)
[ "$left" -eq $((members - 1)) ] || e2e_fail "the archive holds $left members, not $((members - 1))"

# View README.TXT, the highlighted first member, and come back to the list.
e2e_send Enter
e2e_wait_for "SAMPLE.LZH - a sample archive for lzhbrowse"
e2e_send Escape
e2e_wait_gone "SAMPLE.LZH - a sample archive for lzhbrowse"
e2e_wait_for "AUTOEXEC.BAT"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"

# Deleting every member: LHA removes the empty archive, the browser says so
# and ends as after Esc.
e2e_stop
e2e_start "$browser" SAMPLE.LZH
e2e_wait_for "AUTOEXEC.BAT"
e2e_send C-Right F2
e2e_wait_for "Deleting Marked Files from SAMPLE.LZH."
e2e_send Enter
e2e_wait_for "Press any key to continue."
e2e_send Space
e2e_wait_for "The archive is empty now and was removed."
e2e_send Space
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status after the last member went"
[ ! -e SAMPLE.LZH ] || e2e_fail "the empty archive is still there"
echo "ok"
