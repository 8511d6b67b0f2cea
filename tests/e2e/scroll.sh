# A list scrolled by one row inside a window that leaves out the last
# column: the terminal's own scrolling must leave every cell right, the
# column outside the window included.
. "$(dirname "$0")/lib.sh"
e2e_init

program="$LZH_TEST_BIN/keyshow"
[ -x "$program" ] || e2e_fail "no $program"

e2e_start "$program"
e2e_wait_for "item 10"

# The items shown from the top row of the list, and the bar beside them.
expect_list() {
    first=$1
    e2e_capture | sed -n '14,23p' >"$E2E_TMP/shown"
    : >"$E2E_TMP/wanted"
    row=0
    while [ $row -lt 10 ]; do
        bar="░"
        [ $row -eq 0 ] && bar="▓"
        printf 'item %02d%72s%s\n' $((first + row)) "" "$bar" >>"$E2E_TMP/wanted"
        row=$((row + 1))
    done
    diff "$E2E_TMP/wanted" "$E2E_TMP/shown" >"$E2E_TMP/diff" ||
        e2e_fail "list from item $first wrong: $(cat "$E2E_TMP/diff")"
}

expect_list 1
presses=""
for step in u:2 u:3 u:4 d:3 u:4 d:3 d:2 d:1 d:0; do
    key=${step%%:*}
    first=${step#*:}
    e2e_type "$key"
    presses="$presses $( [ "$key" = u ] && echo 117 || echo 100 )"
    e2e_wait_for "keys:$presses"
    expect_list "$first"
done

e2e_send q
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "keyshow ended with status $status"
echo "ok"
