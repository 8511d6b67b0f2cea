# The screen is laid out for the terminal's own size, whatever LINES and
# COLUMNS left in the environment say (exported by a profile or by resize,
# and stale after the window changed): a smaller pair must not call an
# 80 x 25 terminal too small, a larger one must not push the key line
# aside or the last rows off the screen. Both programs, both ways.
. "$(dirname "$0")/lib.sh"
e2e_init

viewer="$LZH_BIN/kopran"
e2e_need_programs "$viewer"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
seq 1 100 | sed 's/^/line /' >text.txt
cp "$sample" SAMPLE.LZH || e2e_fail "cannot copy the sample"

while read -r lines columns; do
    e2e_stop
    e2e_start env LINES="$lines" COLUMNS="$columns" "$browser" SAMPLE.LZH
    e2e_wait_for "README.TXT"
    e2e_expect_line '^Esc EXIT │'
    e2e_expect_line '^  MAIN.C .* ▼$'
    [ "$(e2e_capture | sed -n 25p)" = SAMPLE.LZH ] || e2e_fail "LINES=$lines COLUMNS=$columns: the path line is not the last row"
    e2e_send Escape
    e2e_wait_exit >/dev/null

    e2e_stop
    e2e_start env LINES="$lines" COLUMNS="$columns" "$viewer" text.txt
    e2e_wait_for "line 1 "
    e2e_expect_line '^Esc EXIT │'
    e2e_expect_line '^line 23 +▼$'
    e2e_capture | sed -n 25p | grep -q '^text.txt .*Line 1 of 100' ||
        e2e_fail "LINES=$lines COLUMNS=$columns: the viewer's status line is not the last row"
    e2e_send q
    e2e_wait_exit >/dev/null
done <<'SIZES'
10 40
30 100
SIZES
echo "sizefromterminal: passed"
