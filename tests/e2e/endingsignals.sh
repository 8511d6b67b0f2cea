# Every signal that ends a program from outside ends the browser as it
# would, at the list and with a member in the viewer: the terminal is left
# in the modes it was found in (stty -a before and after), the viewer is
# gone, and so is the work directory. The arguments choose the places
# (default both): ctest runs one test a place, side by side.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs "$LZH_BIN/LHA" "$LZH_BIN/kopran"

mkdir "$E2E_TMP/run" || e2e_fail "no run directory"
cp "$sample" "$E2E_TMP/run/SAMPLE.LZH" || e2e_fail "cannot copy the sample"
cd "$E2E_TMP/run" || e2e_fail "no run directory"
# SIGQUIT, SIGXCPU and SIGXFSZ dump core by default: not here.
ulimit -c 0

# The signal's number, from the status of a shell it ends; nothing when
# this shell's kill does not know the name.
signal_number() {
    sh -c 'kill -s "$1" $$; exit 0' sh "$1" 2>/dev/null
    code=$?
    [ "$code" -gt 128 ] && echo $((code - 128))
}

reach_list() {
    e2e_wait_for "INSTALL.BAT"
}

reach_view() {
    reach_list
    e2e_send Enter
    e2e_wait_for "SAMPLE.LZH - a sample archive for lzhbrowse"
    viewer=$(e2e_child_of "$(e2e_watched_pid)" kopran)
}

# SIGKILL cannot be caught: the viewer ends with the browser all the same
# (it is told to), and gives the terminal back in the modes it found. The
# work directory stays: the test removes it.
killed_outright() {
    e2e_start_watched "$browser" SAMPLE.LZH
    reach_view
    kill -s KILL "$(e2e_watched_pid)" || e2e_fail "killed: the browser is not there"
    status=$(e2e_wait_exit)
    [ "$status" = 137 ] || e2e_fail "killed: status $status, not 137"
    e2e_wait_process_gone "$viewer"
    diff "$E2E_WATCH/before" "$E2E_WATCH/after" >"$E2E_TMP/modes.diff" ||
        e2e_fail "killed: the terminal's modes changed: $(cat "$E2E_TMP/modes.diff")"
    e2e_wait_pane '#{alternate_on}#{mouse_any_flag}' 00
    rm -rf "$E2E_WATCH/tmp"/lzhbrowse.*
    e2e_stop
}

# While a child runs, SIGINT and SIGQUIT are the child's, as with system().
from_outside="USR1 USR2 ALRM PIPE VTALRM PROF XCPU XFSZ IO PWR RTMIN RTMAX TERM HUP"
tried=0
for where in ${*:-list view}; do
    case $where in
    list | view) ;;
    *) e2e_fail "no place $where (list or view)" ;;
    esac
    names=$from_outside
    [ "$where" = list ] && names="$names INT QUIT"
    for how in $names; do
        number=$(signal_number "$how")
        if [ -z "$number" ]; then
            echo "this shell cannot send SIG$how: not tried"
            continue
        fi
        viewer=
        e2e_start_watched "$browser" SAMPLE.LZH
        "reach_$where"
        kill -s "$how" "$(e2e_watched_pid)" || e2e_fail "$where, $how: the browser is not there"
        status=$(e2e_wait_exit)
        [ "$status" = $((128 + number)) ] || e2e_fail "$where, $how: status $status, not $((128 + number))"
        e2e_expect_left_clean "$where, $how"
        [ -z "$viewer" ] || e2e_wait_process_gone "$viewer"
        e2e_stop
        tried=$((tried + 1))
    done
    [ "$where" != view ] || killed_outright
done
[ "$tried" -gt 0 ] || e2e_skip "this shell can send none of the signals"
echo "ok ($tried cases)"
