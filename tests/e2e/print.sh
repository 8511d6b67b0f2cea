# F8 through a stand-in lp on PATH: the job is UTF-8 text with LF line ends
# and form feeds, no NUL and no 0xFF.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
sample="$LZH_SOURCE/samples/SAMPLE.LZH"
[ -x "$browser" ] || e2e_fail "no $browser"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
mkdir bin
cat >bin/lp <<SH
#!/bin/sh
cat >"$E2E_TMP/job"
SH
chmod +x bin/lp
export PATH="$E2E_TMP/bin:$PATH" PRINTER=test

e2e_start "$browser" "$sample"
e2e_wait_for "README.TXT"
e2e_send F8
e2e_poll 100 test -s job || :
e2e_wait_gone "File List is being sent to printer."
# What became of the job stays until a key.
e2e_wait_for "Sent to test."
e2e_send Space
e2e_wait_gone "Sent to test."
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
[ -s job ] || e2e_fail "nothing reached the spooler"
iconv -f UTF-8 -t UTF-8 job >/dev/null 2>&1 || e2e_fail "the job is not UTF-8"
[ "$(tr -d -c '\000\377\r' <job | wc -c)" -eq 0 ] || e2e_fail "the job holds NUL, 0xFF or CR bytes"
grep -q '^ README.TXT *1039 ' job || e2e_fail "the first row is not there as text"
[ "$(tr -d -c '\f' <job | wc -c)" -eq 2 ] || e2e_fail "a 65-member list is two pages, each ended by a form feed"
echo "print: passed"
