# On a terminal smaller than the dialogs need, the browser shows only a
# notice and takes no command but Esc: F2 then Enter deletes nothing. Made
# large enough, it shows the list again.
E2E_ROWS=8
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
sample="$LZH_SOURCE/samples/SAMPLE.LZH"
[ -x "$browser" ] || e2e_fail "no $browser"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
cp "$sample" SAMPLE.LZH || e2e_fail "cannot copy the sample"

e2e_start "$browser" SAMPLE.LZH
e2e_wait_for "Terminal too small: needs at least 80 x 18; it is 80 x 8."
e2e_send F2 Enter Space
sleep 0.5
e2e_wait_for "Terminal too small"
cmp -s SAMPLE.LZH "$sample" || e2e_fail "the archive changed on a terminal too small"

e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "README.TXT"
e2e_wait_gone "Terminal too small"
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
cmp -s SAMPLE.LZH "$sample" || e2e_fail "the archive changed"
echo "small: passed"
