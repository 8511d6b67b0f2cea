# A child program gets the terminal in its normal state (normal screen, no
# mouse reporting, keys as typed) and the program's screen comes back whole
# afterwards; a resize reaches the program as its new height.
. "$(dirname "$0")/lib.sh"
e2e_init

program="$LZH_TEST_BIN/keyshow"
[ -x "$program" ] || e2e_fail "no $program"

KEYSHOW_CHILD_OUT="$E2E_TMP/child-out"
export KEYSHOW_CHILD_OUT
e2e_start "$program"
e2e_wait_for "rows: 25"
e2e_type m
e2e_wait_for "mouse: on"

e2e_type c
e2e_wait_for "child ran"
e2e_wait_pane '#{alternate_on}' 0
e2e_wait_pane '#{mouse_any_flag}' 0
e2e_type "hello"
e2e_send Enter

# Back: the whole screen again, mouse reporting on again.
e2e_wait_for "key show"
[ "$(cat "$KEYSHOW_CHILD_OUT")" = hello ] || e2e_fail "the child did not get the line typed"
e2e_wait_pane '#{alternate_on}' 1
e2e_wait_pane '#{mouse_any_flag}#{mouse_sgr_flag}' 11
e2e_expect_line '^ {9}╔═{39}╗$'
e2e_expect_line '^item 01 {72}▓$'
e2e_expect_line '^item 10 {72}░$'
e2e_expect_line '^keys: 109 99$'

# Keys typed for the child do not reach the program afterwards.
e2e_send F10
e2e_wait_for "keys: 109 99 195"

# The resize reaches the program as a signal, which may come after a key
# sent at once: the key is sent again until the screen shows the new height.
e2e_tmux resize-window -t e2e -y 30
tries=50
while [ "$tries" -gt 0 ]; do
    e2e_send F2
    sleep 0.1
    e2e_capture | grep -F -q "rows: 30" && break
    tries=$((tries - 1))
done
e2e_wait_for "rows: 30"

e2e_type q
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "keyshow ended with status $status"
echo "ok"
