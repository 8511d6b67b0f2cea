# Members named like the files the browser keeps in its work directory (the
# list file our LHA reads, the file of a member's name set aside) are viewed
# through the real LHA and viewer as any other, and the work directory goes.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
e2e_need_programs "$LZH_BIN/LHA" "$LZH_BIN/kopran"
mkdir "$E2E_TMP/run" || e2e_fail "no run directory"
cd "$E2E_TMP/run" || e2e_fail "no run directory"
"$LZH_TEST_BIN/namedarchive" OWN.LZH ownnames || e2e_fail "cannot write the archive"

e2e_start_watched "$browser" OWN.LZH
e2e_wait_for "qz\$\$\$"
e2e_send Enter
e2e_wait_for "named like the list file"
e2e_send Escape
e2e_wait_gone "named like the list file"
e2e_wait_for "F10 XTRACT"
e2e_lacks "Could not" || e2e_fail "the member named like the list file is not viewed"
e2e_send Down Enter
e2e_wait_for "named like a file set aside"
e2e_send Escape
e2e_wait_gone "named like a file set aside"
e2e_wait_for "F10 XTRACT"
e2e_lacks "Could not" || e2e_fail "the member named like a set-aside file is not viewed"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
e2e_expect_left_clean "after viewing"
echo "ownnames: passed"
