# Ins in a real terminal: files typed in the "Add files:" box go into a copy
# of the sample archive through LHA a, one replacing its member in place and
# one new below a directory; the list is read again with the first member
# added highlighted. Del asks as F2 does.
. "$(dirname "$0")/lib.sh"
e2e_init

e2e_need_programs "$LZH_BIN/LHA" "$LZH_BIN/kopran"

mkdir "$E2E_TMP/run" "$E2E_TMP/run/new" || e2e_fail "no run directory"
cp "$sample" "$E2E_TMP/run/SAMPLE.LZH" || e2e_fail "cannot copy the sample"
cd "$E2E_TMP/run" || e2e_fail "no run directory"
printf 'The manual, written anew.\n' >MANUAL.TXT
printf 'Notes added from the browser.\n' >new/NOTES.TXT
mkdir "$E2E_TMP/home" || e2e_fail "no home directory"
printf 'From home.\n' >"$E2E_TMP/home/EXTRA.TXT"
members=$("$browser" --list SAMPLE.LZH | wc -l)

e2e_start env HOME="$E2E_TMP/home" "$browser" SAMPLE.LZH
e2e_wait_for "INSTALL.BAT"

# Esc leaves the archive alone.
e2e_send IC
e2e_wait_for "Add files:"
e2e_type "MANUAL.TXT"
e2e_send Escape
e2e_wait_gone "Add files:"
[ "$("$browser" --list SAMPLE.LZH | wc -l)" -eq "$members" ] || e2e_fail "Esc changed the archive"

# A pattern and a directory; MANUAL.TXT replaces its member in its place.
e2e_send IC
e2e_wait_for "Add files:"
e2e_type "MANUAL.* new"
e2e_send Enter
e2e_wait_for "Press any key to continue."
e2e_shows "Freezing MANUAL.TXT" || e2e_fail "LHA did not say it froze MANUAL.TXT"
e2e_send Space
e2e_wait_gone "Press any key to continue."
e2e_wait_for "MANUAL.TXT           26"
now=$("$browser" --list SAMPLE.LZH | wc -l)
[ "$now" -eq $((members + 1)) ] || e2e_fail "the archive holds $now members, not $((members + 1))"
"$browser" --list SAMPLE.LZH | sed -n 2p | grep -q "MANUAL.TXT  *26 " ||
    e2e_fail "MANUAL.TXT was not replaced in its place: $("$browser" --list SAMPLE.LZH | sed -n 2p)"
"$browser" --list SAMPLE.LZH | tail -n 1 | grep -q "NOTES.TXT .* new$" ||
    e2e_fail "new/NOTES.TXT is not the last member: $("$browser" --list SAMPLE.LZH | tail -n 1)"

# The highlight is on the first member added: Enter views the new manual.
e2e_send Enter
e2e_wait_for "The manual, written anew."
e2e_send Escape
e2e_wait_for "MANUAL.TXT           26"

# ~ is the home directory; the path is stored without its leading /. The
# member is the last, off the first page: the page with it is drawn.
e2e_send IC
e2e_wait_for "Add files:"
e2e_type "~/EXTRA.TXT"
e2e_send Enter
e2e_wait_for "Press any key to continue."
e2e_shows "home\\EXTRA.TXT" || e2e_fail "LHA did not freeze ~/EXTRA.TXT"
e2e_send Space
e2e_wait_gone "Press any key to continue."
"$browser" --list SAMPLE.LZH | tail -n 1 | grep -q "EXTRA.TXT" ||
    e2e_fail "~/EXTRA.TXT is not the last member: $("$browser" --list SAMPLE.LZH | tail -n 1)"

e2e_wait_for "NOTES.TXT"

# Del asks as F2 does, for the highlighted member; Esc keeps it.
e2e_send DC
e2e_wait_for "Deleting EXTRA.TXT From SAMPLE.LZH"
e2e_send Escape
e2e_wait_gone "Deleting EXTRA.TXT From SAMPLE.LZH"

e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
e2e_stop

# A path that does not exist is still refused: archives are made with LHA a.
"$browser" NEW.LZH >/dev/null 2>&1 && e2e_fail "lzhbrowse opened an archive that does not exist"
[ ! -e NEW.LZH ] || e2e_fail "lzhbrowse made NEW.LZH"
echo "ok"
