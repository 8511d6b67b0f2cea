# The browser ends on SIGTERM, SIGHUP and SIGINT wherever it is -- on the
# list, in a menu, at the pause after an archiver run (which reads its key in
# modes of its own), with a member in the viewer -- and leaves the terminal
# in the modes it found, its foreground given back to the shell's group, no
# child program behind and no work directory.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
sample="$LZH_SOURCE/samples/SAMPLE.LZH"
for program in "$browser" "$LZH_BIN/LHA" "$LZH_BIN/kopran"; do
    [ -x "$program" ] || e2e_fail "no $program"
done
[ -f "$sample" ] || e2e_fail "no $sample"

mkdir "$E2E_TMP/run" || e2e_fail "no run directory"
cp "$sample" "$E2E_TMP/run/SAMPLE.LZH" || e2e_fail "cannot copy the sample"
cd "$E2E_TMP/run" || e2e_fail "no run directory"

# The wrapper reads the terminal's modes before and after the browser, which
# runs with a TMPDIR of its own and writes down its process id, and says
# whether its process group has the terminal's foreground afterwards.
WRAP="$E2E_TMP/wrap"
export WRAP
cat >"$E2E_TMP/wrap.sh" <<'WRAPPER'
stty -a >"$WRAP/before"
TMPDIR="$WRAP/tmp" sh -c 'echo $$ >"$WRAP/pid.new"; mv "$WRAP/pid.new" "$WRAP/pid"; exec "$@"' browser "$@"
status=$?
stty -a >"$WRAP/after"
# Fields 3 and 6 after the command name: process group, terminal's foreground.
# shellcheck disable=SC2046
set -- $(sed 's/.*) //' /proc/$$/stat)
if [ "$3" = "$6" ]; then echo yes; else echo "group $3, foreground $6"; fi >"$WRAP/foreground"
exit $status
WRAPPER

reach_list() {
    e2e_wait_for "INSTALL.BAT"
}

reach_menu() {
    reach_list
    e2e_send F10
    e2e_wait_for " Highlighted file "
}

# The pause's own modes are on once the terminal shows no canonical input.
reach_pause() {
    reach_list
    e2e_send Space F10
    e2e_wait_for "Marked files"
    e2e_send m
    e2e_wait_for "Enter directory to extract files to."
    e2e_type "out-$1"
    e2e_send Enter
    e2e_wait_for "Press any key to continue."
    tty=$(e2e_pane '#{pane_tty}')
    tries=100
    until stty -a -F "$tty" | grep -q -- '-icanon'; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || e2e_fail "the pause never took its own modes"
        sleep 0.1
    done
}

reach_view() {
    reach_list
    e2e_send Enter
    e2e_wait_for "SAMPLE.LZH - a sample archive for lzhbrowse"
    viewer=$(e2e_child_of "$(cat "$WRAP/pid")" kopran)
}

for case in list:TERM:143 menu:HUP:129 pause:TERM:143 pause:HUP:129 pause:INT:130 view:TERM:143 view:HUP:129; do
    where=${case%%:*}
    rest=${case#*:}
    how=${rest%%:*}
    status_wanted=${rest#*:}
    rm -rf "$WRAP"
    mkdir -p "$WRAP/tmp" || e2e_fail "no wrapper directory"
    viewer=

    e2e_start sh "$E2E_TMP/wrap.sh" "$browser" SAMPLE.LZH
    "reach_$where" "$how"
    kill -s "$how" "$(cat "$WRAP/pid")" || e2e_fail "$where, $how: the browser is not there"
    status=$(e2e_wait_exit)
    [ "$status" = "$status_wanted" ] || e2e_fail "$where, $how: status $status, not $status_wanted"

    diff "$WRAP/before" "$WRAP/after" >"$E2E_TMP/modes.diff" ||
        e2e_fail "$where, $how: the terminal's modes changed: $(cat "$E2E_TMP/modes.diff")"
    [ "$(cat "$WRAP/foreground")" = yes ] ||
        e2e_fail "$where, $how: the terminal's foreground was not given back ($(cat "$WRAP/foreground"))"
    [ "$(e2e_pane '#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}')" = 000 ] ||
        e2e_fail "$where, $how: the alternate screen or mouse reporting was left on"
    [ -z "$(ls -A "$WRAP/tmp")" ] || e2e_fail "$where, $how: the work directory is still there: $(ls -A "$WRAP/tmp")"
    if [ -n "$viewer" ]; then
        e2e_wait_process_gone "$viewer"
    fi
    e2e_stop
done
echo "ok"
