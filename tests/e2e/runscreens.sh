# Each archiver run has a screen of its own: two extractions in a row, and
# the pause after the second shows only the second one's lines.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs "$LZH_BIN/LHA"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
first=$("$browser" --list "$sample" | sed -n 1p | awk '{print $1}')
second=$("$browser" --list "$sample" | sed -n 2p | awk '{print $1}')
[ -n "$first" ] && [ -n "$second" ] || e2e_fail "the sample lists fewer than two members"

e2e_start "$browser" "$sample"
e2e_wait_for "$first"

# extract_highlighted DIR: F10, the highlighted member, into DIR, up to the
# pause after the run.
extract_highlighted() {
    e2e_send F10
    e2e_wait_for "Marked files"
    e2e_send h
    e2e_wait_for "Enter directory to extract files to."
    e2e_type "$1"
    e2e_send Enter
    e2e_wait_for "Press any key to continue."
}

extract_highlighted "$E2E_TMP/one"
e2e_shows "$first" || e2e_fail "the first run's screen does not name $first"
[ -f "one/$first" ] || e2e_fail "$first was not extracted"
e2e_send Space
e2e_wait_gone "Press any key to continue."
e2e_send Down
extract_highlighted "$E2E_TMP/two"
[ -f "two/$second" ] || e2e_fail "$second was not extracted"
e2e_shows "$second" || e2e_fail "the second run's screen does not name $second"
e2e_lacks "$first" || e2e_fail "the second run's screen still shows the first run's lines"
[ "$(e2e_capture | grep -c 'Press any key to continue.')" -eq 1 ] ||
    e2e_fail "more than one pause prompt on the screen"
e2e_send Space
e2e_wait_gone "Press any key to continue."
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "runscreens: passed"
