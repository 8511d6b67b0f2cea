# F7 on a batch file runs it in DOSBox, with the work directory as drive C,
# headless through SDL's dummy driver.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"
command -v dosbox >/dev/null 2>&1 || e2e_skip "dosbox not found"
command -v jlha >/dev/null 2>&1 || e2e_skip "jlha not found"

cd "$E2E_TMP" || e2e_fail "no scratch directory"
mkdir work member
printf 'echo ran in dosbox> C:\\RAN.TXT\r\n' >member/WRITE.BAT
(cd member && jlha a1o5 "$E2E_TMP/RUN.LZH" WRITE.BAT >/dev/null) || e2e_fail "jlha cannot make the archive"

# The work directory lands in work/, where the batch file's output is seen.
export TMPDIR="$E2E_TMP/work" SDL_VIDEODRIVER=dummy
ran_in_dosbox() {
    cat work/lzhbrowse.*/RAN.TXT 2>/dev/null | grep -q "ran in dosbox"
}
e2e_start "$browser" RUN.LZH
e2e_wait_for "WRITE.BAT"
e2e_send F7
e2e_poll 150 ran_in_dosbox || e2e_fail "the batch file did not run in DOSBox"
e2e_wait_for "WRITE.BAT"
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
[ -z "$(ls work)" ] || e2e_fail "the work directory was left: $(ls work)"
echo "dosrun: passed"
