# The terminal goes away (its window closed: tmux kills the pane) wherever
# the browser is -- on the list, in a menu, at the pause after an archiver
# run, with a member in the viewer, in the Add box -- and the browser ends,
# its child with it, leaving no work directory behind.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs "$LZH_BIN/LHA" "$LZH_BIN/kopran"

mkdir "$E2E_TMP/run" "$E2E_TMP/home" || e2e_fail "no run directory"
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

reach_pause() {
    reach_list
    e2e_send Space F10
    e2e_wait_for "Marked files"
    e2e_send m
    e2e_wait_for "Enter directory to extract files to."
    e2e_type "out-$1"
    e2e_send Enter
    e2e_wait_for "Press any key to continue."
}

reach_view() {
    reach_list
    e2e_send Enter
    e2e_wait_for "SAMPLE.LZH - a sample archive for lzhbrowse"
    child=$(e2e_child_of "$(e2e_watched_pid)" kopran)
}

reach_add() {
    reach_list
    e2e_send IC
    e2e_wait_for "Add"
}

for where in list menu pause view add; do
    child=
    e2e_start_watched env HOME="$E2E_TMP/home" "$browser" SAMPLE.LZH
    "reach_$where" "$where"
    browser_pid=$(e2e_watched_pid)
    e2e_tmux kill-pane -t e2e
    e2e_wait_process_gone "$browser_pid"
    if [ -n "$child" ]; then
        e2e_wait_process_gone "$child"
    fi
    [ -z "$(ls -A "$E2E_WATCH/tmp")" ] ||
        e2e_fail "$where: the work directory is still there: $(ls -A "$E2E_WATCH/tmp")"
    e2e_stop
done
echo "ok"
