# The terminal presenter and the key decoder in a real terminal: the framed
# box arrives with its glyphs and colours, and tmux's keys arrive as KeyCodes.
. "$(dirname "$0")/lib.sh"
e2e_init

program="$LZH_TEST_BIN/keyshow"
[ -x "$program" ] || e2e_fail "no $program"

e2e_start "$program"
e2e_wait_for "key show"

expected=""
for pair in F10:195 M-x:172 C-Left:242 Home:198 End:206 DC:210 Escape:27 M-C:173 IC:209 C-Right:243; do
    key=${pair%%:*}
    code=${pair#*:}
    e2e_send "$key"
    expected="$expected $code"
    e2e_wait_for "keys:$expected"
done

# The frame in CP437's double-line glyphs, and the glyphs below 0x20.
e2e_expect_line '^ {9}╔═{39}╗$'
e2e_expect_line '^ {9}║ key show ► ░▒▓ ☺ +║$'
e2e_expect_line '^ {9}╚═{39}╝$'

# Yellow on blue: PC blue (1) is curses colour 4, bright yellow (14)
# colour 11, which tmux writes as 93; the title bright white (97).
esc=$(printf '\033')
frame=$(e2e_capture_attrs | grep '╔')
case "$frame" in
*"${esc}[93m${esc}[44m╔"* | *"${esc}[44m${esc}[93m╔"* | *"${esc}[93;44m╔"* | *"${esc}[44;93m╔"*) ;;
*) e2e_fail "frame not yellow on blue: $(printf '%s' "$frame" | od -c | head -3)" ;;
esac
e2e_capture_attrs | grep -q "${esc}\[97mkey show" || e2e_fail "title not bright white"

e2e_send q
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "keyshow ended with status $status"
echo "ok"
