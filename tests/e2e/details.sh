# F3 and `*` in a real terminal on a Japanese archive: the member's details
# with its stored bytes, any key closing them, and a pattern marking what it
# matches.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"
mkdir "$E2E_TMP/run" || e2e_fail "no run directory"
cd "$E2E_TMP/run" || e2e_fail "no run directory"
"$LZH_TEST_BIN/namedarchive" JAPAN.LZH || e2e_fail "cannot write the archive"

e2e_start "$browser" JAPAN.LZH
e2e_wait_for "日本語.TXT"
before=$(e2e_capture)

e2e_send F3
e2e_wait_for "Header level"
for text in "Path          日本語.TXT" "Names         Shift-JIS" "Stored bytes  93 FA 96 7B 8C EA 2E 54 58 54" \
    "Method        -lh0-" "OS            M, MS-DOS"; do
    e2e_shows "$text" || e2e_fail "the details do not show: $text"
done
e2e_send x
e2e_wait_gone "Header level"
[ "$(e2e_capture)" = "$before" ] || e2e_fail "the list is not as it was after the details"

e2e_send '*'
e2e_wait_for "Mark files matching:"
e2e_type "*.doc"
e2e_send Enter
e2e_wait_for "Marked 1 member matching *.doc."
e2e_send Enter
e2e_wait_gone "Marked 1 member"
e2e_capture | grep -q "^ ►ソフト.DOC" || e2e_fail "ソフト.DOC is not marked"
[ "$(e2e_capture | grep -c "^ ►")" = 1 ] || e2e_fail "more than the one member is marked"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "ok"
