# The viewer in a real terminal: open a text file, page, search, quit.
. "$(dirname "$0")/lib.sh"
e2e_init

program="$LZH_BIN/kopran"
[ -x "$program" ] || e2e_fail "no $program"
seq 1 500 | sed 's/^/line /; 300s/.*/the Needle is here/' >"$E2E_TMP/text.txt"

cd "$E2E_TMP" || e2e_fail "no scratch directory"
e2e_start "$program" text.txt
e2e_wait_for "Esc EXIT │F7 / SEARCH│F3 NEXT │F4 HEX"
e2e_expect_line '^line 1 +▲$'
e2e_expect_line '^text.txt +CP437 +Line 1 of 500 +[0-9]+% ?$'

e2e_send NPage
e2e_wait_for "Line 24 of 500"
e2e_expect_line '^line 24 +▲$'
e2e_send NPage
e2e_wait_for "Line 47 of 500"

e2e_send /
e2e_wait_for "Find (any case):"
e2e_type needle
e2e_send Enter
e2e_wait_for "Line 300 of 500"
e2e_expect_line '^the Needle is here +▲$'

e2e_send n
e2e_wait_for "Not found: needle"
e2e_send Space
e2e_wait_gone "Not found: needle"
e2e_expect_line '^line 305 +░$'

e2e_send End
e2e_wait_for "Line 478 of 500  100%"
e2e_expect_line '^line 500 +▼$'

e2e_send q
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "kopran ended with status $status"
echo "ok"
