# The terminal goes away (its window closed: tmux kills the pane) wherever
# the browser is -- on the list, in a menu, at the pause after an archiver
# run, with a member in the viewer, in the Add box, while an archiver runs --
# and the browser ends, its child with it, leaving no work directory behind.
# A child that ignores the hangup keeps the browser waiting for it (the
# browser, whose group is not the terminal's foreground then, is not told):
# once it ends, so does the browser, leaving nothing either.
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

# Argument 7's archiver, a script that runs until it is ended; "deaf" makes
# it ignore the hangup and SIGTERM.
cat >"$E2E_TMP/slowarc" <<'ARCHIVER'
#!/bin/sh
[ "$LZH_ARCHIVER_DEAF" = yes ] && trap '' HUP TERM
echo $$ >"$0.pid.new" && mv "$0.pid.new" "$0.pid"
while :; do sleep 0.1; done
ARCHIVER
chmod +x "$E2E_TMP/slowarc" || e2e_fail "cannot make the archiver"

reach_archiver() {
    rm -f "$E2E_TMP/slowarc.pid"
    reach_list
    e2e_send Space F10
    e2e_wait_for "Marked files"
    e2e_send m
    e2e_wait_for "Enter directory to extract files to."
    e2e_type "out-$1"
    e2e_send Enter
    e2e_poll 100 test -f "$E2E_TMP/slowarc.pid" || e2e_fail "$1: the archiver never ran"
    child=$(cat "$E2E_TMP/slowarc.pid")
}

# WHERE [deaf [hup]]: the browser on the sample, through argument 7's
# archiver for the archiver's cases; "hup": the terminal stays, and the
# browser itself gets the hangup signal, which it passes on to its child
# and, that one being deaf to it, ends it after a grace.
for case in list menu pause view add archiver "archiver deaf" "archiver deaf hup"; do
    set -- $case
    where=$1
    deaf=${2:-no}
    [ "$deaf" = deaf ] && deaf=yes
    signal=${3:-}
    child=
    if [ "$where" = archiver ]; then
        e2e_start_watched env HOME="$E2E_TMP/home" LZH_ARCHIVER_DEAF="$deaf" "$browser" SAMPLE.LZH \
            31 112 25 30 64 "$E2E_TMP/slowarc"
    else
        e2e_start_watched env HOME="$E2E_TMP/home" "$browser" SAMPLE.LZH
    fi
    "reach_$where" "$where"
    browser_pid=$(e2e_watched_pid)
    if [ "$signal" = hup ]; then
        kill -s HUP "$browser_pid"
    else
        e2e_tmux kill-pane -t e2e
        [ "$deaf" = yes ] && kill -s KILL "$child"  # as its user would end it, in the end
    fi
    e2e_wait_process_gone "$browser_pid"
    if [ -n "$child" ]; then
        e2e_wait_process_gone "$child"
    fi
    [ -z "$(ls -A "$E2E_WATCH/tmp")" ] ||
        e2e_fail "$case: the work directory is still there: $(ls -A "$E2E_WATCH/tmp")"
    e2e_stop
done
echo "ok"
