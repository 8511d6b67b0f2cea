#!/usr/bin/env bash
# LHA x and t of stored members against an earlier LHA: 200 MB of random
# bytes in four members that jlha stores (-lh0-, level 2), and the 100,000
# small stored members bench_reader writes (level 1, 16 to 215 bytes, two
# thirds in directories). Without a baseline only this LHA is timed. Last,
# t of one stored member of 4.4 GiB (a sparse file: its size in the 0x42
# header, its bytes zeros, CRC 0) against `cat` of the archive to
# /dev/null, and what that makes a second; goal 1 GB/s.
#   BASELINE=/path/to/old/LHA bench/lha-stored.sh [BUILD_DIR [RUNS]]
# BUILD_DIR (default build-bench) is configured RelWithDebInfo with the
# benchmarks; hyperfine is installed when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-10}
baseline=${BASELINE:-}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLZH_BENCH=ON -DLZH_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target bench_reader LHA >/dev/null
lha=$(cd "$build/bin" && pwd)/LHA
command -v jlha >/dev/null || { echo "bench: jlha is missing" >&2; exit 2; }
source bench/timing.sh
install_missing hyperfine:hyperfine

work=$(mktemp -d "${TMPDIR:-/tmp}/lha-stored-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/src"
for i in 1 2 3 4; do head -c 50000000 /dev/urandom >"$work/src/data$i.bin"; done
(cd "$work/src" && jlha a2zq "$work/big.lzh" ./* >/dev/null)
rm -rf "$work/src"
"$build/bin/bench_reader" --members 100000 --write "$work/small.lzh" >/dev/null
for archive in big small; do
  echo "$archive.lzh: $(du -m "$work/$archive.lzh" | cut -f1) MB, $("$lha" l "$work/$archive.lzh" | tail -1)"
done

cleanup="rm -rf $work/out-new $work/out-old"
for archive in big small; do
  x=("$lha x $work/$archive.lzh $work/out-new/")
  t=("$lha t $work/$archive.lzh")
  if [[ -n $baseline ]]; then
    x+=("$baseline x $work/$archive.lzh $work/out-old/")
    t+=("$baseline t $work/$archive.lzh")
  fi
  echo "== x of $archive.lzh: LHA${baseline:+, then the baseline}"
  timeit "x-$archive" "$cleanup" "${x[@]}"
  echo "== t of $archive.lzh: LHA${baseline:+, then the baseline}"
  timeit "t-$archive" "true" "${t[@]}"
done

# The big member: a level-2 header with the name and the 64-bit sizes,
# then a hole of 4.4 GiB and the end mark.
python3 - "$work/huge.lzh" 4718592000 <<'PY'
import struct, sys
path, size = sys.argv[1], int(sys.argv[2])
exts = [bytes([0x01]) + b"DVD.ISO", bytes([0x42]) + struct.pack("<QQ", size, size)]
body = exts[0] + struct.pack("<H", len(exts[1]) + 2) + exts[1] + struct.pack("<H", 0)
base = struct.pack("<5sIIIBBHBH", b"-lh0-", size & 0xFFFFFFFF, size & 0xFFFFFFFF, 739000000, 0x20, 2, 0, ord("U"),
                   len(exts[0]) + 2)
header = struct.pack("<H", len(base) + len(body) + 2) + base + body
with open(path, "wb") as f:
    f.write(header)
    f.truncate(len(header) + size)
    f.seek(len(header) + size)
    f.write(b"\0")
PY
"$lha" t "$work/huge.lzh" >/dev/null || { echo "bench: t of the big member failed" >&2; exit 1; }
echo "== t of one stored member of 4.4 GiB: LHA, then cat of the archive"
goal "t 4.4 GiB" "1 GB/s"
timeit "t 4.4 GiB" "true" "$lha t $work/huge.lzh" "cat $work/huge.lzh"
python3 -c "import json, sys; r = json.load(open(sys.argv[1]))['results'][0]; print(f'  {4718592000 / r[\"median\"] / 1e9:.2f} GB/s')" \
  "$work/t 4.4 GiB.json" 2>/dev/null || true
rm -f "$work/huge.lzh"
print_table
