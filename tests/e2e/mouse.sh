# The mouse in a real terminal: SGR reports typed into the pane as a
# terminal sends them. A click moves the highlight, a second click on it
# marks, the key line's F10 opens the scope menu, a click on an item opens
# the extract dialog and its Cancel button closes it, the wheel moves the
# highlight, and the key line's Esc field ends the program.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"

mkdir "$E2E_TMP/run" || e2e_fail "no scratch directory"
sample="$LZH_SOURCE/samples/SAMPLE.LZH"
if [ -f "$sample" ] && [ "$("$browser" --list "$sample" | wc -l)" -ge 4 ]; then
    cp "$sample" "$E2E_TMP/run/SAMPLE.LZH" || e2e_fail "could not copy the sample"
else
    command -v lha >/dev/null 2>&1 || e2e_skip "no sample archive and no lha to make one"
    mkdir "$E2E_TMP/src" || e2e_fail "no scratch directory"
    for name in A.TXT B.TXT C.TXT D.TXT; do printf '%s\n' "$name" >"$E2E_TMP/src/$name"; done
    (cd "$E2E_TMP/src" && lha aq "$E2E_TMP/run/SAMPLE.LZH" A.TXT B.TXT C.TXT D.TXT) >/dev/null 2>&1 ||
        e2e_fail "lha could not make the sample archive"
fi
cd "$E2E_TMP/run" || e2e_fail "no run directory"

# The names of the first members, as the list screen shows them.
# The first character of a row is the mark column (U+00A0 when unmarked).
"$browser" --list SAMPLE.LZH | LC_ALL=C.UTF-8 sed 's/^.//; s/  .*//' >"$E2E_TMP/names"
third=$(sed -n 3p "$E2E_TMP/names")

press() { e2e_type "$(printf '\033[<%s;%s;%sM' "${3:-0}" "$1" "$2")"; }
release() { e2e_type "$(printf '\033[<%s;%s;%sm' "${3:-0}" "$1" "$2")"; }
click() {
    press "$1" "$2"
    release "$1" "$2"
}
wheel_down() { e2e_type "$(printf '\033[<65;%s;%sM' "$1" "$2")"; }

# marked ROW: the mark sign shows at column 2 of the screen row.
marked() { e2e_capture | sed -n "${1}p" | grep -q '^ ►'; }
wait_marked() {
    tries=50
    until marked "$1"; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || e2e_fail "row $1 never showed its mark"
        sleep 0.1
    done
}

e2e_start "$browser" SAMPLE.LZH
e2e_wait_for "$third"
e2e_wait_for "SAMPLE.LZH"

# The first click on the second member's row moves the highlight there, the
# second marks it in place.
click 5 3
click 5 3
wait_marked 3
marked 2 && e2e_fail "the first member was marked"

# F10 on the key line, then the "Highlighted file" item of the menu, then
# the Cancel button of the extract dialog.
click 75 1
e2e_wait_for "Highlighted file"
click 62 4
e2e_wait_for "Enter directory to extract files to."
click 60 10
e2e_wait_gone "Enter directory to extract files to."
e2e_wait_gone "Highlighted file"

# One notch down moves the highlight to the third member; + marks it.
wheel_down 40 10
e2e_type "+"
wait_marked 4
marked 2 && e2e_fail "the wheel did not move the highlight"

# The Esc field of the key line ends the program.
click 3 1
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "ok"
