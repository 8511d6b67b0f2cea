# A terminal of 300 columns (a small font on a large screen) gets the wide
# layout whole: the rows reach its last column with the scroll bar there,
# the key line stands centred, and a click on the bar's track pages.
. "$(dirname "$0")/lib.sh"
E2E_COLS=300
e2e_init

e2e_need_programs
cp "$sample" "$E2E_TMP/" || e2e_fail "no sample archive"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
row() { e2e_capture | sed -n "$1p"; }

e2e_start "$browser" SAMPLE.LZH
e2e_wait_for "SAMPLE.LZH"
e2e_expect_wide_list
[ "$(row 24 | wc -m)" -eq 301 ] || e2e_fail "the scroll bar's last row is not 300 columns: $(row 24 | wc -m)"

e2e_type "$(printf '\033[<0;300;12M\033[<0;300;12m')"
paged() { ! row 2 | grep -q README.TXT; }
e2e_poll 50 paged ||
    e2e_fail "a click on the track in column 300 did not page: '$(row 2)'"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "verywide: passed"
