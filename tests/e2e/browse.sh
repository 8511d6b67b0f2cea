# The browser in a real terminal on the sample archive: the first screen,
# then a journey through moving, paging, marking, both menus, the search,
# the CRC column and a resize.
. "$(dirname "$0")/lib.sh"
e2e_init

program="$LZH_BIN/lzhbrowse"
[ -x "$program" ] || e2e_fail "no $program"
cp "$LZH_SOURCE/samples/SAMPLE.LZH" "$E2E_TMP/" || e2e_fail "no sample archive"
cd "$E2E_TMP" || e2e_fail "no scratch directory"

row() { e2e_capture | sed -n "$1p"; }
expect_row() {
    got=$(row "$1")
    [ "$got" = "$2" ] || e2e_fail "row $1 is '$got', not '$2'"
}
# The row the highlight (red from column 2 on) is on.
esc=$(printf '\033')
highlighted_row() {
    e2e_capture_attrs | grep -n -E "^($esc\[[0-9;]*m)* $esc\[41m" | head -1 | cut -d: -f1
}
# wait_highlight ROW: waits until the highlight is on screen row ROW.
wait_highlight() {
    tries=50
    while [ "$(highlighted_row)" != "$1" ] && [ $tries -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    [ "$(highlighted_row)" = "$1" ] || e2e_fail "${2:-the highlight} is on row $(highlighted_row), not $1"
}

e2e_start "$program" SAMPLE.LZH
e2e_wait_for "SAMPLE.LZH"
expect_row 1 "Esc EXIT │◄──┘ VIEW│F2 DELETE│F6 MARK  │F7 RUN IT│F8  PRINT│F9 CRC   │F10 XTRACT"
# The mark column of an unmarked row is a plain blank on the terminal (the
# PC's 0xFF), so that text copied from the screen holds no no-break space.
expect_row 2 "  README.TXT         1039  3-02-124  9:48a -lh5-                               ▲"
expect_row 3 "  MANUAL.TXT         1661  3-01-124  9:47a -lh5-                               ░"
expect_row 4 "  INSTALL.BAT         213  3-09-124  9:46a -lh5-                               ░"
expect_row 25 "SAMPLE.LZH"
# Key line in the bar colours (black on grey) with blue hot letters, the
# first row highlighted.
e2e_capture_attrs | sed -n 1p | grep -q 'F2 .\[34mD' || e2e_fail "the hot letter D is not blue"
wait_highlight 2 "at start the highlight"

# Move and page: three rows down, then a page down keeps the screen row.
e2e_send Down Down Down
wait_highlight 5 "after Down the highlight"
e2e_send NPage
e2e_wait_for "ARCHIVE.H"
row 2 | grep -q 'MAIN.C' || e2e_fail "PgDn did not bring MAIN.C to the top"
wait_highlight 5 "after PgDn the highlight"

# Mark with Space and +, then unmark all.
e2e_send Space +
e2e_wait_for "►PRINT.C"
e2e_wait_for "►SCREEN.C"
wait_highlight 7 "after marking the highlight"
e2e_send C-Left
e2e_wait_gone "►"

# Both menus open and cancel.
e2e_send F6
e2e_wait_for " unmark aLl Ctrl◄── "
e2e_send Escape
e2e_wait_gone " unmark aLl Ctrl◄── "
e2e_send F10
e2e_wait_for " Highlighted file "
e2e_send Escape
e2e_wait_gone " Highlighted file "

# The quick search: the first M from the highlight is MAIN.H, Tab goes on
# to MENU.H; Esc ends the search and not the program.
e2e_send m
e2e_wait_for "File Search"
e2e_wait_for "[ Press TAB Key For Next Match  ]"
e2e_send Tab
sleep 0.2
e2e_send Escape
e2e_wait_gone "File Search"
hl=$(highlighted_row)
row "$hl" | grep -q 'MENU.H' || e2e_fail "the search did not end on MENU.H (row $hl: $(row "$hl"))"

# The CRC column and back.
e2e_send F9
e2e_wait_for "F9 PATH"
row 2 | grep -Eq ' -lh[0-9d]-   [0-9A-F]{4} ' || e2e_fail "F9 shows no CRC column"
e2e_send M-h
e2e_wait_for "F9 CRC"

# A resize lays the screen out for the new height.
e2e_tmux resize-window -t e2e -y 30
e2e_wait_for "SAMPLE.LZH"
tries=50
while [ "$(row 30)" != "SAMPLE.LZH" ] && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
[ "$(row 30)" = "SAMPLE.LZH" ] || e2e_fail "the path line is not on row 30 after the resize"
row 29 | grep -q '▼$' || e2e_fail "the scroll bar does not end on row 29"
hl=$(highlighted_row)
row "$hl" | grep -q 'MENU.H' || e2e_fail "the highlight left MENU.H in the resize"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "browse: passed"
