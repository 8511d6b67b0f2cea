# Hostile member names through the real browser and LHA: for each name, the
# member is highlighted or marked and deleted or extracted. A delete leaves
# exactly the other members, byte for byte; an extract writes that member's
# file alone (or nothing, when LHA refuses its name) and leaves the archive
# as it was.
#
# The arguments choose the modes (default all four): ctest runs one test a
# mode, side by side.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
make="$LZH_TEST_BIN/hostilearchives"
[ -x "$browser" ] || e2e_fail "no $browser"
[ -x "$make" ] || e2e_fail "no $make"

# run_case N MODE: MODE is d or e, then H (highlighted) or M (marked).
run_case() {
    n=$1
    mode=$2
    dir="$E2E_TMP/case$n$mode"
    mkdir "$dir" && cd "$dir" || e2e_fail "no directory for case $n"
    "$make" "$n" A.LZH EXPECTED.LZH || e2e_fail "cannot make case $n"
    cp A.LZH ORIG.LZH
    e2e_start "$browser" A.LZH
    e2e_wait_for "KEEP2.TXT"
    case $mode in
    ?M) e2e_send Space ;;
    esac
    case $mode in
    d?)
        e2e_send F2
        e2e_wait_for "Deleting"
        e2e_send Enter
        ;;
    e?)
        e2e_send F10
        e2e_wait_for "Marked files"
        case $mode in
        eM) e2e_send m ;;
        *) e2e_send h ;;
        esac
        e2e_wait_for "Enter directory to extract files to."
        e2e_type "out"
        e2e_send Enter
        ;;
    esac
    e2e_wait_for "Press any key to continue."
    e2e_send Space
    e2e_wait_gone "Press any key to continue."
    e2e_send Escape
    status=$(e2e_wait_exit)
    [ "$status" = 0 ] || e2e_fail "case $n $mode: lzhbrowse ended with status $status"
    e2e_stop
    case $mode in
    d?)
        cmp -s A.LZH EXPECTED.LZH || e2e_fail "case $n $mode: the archive does not hold exactly the others"
        ;;
    e?)
        cmp -s A.LZH ORIG.LZH || e2e_fail "case $n $mode: extract changed the archive"
        # Counted and read without their names, which may hold line ends.
        files=$(find out -type f -printf x 2>/dev/null | wc -c)
        [ "$files" -le 1 ] || e2e_fail "case $n $mode: more than the member was extracted: $(ls -A out)"
        if [ "$files" -eq 1 ]; then
            got=$(find out -type f -exec cat {} +)
            [ "$got" = "hostile $n" ] || e2e_fail "case $n $mode: another member was extracted: $got"
        fi
        ;;
    esac
    cd "$E2E_TMP" || exit 1
}

modes=${*:-dH dM eH eM}
for mode in $modes; do
    case $mode in
    dH | dM | eH | eM) ;;
    *) e2e_fail "no mode $mode (dH, dM, eH or eM)" ;;
    esac
done
count=$("$make" count)
[ "$count" -gt 0 ] 2>/dev/null || e2e_fail "no hostile cases: $count"
n=0
while [ "$n" -lt "$count" ]; do
    for mode in $modes; do
        run_case "$n" "$mode"
    done
    n=$((n + 1))
done
echo "hostile $modes: passed"
