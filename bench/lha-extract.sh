#!/usr/bin/env bash
# LHA against lhasa: `x` of lha_unix114i/lh7_long.lzh and of a generated
# archive of about 100 MB, and `d` of one member of that archive against
# `cp` of it (and `cp` then `sync`). Goals: x within 1.1 times lhasa's time,
# d within 1.5 times cp's. Also x of 100,000 one-byte members, without a goal.
#   bench/lha-extract.sh [BUILD_DIR [RUNS]]
# BUILD_DIR (default build-bench) is configured RelWithDebInfo; only LHA is built.
# Needs lhasa and jlha (Debian's jlha-utils); hyperfine is installed when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-10}
shared=${LZH_SHARED:-$(cd .. && pwd)/shared}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target LHA >/dev/null
lha=$(cd "$build/bin" && pwd)/LHA

source bench/timing.sh
install_missing hyperfine:hyperfine
for tool in lhasa jlha; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lha-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# About 100 MB: 12 files of base64 text (lh5 packs them to three quarters)
# and 12 of random bytes (stored, as they do not pack).
mkdir "$work/src"
for i in $(seq -w 1 12); do
  head -c 4500000 /dev/urandom | base64 -w 76 >"$work/src/text$i.txt"
  head -c 4500000 /dev/urandom >"$work/src/data$i.bin"
done
(cd "$work/src" && jlha a2o5q "$work/big.lzh" ./* >/dev/null)
rm -rf "$work/src"
echo "generated archive: $(du -m "$work/big.lzh" | cut -f1) MB, $("$lha" l "$work/big.lzh" | tail -1)"

long="$shared/corpus/lha_unix114i/lh7_long.lzh"
# lhasa writes into the directory of w=, made beforehand, so that neither side
# pays for a shell.
cleanup="rm -rf $work/out-lha $work/out-lhasa && mkdir $work/out-lhasa"

if [[ -f "$long" ]]; then
  echo "== x lh7_long.lzh: LHA, then lhasa"
  goal long 1.1
  runs=$((runs * 3)) timeit long "$cleanup" "$lha x $long $work/out-lha/" "lhasa xqw=$work/out-lhasa $long"
fi
echo "== x of the 100 MB archive: LHA, then lhasa"
goal big 1.1
timeit big "$cleanup" "$lha x $work/big.lzh $work/out-lha/" "lhasa xqw=$work/out-lhasa $work/big.lzh"
# Many small members: 100,000 stored one-byte files in 100 directories,
# level-0 headers written here (no archiver makes them fast enough).
python3 - "$work/small.lzh" <<'PY'
import struct, sys
def crc16(data):
    c = 0
    for x in data:
        c ^= x
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
    return c
out = bytearray()
data = b"x"
for i in range(100000):
    name = ("DIR%02d\\F%06d.TXT" % (i % 100, i)).encode()
    body = b"-lh0-" + struct.pack("<IIHHBB", 1, 1, 0, 0x21, 0x20, 0) + bytes([len(name)]) + name
    body += struct.pack("<H", crc16(data))
    out += bytes([len(body), sum(body) & 0xFF]) + body + data
out += b"\0"
open(sys.argv[1], "wb").write(out)
PY
echo "== x of 100,000 one-byte members: LHA, then lhasa"
runs=3 timeit small "$cleanup" "$lha x $work/small.lzh $work/out-lha/" "lhasa xqw=$work/out-lhasa $work/small.lzh"

# LHA flushes the new archive to disk before it renames it; cp does not, so
# cp followed by sync of the copy is timed too.
echo "== d of one member of the 100 MB archive: LHA, then cp of the archive, then cp and sync"
goal delete "1.5 (cp)"
timeit delete "cp $work/big.lzh $work/victim.lzh" "$lha d $work/victim.lzh text06.txt" \
  "cp $work/big.lzh $work/copy.lzh" "sh -c 'cp $work/big.lzh $work/copy.lzh && sync $work/copy.lzh'"
print_table
