# scripts/screenshot.sh makes the README's pictures from a real run: two SVGs
# of the 80 x 25 screen whose text is what the screen showed, the sample's
# first member on the list and the delete confirmation on the dialog.
. "$(dirname "$0")/lib.sh"
command -v tmux >/dev/null 2>&1 || e2e_skip "tmux not found"

out=$(mktemp -d "${TMPDIR:-/tmp}/lzh-shots.XXXXXX") || e2e_fail "no scratch directory"
trap 'rm -rf "$out"' EXIT
LZH_BIN="$LZH_BIN" "$LZH_SOURCE/scripts/screenshot.sh" "$out" >"$out/log" 2>&1 || {
    cat "$out/log"
    e2e_fail "screenshot.sh failed"
}

# svg_text FILE: the picture's size and its text, one line per text element.
svg_text() {
    python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as tree
svg = tree.parse(sys.argv[1]).getroot()
print(svg.get("width"), svg.get("height"))
for text in svg.iter("{http://www.w3.org/2000/svg}text"):
    print(text.text)
PY
}

first=$("$LZH_BIN/lzhbrowse" --list "$LZH_SOURCE/samples/SAMPLE.LZH" | head -n 1 | LC_ALL=C.UTF-8 sed 's/^.//; s/ .*//')
[ -n "$first" ] || e2e_fail "the sample lists no member"
for case in "list:$first" "dialog:Deleting Marked Files from SAMPLE.LZH."; do
    name=${case%%:*}
    want=${case#*:}
    svg="$out/screenshot-$name.svg"
    [ -f "$svg" ] || e2e_fail "no screenshot-$name.svg"
    svg_text "$svg" >"$out/$name.text" || e2e_fail "screenshot-$name.svg is no well-formed SVG"
    [ "$(head -n 1 "$out/$name.text")" = "720 400" ] || e2e_fail "screenshot-$name.svg is $(head -n 1 "$out/$name.text"), not 80 x 25 cells of 9 x 16"
    # A run of text breaks at blanks: the words are looked for one by one.
    for word in $want; do
        grep -qxF -- "$word" "$out/$name.text" || e2e_fail "screenshot-$name.svg does not show '$word'"
    done
done
echo "screenshot: passed"
