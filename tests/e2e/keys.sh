# The terminal presenter and the key decoder in a real terminal: the framed
# box arrives with its glyphs and colours, and tmux's keys arrive as KeyCodes.
. "$(dirname "$0")/lib.sh"
e2e_init

program="$LZH_TEST_BIN/keyshow"
[ -x "$program" ] || e2e_fail "no $program"

# Keys in groups short enough for one line of the log, under each terminal
# type the program may meet inside tmux; every group in a fresh session.
groups="F10:195,M-x:172,C-Left:242,Home:198,End:206,DC:210,Escape:27,M-C:173,IC:209,C-Right:243
Up:199,Down:207,Left:202,Right:204,PPage:200,NPage:208,F1:186,F2:187,F5:190,F9:194,M-h:162,M-P:152
BSpace:8,C-h:8,Tab:9,Enter:13,Space:32,a:97,Z:90,M-d:159,M-k:164,M-r:146,Escape:27"
tested=""
for term in tmux-256color screen-256color; do
    infocmp "$term" >/dev/null 2>&1 || continue
    tested="$tested $term"
    E2E_TERM=$term
    printf '%s\n' "$groups" | while IFS= read -r group; do
        e2e_start "$program"
        e2e_wait_for "key show"
        expected=""
        for pair in $(printf '%s' "$group" | tr ',' ' '); do
            key=${pair%%:*}
            code=${pair#*:}
            e2e_send "$key"
            expected="$expected $code"
            e2e_wait_for "keys:$expected"
        done
        e2e_stop
    done || exit 1
done
[ -n "$tested" ] || e2e_fail "no terminfo entry for tmux-256color or screen-256color"

E2E_TERM=tmux-256color
e2e_start "$program"
e2e_wait_for "key show"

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
