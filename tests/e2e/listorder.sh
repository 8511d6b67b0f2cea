# Sorting (Alt-S), the filter (/) and the directory view (Alt-T) in a real
# terminal of the columns given ($1: 80 or 132): the rows in the new order,
# the path line saying it, and the list back as it was.
. "$(dirname "$0")/lib.sh"
E2E_COLS=${1:-80}
e2e_init
e2e_need_programs
cp "$sample" "$E2E_TMP/" || e2e_fail "no sample archive"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
row() { e2e_capture | sed -n "$1p"; }
last_row() { e2e_capture | sed -n '$p'; }
# The name on screen row $1: columns 3 to 17 (the mark before it is one
# character, not one byte).
name_at() { row "$1" | sed 's/^..//; s/^\(.\{15\}\).*/\1/' | awk '{print $1}'; }

e2e_start "$browser" SAMPLE.LZH
e2e_wait_for "SAMPLE.LZH"
before=$(e2e_capture)

e2e_send M-s
e2e_wait_for "Archive order"
e2e_send n
e2e_wait_for "By name"
# The highlight stayed on README.TXT, which is on the last page by name.
e2e_shows "README.TXT" || e2e_fail "the highlighted member is not on the page"
e2e_send Home
first=ALLOC.C
e2e_poll 50 eval '[ "$(name_at 2)" = "$first" ]' || e2e_fail "row 2 is '$(name_at 2)', not the first name $first"
case "$(last_row)" in
"SAMPLE.LZH "*" By name") ;;
*) e2e_fail "the path line does not say the order: '$(last_row)'" ;;
esac
[ "$(last_row | wc -m)" -eq $((E2E_COLS + 1)) ] || e2e_fail "the path line is not $E2E_COLS columns"
e2e_send M-s
e2e_wait_for "Archive order"
e2e_send n
e2e_wait_for "By name, reversed"
e2e_send Home
lastname=WAIT.COM
e2e_poll 50 eval '[ "$(name_at 2)" = "$lastname" ]' || e2e_fail "row 2 is '$(name_at 2)', not the last name $lastname"
e2e_send M-s
e2e_wait_for "Archive order"
e2e_send a
e2e_wait_gone "By name"
e2e_send Home
e2e_poll 50 eval '[ "$(e2e_capture)" = "$before" ]' || e2e_fail "archive order again is not the first screen"

e2e_send /
e2e_wait_for "Show only:"
e2e_type "*.bat"
e2e_send Enter
e2e_wait_for "Only *.bat"
bats=$("$browser" --list SAMPLE.LZH | grep -c '\.BAT ')
[ "$(e2e_capture | grep -c '\.BAT ')" = "$bats" ] || e2e_fail "not the $bats .BAT members alone"
[ "$(name_at $((bats + 2)))" = "" ] || e2e_fail "a row below the matches: '$(row $((bats + 2)))'"
e2e_send /
e2e_wait_for "Show only:"
e2e_send End BSpace BSpace BSpace BSpace BSpace Enter
e2e_wait_gone "Only"
e2e_send Home
e2e_poll 50 eval '[ "$(e2e_capture)" = "$before" ]' || e2e_fail "an empty pattern does not show all again"

e2e_send M-t
e2e_wait_for "<DIR>"
[ "$(last_row | sed 's/ *$//')" = 'SAMPLE.LZH\' ] || e2e_fail "the path line is '$(last_row)'"
row 2 | grep -q "^  DATA  *<DIR> 8 members" || e2e_fail "row 2 is '$(row 2)'"
e2e_send Home Down Down Down Enter
e2e_wait_for 'SAMPLE.LZH\SRC\'
[ "$(name_at 2)" = ".." ] || e2e_fail "row 2 is '$(row 2)', not .."
row 3 | grep -q "^  LIB  *<DIR> 7 members" || e2e_fail "row 3 is '$(row 3)'"
e2e_send BSpace
e2e_wait_gone 'SAMPLE.LZH\SRC\'
[ "$(name_at 5)" = "SRC" ] || e2e_fail "back at the top, row 5 is '$(row 5)', not SRC"
e2e_send M-t
e2e_wait_gone "<DIR>"
[ "$(name_at 2)" = "README.TXT" ] || e2e_fail "the whole list does not come back: '$(row 2)'"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "ok"
