# A UTF-8 locale named but not installed (LANG=en_US.UTF-8 carried over
# ssh to a machine without it) still means a UTF-8 terminal: the programs
# show the frames, the arrows and names beyond ASCII in UTF-8, not as '?'
# and the line-drawing set. A named locale that is no UTF-8 one stays as it
# is (narrowlocale.sh has LANG=C).
. "$(dirname "$0")/lib.sh"
e2e_init

viewer="$LZH_BIN/kopran"
make="$LZH_TEST_BIN/namedarchive"
e2e_need_programs "$viewer" "$make"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
"$make" JAPAN.LZH || e2e_fail "cannot make the archive"
printf 'caf\303\251 \346\227\245\346\234\254\n' >text.txt
missing=xx_XX.UTF-8
! locale -a 2>/dev/null | grep -qi '^xx_XX' || e2e_skip "$missing is installed here"

for named in "LANG=$missing" "LC_CTYPE=$missing" "LC_ALL=$missing"; do
    e2e_stop
    e2e_start env -u LC_ALL -u LC_CTYPE -u LANG "$named" "$browser" JAPAN.LZH
    e2e_wait_for "Esc EXIT │◄──┘ VIEW│"
    e2e_wait_for "日本語.TXT"
    e2e_send Escape
    e2e_wait_exit >/dev/null

    e2e_stop
    e2e_start env -u LC_ALL -u LC_CTYPE -u LANG "$named" "$viewer" text.txt
    e2e_wait_for "Esc EXIT │F7 / SEARCH│"
    e2e_wait_for "café 日本"
    e2e_send q
    e2e_wait_exit >/dev/null
done
echo "missinglocale: passed"
