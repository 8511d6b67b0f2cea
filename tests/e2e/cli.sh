# The command line without the screen: usage, errors and --list.
. "$(dirname "$0")/lib.sh"

browser="$LZH_BIN/lzhbrowse"
corpus="$LZH_SHARED/corpus"
out=$(mktemp -d "${TMPDIR:-/tmp}/lzh-cli.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT

expect_status() {
    want=$1
    shift
    "$@" >"$out/stdout" 2>"$out/stderr"
    got=$?
    [ "$got" = "$want" ] || e2e_fail "$* exited $got, not $want"
}

expect_status 2 "$browser"
grep -q '^usage: lzhbrowse \[--names=ENC\] ARCHIVE' "$out/stderr" || e2e_fail "no usage on standard error"
# Usage errors: the first line says what was wrong, the usage follows.
while IFS='|' read -r args first; do
    # shellcheck disable=SC2086
    expect_status 2 "$browser" $args
    [ "$(head -n 1 "$out/stderr")" = "$first" ] || e2e_fail "$args: the first line is '$(head -n 1 "$out/stderr")'"
    grep -q '^usage: ' "$out/stderr" || e2e_fail "$args: no usage after the message"
    [ ! -s "$out/stdout" ] || e2e_fail "$args: wrote on standard output"
done <<'CASES'
--bogus|lzhbrowse: unknown option --bogus
--bogus=1 X.LZH|lzhbrowse: unknown option --bogus=1
--list --bogus|lzhbrowse: unknown option --bogus
X.LZH 112 31 25|lzhbrowse: the colours and the height take 5 numbers together, not 3
X.LZH 112|lzhbrowse: the colours and the height take 5 numbers together, not 1
X.LZH 112 31 25 113|lzhbrowse: the colours and the height take 5 numbers together, not 4
X.LZH --names=utf8|lzhbrowse: --names=utf8 after the archive: options go before it
CASES
expect_status 0 "$browser" --help
grep -q -- '--list' "$out/stdout" || e2e_fail "--help does not mention --list"
grep -q -- '^usage: lzhbrowse \[--names=ENC\] ARCHIVE' "$out/stdout" || e2e_fail "--help does not show --names"
grep -q -- '--list \[--crc\] \[--names=ENC\] ARCHIVE' "$out/stdout" || e2e_fail "--help does not show --names with --list"
[ "$(tail -n 1 "$out/stdout")" = "See lzhbrowse(1) for the keys." ] || e2e_fail "--help does not end by naming the man page"
expect_status 0 "$browser" --version
grep -q '^lzhbrowse [0-9]' "$out/stdout" || e2e_fail "--version prints no version"
expect_status 1 "$browser" "$out/missing.lzh"
[ "$(wc -l <"$out/stderr")" -eq 1 ] || e2e_fail "a missing archive must give one line on standard error"
grep -q 'missing.lzh: No such file' "$out/stderr" || e2e_fail "the error does not name the archive and the reason"

printf 'not an archive at all\n' >"$out/text.lzh"
expect_status 1 "$browser" --list "$out/text.lzh"
grep -q 'This file is not an LZH archive.' "$out/stderr" || e2e_fail "no message for a file that is no archive"

# A FIFO, a device and a directory are refused at once; the time limit only
# ends a hung run, so that the failure is reported.
mkfifo "$out/fifo.lzh"
for what in "$out/fifo.lzh" /dev/zero "$out"; do
    expect_status 1 timeout 20 "$browser" --list "$what"
    grep -q 'not a regular file' "$out/stderr" || e2e_fail "--list $what: no message"
    expect_status 1 timeout 20 "$browser" "$what"
    grep -q 'not a regular file' "$out/stderr" || e2e_fail "$what: no message"
done

# The viewer says on standard error, without a screen, what it cannot show.
viewer="$LZH_BIN/kopran"
mkdir "$out/dir"
expect_status 1 "$viewer" "$out/dir"
[ "$(cat "$out/stderr")" = "kopran: $out/dir: is a directory" ] || e2e_fail "kopran DIR said: $(cat "$out/stderr")"
[ ! -s "$out/stdout" ] || e2e_fail "kopran DIR drew on the terminal"
expect_status 1 "$viewer" "$out/none.txt"
[ "$(cat "$out/stderr")" = "kopran: $out/none.txt: No such file or directory" ] ||
    e2e_fail "kopran MISSING said: $(cat "$out/stderr")"
expect_status 1 "$viewer" /dev/null
[ "$(cat "$out/stderr")" = "kopran: /dev/null: is not a regular file" ] || e2e_fail "kopran /dev/null said: $(cat "$out/stderr")"
expect_status 0 "$viewer" --version
grep -q '^kopran [0-9]' "$out/stdout" || e2e_fail "kopran --version prints no version"
expect_status 0 "$viewer" --help
grep -q '^usage: kopran ' "$out/stdout" || e2e_fail "kopran --help shows no usage"
grep -q 'kopran(1)' "$out/stdout" || e2e_fail "kopran --help does not name the man page"
expect_status 2 "$viewer" --bogus
[ "$(head -n 1 "$out/stderr")" = "kopran: unknown option --bogus" ] || e2e_fail "kopran --bogus said: $(head -n 1 "$out/stderr")"
expect_status 2 "$viewer"
grep -q '^usage: kopran ' "$out/stderr" || e2e_fail "kopran without a file shows no usage"

[ -d "$corpus" ] || e2e_skip "the shared corpus is absent"
expect_status 0 "$browser" --list "$corpus/lha_unix114i/h1_subdir.lzh"
cat >"$out/expected" <<'ROWS'
                       0  4-24-112  7:31p -lhd-  subdir
                       0  4-24-112  7:31p -lhd-  subdir\subdir2
 hello.txt            12  1-01-110  0:00a -lh0-  subdir\subdir2
ROWS
# The unmarked rows start with a plain blank.
cmp -s "$out/stdout" "$out/expected" || {
    diff "$out/expected" "$out/stdout"
    e2e_fail "--list rows differ"
}
expect_status 0 "$browser" --list --crc "$corpus/lha213/lh5.lzh"
grep -q 'GPL-2 *18092  1-01-110  0:00a -lh5-   A33A$' "$out/stdout" || e2e_fail "--crc does not show the CRC column"

# A damaged archive lists what could be read, says why it stopped, and
# exits 1: the rows are not the whole archive.
expect_status 1 "$browser" --list "$corpus/regression/truncated.lzh"
grep -q 'Unable to read entire file.' "$out/stderr" || e2e_fail "no message for a truncated archive"
[ -s "$out/stdout" ] || e2e_fail "nothing listed of a truncated archive"
echo "cli: passed"
