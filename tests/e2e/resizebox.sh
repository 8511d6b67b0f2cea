# A resize with a box open lays the list under it out for the new size at
# once, the box back over it; too small, only the notice, and the box comes
# back, with what was typed in it, when the terminal fits again.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs
cd "$E2E_TMP" || e2e_fail "no scratch directory"

e2e_start "$browser" "$sample"
e2e_wait_for "README.TXT"
e2e_send F10
e2e_wait_for "Marked files"
e2e_send a
e2e_wait_for "Enter directory to extract files to."
e2e_type "/tmp/typed-before"

# The last row and the scroll bar's arrow above it, at once, under the box.
e2e_tmux resize-window -t e2e -x 80 -y 20
e2e_poll 50 e2e_row_is 20 "$sample" || e2e_fail "the path is not on row 20 under the box"
e2e_row_has 19 "▼" || e2e_fail "no down arrow on row 19 under the box"
e2e_shows "│  /tmp/typed-before" || e2e_fail "the box and its text did not come back"

e2e_tmux resize-window -t e2e -x 80 -y 10
e2e_wait_for "Terminal too small: needs at least 80 x 18; it is 80 x 10."
e2e_send x
e2e_tmux resize-window -t e2e -x 80 -y 30
e2e_poll 50 e2e_row_is 30 "$sample" || e2e_fail "the path is not on row 30"
e2e_wait_for "│  /tmp/typed-before "
e2e_lacks "Terminal too small" || e2e_fail "the notice stayed"
e2e_send Escape
e2e_wait_gone "Enter directory to extract files to."
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "resizebox: passed"
