# Text pasted into the terminal (tmux's paste-buffer -p brackets it where
# the program asked for that) is typed as its characters alone: a line end,
# a tab or an escape sequence in it presses no key, so a paste into a field
# does not confirm or cancel its dialog, and a paste at a confirmation
# deletes nothing.
. "$(dirname "$0")/lib.sh"
e2e_init

viewer="$LZH_BIN/kopran"
e2e_need_programs "$viewer"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
cp "$sample" SAMPLE.LZH || e2e_fail "cannot copy the sample"
printf 'some text\n' >text.txt

pasted=$(printf 'AB\rCD\033[BE\tF\r')

paste_text() {
    e2e_tmux set-buffer -- "$1" || e2e_fail "tmux cannot hold the text"
    e2e_tmux paste-buffer -p -t e2e || e2e_fail "tmux cannot paste"
}

# Each case: what it is, the keys that open the field, the text the field's
# box shows, and the keys that close it again without acting.
e2e_start "$browser" SAMPLE.LZH
e2e_wait_for "README.TXT"
set -f  # the keys are words, never patterns
while IFS='|' read -r what keys title close; do
    # shellcheck disable=SC2086
    e2e_send $keys
    e2e_wait_for "$title"
    paste_text "$pasted"
    e2e_wait_for "ABCDEF"
    sleep 0.3
    e2e_shows "$title" || e2e_fail "$what: the paste closed the box"
    # shellcheck disable=SC2086
    e2e_send $close
    e2e_wait_gone "$title"
done <<'CASES'
the extract dialog|F10 Down Enter|Enter directory to extract files to.|Escape
the arguments box|F10 Down Enter Tab|Enter Command Line Arguments|Escape Escape
the files to add|IC|Add files:|Escape
the filter|/|Show only:|Escape
the marking pattern|*|Mark files matching:|Escape
CASES
set +f

e2e_send F2
e2e_wait_for "Deleting README.TXT"
paste_text "$(printf 'y\r\r')"
sleep 0.5
e2e_shows "Deleting README.TXT" || e2e_fail "a paste answered the confirmation"
e2e_send Escape
e2e_wait_gone "Deleting README.TXT"
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
cmp -s SAMPLE.LZH "$sample" || e2e_fail "the archive changed"
[ ! -e ABCDEF ] || e2e_fail "something was extracted"

e2e_stop
e2e_start "$viewer" text.txt
e2e_wait_for "some text"
e2e_send /
e2e_wait_for "Find (any case):"
paste_text "$pasted"
e2e_wait_for "ABCDEF"
sleep 0.3
e2e_shows "Find (any case):" || e2e_fail "the viewer: the paste closed the box"
e2e_send Escape
e2e_wait_gone "Find (any case):"
e2e_send q
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "kopran ended with status $status"
echo "paste: passed"
