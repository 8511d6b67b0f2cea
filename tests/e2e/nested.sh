# An archive inside an archive in a real terminal: Enter opens it, the path
# line says where, View and Extract act on it, Delete says it is only read,
# Esc goes back to the outer list and then leaves, the work directory with
# the inner archive's copy gone and the terminal as it was.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs "$LZH_BIN/LHA" "$LZH_BIN/kopran"
mkdir "$E2E_TMP/run" || e2e_fail "no run directory"
cd "$E2E_TMP/run" || e2e_fail "no run directory"
"$LZH_TEST_BIN/namedarchive" NESTED.LZH nested || e2e_fail "cannot write the archive"
before=$(cat NESTED.LZH | od -An -tx1)

e2e_start_watched "$browser" NESTED.LZH
e2e_wait_for "INNER.LZH"
outer=$(e2e_capture_attrs)

e2e_send Down Enter
e2e_wait_for "NESTED.LZH > INNER.LZH"
e2e_wait_for "日本語.TXT"
e2e_shows "ソフト.DOC" || e2e_fail "the inner archive's members are not listed"
e2e_lacks "OUTSIDE.TXT" || e2e_fail "the outer archive's members are still listed"
# The copies' folder has a name no member can be extracted to.
copies='qz\·nst'
[ "$(ls "$E2E_WATCH"/tmp/lzhbrowse.*/"$copies"/)" = 2 ] ||
    e2e_fail "the inner archive's copy is not in the work directory: $(ls -R "$E2E_WATCH/tmp")"

# View: a member of the inner archive in the viewer.
e2e_send Down Down
e2e_send Enter
e2e_wait_for "README.TXT  CP437"
e2e_shows "plain" || e2e_fail "the viewer does not show the inner archive's member"
e2e_send Escape
e2e_wait_for "NESTED.LZH > INNER.LZH"

# Delete is refused, nothing changes.
e2e_send F2
e2e_wait_for "This archive is inside another one and is only read:"
e2e_shows "nothing can be deleted from it." || e2e_fail "the refusal does not say what"
e2e_send Space
e2e_wait_gone "only read"

# Extract the highlighted member of the inner archive.
e2e_extract h "$E2E_TMP/run/out"
e2e_wait_for "NESTED.LZH > INNER.LZH"
[ "$(cat out/README.TXT)" = "$(printf 'plain\r')" ] || e2e_fail "README.TXT was not extracted from the inner archive"
[ "$(ls out)" = README.TXT ] || e2e_fail "out/ holds more than the highlighted member: $(ls out)"

e2e_send Escape
e2e_wait_gone "NESTED.LZH > INNER.LZH"
e2e_wait_for "OUTSIDE.TXT"
# Back on INNER.LZH: one row up is the screen as it was first drawn.
[ "$(e2e_capture_attrs)" = "$outer" ] && e2e_fail "the highlight is not on INNER.LZH"
e2e_send Up
same_as_outer() { [ "$(e2e_capture_attrs)" = "$outer" ]; }
e2e_poll 30 same_as_outer || e2e_fail "the outer list is not as it was"
[ "$(cat NESTED.LZH | od -An -tx1)" = "$before" ] || e2e_fail "the archive changed"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
e2e_expect_left_clean "leaving"
echo "ok"
