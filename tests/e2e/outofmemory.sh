# The full-screen browser under an address-space limit far below what an
# archive of half a million members takes: it ends with a message (or, with
# enough room left to show one, says so on the screen and is left with Esc),
# never with an abort, and leaves the terminal as it found it.
. "$(dirname "$0")/lib.sh"
e2e_init
[ "${LZH_SANITIZED:-OFF}" = OFF ] || e2e_skip "the sanitizers need more address space than any limit leaves"

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"

# One level-0 member header (F.TXT, no data), doubled 19 times, and the end mark.
cd "$E2E_TMP" || e2e_fail "no scratch directory"
printf '\033\340\055\154\150\060\055\000\000\000\000\000\000\000\000\000\140\157\032\040\000\005\106\056\124\130\124\000\000' >huge.lzh
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19; do
    cat huge.lzh huge.lzh >twice.lzh && mv twice.lzh huge.lzh
done
printf '\000' >>huge.lzh
[ "$(wc -c <huge.lzh)" -eq $((29 * 524288 + 1)) ] || e2e_fail "the archive was not made"

E2E_WATCH_LIMIT=40000
e2e_start_watched "$browser" huge.lzh
tries=100
until [ -f "$E2E_TMP/exit-status" ]; do
    if e2e_capture | grep -q "There is not enough memory"; then
        e2e_send Enter
        sleep 0.2
        e2e_send Escape
    fi
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || e2e_fail "the browser did not end"
    sleep 0.1
done
status=$(e2e_wait_exit)
# tmux scrolls a dead pane by a line for its notice: the message may be in
# the history by now.
case $status in
0) ;;
1) e2e_tmux capture-pane -p -S - -t e2e | grep -F -q "lzhbrowse: not enough memory" ||
    e2e_fail "no message before status 1" ;;
*) e2e_fail "the browser ended with status $status" ;;
esac
e2e_expect_left_clean "out of memory"
echo "ok"
