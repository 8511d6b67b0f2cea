# Shared helpers of the end-to-end tests (POSIX sh). A test sources this,
# calls e2e_init, starts its program with e2e_start and drives it with
# e2e_send / e2e_type, synchronising on what the screen shows with
# e2e_wait_for. Each test runs its own tmux server on a socket in its scratch
# directory (never in /tmp, where tmux keeps the sockets it names itself),
# which e2e_cleanup (installed as the exit trap) takes down with the directory.
#
# Environment (ctest sets it): LZH_BIN the programs, LZH_TEST_BIN the test
# programs, LZH_SHARED the shared corpus, LZH_SOURCE the source tree.

# A skipped test ends with the status ctest reads as skipped (the
# SKIP_RETURN_CODE of every end-to-end test), not as passed.
E2E_SKIP_CODE=77

e2e_skip() {
    echo "skipped: $*"
    exit "$E2E_SKIP_CODE"
}

# Inside a command substitution (x=$(e2e_child_of ...)) an exit would end
# only the subshell: there the message goes to standard error, and the test
# itself is ended (its trap cleans up and exits non-zero).
e2e_fail() {
    if [ "$(exec sh -c 'echo $PPID')" != "$$" ]; then
        e2e_report_failure "$@" >&2
        kill -s TERM $$
        exit 1
    fi
    e2e_report_failure "$@"
    exit 1
}

e2e_report_failure() {
    echo "FAIL: $*"
    if [ -n "${E2E_SOCKET:-}" ]; then
        echo "--- screen ---"
        e2e_capture 2>/dev/null
        echo "--------------"
    fi
}

e2e_tmux() {
    LC_ALL=C.UTF-8 tmux -S "$E2E_SOCKET" -f /dev/null "$@"
}

e2e_cleanup() {
    if [ -n "${E2E_SOCKET:-}" ]; then
        e2e_tmux kill-server >/dev/null 2>&1
    fi
    if [ -n "${E2E_TMP:-}" ] && [ -d "$E2E_TMP" ]; then
        rm -rf "$E2E_TMP"
    fi
    if [ -n "${E2E_SOCKET_DIR:-}" ]; then
        rm -rf "$E2E_SOCKET_DIR"
    fi
}

# Checks for tmux (skips the test without it), makes a scratch directory
# E2E_TMP and the path of the private socket E2E_SOCKET, and installs the
# cleanup.
e2e_init() {
    command -v tmux >/dev/null 2>&1 || e2e_skip "tmux not found"
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/lzh-e2e.XXXXXX") || e2e_fail "no scratch directory"
    trap e2e_cleanup EXIT
    trap 'e2e_cleanup; exit 130' INT TERM HUP
    E2E_SOCKET="$E2E_TMP/tmux"
    # A socket's path holds at most 107 bytes: under a TMPDIR too deep for
    # that, the socket has a directory of its own in /tmp, removed with it.
    if [ "${#E2E_SOCKET}" -gt 100 ]; then
        E2E_SOCKET_DIR=$(mktemp -d /tmp/lzh-tmux.XXXXXX) || e2e_fail "no directory for the tmux socket"
        E2E_SOCKET="$E2E_SOCKET_DIR/tmux"
    fi
    if infocmp tmux-256color >/dev/null 2>&1; then
        E2E_TERM=tmux-256color
    else
        E2E_TERM=screen-256color
    fi
    E2E_COLS=${E2E_COLS:-80}
    E2E_ROWS=${E2E_ROWS:-25}
}

# e2e_start PROGRAM [ARG...]: runs the program in a detached session of
# E2E_COLS x E2E_ROWS with TERM=$E2E_TERM, from the current directory. The
# arguments reach it as they are (no word splitting); a small shell around it
# writes its exit status for e2e_wait_exit, and the pane stays after it
# ends, so that its last screen can be read.
# The browser and the sample archive every journey starts from ($browser,
# $sample), and the other programs it needs: a missing one fails the test.
e2e_need_programs() {
    browser="$LZH_BIN/lzhbrowse"
    sample="$LZH_SOURCE/samples/SAMPLE.LZH"
    for program in "$browser" "$@"; do
        [ -x "$program" ] || e2e_fail "no $program"
    done
    [ -f "$sample" ] || e2e_fail "no $sample"
}

e2e_start() {
    rm -f "$E2E_TMP/exit-status"
    e2e_tmux start-server \; \
        set-option -g remain-on-exit on \; \
        set-option -g default-terminal "$E2E_TERM" \; \
        set-option -sg escape-time 0 \; \
        new-session -d -s e2e -x "$E2E_COLS" -y "$E2E_ROWS" \
            env TERM="$E2E_TERM" LC_ALL=C.UTF-8 TZ=UTC E2E_STATUS="$E2E_TMP/exit-status" \
            sh -c '"$@"; echo $? >"$E2E_STATUS.new"; mv "$E2E_STATUS.new" "$E2E_STATUS"' e2e "$@" ||
        e2e_fail "tmux could not start $1"
}

# e2e_send KEY...: tmux key names (F10, M-x, C-Left, Escape, Enter, ...).
e2e_send() {
    e2e_tmux send-keys -t e2e "$@"
}

# e2e_type TEXT: the text as typed, byte for byte.
e2e_type() {
    e2e_tmux send-keys -t e2e -l "$1"
}

# The screen as text; e2e_capture_attrs with colours and attributes as SGR
# sequences.
e2e_capture() {
    e2e_tmux capture-pane -p -t e2e
}

e2e_capture_attrs() {
    e2e_tmux capture-pane -p -e -t e2e
}

# e2e_poll TRIES COMMAND [ARG...]: runs the command every 0.1 s until it
# succeeds, at most TRIES times; false when it never does.
e2e_poll() {
    e2e_tries=$1
    shift
    while [ "$e2e_tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.1
        e2e_tries=$((e2e_tries - 1))
    done
    return 1
}

# e2e_shows TEXT: the screen shows TEXT (a fixed string) now.
e2e_shows() {
    e2e_capture | grep -F -q -- "$1"
}

e2e_lacks() {
    ! e2e_shows "$1"
}

# e2e_wait_for TEXT [TRIES]: waits until the screen shows TEXT, looking every
# 0.1 s up to TRIES times (default 100); fails the test with the screen when
# it never does.
e2e_wait_for() {
    e2e_poll "${2:-100}" e2e_shows "$1" || e2e_fail "the screen never showed: $1"
}

# e2e_wait_gone TEXT [TRIES]: the opposite of e2e_wait_for.
e2e_wait_gone() {
    e2e_poll "${2:-100}" e2e_lacks "$1" || e2e_fail "the screen still shows: $1"
}

# e2e_wait_exit [TRIES]: waits for the program to end and prints its exit
# status (128 + N when signal N ended it).
e2e_wait_exit() {
    e2e_poll "${1:-100}" test -f "$E2E_TMP/exit-status" || e2e_fail "the program did not end"
    cat "$E2E_TMP/exit-status"
}

# e2e_pane FORMAT: a tmux format of the pane, e.g. '#{alternate_on}',
# '#{mouse_any_flag}', '#{cursor_flag}'.
e2e_pane() {
    e2e_tmux display-message -p -t e2e "$1"
}

# e2e_wait_pane FORMAT VALUE [TRIES]: waits until the pane's tmux format
# gives VALUE: the terminal's modes change in writes of their own, which may
# come a moment after the text a test waited for.
e2e_wait_pane() {
    e2e_poll "${3:-50}" e2e_pane_is "$1" "$2" ||
        e2e_fail "the pane's $1 is $(e2e_pane "$1"), not $2"
}

e2e_pane_is() {
    [ "$(e2e_pane "$1")" = "$2" ]
}

# e2e_record_output: from now on every byte the program writes to the
# terminal is appended to $E2E_TMP/output (for what tmux's state does not
# show, such as the cursor of a pane whose program has ended).
e2e_record_output() {
    : >"$E2E_TMP/output"
    e2e_tmux pipe-pane -t e2e -o "cat >>'$E2E_TMP/output'" || e2e_fail "cannot record the output"
}

# e2e_wait_output TEXT [TRIES]: waits until the recorded output holds TEXT.
e2e_wait_output() {
    e2e_poll "${2:-100}" grep -a -F -q -- "$1" "$E2E_TMP/output" ||
        e2e_fail "the program never wrote: $(printf '%s' "$1" | od -c | head -2)"
}

# e2e_stop: takes the tmux server down, so that e2e_start can begin afresh.
e2e_stop() {
    e2e_tmux kill-server >/dev/null 2>&1
    e2e_poll 50 e2e_no_server || :
}

e2e_no_server() {
    ! e2e_tmux has-session >/dev/null 2>&1
}

# e2e_expect_line PATTERN: some screen line matches the extended regular
# expression.
e2e_expect_line() {
    e2e_capture | grep -E -q -- "$1" || e2e_fail "no screen line matches: $1"
}

# e2e_child_of PID NAME [TRIES]: waits until process PID has a child whose
# command name is NAME, looking every 0.1 s up to TRIES times (default 100),
# and prints its process id.
e2e_child_of() {
    e2e_poll "${3:-100}" e2e_print_child "$1" "$2" || e2e_fail "process $1 never had a child named $2"
}

# e2e_print_child PID NAME: prints the process id of a child of PID named
# NAME, when there is one now.
e2e_print_child() {
    for stat in /proc/[0-9]*/stat; do
        line=$(cat "$stat" 2>/dev/null) || continue
        name=${line#*(}
        name=${name%)*}
        # shellcheck disable=SC2086
        set -- "$1" "$2" ${line##*) }
        if [ "$name" = "$2" ] && [ "$4" = "$1" ]; then
            pid=${stat#/proc/}
            echo "${pid%/stat}"
            return 0
        fi
    done
    return 1
}

# e2e_wait_process_gone PID [TRIES]: waits until process PID has ended (a
# zombie nobody reaps counts as ended).
e2e_wait_process_gone() {
    e2e_poll "${2:-100}" e2e_process_ended "$1" || e2e_fail "process $1 is still there"
}

e2e_process_ended() {
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$1/stat" 2>/dev/null) || return 0
    [ -z "$state" ] || [ "$state" = Z ]
}

# e2e_start_watched PROGRAM [ARG...]: e2e_start through a wrapper that reads
# the terminal's modes before and after the program ($E2E_WATCH/before and
# after: once what it left as the terminal's foreground has ended), runs it with TMPDIR=$E2E_WATCH/tmp (and `ulimit -v
# $E2E_WATCH_LIMIT` when that is set), writes its process id to
# $E2E_WATCH/pid, and afterwards whether its process group has the
# terminal's foreground ($E2E_WATCH/foreground).
e2e_start_watched() {
    E2E_WATCH="$E2E_TMP/watch"
    export E2E_WATCH E2E_WATCH_LIMIT
    rm -rf "$E2E_WATCH"
    mkdir -p "$E2E_WATCH/tmp" || e2e_fail "no directory to watch the program in"
    cat >"$E2E_TMP/watch.sh" <<'WATCH'
stty -a >"$E2E_WATCH/before"
TMPDIR="$E2E_WATCH/tmp" sh -c '
    [ -z "$E2E_WATCH_LIMIT" ] || ulimit -v "$E2E_WATCH_LIMIT"
    echo $$ >"$E2E_WATCH/pid.new"; mv "$E2E_WATCH/pid.new" "$E2E_WATCH/pid"
    exec "$@"' program "$@"
status=$?
# A child the program could not end (it was killed outright) may still be the
# terminal's foreground: it is given a moment to end and restore the
# terminal before the modes are read. Fields 3 and 6 after the command name:
# process group, terminal's foreground.
# shellcheck disable=SC2046
set -- $(sed 's/.*) //' /proc/$$/stat)
tries=50
while [ "$3" != "$6" ] && [ "$6" -gt 0 ] && kill -s 0 -- "-$6" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
done
stty -a >"$E2E_WATCH/after"
# Fields 3 and 6 after the command name: process group, terminal's foreground.
# shellcheck disable=SC2046
set -- $(sed 's/.*) //' /proc/$$/stat)
if [ "$3" = "$6" ]; then echo yes; else echo "group $3, foreground $6"; fi >"$E2E_WATCH/foreground"
exit $status
WATCH
    e2e_start sh "$E2E_TMP/watch.sh" "$@"
    e2e_poll 100 test -f "$E2E_WATCH/pid" || e2e_fail "the watched program never started"
}

# e2e_watched_pid: the process id of the program e2e_start_watched started.
e2e_watched_pid() {
    cat "$E2E_WATCH/pid"
}

# e2e_expect_left_clean WHAT: once the watched program has ended, the
# terminal has the modes it had before, its foreground is the wrapper's group
# again, the alternate screen and mouse reporting are off, and nothing is
# left in the program's TMPDIR (its work directory is gone).
e2e_expect_left_clean() {
    diff "$E2E_WATCH/before" "$E2E_WATCH/after" >"$E2E_TMP/modes.diff" ||
        e2e_fail "$1: the terminal's modes changed: $(cat "$E2E_TMP/modes.diff")"
    [ "$(cat "$E2E_WATCH/foreground")" = yes ] ||
        e2e_fail "$1: the terminal's foreground was not given back ($(cat "$E2E_WATCH/foreground"))"
    [ "$(e2e_pane '#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}')" = 000 ] ||
        e2e_fail "$1: the alternate screen or mouse reporting was left on"
    [ -z "$(ls -A "$E2E_WATCH/tmp")" ] ||
        e2e_fail "$1: the work directory is still there: $(ls -A "$E2E_WATCH/tmp")"
}

# e2e_extract SCOPE DIR: the browser's Extract (F10) of scope m, h or a
# into DIR, typed as given, through to the list screen again.
e2e_extract() {
    e2e_send F10
    e2e_wait_for "Marked files"
    e2e_send "$1"
    e2e_wait_for "Enter directory to extract files to."
    e2e_type "$2"
    e2e_send Enter
    e2e_wait_for "Press any key to continue."
    e2e_send Space
    e2e_wait_gone "Press any key to continue."
}

# e2e_row_is ROW TEXT: screen row ROW (1-based) is TEXT, trailing blanks left out.
e2e_row_is() {
    [ "$(e2e_capture | sed -n "${1}p" | sed 's/ *$//')" = "$2" ]
}

# e2e_row_has ROW TEXT: screen row ROW holds TEXT.
e2e_row_has() {
    e2e_capture | sed -n "${1}p" | grep -F -q -- "$2"
}

# e2e_expect_wide_list: the list of the sample laid out across the
# terminal's $E2E_COLS columns: the key line centred on them, row 2 running
# to the scroll bar in the last column.
e2e_expect_wide_list() {
    pad=$(printf "%$(((E2E_COLS - 80) / 2))s" '')
    keys="${pad}Esc EXIT │◄──┘ VIEW│F2 DELETE│F6 MARK  │F7 RUN IT│F8  PRINT│F9 CRC   │F10 XTRACT"
    row=$(e2e_capture | sed -n 1p)
    [ "$row" = "$keys" ] || e2e_fail "the key line is not centred: '$row'"
    row=$(e2e_capture | sed -n 2p)
    case "$row" in
    "  README.TXT"*"-lh5-"*"▲") ;;
    *) e2e_fail "row 2 does not reach the scroll bar: '$row'" ;;
    esac
    [ "$(printf '%s\n' "$row" | wc -m)" -eq $((E2E_COLS + 1)) ] ||
        e2e_fail "row 2 is not $E2E_COLS columns: '$row'"
}
