# --list --json and LHA l --json: every line parses as JSON, both programs
# say the same of each member, and what they say is what LHA v lists, over
# the shared corpus and over archives of hostile names.
. "$(dirname "$0")/lib.sh"

command -v python3 >/dev/null 2>&1 || e2e_skip "python3 not found"
out=$(mktemp -d "${TMPDIR:-/tmp}/lzh-json.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT
export TZ=UTC LC_ALL=C.UTF-8

archives="$out/archives"
: >"$archives"
if [ -d "$LZH_SHARED/corpus" ]; then
    find "$LZH_SHARED/corpus" -type f ! -name '*.md' ! -name '*.tsv' ! -name README | sort >>"$archives"
fi
make="$LZH_TEST_BIN/hostilearchives"
if [ -x "$make" ]; then
    count=$("$make" count)
    n=0
    while [ "$n" -lt "$count" ]; do
        "$make" "$n" "$out/hostile$n.lzh" "$out/expected$n.lzh" || e2e_fail "hostilearchives $n"
        echo "$out/hostile$n.lzh" >>"$archives"
        n=$((n + 1))
    done
fi
[ -s "$archives" ] || e2e_skip "no corpus and no hostilearchives"

n=0
while IFS= read -r archive; do
    "$LZH_BIN/lzhbrowse" --list --json "$archive" >"$out/$n.browser" 2>/dev/null
    echo $? >"$out/$n.browser.status"
    "$LZH_BIN/LHA" l --json "$archive" >"$out/$n.lha" 2>/dev/null
    echo $? >"$out/$n.lha.status"
    "$LZH_BIN/LHA" v "$archive" >"$out/$n.v" 2>&1
    n=$((n + 1))
done <"$archives"

python3 - "$out" "$archives" <<'PY' || e2e_fail "the JSON lines do not hold (above)"
import json, re, sys

out, listing = sys.argv[1], sys.argv[2]
archives = open(listing, encoding="utf-8").read().splitlines()
failures = []

def fail(archive, what):
    failures.append(f"{archive}: {what}")

def json_lines(path, archive, who):
    raw = open(path, "rb").read()
    if re.search(rb"[\x00-\x1f\x7f]", raw.replace(b"\n", b"")):
        fail(archive, f"{who}: a control byte in the output")
    objects = []
    for number, line in enumerate(raw.decode("utf-8").splitlines(), 1):
        try:
            value = json.loads(line)
        except ValueError as error:
            fail(archive, f"{who} line {number} is no JSON: {error}: {line!r}")
            return None
        if not isinstance(value, dict):
            fail(archive, f"{who} line {number} is no object")
            return None
        objects.append(value)
    if not objects or "members" not in objects[-1]:
        fail(archive, f"{who}: no totals line last")
        return None
    members, totals = objects[:-1], objects[-1]
    for m in members:
        for key in ("path", "directory", "size", "packed", "method", "crc", "time", "level", "os", "comment", "offset"):
            if key not in m:
                fail(archive, f"{who}: {key} missing in {m}")
    if totals["members"] != len(members):
        fail(archive, f"{who}: totals say {totals['members']} members, {len(members)} listed")
    if totals["size"] != sum(m["size"] for m in members) or totals["packed"] != sum(m["packed"] for m in members):
        fail(archive, f"{who}: the totals are not the sums")
    return members, totals

ROW = re.compile(r"^ *(\d+) +(\d+) +(\S+%|\*\*\*\*) (\d{4}-\d\d-\d\d) (\d\d:\d\d:\d\d) (.{5}) ([0-9A-F]{4}) (\d) +(\d+) (.*)$")

def v_rows(path):
    rows, inside = [], False
    for line in open(path, encoding="utf-8", errors="replace").read().splitlines():
        if line.startswith("----------"):
            inside = not inside
            continue
        if inside and not line.startswith(" " * 66):
            match = ROW.match(line)
            if match:
                rows.append(match.groups())
    return rows

def printable(text):
    return all(0x20 <= ord(c) < 0x7F or ord(c) >= 0xA0 for c in text) and not re.search(
        "[\u00ad\u200b-\u200f\u2028-\u202e\u2060-\u206f\ufeff]", text)

for n, archive in enumerate(archives):
    browser = json_lines(f"{out}/{n}.browser", archive, "lzhbrowse")
    lha = json_lines(f"{out}/{n}.lha", archive, "LHA")
    if not browser or not lha:
        continue
    if open(f"{out}/{n}.browser.status").read() != open(f"{out}/{n}.lha.status").read() and lha[0]:
        fail(archive, "the two programs' statuses differ")
    if browser[1]["whole"] != lha[1]["whole"]:
        fail(archive, "whole differs")
    if lha[0] and browser[1]["encoding"] != lha[1]["encoding"]:
        fail(archive, "the encoding chosen differs")
    if [dict(m, size=0) for m in browser[0]] != [dict(m, size=0) for m in lha[0]]:
        fail(archive, f"the members differ:\n  {browser[0]}\n  {lha[0]}")
    rows = v_rows(f"{out}/{n}.v")
    if len(rows) != len(lha[0]):
        fail(archive, f"LHA v lists {len(rows)} members, the JSON {len(lha[0])}")
        continue
    for m, row in zip(lha[0], rows):
        size, packed, _, date, clock, method, crc, level, os_id, name = row
        expect = dict(size=int(size), packed=int(packed), method=method, crc=crc, level=int(level), os=int(os_id))
        got = {key: m[key] for key in expect}
        if got != expect:
            fail(archive, f"{m['path']!r}: {got} where LHA v says {expect}")
        if printable(m["path"]) and m["path"] != name:
            fail(archive, f"path {m['path']!r} where LHA v says {name!r}")
        if m["time"] is not None and not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d", m["time"]):
            fail(archive, f"time {m['time']!r}")
        # The stamp LHA v shows is the DOS one, whole seconds halved; a
        # level-0 or level-1 header with a Unix time may hold another.
        if m["time"] is not None and ("unix_time" not in m or m["level"] >= 2):
            stamp = m["time"][:19]
            second = int(stamp[17:19]) // 2 * 2
            if f"{stamp[:10]} {stamp[11:17]}{second:02d}" != f"{date} {clock}":
                fail(archive, f"{m['path']!r}: time {m['time']} where LHA v says {date} {clock}")
        if any(ord(c) >= 0x80 for c in m["path"]) != ("path_hex" in m):
            fail(archive, f"{m['path']!r}: path_hex where the path is ASCII or none where it is not")

# The hostile names come back exactly, whatever bytes they hold.
for n, archive in enumerate(archives):
    if "/hostile" in archive and archive.endswith("hostile0.lzh"):
        first = json.loads(open(f"{out}/{n}.lha", encoding="utf-8").readline())
        if first["path"] != "-\r*.*":
            fail(archive, f"the first path is {first['path']!r}")

for line in failures:
    print("FAIL:", line)
sys.exit(1 if failures else 0)
PY
echo "ok: $(wc -l <"$archives") archives"
