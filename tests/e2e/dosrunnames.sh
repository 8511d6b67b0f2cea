# F7 on a member named like a command of DOSBox's own shell (ECHO.BAT,
# DIR.BAT, TYPE.BAT): the member runs, not the command of that name.
. "$(dirname "$0")/lib.sh"
e2e_init
e2e_need_programs "$LZH_BIN/LHA"
command -v dosbox >/dev/null 2>&1 || e2e_skip "dosbox not found"

cd "$E2E_TMP" || e2e_fail "no scratch directory"
mkdir member home work
names="ECHO DIR TYPE"
for name in $names; do
    printf 'echo %s ran> C:\\%s.OUT\r\n' "$name" "$name" >"member/$name.BAT"
done
(cd member && "$LZH_BIN/LHA" a "$E2E_TMP/RUN.LZH" ECHO.BAT DIR.BAT TYPE.BAT >/dev/null) ||
    e2e_fail "LHA cannot make the archive"

unset XDG_RUNTIME_DIR
export HOME="$E2E_TMP/home" TMPDIR="$E2E_TMP/work" SDL_VIDEODRIVER=dummy
member_ran() {
    cat work/lzhbrowse.*/"$1.OUT" 2>/dev/null | grep -q "$1 ran"
}
e2e_start "$browser" RUN.LZH
e2e_wait_for "TYPE.BAT"
for name in $names; do
    e2e_send F7
    e2e_poll 150 member_ran "$name" || e2e_fail "F7 on $name.BAT did not run the member"
    e2e_wait_for "$name.BAT"
    e2e_send Down
done
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
echo "dosrunnames: passed"
