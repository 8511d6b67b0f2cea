# The browser ends on SIGTERM, SIGHUP and SIGINT wherever it is -- on the
# list, in a menu, at the pause after an archiver run (which reads its key in
# modes of its own), with a member in the viewer -- and leaves the terminal
# in the modes it found, its foreground given back to the shell's group, no
# child program behind and no work directory.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs "$LZH_BIN/LHA" "$LZH_BIN/kopran"

mkdir "$E2E_TMP/run" || e2e_fail "no run directory"
cp "$sample" "$E2E_TMP/run/SAMPLE.LZH" || e2e_fail "cannot copy the sample"
cd "$E2E_TMP/run" || e2e_fail "no run directory"

reach_list() {
    e2e_wait_for "INSTALL.BAT"
}

reach_menu() {
    reach_list
    e2e_send F10
    e2e_wait_for " Highlighted file "
}

canonical_off() {
    stty -a -F "$1" | grep -q -- '-icanon'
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
    e2e_poll 100 canonical_off "$tty" || e2e_fail "the pause never took its own modes"
}

reach_view() {
    reach_list
    e2e_send Enter
    e2e_wait_for "SAMPLE.LZH - a sample archive for lzhbrowse"
    viewer=$(e2e_child_of "$(e2e_watched_pid)" kopran)
}

for case in list:TERM:143 menu:HUP:129 pause:TERM:143 pause:HUP:129 pause:INT:130 view:TERM:143 view:HUP:129; do
    where=${case%%:*}
    rest=${case#*:}
    how=${rest%%:*}
    status_wanted=${rest#*:}
    viewer=

    e2e_start_watched "$browser" SAMPLE.LZH
    "reach_$where" "$how"
    kill -s "$how" "$(e2e_watched_pid)" || e2e_fail "$where, $how: the browser is not there"
    status=$(e2e_wait_exit)
    [ "$status" = "$status_wanted" ] || e2e_fail "$where, $how: status $status, not $status_wanted"
    e2e_expect_left_clean "$where, $how"
    if [ -n "$viewer" ]; then
        e2e_wait_process_gone "$viewer"
    fi
    e2e_stop
done
echo "ok"
