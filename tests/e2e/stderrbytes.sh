# The words the programs echo in their messages (a path, an option, the
# terminal's type) reach the terminal with no control byte of theirs: a file
# named with an escape sequence, opened from a glob, must not retitle the
# window or clear the screen. Each case names one message; its line must
# carry no byte below 0x20 but its end, no DEL and no C1 control, and still
# name the word (its printable part).
. "$(dirname "$0")/lib.sh"

browser="$LZH_BIN/lzhbrowse"
viewer="$LZH_BIN/kopran"
archiver="$LZH_BIN/LHA"
for program in "$browser" "$viewer" "$archiver"; do
    [ -x "$program" ] || e2e_fail "no $program"
done
out=$(mktemp -d "${TMPDIR:-/tmp}/lzh-stderrbytes.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT
cd "$out" || exit 1

esc=$(printf '\033')
bel=$(printf '\007')
csi=$(printf '\302\233')
del=$(printf '\177')
hostile="x${esc}]0;EVIL${bel}${esc}[2J${csi}31m${del}y"
printf 'no archive at all\n' >"junk$hostile.lzh"
mkdir "dir$hostile.lzh"

# clean FILE: no control byte in it but the line ends.
clean() {
    ! LC_ALL=C grep -q "$(printf '[\001-\011\013-\037\177]')" "$1" &&
        ! LC_ALL=C grep -q "$(printf '\302[\200-\237]')" "$1"
}

# expect_clean WHAT PROGRAM ARG...: what the program writes (LHA's messages
# go to standard output) is clean and says 0;EVIL, the printable middle of
# the word.
expect_clean() {
    what=$1
    shift
    "$@" </dev/null >"$out/stderr" 2>&1
    [ -s "$out/stderr" ] || e2e_fail "$what: no message"
    clean "$out/stderr" || e2e_fail "$what: control bytes reached the terminal: $(od -c "$out/stderr" | head -3)"
    grep -q '0;EVIL' "$out/stderr" || e2e_fail "$what: the message no longer names the word: $(cat -v "$out/stderr")"
}

expect_clean "a missing archive" "$browser" "missing$hostile.lzh"
expect_clean "a missing archive listed" "$browser" --list "missing$hostile.lzh"
expect_clean "a directory listed" "$browser" --list "dir$hostile.lzh"
expect_clean "no archive listed" "$browser" --list "junk$hostile.lzh"
expect_clean "no archive browsed" "$browser" "junk$hostile.lzh"
expect_clean "an unknown option" "$browser" "--$hostile"
expect_clean "an option after the archive" "$browser" A.LZH "--$hostile"
expect_clean "an unknown name encoding" "$browser" "--names=$hostile" A.LZH
expect_clean "an unknown name encoding from the environment" env "LZHBROWSE_NAMES=$hostile" "$browser" A.LZH
expect_clean "the viewer's missing file" "$viewer" "missing$hostile"
expect_clean "the viewer's directory" "$viewer" "dir$hostile.lzh"
expect_clean "the viewer's unknown option" "$viewer" "--$hostile"
expect_clean "the archiver's missing archive" "$archiver" l "missing$hostile.lzh"

# The terminal's type is said when it is unknown: that needs a terminal.
command -v tmux >/dev/null 2>&1 || e2e_skip "tmux not found (the rest passed)"
e2e_init
# The library's clean-up is the exit trap now: it takes the words' folder too.
trap 'rm -rf "$out"; e2e_cleanup' EXIT
for program in "$browser" "$viewer"; do
    e2e_start sh -c 'TERM="$1" "$2" "$3" 2>"$4"' sh "$hostile" "$program" "junk$hostile.lzh" "$out/stderr"
    e2e_wait_exit >/dev/null
    e2e_stop
    grep -q 'unknown terminal type' "$out/stderr" || e2e_fail "$program: no word of the terminal type: $(cat -v "$out/stderr")"
    clean "$out/stderr" || e2e_fail "$program: the terminal type reached standard error raw: $(od -c "$out/stderr" | head -3)"
done
echo "stderrbytes: passed"
