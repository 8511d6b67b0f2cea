# The terminal comes back from the program however it ends: on SIGINT, SIGQUIT,
# SIGTERM and SIGHUP before the program's own clean-up, on a crash before the
# default action. Back means: the alternate screen left, mouse reporting off,
# the cursor shown in the terminal's own shape.
. "$(dirname "$0")/lib.sh"
e2e_init

program="$LZH_TEST_BIN/keyshow"
[ -x "$program" ] || e2e_fail "no $program"

expect_pane() {
    got=$(e2e_pane "$1")
    [ "$got" = "$2" ] || e2e_fail "$3: $1 is '$got', not '$2'"
}

esc=$(printf '\033')
for case in TERM:143:yes HUP:129:yes INT:130:yes QUIT:131:yes crash:139:no; do
    how=${case%%:*}
    rest=${case#*:}
    status_wanted=${rest%%:*}
    mark_wanted=${rest#*:}
    mark="$E2E_TMP/exit-mark"
    rm -f "$mark"

    KEYSHOW_EXIT_MARK="$mark"
    export KEYSHOW_EXIT_MARK
    e2e_start "$program"
    e2e_wait_for "mouse: off"
    e2e_type m
    e2e_wait_for "mouse: on"
    expect_pane '#{alternate_on}' 1 "$how, running"
    expect_pane '#{mouse_any_flag}#{mouse_sgr_flag}' 11 "$how, running"
    expect_pane '#{cursor_flag}' 0 "$how, running"
    e2e_record_output

    if [ "$how" = crash ]; then
        e2e_type '!'
    else
        pid=$(e2e_capture | sed -n 's/^pid: \([0-9][0-9]*\).*/\1/p')
        [ -n "$pid" ] || e2e_fail "no pid shown"
        kill -s "$how" "$pid"
    fi
    status=$(e2e_wait_exit)
    [ "$status" = "$status_wanted" ] || e2e_fail "$how: status $status, not $status_wanted"
    expect_pane '#{alternate_on}' 0 "$how, after"
    expect_pane '#{mouse_any_flag}#{mouse_sgr_flag}' 00 "$how, after"
    # A dead pane's cursor is hidden by tmux itself: read what was written.
    e2e_wait_output "${esc}[?1049l"
    last=$(grep -a -o "${esc}\[?25[hl]" "$E2E_TMP/output" | tail -n 1)
    [ "$last" = "${esc}[?25h" ] || e2e_fail "$how: the cursor was left hidden"
    e2e_wait_output "${esc}[0 q"
    e2e_wait_output "${esc}[?1036l"
    if [ "$mark_wanted" = yes ]; then
        [ -f "$mark" ] || e2e_fail "$how: the program's clean-up did not run"
    else
        [ ! -f "$mark" ] || e2e_fail "$how: clean-up ran in a crash"
    fi
    e2e_stop
done
echo "ok"
