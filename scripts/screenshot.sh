#!/bin/sh
# Pictures of the program for the README, from a real run: the browser on
# the sample archive in a private tmux server, each screen captured with its
# colours and written by screen-svg.py as an SVG of the 80 x 25 cells:
#   screenshot-list.svg    the list, two members marked
#   screenshot-dialog.svg  the confirmation of deleting them (cancelled)
#   scripts/screenshot.sh [OUTDIR]   (default docs/)
# It sets up and builds first, unless LZH_BIN names the programs to run.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/docs}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -z "${LZH_BIN:-}" ]; then
    "$here/scripts/setup.sh"
    "$here/scripts/build.sh" build >/dev/null
    LZH_BIN=$here/build/bin
fi
command -v tmux >/dev/null 2>&1 || { echo "screenshot.sh: tmux not found (scripts/setup.sh installs it)" >&2; exit 1; }
. "$here/tests/e2e/lib.sh"
e2e_init

# The screen once two captures a moment apart agree: one frame may reach
# the terminal in more than one write.
settled() {
    e2e_tmux capture-pane -p -e -N -t e2e >"$E2E_TMP/screen"
    tries=20
    while [ $tries -gt 0 ]; do
        sleep 0.1
        e2e_tmux capture-pane -p -e -N -t e2e >"$E2E_TMP/again"
        cmp -s "$E2E_TMP/screen" "$E2E_TMP/again" && return 0
        mv "$E2E_TMP/again" "$E2E_TMP/screen"
        tries=$((tries - 1))
    done
    e2e_fail "the screen does not settle"
}

# shoot NAME TITLE: the screen as it is now into OUTDIR/screenshot-NAME.svg.
shoot() {
    settled
    python3 "$here/scripts/screen-svg.py" --title "$2" <"$E2E_TMP/screen" >"$out/screenshot-$1.svg"
    echo "$out/screenshot-$1.svg"
}

# A copy, so that the bottom line shows the bare name and nothing can touch
# the sample itself.
cp "$here/samples/SAMPLE.LZH" "$E2E_TMP/" && cd "$E2E_TMP"
e2e_start "$LZH_BIN/lzhbrowse" SAMPLE.LZH
e2e_wait_for "F10 XTRACT"
e2e_send Down Space Space
e2e_wait_for "►INSTALL.BAT"
shoot list "lzhbrowse: the list screen on the sample archive, two members marked"
e2e_send F2
e2e_wait_for "Deleting Marked Files from SAMPLE.LZH."
shoot dialog "lzhbrowse: the confirmation before deleting the marked members"
e2e_send Escape
e2e_wait_gone "Deleting Marked Files"
e2e_send Escape
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "lzhbrowse did not end cleanly"
