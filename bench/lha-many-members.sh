#!/usr/bin/env bash
# LHA on an archive of many small members (default 1,000,000, written by
# bench_reader as for list-vs-lhasa.sh: stored, two thirds in directories,
# headers of LEVEL 1 or 2), against the peers in the same run:
#   l of the whole archive against `lhasa l`             goal 0.15
#   --list of the browser against `lhasa l`              goal 0.05
#   x of one member against `lhasa x` of it               goal 0.1
#   d of one member against `cp` + `sync` of the archive  goal 1.5
# and the peak resident memory of each LHA command (goal for d: 40 MB).
#   LEVEL=2 bench/lha-many-members.sh [BUILD_DIR [MEMBERS [RUNS]]]
# BUILD_DIR (default build-bench) is configured Release with the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
members=${2:-1000000}
runs=${3:-5}
level=${LEVEL:-1}

source bench/timing.sh
# The path, not the word: bash's own `time` would always be found.
install_missing lhasa:lhasa hyperfine:hyperfine /usr/bin/time:time

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLZH_BENCH=ON -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target bench_reader LHA lzhbrowse >/dev/null
lha=$(cd "$build/bin" && pwd)/LHA

work=$(mktemp -d "${TMPDIR:-/tmp}/lha-many-XXXXXX")
trap 'rm -rf "$work"' EXIT

archive="$work/many.lzh"
"$build/bin/bench_reader" --members "$members" --level "$level" --write "$archive"
# The member in the middle, one outside any directory (every third is);
# lhasa shows and matches MS-DOS names in lower case.
middle=$(( members / 2 - (members / 2) % 3 ))
member=$(printf 'F%07d.TXT' "$middle")
lower=$(printf 'f%07d.txt' "$middle")

echo "== l of $members level-$level members: LHA, then lhasa"
goal l 0.15
timeit l "true" "$lha l $archive" "lhasa l $archive"
echo "== --list of the browser, then lhasa l"
goal "browser --list" 0.05
timeit "browser --list" "true" "$build/bin/lzhbrowse --list $archive" "lhasa l $archive"

cleanup="rm -rf $work/out-lha $work/out-lhasa && mkdir $work/out-lhasa"
# Both must find the member before they are timed.
sh -c "$cleanup"
"$lha" x "$archive" "$work/out-lha/" "$member" >/dev/null
lhasa xqw="$work/out-lhasa" "$archive" "$lower"
[[ -f "$work/out-lha/$member" && -f "$work/out-lhasa/$lower" ]] || { echo "bench: x extracted nothing" >&2; exit 1; }
echo "== x of $member: LHA, then lhasa"
goal "x one" 0.1
timeit "x one" "$cleanup" "$lha x $archive $work/out-lha/ $member" "lhasa xqw=$work/out-lhasa $archive $lower"

# The browser names the member by its header's offset in a member list; a
# level-1 header holds the name 22 bytes after its start, a level-2 one 27
# (its first extended header, the name's).
before=$(( level == 2 ? 27 : 22 ))
offset=$(python3 -c "import sys; print(open(sys.argv[1], 'rb').read().index(sys.argv[2].encode()) - int(sys.argv[3]))" \
  "$archive" "$member" "$before")
printf 'LZHBROWSE MEMBERS 1\n%s %s\n' "$offset" "$member" >"$work/members"
echo "== d of $member: LHA by name, LHA by member list, then cp of the archive, then cp and sync"
"$lha" l "$archive" "@$work/members" >/dev/null || { echo "bench: the member list names no member" >&2; exit 1; }
goal "d one" "1.5 (cp + sync)"
timeit "d one" "cp $archive $work/victim.lzh" "$lha d $work/victim.lzh $member" \
  "$lha d $work/victim.lzh @$work/members" \
  "cp $archive $work/copy.lzh" "sh -c 'cp $archive $work/copy.lzh && sync $work/copy.lzh'"

echo "== peak RSS of LHA, KiB"
echo "  l: $(peak_kb "$lha" l "$archive")"
rm -rf "$work/out-lha"
echo "  x: $(peak_kb "$lha" x "$archive" "$work/out-lha/" "$member")"
cp "$archive" "$work/victim.lzh"
echo "  d: $(peak_kb "$lha" d "$work/victim.lzh" "$member")"
cp "$archive" "$work/victim.lzh"
echo "  d by member list: $(peak_kb "$lha" d "$work/victim.lzh" "@$work/members")"
echo "  l of *.*: $(peak_kb "$lha" l "$archive" '*.*')"
# Every member in one member list, as the browser writes it after marking all.
"$lha" l --json "$archive" | python3 -c '
import json, sys
out = ["LZHBROWSE MEMBERS 1\n"]
for line in sys.stdin:
    member = json.loads(line)
    if "offset" in member:
        path = "".join(chr(b) if 0x20 < b < 0x7F and b != 0x25 else "%%%02X" % b
                       for b in member["path"].encode())
        out.append("%d %s\n" % (member["offset"], path))
sys.stdout.write("".join(out))' >"$work/every"
cp "$archive" "$work/victim.lzh"
echo "  d of every member by member list: $(peak_kb "$lha" d "$work/victim.lzh" "@$work/every")"
print_table
