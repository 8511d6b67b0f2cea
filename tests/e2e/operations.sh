# The archive operations in a real terminal with the companion archiver and
# viewer: extract the marked members into a new directory, delete a member
# and see the list read again, view a text member and come back.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"
[ -x "$LZH_BIN/LHA" ] || e2e_skip "the companion archiver is not built"
[ -x "$LZH_BIN/kopran" ] || e2e_skip "the companion viewer is not built"
command -v lha >/dev/null 2>&1 || e2e_skip "no lha to make the sample archive"

# The sample: four text members, made by the system's lha.
mkdir "$E2E_TMP/src" "$E2E_TMP/run" || e2e_fail "no scratch directories"
printf 'first member\n' >"$E2E_TMP/src/A.TXT"
printf 'second member\n' >"$E2E_TMP/src/B.TXT"
printf 'third member\n' >"$E2E_TMP/src/C.TXT"
printf 'Hello from the readme.\nA second line.\n' >"$E2E_TMP/src/README.TXT"
(cd "$E2E_TMP/src" && lha aq "$E2E_TMP/run/SAMPLE.LZH" A.TXT B.TXT C.TXT README.TXT) >/dev/null 2>&1 ||
    e2e_fail "lha could not make the sample archive"

cd "$E2E_TMP/run" || e2e_fail "no run directory"
e2e_start "$browser" SAMPLE.LZH
e2e_wait_for "README.TXT"
e2e_wait_for "SAMPLE.LZH"

# Mark A.TXT and C.TXT (Space marks and moves down), then extract the marked
# members into a directory that does not exist yet, typed relative.
e2e_send Space Down Space
e2e_send F10
e2e_wait_for "Marked files"
e2e_send m
e2e_wait_for "Enter directory to extract files to."
e2e_type "out"
e2e_send Enter
e2e_wait_for "Press any key to continue."
e2e_send Space
e2e_wait_gone "Press any key to continue."
e2e_wait_for "README.TXT"
[ -f out/A.TXT ] || e2e_fail "A.TXT was not extracted into out/"
[ -f out/C.TXT ] || e2e_fail "C.TXT was not extracted into out/"
[ ! -e out/B.TXT ] || e2e_fail "B.TXT was extracted though not marked"
[ "$(cat out/C.TXT)" = "third member" ] || e2e_fail "C.TXT holds the wrong bytes"

# Delete the highlighted member after unmarking everything: the list is read
# again with the first member highlighted.
e2e_send C-Left
e2e_send Home Down
e2e_send F2
e2e_wait_for "Deleting B.TXT From SAMPLE.LZH"
e2e_send Enter
e2e_wait_for "Press any key to continue."
e2e_send Space
e2e_wait_gone "Press any key to continue."
e2e_wait_gone "B.TXT"
e2e_wait_for "README.TXT"
e2e_expect_line "A\.TXT"
"$browser" --list SAMPLE.LZH | grep -q "B\.TXT" && e2e_fail "B.TXT is still in the archive"

# View README.TXT (now the third member) and come back to the list.
e2e_send Down Down Enter
e2e_wait_for "Hello from the readme."
e2e_send Escape
e2e_wait_gone "Hello from the readme."
e2e_wait_for "SAMPLE.LZH"
e2e_expect_line "README\.TXT"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "ok"
