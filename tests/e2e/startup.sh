# A file that is no archive: the browser shows the reader's message full
# screen, ends with status 1 after a key, and the message stays on the
# terminal afterwards as one line on standard error.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
printf 'not an archive at all\n' >text.lzh

e2e_start "$browser" text.lzh
e2e_record_output
e2e_wait_for "This file is not an LZH archive."
e2e_send Space
status=$(e2e_wait_exit)
[ "$status" = 1 ] || e2e_fail "lzhbrowse ended with status $status, not 1"
# tmux clears a pane whose program has ended: read what was written.
e2e_wait_output "lzhbrowse: text.lzh: This file is not an LZH archive."

# A terminal that cannot show a screen is refused under the program's name,
# with the way to the list without one.
e2e_stop
cp "$LZH_SOURCE/samples/SAMPLE.LZH" . || e2e_fail "no sample archive"
e2e_start sh -c 'TERM=dumb "$0" SAMPLE.LZH 2>refusal' "$browser"
status=$(e2e_wait_exit)
[ "$status" = 1 ] || e2e_fail "lzhbrowse under TERM=dumb ended with status $status, not 1"
expected="lzhbrowse: terminal type 'dumb' cannot place the cursor; lzhbrowse --list SAMPLE.LZH prints the members without a full screen"
[ "$(cat refusal)" = "$expected" ] || e2e_fail "the refusal under TERM=dumb was: $(cat refusal)"

# The command it names is one to paste: an archive whose path holds blanks,
# quotes or other characters the shell reads is quoted as the shell quotes.
e2e_stop
name="it's my \$archive.lzh"
cp SAMPLE.LZH "$name" || e2e_fail "no copy of the sample"
e2e_start sh -c 'TERM=dumb "$0" "$1" 2>refusal' "$browser" "$name"
[ "$(e2e_wait_exit)" = 1 ] || e2e_fail "lzhbrowse under TERM=dumb did not end with status 1"
hint=$(sed -n "s/.*; \(lzhbrowse --list .*\) prints the members without a full screen\$/\1/p" refusal)
[ -n "$hint" ] || e2e_fail "the refusal names no command: $(cat refusal)"
(eval "set -- $hint" && [ "$#" = 3 ] && [ "$3" = "$name" ]) 2>/dev/null ||
    e2e_fail "the command named does not list the archive: $hint"
# What the browser would have shown carries over: the names' encoding
# chosen on the command line (the last one given), not the colours, the
# height or the archiver, which a list has no use for.
e2e_stop
e2e_start sh -c 'TERM=dumb "$0" --names=latin1 --names=sjis "$1" 31 112 25 30 64 ./ARC 2>refusal' "$browser" "$name"
[ "$(e2e_wait_exit)" = 1 ] || e2e_fail "lzhbrowse under TERM=dumb with --names did not end with status 1"
hint=$(sed -n "s/.*; \(lzhbrowse --list .*\) prints the members without a full screen\$/\1/p" refusal)
(eval "set -- $hint" && [ "$#" = 4 ] && [ "$2" = --list ] && [ "$3" = --names=sjis ] && [ "$4" = "$name" ]) \
    2>/dev/null || e2e_fail "the command named does not list the archive in Shift-JIS: $(cat refusal)"
echo "startup: passed"
