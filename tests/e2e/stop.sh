# Ctrl-Z at the list stops the browser as a shell job: the shell's screen and
# the terminal's modes come back; `fg` brings the list back, redrawn, and it
# takes keys again.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs
command -v stty >/dev/null 2>&1 || e2e_skip "stty not found"
cd "$E2E_TMP" || e2e_fail "no scratch directory"

# An interactive shell with job control, as a user has it.
e2e_start env PS1='shell$ ' HOME="$E2E_TMP" ENV=/dev/null sh -i
e2e_wait_for 'shell$'
e2e_type "stty -a >modes.before; '$browser' '$sample'"
e2e_send Enter
e2e_wait_for "README.TXT"
e2e_wait_pane '#{alternate_on}' 1
e2e_send Down Space

e2e_send C-z
e2e_wait_pane '#{alternate_on}' 0
e2e_wait_for 'shell$'
e2e_type "stty -a >modes.stopped"
e2e_send Enter
e2e_poll 50 test -s modes.stopped || e2e_fail "the shell took no command while the browser was stopped"
cmp -s modes.before modes.stopped || e2e_fail "the terminal's modes were not given back: $(diff modes.before modes.stopped)"

e2e_type "fg"
e2e_send Enter
e2e_wait_pane '#{alternate_on}' 1
e2e_wait_for "README.TXT"
e2e_wait_for "SAMPLE.LZH"
# The mark made before the stop is there, and the list takes keys.
e2e_expect_line "^.►[A-Z]"
e2e_send Escape
e2e_wait_pane '#{alternate_on}' 0
e2e_type 'echo "status $?"'
e2e_send Enter
e2e_wait_for "status 0"
e2e_type "exit"
e2e_send Enter
echo "stop: passed"
