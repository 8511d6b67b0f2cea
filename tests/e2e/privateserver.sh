# Every end-to-end test runs its tmux server on a socket inside its own
# scratch directory: nothing of it is in the TMPDIR it was given (nor in
# /tmp, where tmux keeps the sockets it names itself) once it has ended.
# Run here under a TMPDIR of its own, which must be empty at the end.
. "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null 2>&1 || e2e_skip "tmux not found"

given=$(mktemp -d "${TMPDIR:-/tmp}/lzh-server.XXXXXX") || e2e_fail "no scratch directory"
trap 'rm -rf "$given"' EXIT
export TMPDIR="$given"
unset TMUX_TMPDIR

# The journey runs in a shell of its own, whose exit trap is the library's.
sh -c '
    . "$1/lib.sh"
    e2e_init
    e2e_start sh -c "echo server-up; sleep 30"
    e2e_wait_for server-up
    socket=$(e2e_pane "#{socket_path}")
    case $socket in
    "$E2E_TMP"/*) ;;
    *) e2e_fail "the tmux socket is $socket, outside $E2E_TMP" ;;
    esac
    [ -S "$socket" ] || e2e_fail "no socket at $socket"
    echo "$socket" >"$TMPDIR/../$(basename "$TMPDIR").socket"
' journey "$(dirname "$0")" || e2e_fail "the journey failed"

socket=$(cat "$given.socket") && rm -f "$given.socket" || e2e_fail "the journey left no socket path"
[ -z "$(ls -A "$given")" ] || e2e_fail "left in TMPDIR: $(ls -A "$given")"
[ ! -e "$socket" ] || e2e_fail "the socket $socket is still there"
echo "privateserver: passed"
