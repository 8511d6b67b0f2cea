# An archive from Japan in a real terminal: the names show as Japanese text
# with the columns of the plain name beside them, the viewer shows the
# member's Shift-JIS text, and the extracted files carry the names in UTF-8.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"
[ -x "$LZH_BIN/LHA" ] || e2e_fail "no $LZH_BIN/LHA"
[ -x "$LZH_BIN/kopran" ] || e2e_fail "no $LZH_BIN/kopran"
command -v python3 >/dev/null 2>&1 || e2e_skip "python3 not found"

mkdir "$E2E_TMP/run" || e2e_fail "no run directory"
cd "$E2E_TMP/run" || e2e_fail "no run directory"
"$LZH_TEST_BIN/namedarchive" JAPAN.LZH || e2e_fail "cannot write the archive"

e2e_start "$browser" JAPAN.LZH
e2e_wait_for "日本語.TXT"
e2e_wait_for "ソフト.DOC"

# The method column stands at the same display column on every row, and
# every one of the three members has a row to measure.
columns=$(e2e_capture | python3 -c '
import sys, unicodedata
def width(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)
for line in sys.stdin:
    if "-lh0-" in line:
        print(width(line[:line.index("-lh0-")]))
')
rows=$(printf '%s\n' "$columns" | grep -c .)
[ "$rows" -eq 3 ] || e2e_fail "$rows rows show the method, not 3"
[ "$(printf '%s\n' "$columns" | sort -u | wc -l)" -eq 1 ] ||
    e2e_fail "the method column moves with the name: columns $(printf '%s\n' "$columns" | sort -u | tr '\n' ' ')"

# The first member, highlighted, is viewed: its text is decoded.
e2e_send Enter
e2e_wait_for "こんにちは"
e2e_wait_for "Shift-JIS"
e2e_send Escape
e2e_wait_gone "こんにちは"
e2e_wait_for "ソフト.DOC"

# Every member extracted into out/: the files are named in UTF-8.
e2e_extract a out
[ -f "out/日本語.TXT" ] || e2e_fail "no out/日本語.TXT: $(ls out)"
[ -f "out/ソフト.DOC" ] || e2e_fail "no out/ソフト.DOC: $(ls out)"
[ "$(cat out/README.TXT)" = "$(printf 'plain\r')" ] || e2e_fail "README.TXT is not whole"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
