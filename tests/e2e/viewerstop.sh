# Ctrl-Z in the viewer stops it as a shell job, alone or shown by the
# browser's View (which stops with it): the shell's screen and the terminal's
# modes come back, and `fg` brings the text back, taking keys again.
. "$(dirname "$0")/lib.sh"
e2e_init

viewer="$LZH_BIN/kopran"
e2e_need_programs "$viewer"
command -v stty >/dev/null 2>&1 || e2e_skip "stty not found"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
printf 'the first line of the text\nthe second line\n' >text.txt

# stop_and_go WHAT COMMAND TEXT: runs COMMAND from the shell, waits for
# TEXT, stops it with Ctrl-Z and brings it back with fg.
stop_and_go() {
    rm -f modes.stopped
    e2e_type "stty -a >modes.before; $2"
    e2e_send Enter
    e2e_wait_for "$3"
    e2e_wait_pane '#{alternate_on}' 1
    e2e_send C-z
    e2e_wait_pane '#{alternate_on}' 0
    e2e_wait_for 'Stopped'
    e2e_type "stty -a >modes.stopped"
    e2e_send Enter
    e2e_poll 50 test -s modes.stopped || e2e_fail "$1: the shell took no command while it was stopped"
    cmp -s modes.before modes.stopped || e2e_fail "$1: the terminal's modes were not given back: $(diff modes.before modes.stopped)"
    e2e_type "clear; fg"
    e2e_send Enter
    e2e_wait_pane '#{alternate_on}' 1
    e2e_wait_for "$3"
    e2e_wait_for "Esc EXIT"
}

e2e_start env PS1='shell$ ' HOME="$E2E_TMP" ENV=/dev/null sh -i
e2e_wait_for 'shell$'

stop_and_go "the viewer alone" "'$viewer' text.txt" "the first line of the text"
e2e_send End
e2e_wait_for "Line 1 of 2"
e2e_send q
e2e_wait_pane '#{alternate_on}' 0
e2e_type 'clear; echo "status $?"'
e2e_send Enter
e2e_wait_for "status 0"

stop_and_go "View in the browser" "'$browser' '$sample'" "README.TXT"
e2e_send Enter
e2e_wait_for "a sample archive"
e2e_send C-z
e2e_wait_pane '#{alternate_on}' 0
e2e_wait_for 'Stopped'
e2e_type "clear; fg"
e2e_send Enter
e2e_wait_pane '#{alternate_on}' 1
e2e_wait_for "a sample archive"
e2e_wait_for "Esc EXIT"
e2e_send q
e2e_wait_for "README.TXT"
e2e_send Escape
e2e_wait_pane '#{alternate_on}' 0
e2e_type 'clear; echo "status $?"'
e2e_send Enter
e2e_wait_for "status 0"
e2e_type "exit"
e2e_send Enter
echo "viewerstop: passed"
