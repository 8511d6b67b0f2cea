# View's hidden extraction prints nothing on the terminal, and a member that
# cannot be extracted says why on the list screen.
. "$(dirname "$0")/lib.sh"
e2e_init

browser="$LZH_BIN/lzhbrowse"
sample="$LZH_SOURCE/samples/SAMPLE.LZH"
[ -x "$browser" ] || e2e_fail "no $browser"
cd "$E2E_TMP" || e2e_fail "no scratch directory"
# README.TXT, the first member, with bytes of its packed data flipped.
python3 - "$sample" DAMAGED.LZH <<'PY' || e2e_fail "cannot damage the sample"
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
start = data[0] + 2
for i in range(start + 20, start + 60):
    data[i] ^= 0x5A
open(sys.argv[2], 'wb').write(data)
PY

e2e_start "$browser" DAMAGED.LZH
e2e_record_output
e2e_wait_for "MANUAL.TXT"
e2e_send Enter
e2e_wait_for "Could not view README.TXT: data damaged or cut off"
e2e_send Space
e2e_wait_gone "Could not view"
# A member that is whole is shown as ever.
e2e_send Down Enter
e2e_wait_for "Line 1"
e2e_send Escape
e2e_wait_gone "Line 1"
e2e_wait_for "F10 XTRACT"
e2e_send Escape
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "lzhbrowse ended with status $status"
if grep -a -q "Melting" "$E2E_TMP/output"; then
    e2e_fail "the hidden extraction wrote on the terminal"
fi
echo "viewfail: passed"
