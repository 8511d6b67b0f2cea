# Stopped from outside (SIGSTOP, which no program can catch: kill -STOP, a
# debugger) and brought back with fg, the browser takes the terminal back
# itself: the shell had put it in its own line mode and written over the
# screen. The list comes back whole and takes keys at once, not after an
# Enter; the viewer does the same.
. "$(dirname "$0")/lib.sh"
e2e_init

viewer="$LZH_BIN/kopran"
e2e_need_programs "$viewer"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
seq 1 100 | sed 's/^/line /' >text.txt

e2e_start env PS1='shell$ ' HOME="$E2E_TMP" ENV=/dev/null sh -i
e2e_wait_for 'shell$'
shell=$(e2e_child_of "$(e2e_pane '#{pane_pid}')" sh)

# stop_and_continue NAME: stops the program NAME the shell runs from
# outside, and brings it back with fg.
stop_and_continue() {
    program=$(e2e_child_of "$shell" "$1")
    kill -STOP "$program" || e2e_fail "cannot stop $1"
    e2e_wait_for 'Stopped'
    # The terminal is as the program left it (a shell without line editing
    # does not take its own modes back): a line feed ends the command.
    e2e_type "fg"
    e2e_send C-j
    e2e_wait_gone 'Stopped'
    e2e_wait_gone 'shell$'
}

e2e_type "'$browser' '$sample'"
e2e_send Enter
e2e_wait_for "README.TXT"
stop_and_continue lzhbrowse
e2e_wait_for "README.TXT"
e2e_expect_line '^Esc EXIT │'
e2e_send Down F3
e2e_wait_for "Path          MANUAL.TXT"
e2e_send Escape
e2e_wait_gone "Path          MANUAL.TXT"
e2e_send Escape
e2e_wait_for 'shell$'

e2e_type "clear; '$viewer' text.txt"
e2e_send Enter
e2e_wait_for "line 1 "
stop_and_continue kopran
e2e_wait_for "line 1 "
e2e_expect_line '^Esc EXIT │'
e2e_send Down
e2e_wait_for "Line 2 of 100"
e2e_expect_line '^line 2 +▲$'
e2e_send q
e2e_wait_for 'shell$'
e2e_type "exit"
e2e_send Enter
echo "continued: passed"
