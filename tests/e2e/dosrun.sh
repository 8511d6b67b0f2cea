# F7 on a batch file runs it in DOSBox, with the work directory as drive C,
# headless through SDL's dummy driver; DOSBox's own lines never reach the
# terminal, and a DOSBox that cannot start says why in a message box.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
[ -x "$browser" ] || e2e_fail "no $browser"
command -v dosbox >/dev/null 2>&1 || e2e_skip "dosbox not found"
command -v jlha >/dev/null 2>&1 || e2e_skip "jlha not found"

cd "$E2E_TMP" || e2e_fail "no scratch directory"
# A TMPDIR holding a double quote, which DOSBox's mount line cannot carry.
work='work"dir'
mkdir "$work" member home
printf 'echo ran in dosbox> C:\\RAN.TXT\r\n' >member/WRITE.BAT
(cd member && jlha a1o5 "$E2E_TMP/RUN.LZH" WRITE.BAT >/dev/null) || e2e_fail "jlha cannot make the archive"

# A machine as fresh as a build machine's: a new HOME and no session runtime
# directory, where the sound library makes a directory of its own in TMPDIR.
unset XDG_RUNTIME_DIR
export HOME="$E2E_TMP/home" TMPDIR="$E2E_TMP/$work" SDL_VIDEODRIVER=dummy
ran_in_dosbox() {
    cat "$work"/lzhbrowse.*/RAN.TXT 2>/dev/null | grep -q "ran in dosbox"
}
work_dir_gone() {
    ! ls -d "$work"/lzhbrowse.* >/dev/null 2>&1
}
e2e_start "$browser" RUN.LZH
e2e_wait_for "WRITE.BAT"
e2e_record_output
e2e_send F7
e2e_poll 150 ran_in_dosbox || e2e_fail "the batch file did not run in DOSBox"
e2e_wait_for "WRITE.BAT"
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
work_dir_gone || e2e_fail "the work directory was left: $(ls "$work")"
for line in "DOSBox version" "ALSA lib" "MIXER:"; do
    grep -a -F -q -- "$line" "$E2E_TMP/output" && e2e_fail "DOSBox's output reached the terminal: $line"
done

# A video driver SDL does not have: DOSBox prints why and ends (with
# status 0); the browser shows its reason and goes on.
e2e_stop
export SDL_VIDEODRIVER=nosuchdriver
e2e_start "$browser" RUN.LZH
e2e_wait_for "WRITE.BAT"
e2e_send F7
e2e_wait_for "Could not run WRITE.BAT: Can't init SDL" 300
e2e_send Space
e2e_wait_gone "Could not run"
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status after the failed run"
work_dir_gone || e2e_fail "the work directory was left after the failed run: $(ls "$work")"
echo "dosrun: passed"
