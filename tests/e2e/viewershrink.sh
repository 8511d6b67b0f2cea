# A file made shorter while the viewer shows it (a log truncated in place)
# reads as NUL bytes from its new end: paging to the end, the hex view and a
# search over it go on, and the viewer leaves as usual. The real program
# matters here: its signal handling is set up around the file it maps.
. "$(dirname "$0")/lib.sh"
e2e_init

viewer="$LZH_BIN/kopran"
[ -x "$viewer" ] || e2e_fail "no $viewer"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
seq 1 200000 | sed 's/^/line /' >log.txt

e2e_start "$viewer" log.txt
e2e_wait_for "line 1 "
e2e_send NPage
e2e_wait_for "line 24 "
: >log.txt
e2e_send End
e2e_wait_for "100%"
e2e_expect_line '^log.txt .* Line [0-9]+ of [0-9]+  100%$'
e2e_send F4
e2e_wait_for "Offset"
e2e_send Home F4
e2e_send /
e2e_wait_for "Find (any case):"
e2e_type "no such text"
e2e_send Enter
e2e_wait_for "Not found: no such text"
e2e_send Space
e2e_wait_gone "Not found"
e2e_send q
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "kopran ended with status $status"
echo "viewershrink: passed"
