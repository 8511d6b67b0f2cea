# The browser on a terminal of 132 columns: the rows span it with the
# scroll bar in the last column, the key line and the boxes stand centred,
# and a resize to 80 columns gives the 80-column screen back.
. "$(dirname "$0")/lib.sh"
E2E_COLS=132
e2e_init

program="$LZH_BIN/lzhbrowse"
[ -x "$program" ] || e2e_fail "no $program"
cp "$LZH_SOURCE/samples/SAMPLE.LZH" "$E2E_TMP/" || e2e_fail "no sample archive"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
row() { e2e_capture | sed -n "$1p"; }

e2e_start "$program" SAMPLE.LZH
e2e_wait_for "SAMPLE.LZH"
e2e_expect_wide_list

e2e_send F1
e2e_wait_for "Keys"
case "$(row 2)" in
"  README.TXT"*"┌"*) ;;
*) e2e_fail "the help box is not on row 2" ;;
esac
prefix=$(row 2 | sed 's/┌.*//')
[ "$(printf '%s' "$prefix" | wc -m)" -eq 29 ] || e2e_fail "the help box does not start in column 30: '$prefix'"
e2e_send x
e2e_wait_gone "Keys"

key_line_at_left() {
    [ "$(row 1)" = "Esc EXIT │◄──┘ VIEW│F2 DELETE│F6 MARK  │F7 RUN IT│F8  PRINT│F9 CRC   │F10 XTRACT" ]
}
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_poll 50 key_line_at_left || e2e_fail "the key line is not back at the left on 80 columns: '$(row 1)'"
[ "$(row 2)" = "  README.TXT         1039  3-02-124  9:48a -lh5-                               ▲" ] ||
    e2e_fail "row 2 on 80 columns is '$(row 2)'"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "ok"
