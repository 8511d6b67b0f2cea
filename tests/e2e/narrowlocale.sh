# Under a locale that is not UTF-8 (LANG=C) the frames, the arrows and the
# scroll bar reach the terminal in its line-drawing set, never as '?'.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
cp "$LZH_SOURCE/samples/SAMPLE.LZH" . || e2e_fail "no sample archive"
smacs=$(tput -T "$E2E_TERM" smacs) || e2e_skip "$E2E_TERM has no line-drawing set"

# What the terminal shows of the recorded bytes: the text between the control
# sequences, the line-drawing set's switches (SO and SI, or ESC ( 0 and
# ESC ( B) as { and }.
shown() {
    esc=$(printf '\033')
    LC_ALL=C sed -e "s/${esc}(0/{/g; s/${esc}(B/}/g" -e "s/${esc}\[[0-9;?]*[ -\/]*[@-~]//g" \
        -e "s/${esc}[()][0-9A-Za-z]//g; s/${esc}[=>78]//g" "$E2E_TMP/output" | tr '\016\017' '{}'
}

shows_drawn() {
    shown | grep -a -F -q -- "$1"
}

e2e_start env -u LC_ALL -u LC_CTYPE LANG=C "$browser" SAMPLE.LZH
e2e_wait_for "F10"
e2e_record_output
# F1's box: its frame, its arrows, and the list's scroll bar drawn again
# when it closes.
e2e_send F1
e2e_wait_for " Keys "
e2e_poll 100 shows_drawn "{lqqqq" || e2e_fail "the box's top frame was not drawn in the line-drawing set"
e2e_poll 100 shows_drawn "{mqqqq" || e2e_fail "the box's bottom frame was not drawn in the line-drawing set"
e2e_send Escape
e2e_wait_gone " Keys "
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
# Not one '?' in what was shown, not one byte outside ASCII sent.
if shown | grep -a -q '?'; then
    e2e_fail "a glyph went out as '?': $(shown | grep -a -o '.\{0,20\}?.\{0,20\}' | head -3)"
fi
if LC_ALL=C grep -a -q '[^ -~[:cntrl:]]' "$E2E_TMP/output"; then
    e2e_fail "bytes outside ASCII went to a terminal of the C locale"
fi
echo "narrowlocale: passed"
